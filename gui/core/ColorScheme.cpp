/*
 * Holds the built-in colour schemes as constant tables and converts schemes to and from the list
 * of strings in which they are stored. defineColorSchemes turns the tables into ColorScheme
 * objects once, and parseColorScheme takes the first of them as its fallback. Labels, table rows
 * and stored items are matched by position alone, in the order of ColorScheme::Index, so a change
 * to that enum has to be made in all of them. An invalid QColor stands for "automatic" throughout:
 * a null pointer in the tables, the word "Automatic" in the stored text.
 */
#include "ColorScheme.h"

namespace {

// Indexed by ColorScheme::Index, so the order must follow the enum: label 17 is "Background", the
// first editor element. The fixed size rejects a surplus label at compile time, but a missing one
// would only leave a null pointer at the end.
const char* const colorSchemeLabels[ColorScheme::entryCount] = {"Text",
                                                                "Literal",
                                                                "Comment",
                                                                "Keyword",
                                                                "Disassembly",
                                                                "XML Markup",
                                                                "Preprocessor Control",
                                                                "Operator",
                                                                "Register",
                                                                "Function",
                                                                "FIXME",
                                                                "ATTENTION",
                                                                "Lint",
                                                                "DocGen Keyword",
                                                                "DocGen Argument",
                                                                "DocGen Code/Verbatim",
                                                                "XML Attribute",
                                                                "Background",
                                                                "Selection",
                                                                "Find Highlight",
                                                                "Focused Execution Line",
                                                                "Non-focused Execution Line",
                                                                "Brace-Match Fill",
                                                                "Brace-Match Connector",
                                                                "Brace-Match Misaligned Connector",
                                                                "Cursor Line Highlight",
                                                                "Insert Cursor",
                                                                "Overwrite Cursor",
                                                                "Guide"};

// One entry of a built-in scheme: the style bits and the colours, a null
// colour being automatic.
struct BuiltinColorEntry {
    // A combination of ColorSchemeEntry::Flag bits, copied unchanged into the scheme.
    int flags;
    // Editor elements, from index 17 on, carry their single colour here and leave the background
    // null. In "Halvenstok Dark", for example, entry 17 (Background) is "#1a1a1a" as a foreground.
    const char* foreground;
    const char* background;
};

// The order of the table is kept in the list that defineColorSchemes returns. Its first row is
// also the scheme that parseColorScheme falls back to, so putting another scheme first changes
// what incomplete stored schemes turn into.
struct BuiltinColorScheme {
    // Becomes ColorScheme::name and so the first item of the stored list.
    const char* name;
    // Filled by position, four entries to a line in the table: the first line holds indexes 0 to
    // 3, the fifth 16 to 19. Too few entries still compile; the rest are then zeroed, which reads
    // as no style and automatic colours. An entry left out in the middle shifts all later ones by
    // one index.
    BuiltinColorEntry entries[ColorScheme::entryCount];
};

// Short flag names for the table.
namespace colorSchemeTable {

// Bold is bit 1 and italic bit 2, so an entry with both would be written B | I. Underline has no
// short name because no table entry uses it.
const int B = ColorSchemeEntry::Bold;
const int I = ColorSchemeEntry::Italic;

// clang-format off
const BuiltinColorScheme builtinColorSchemes[] = {
    {"Halvenstok Standard", {
        {0, nullptr, nullptr}, {0, "#c00000", nullptr}, {0, "#008000", nullptr}, {B, "#000080", nullptr},
        {0, "#808080", nullptr}, {B, "#ff9900", nullptr}, {0, "#008080", nullptr}, {0, nullptr, nullptr},
        {0, "#000080", nullptr}, {B, nullptr, nullptr}, {0, "#ffffff", "#ff0000"}, {0, "#ffff00", "#ff6600"},
        {0, "#ff6600", nullptr}, {0, "#808080", nullptr}, {0, "#000080", nullptr}, {0, nullptr, nullptr},
        {I, "#008000", nullptr}, {0, nullptr, nullptr}, {0, "#ffeb9c", nullptr}, {0, "#ffffb7", nullptr},
        {0, "#bcffba", nullptr}, {0, "#eaffee", nullptr}, {0, "#ffddb4", nullptr}, {0, "#f9cca7", nullptr},
        {0, "#d62430", nullptr}, {0, "#ffffe7", nullptr}, {0, nullptr, nullptr}, {0, "#a0a0a0", nullptr},
        {0, "#f0f0f0", nullptr}}},
    {"Halvenstok Dark", {
        {0, "#808080", nullptr}, {0, "#bc8a74", nullptr}, {I, "#608b4e", nullptr}, {0, "#569cd6", nullptr},
        {0, "#808080", nullptr}, {B, "#ff9900", nullptr}, {0, "#008080", nullptr}, {0, "#c0c0c0", nullptr},
        {0, "#000080", nullptr}, {0, "#666699", nullptr}, {0, "#ffffff", "#ff0000"}, {0, "#ffff00", "#ff6600"},
        {0, "#ff6600", nullptr}, {0, "#808080", nullptr}, {0, "#000080", nullptr}, {0, "#000000", nullptr},
        {I, "#008000", nullptr}, {0, "#1a1a1a", nullptr}, {0, "#434343", nullptr}, {0, "#ffffb7", nullptr},
        {0, "#bcffba", nullptr}, {0, "#eaffee", nullptr}, {0, "#ffddb4", nullptr}, {0, "#f9cca7", nullptr},
        {0, "#d62430", nullptr}, {0, "#333333", nullptr}, {0, "#808080", nullptr}, {0, "#808080", nullptr},
        {0, "#31363b", nullptr}}},
    {"Halvenstok High Contrast", {
        {0, nullptr, nullptr}, {0, "#ff0000", nullptr}, {I, "#008000", nullptr}, {B, "#000080", nullptr},
        {0, "#808080", nullptr}, {0, "#800080", nullptr}, {0, "#008080", nullptr}, {0, "#000000", nullptr},
        {0, "#000080", nullptr}, {B, "#000000", nullptr}, {0, "#ffffff", "#ff0000"}, {0, "#ffff00", "#ff6600"},
        {0, "#ff6600", nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr},
        {0, "#008000", nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr},
        {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr},
        {0, nullptr, nullptr}, {0, "#ffffe7", nullptr}, {0, "#000000", nullptr}, {0, "#a0a0a0", nullptr},
        {0, nullptr, nullptr}}},
    {"Microsoft Visual C++", {
        {0, nullptr, nullptr}, {0, "#ff0000", nullptr}, {0, "#008000", nullptr}, {0, "#0000ff", nullptr},
        {0, "#808080", nullptr}, {0, "#800080", nullptr}, {0, "#008080", nullptr}, {0, nullptr, nullptr},
        {0, "#000080", nullptr}, {B, nullptr, nullptr}, {0, "#ffffff", "#ff0000"}, {0, "#ffff00", "#ff6600"},
        {0, "#ff6600", nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr},
        {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr},
        {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr},
        {0, nullptr, nullptr}, {0, "#ffffe7", nullptr}, {0, "#000000", nullptr}, {0, "#a0a0a0", nullptr},
        {0, "#f0f0f0", nullptr}}},
    {"Borland C++Builder", {
        {0, "#000000", nullptr}, {0, nullptr, nullptr}, {I, "#000080", nullptr}, {B, "#000000", nullptr},
        {0, "#000000", nullptr}, {0, nullptr, nullptr}, {0, "#008000", nullptr}, {0, nullptr, nullptr},
        {0, nullptr, nullptr}, {B, "#000000", nullptr}, {0, "#ffffff", "#ff0000"}, {0, "#ffff00", "#ff6600"},
        {0, "#ff6600", nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr},
        {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr},
        {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr},
        {0, nullptr, nullptr}, {0, "#ffffe7", nullptr}, {0, "#000000", nullptr}, {0, "#a0a0a0", nullptr},
        {0, "#f0f0f0", nullptr}}},
    {"Borland C++ 3.x", {
        {0, "#ffff00", nullptr}, {0, "#00ffff", nullptr}, {0, "#c0c0c0", nullptr}, {0, "#ffffff", nullptr},
        {0, "#808080", nullptr}, {0, "#ffffff", nullptr}, {0, "#00ff00", nullptr}, {0, "#ffffff", nullptr},
        {0, "#ffffff", nullptr}, {B, "#ffff00", nullptr}, {0, "#ffffff", "#ff0000"}, {0, "#ffff00", "#ff6600"},
        {0, "#ff6600", nullptr}, {0, "#808080", nullptr}, {0, "#000080", nullptr}, {0, "#c0c0c0", nullptr},
        {0, nullptr, nullptr}, {0, "#000080", nullptr}, {0, "#808080", nullptr}, {0, "#cc99ff", nullptr},
        {0, "#008000", nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr},
        {0, nullptr, nullptr}, {0, "#333399", nullptr}, {0, "#ffff7f", nullptr}, {0, "#ffff7f", nullptr},
        {0, "#000066", nullptr}}},
    {"Project Builder", {
        {0, nullptr, nullptr}, {0, "#891315", nullptr}, {0, "#236e25", nullptr}, {0, "#700f50", nullptr},
        {0, "#808080", nullptr}, {0, nullptr, nullptr}, {0, "#683821", nullptr}, {0, nullptr, nullptr},
        {0, "#700f50", nullptr}, {B, "#000000", nullptr}, {0, "#ffffff", "#ff0000"}, {0, "#ffff00", "#ff6600"},
        {0, "#ff6600", nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr},
        {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, "#bfd8fa", nullptr}, {0, nullptr, nullptr},
        {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr},
        {0, nullptr, nullptr}, {0, "#ffffe7", nullptr}, {0, "#000000", nullptr}, {0, "#a0a0a0", nullptr},
        {0, "#f0f0f0", nullptr}}},
    {"SlickEdit", {
        {0, nullptr, nullptr}, {0, "#008080", nullptr}, {I, "#008000", nullptr}, {B, "#800080", nullptr},
        {0, "#808080", nullptr}, {0, nullptr, nullptr}, {0, "#808000", nullptr}, {0, "#000000", nullptr},
        {0, "#000080", nullptr}, {B, "#000000", nullptr}, {0, "#ffffff", "#ff0000"}, {0, "#ffff00", "#ff6600"},
        {0, "#ff6600", nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr},
        {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, "#d0d0d0", nullptr}, {0, nullptr, nullptr},
        {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr}, {0, nullptr, nullptr},
        {0, nullptr, nullptr}, {0, "#ffffe7", nullptr}, {0, "#000000", nullptr}, {0, "#a0a0a0", nullptr},
        {0, "#f0f0f0", nullptr}}},
    {"Dark", {
        {0, nullptr, nullptr}, {0, "#b5cea8", nullptr}, {0, "#57a64a", nullptr}, {0, "#569cd6", nullptr},
        {0, "#9b9b9b", nullptr}, {0, "#569cd6", nullptr}, {0, "#9b9b9b", nullptr}, {0, "#b4b4b4", nullptr},
        {0, nullptr, nullptr}, {0, "#c8c8c8", nullptr}, {0, nullptr, "#aa0000"}, {0, nullptr, "#ff6600"},
        {0, "#ff6600", nullptr}, {0, "#569cd6", nullptr}, {0, "#9b9b9b", nullptr}, {0, nullptr, nullptr},
        {0, "#92caf4", nullptr}, {0, nullptr, nullptr}, {0, "#264f78", nullptr}, {0, "#773800", nullptr},
        {0, "#0f0f0f", nullptr}, {0, "#0f0f0f", nullptr}, {0, "#0e4583", nullptr}, {0, "#569cd6", nullptr},
        {0, "#aa0000", nullptr}, {0, "#0f0f0f", nullptr}, {0, "#757575", nullptr}, {0, "#757575", nullptr},
        {0, "#31363b", nullptr}}},
    {"Green", {
        {0, "#00f000", nullptr}, {0, "#00ce00", nullptr}, {0, "#00a600", nullptr}, {0, "#009c00", nullptr},
        {0, "#009b00", nullptr}, {0, "#009c00", nullptr}, {0, "#009b00", nullptr}, {0, "#00b400", nullptr},
        {0, nullptr, nullptr}, {0, "#00c800", nullptr}, {0, nullptr, "#000000"}, {0, nullptr, "#006600"},
        {0, "#006600", nullptr}, {0, "#009c00", nullptr}, {0, "#009b00", nullptr}, {0, nullptr, nullptr},
        {0, "#00ca00", nullptr}, {0, nullptr, nullptr}, {0, "#004f00", nullptr}, {0, "#003800", nullptr},
        {0, "#000f00", nullptr}, {0, "#000f00", nullptr}, {0, "#004500", nullptr}, {0, "#009c00", nullptr},
        {0, "#000000", nullptr}, {0, "#000f00", nullptr}, {0, "#007500", nullptr}, {0, "#007500", nullptr},
        {0, "#003300", nullptr}}},
};
// clang-format on

} // namespace colorSchemeTable

// The null check is what makes a null table entry automatic, since a default-constructed QColor is
// invalid. A misspelt colour name also ends up invalid and would therefore show as automatic
// instead of stopping anything.
QColor builtinColor(const char* name)
{
    return name ? QColor(QLatin1String(name)) : QColor();
}

} // namespace

