#pragma once

// The code editor's names for the colour schemes of gui/core and their stored
// text form, and the one scheme every editor paints with.

#include "gui/core/ColorScheme.h"

using EditorColorScheme = ColorScheme;
using EditorColorSchemeEntry = ColorSchemeEntry;
using CodeEditColourScheme = ColorScheme;

// Empty until the first editor copies the first built-in scheme into it;
// settings replace it.
extern EditorColorScheme currentColorScheme;

inline EditorColorScheme readColorScheme(const QStringList& items)
{
    return parseColorScheme(items);
}

inline QStringList colorSchemeToStringList(const EditorColorScheme& scheme)
{
    return colorSchemeToList(scheme);
}

inline CodeEditColourScheme colourSchemeFromStrings(const QStringList& items)
{
    return parseColorScheme(items);
}

inline QStringList colourSchemeToStrings(const CodeEditColourScheme& scheme)
{
    return colorSchemeToList(scheme);
}
