#include "ColorScheme.h"

#include <QVector>

namespace {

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

// One entry of a built-in scheme; a null colour is automatic.
struct BuiltinColorEntry {
    int flags;
    const char* foreground;
    const char* background;
};

struct BuiltinColorScheme {
    const char* name;
    BuiltinColorEntry entries[ColorScheme::entryCount];
};

// Short flag names for the table.
namespace colorSchemeTable {

const int B = ColorSchemeEntry::Bold;
const int I = ColorSchemeEntry::Italic;
const int U = ColorSchemeEntry::Underline;

// clang-format off
const BuiltinColorScheme builtinColorSchemes[] = {
    {"Default", {
        {0, "#000000", nullptr}, {0, "#a31515", nullptr}, {I, "#008000", nullptr}, {B, "#0000ff", nullptr},
        {0, "#808080", nullptr}, {0, "#800000", nullptr}, {0, "#6f008a", nullptr}, {0, "#000080", nullptr},
        {0, "#2b91af", nullptr}, {0, "#795e26", nullptr}, {B, "#ffffff", "#c00000"}, {B, "#000000", "#ffd700"},
        {U, "#808000", nullptr}, {B, "#3f5fbf", nullptr}, {0, "#7f9fbf", nullptr}, {0, "#3f3f7f", nullptr},
        {0, "#ff0000", nullptr},
        {0, "#ffffff", nullptr}, {0, "#add6ff", nullptr}, {0, "#ffff00", nullptr}, {0, "#ffee62", nullptr},
        {0, "#e6e6e6", nullptr}, {0, "#dbe0cc", nullptr}, {0, "#808080", nullptr}, {0, "#ff0000", nullptr},
        {0, "#f0f0ff", nullptr}, {0, "#000000", nullptr}, {0, "#ff0000", nullptr}, {0, "#d0d0d0", nullptr}}},
    {"Dark", {
        {0, "#d4d4d4", nullptr}, {0, "#ce9178", nullptr}, {I, "#6a9955", nullptr}, {B, "#569cd6", nullptr},
        {0, "#9b9b9b", nullptr}, {0, "#808080", nullptr}, {0, "#c586c0", nullptr}, {0, "#b4b4b4", nullptr},
        {0, "#4ec9b0", nullptr}, {0, "#dcdcaa", nullptr}, {B, "#ffffff", "#a31515"}, {B, "#000000", "#d7ba7d"},
        {U, "#b5cea8", nullptr}, {B, "#608b4e", nullptr}, {0, "#9cdcfe", nullptr}, {0, "#d7ba7d", nullptr},
        {0, "#9cdcfe", nullptr},
        {0, "#1e1e1e", nullptr}, {0, "#264f78", nullptr}, {0, "#613214", nullptr}, {0, "#4b4b18", nullptr},
        {0, "#333333", nullptr}, {0, "#3a3d41", nullptr}, {0, "#808080", nullptr}, {0, "#f44747", nullptr},
        {0, "#2a2a2a", nullptr}, {0, "#aeafad", nullptr}, {0, "#f44747", nullptr}, {0, "#404040", nullptr}}},
    {"Classic", {
        {0, "#ffff00", nullptr}, {0, "#00ffff", nullptr}, {0, "#c0c0c0", nullptr}, {B, "#ffffff", nullptr},
        {0, "#a0a0a0", nullptr}, {0, "#00ff00", nullptr}, {0, "#ff80ff", nullptr}, {0, "#ffff80", nullptr},
        {0, "#80ff80", nullptr}, {0, "#ffffff", nullptr}, {B, "#ffffff", "#ff0000"}, {B, "#000080", "#ffff00"},
        {U, "#ff8080", nullptr}, {B, "#80c0ff", nullptr}, {0, "#c0c0ff", nullptr}, {0, "#e0e0e0", nullptr},
        {0, "#00ff80", nullptr},
        {0, "#000080", nullptr}, {0, "#008080", nullptr}, {0, "#808000", nullptr}, {0, "#800000", nullptr},
        {0, "#404080", nullptr}, {0, "#0000c0", nullptr}, {0, "#c0c0c0", nullptr}, {0, "#ff0000", nullptr},
        {0, "#0000a0", nullptr}, {0, "#ffffff", nullptr}, {0, "#ff0000", nullptr}, {0, "#4040a0", nullptr}}},
    {"High Contrast", {
        {0, "#ffffff", nullptr}, {0, "#00ff00", nullptr}, {I, "#00ffff", nullptr}, {B, "#ffff00", nullptr},
        {0, "#c0c0c0", nullptr}, {0, "#ff80ff", nullptr}, {B, "#ff8000", nullptr}, {0, "#ffffff", nullptr},
        {0, "#80ffff", nullptr}, {0, "#ffffff", nullptr}, {B, "#000000", "#ff0000"}, {B, "#000000", "#ffff00"},
        {U, "#ff8080", nullptr}, {B, "#00ffff", nullptr}, {0, "#80ff80", nullptr}, {0, "#ffff80", nullptr},
        {0, "#ffff00", nullptr},
        {0, "#000000", nullptr}, {0, "#0000ff", nullptr}, {0, "#808000", nullptr}, {0, "#008000", nullptr},
        {0, "#404040", nullptr}, {0, "#004080", nullptr}, {0, "#ffffff", nullptr}, {0, "#ff0000", nullptr},
        {0, "#202020", nullptr}, {0, "#ffffff", nullptr}, {0, "#ff0000", nullptr}, {0, "#808080", nullptr}}},
};
// clang-format on

} // namespace colorSchemeTable

QColor builtinColor(const char* name)
{
    return name ? QColor(QLatin1String(name)) : QColor();
}

QString colorSchemeColorText(const QColor& color)
{
    return color.isValid() ? color.name() : QStringLiteral("Automatic");
}

// "Automatic" or "#" followed by six hexadecimal digits.
bool parseColorSchemeColor(const QString& text, QColor& color)
{
    if (text == QLatin1String("Automatic")) {
        color = QColor();
        return true;
    }
    if (text.size() != 7 || text.at(0) != QLatin1Char('#'))
        return false;
    QRgb rgb = 0;
    for (int i = 1; i < 7; ++i) {
        const ushort c = text.at(i).unicode();
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        rgb = rgb << 4 | QRgb(digit);
    }
    color = QColor::fromRgb(rgb);
    return true;
}

bool parseColorSchemeEntry(const QString& item, ColorSchemeEntry& entry)
{
    const QVector<QStringRef> fields = item.splitRef(QLatin1Char(','));
    if (fields.size() != 3)
        return false;
    // Bold, italic and underline: 0 to 7.
    const QStringRef flags = fields.at(0).trimmed();
    if (flags.size() != 1 || flags.at(0) < QLatin1Char('0') || flags.at(0) > QLatin1Char('7'))
        return false;
    entry.flags = flags.at(0).unicode() - '0';
    return parseColorSchemeColor(fields.at(1).trimmed().toString(), entry.foreground) &&
           parseColorSchemeColor(fields.at(2).trimmed().toString(), entry.background);
}

} // namespace

