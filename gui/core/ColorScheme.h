#pragma once

// The code editor's colour schemes: a name and one entry per syntax class and
// editor element, the built-in schemes and the stored text form (the scheme
// name followed by one "flags,foreground,background" item per entry).

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>

struct ColorSchemeEntry {
    enum Flag { Bold = 1, Italic = 2, Underline = 4 };

    int flags = 0;
    // An invalid colour means automatic.
    QColor foreground;
    QColor background;

    bool operator==(const ColorSchemeEntry& other) const
    {
        return flags == other.flags && foreground == other.foreground && background == other.background;
    }
    bool operator!=(const ColorSchemeEntry& other) const { return !(*this == other); }
};

struct ColorScheme {
    // Indexes 0 to 16 are syntax classes, 17 to 28 editor elements.
    enum Index {
        Text,
        Literal,
        Comment,
        Keyword,
        Disassembly,
        XmlMarkup,
        PreprocessorControl,
        Operator,
        Register,
        Function,
        Fixme,
        Attention,
        Lint,
        DocGenKeyword,
        DocGenArgument,
        DocGenCode,
        XmlAttribute,
        Background,
        Selection,
        FindHighlight,
        FocusedExecutionLine,
        NonFocusedExecutionLine,
        BraceMatchFill,
        BraceMatchConnector,
        BraceMatchMisalignedConnector,
        CursorLineHighlight,
        InsertCursor,
        OverwriteCursor,
        Guide
    };
    static const int entryCount = 29;
    static const int firstElement = Background;

    QString name;
    std::array<ColorSchemeEntry, entryCount> entries;

    static bool isElement(int index) { return index >= firstElement && index < entryCount; }
    // The entry's label ("Text", "Background", ...); empty out of range.
    static QString label(int index);

    bool operator==(const ColorScheme& other) const { return name == other.name && entries == other.entries; }
    bool operator!=(const ColorScheme& other) const { return !(*this == other); }
};

// The built-in schemes in their fixed order; the first is the default.
const QList<ColorScheme>& defineColorSchemes();

// "#rrggbb", or "Automatic" for an invalid colour.
QString colourToText(const QColor& colour);
// "Automatic" and texts that name no colour give an invalid colour; any
// other text the opaque colour of that name.
QColor colourFromText(const QString& text);

// The scheme name followed by one "%1,%2,%3" item per entry: the flags in
// decimal, the foreground and the background as colourToText writes them.
QStringList colorSchemeToList(const ColorScheme& scheme);

// The scheme of such a list. An empty list, or one of a single empty item
// (nothing stored), gives the first built-in scheme;
// otherwise the first item is the name and item i + 1 gives entry i, split
// at "," without empty parts: the flags (a number, only the three style
// bits kept), the foreground and the background. An entry whose item is
// missing or empty takes the first built-in scheme's entry; a colour whose
// part is missing stays automatic. Items after the 29th entry are ignored.
ColorScheme parseColorScheme(const QStringList& items);
