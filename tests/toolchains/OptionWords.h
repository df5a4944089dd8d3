#pragma once

// Expected argument lists of the toolchain tests, written as one text.

#include <QString>
#include <QStringList>

namespace optionwords {

// The words of a '|'-separated list; empty words are left out.
inline QStringList split(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

} // namespace optionwords