QString ColorScheme::label(int index)
{
    if (index < 0 || index >= entryCount)
        return QString();
    return QString::fromLatin1(colorSchemeLabels[index]);
}

const QList<ColorScheme>& defineColorSchemes()
{
    static const QList<ColorScheme> schemes = [] {
        QList<ColorScheme> list;
        for (const BuiltinColorScheme& builtin : colorSchemeTable::builtinColorSchemes) {
            ColorScheme scheme;
            scheme.name = QString::fromLatin1(builtin.name);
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

QStringList colorSchemeToList(const ColorScheme& scheme)
{
    QStringList items;
    items.reserve(ColorScheme::entryCount + 1);
    items.append(scheme.name);
    for (const ColorSchemeEntry& entry : scheme.entries)
        items.append(QStringLiteral("%1,%2,%3")
                         .arg(entry.flags)
                         .arg(colorSchemeColorText(entry.foreground), colorSchemeColorText(entry.background)));
    return items;
}

ColorScheme parseColorScheme(const QStringList& items)
{
    if (items.size() != ColorScheme::entryCount + 1)
        return defineColorSchemes().first();
    ColorScheme scheme;
    scheme.name = items.first();
    for (int i = 0; i < ColorScheme::entryCount; ++i) {
        if (!parseColorSchemeEntry(items.at(i + 1), scheme.entries[i]))
            return defineColorSchemes().first();
    }
    return scheme;
}