QString ColorScheme::label(int index)
{
    // The index may come from outside the enum, so both ends are checked before the array is read.
    if (index < 0 || index >= entryCount)
        return QString();
    return QString::fromLatin1(colorSchemeLabels[index]);
}

const QList<ColorScheme>& defineColorSchemes()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference, as parseColorScheme does. Initialization of a local static runs once even when
    // threads make the first call together.
    static const QList<ColorScheme> schemes = [] {
        QList<ColorScheme> list;
        for (const BuiltinColorScheme& builtin : colorSchemeTable::builtinColorSchemes) {
            ColorScheme scheme;
            scheme.name = QString::fromLatin1(builtin.name);
            // The same index reads the table and writes the scheme; this is where a position in
            // the table becomes a ColorScheme::Index.
            for (int i = 0; i < ColorScheme::entryCount; ++i) {
                const BuiltinColorEntry& entry = builtin.entries[i];
                scheme.entries[i].flags = entry.flags;
                scheme.entries[i].foreground = builtinColor(entry.foreground);
                scheme.entries[i].background = builtinColor(entry.background);
            }
            list.append(scheme);
        }
        return list;
    }();
    return schemes;
}

QString colourToText(const QColor& colour)
{
    // QColor::name() leaves out the alpha, so a half-transparent red is written as "#ff0000". The
    // word "Automatic" is part of the stored form and must stay the same as the one colourFromText
    // compares with; translating it would break schemes already stored.
    return colour.isValid() ? colour.name() : QStringLiteral("Automatic");
}

