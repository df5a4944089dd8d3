#pragma once

// The colour-scheme reader on one outside input (a stored setting text),
// shared by the fuzz target and the mutation test. Answers false when the
// reader broke one of its promises: every result has valid flags, a text that
// does not parse gives the first built-in scheme, and a parsed scheme written
// again reads back the same.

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
    // Only a list of the name and 29 items can parse; a parsed one keeps its name.
    if (items.size() != written.size() && scheme != defineColorSchemes().first())
        return false;
    if (scheme != defineColorSchemes().first() && written.first() != items.first())
        return false;
    return parseColorScheme(splitEscapedList(joinEscapedList(written), true)) == scheme;
}
