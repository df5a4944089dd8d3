#pragma once

// The colour-scheme reader on one outside input (a stored setting text),
// shared by the fuzz target and the mutation test. Answers false when the
// reader broke one of its promises: every result has valid flags, an empty
// text gives the first built-in scheme, any other list keeps its first item
// as the name, and a scheme written again reads back the same.

#include "gui/core/ColorScheme.h"
#include "project/options/EscapedList.h"

#include <QByteArray>
#include <QString>

inline bool runColorSchemeInput(const QByteArray& input)
{
    const QStringList items = splitEscapedList(QString::fromUtf8(input), true);
    const ColorScheme scheme = parseColorScheme(items);
    for (const ColorSchemeEntry& entry : scheme.entries)
        if (entry.flags < 0 || entry.flags > 7)
            return false;
    const QStringList written = colorSchemeToList(scheme);
    if (written.size() != ColorScheme::entryCount + 1)
        return false;
    const bool nothingStored = items.isEmpty() || (items.size() == 1 && items.first().isEmpty());
    if (nothingStored ? scheme != defineColorSchemes().first() : scheme.name != items.first())
        return false;
    return parseColorScheme(splitEscapedList(joinEscapedList(written), true)) == scheme;
}