QColor colourFromText(const QString& text)
{
    // The comparison is case-sensitive. Other spellings go on to QColor, which does not know the
    // word either, so they also end as an invalid colour.
    if (text == QLatin1String("Automatic"))
        return QColor();
    // QColor reads more forms than colourToText writes, among them "#rgb", "#aarrggbb" and names
    // such as "red". "#80ff0000", for instance, is a red with alpha 0x80, and the next step turns
    // it into the opaque "#ff0000".
    const QColor colour(text);
    // The stored form keeps no alpha; an opaque colour reads back the same.
    return colour.isValid() ? QColor::fromRgb(colour.rgb()) : QColor();
}

// The result has 30 items, the name and 29 entries, so entry i stands at item i + 1. The Keyword
// entry of the first built-in scheme, index 3, is bold with "#000080" and no background, and
// becomes item 4 as "1,#000080,Automatic". Automatic colours are written out as a word because the
// parser drops empty parts, which would move a background into the foreground's place.
QStringList colorSchemeToList(const ColorScheme& scheme)
{
    QStringList items;
    items.reserve(ColorScheme::entryCount + 1);
    items.append(scheme.name);
    for (const ColorSchemeEntry& entry : scheme.entries)
        items.append(QStringLiteral("%1,%2,%3")
                         .arg(entry.flags)
                         .arg(colourToText(entry.foreground), colourToText(entry.background)));
    return items;
}

// Accepts lists of any length and never fails: whatever is missing or unreadable is replaced by a
// default. What colorSchemeToList writes reads back as an equal scheme as long as the colours are
// opaque and the flags hold only the three style bits.
ColorScheme parseColorScheme(const QStringList& items)
{
    // Refers into the static list, so it stays valid; entries taken from it below are copies.
    const ColorScheme& standard = defineColorSchemes().first();
    // Nothing stored reads as a list of one empty item.
    if (items.isEmpty() || (items.size() == 1 && items.first().isEmpty()))
        return standard;
    ColorScheme scheme;
    // The name is not looked up among the built-in schemes. A stored list that bears a built-in
    // name keeps its own colours.
    scheme.name = items.first();
    // Running over the entries rather than the items fixes the bounds: a short list gives empty
    // parts for the missing entries, and surplus items are never read.
    for (int i = 0; i < ColorScheme::entryCount; ++i) {
        // Dropping empty parts moves later ones forward: "1,,#ff0000" splits into "1" and
        // "#ff0000", so the red becomes the foreground.
        const QStringList parts =
            i + 1 < items.size() ? items.at(i + 1).split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList();
        // True for a missing item, an empty one and one of commas alone. The replacement comes
        // from the first built-in scheme even if the name is that of another one.
        if (parts.isEmpty()) {
            scheme.entries[i] = standard.entries[i];
            continue;
        }
        // Starts with no style and two invalid colours, so "2" alone gives italic with both
        // colours automatic; nothing is taken from the standard entry here. Flags that are no
        // number read as 0, and a value of 9 is masked to 1, bold.
        ColorSchemeEntry& entry = scheme.entries[i];
        // Bold, italic and underline; other bits name no font.
        entry.flags = parts.at(0).trimmed().toInt() &
                      (ColorSchemeEntry::Bold | ColorSchemeEntry::Italic | ColorSchemeEntry::Underline);
        if (parts.size() > 1)
            entry.foreground = colourFromText(parts.at(1).trimmed());
        // Parts after the third are ignored.
        if (parts.size() > 2)
            entry.background = colourFromText(parts.at(2).trimmed());
    }
    return scheme;
}
