#include "MacroExpansion.h"

#include "project/options/EscapedList.h"

namespace {

// Rescans also stop once a pass yields a text this long, so that values that
// double with every pass cannot exhaust memory.
constexpr int kMaxRescanLength = 1 << 20;

struct ExpansionSources {
    const MacroMap& macros;
    const MacroMap* global;
    const MacroMap* system;
};

bool findMacro(const ExpansionSources& sources, const QString& name, QString& value)
{
    for (const MacroMap* map : {&sources.macros, sources.global, sources.system}) {
        if (!map)
            continue;
        auto it = map->constFind(name);
        if (it != map->constEnd()) {
            if (!dateTimeMacroValue(name, value))
                value = it.value();
            return true;
        }
    }
    return false;
}

// One pass over the text; rescan tells whether a nested reference asked for another pass.
QString expandPass(const ExpansionSources& sources, QChar macroChar, const QString& text, bool& rescan)
{
    QString out;
    out.reserve(text.size());
    rescan = false;
    const int length = text.size();
    int i = 0;
    while (i < length) {
        const QChar c = text.at(i);
        if (c != macroChar) {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 >= length || text.at(i + 1) != QLatin1Char('(')) {
            out += c;
            i += (i + 1 < length && text.at(i + 1) == macroChar) ? 2 : 1;
            continue;
        }
        int depth = 1;
        int j = i + 2;
        QString reference;
        for (; j < length; ++j) {
            const QChar r = text.at(j);
            if (r == macroChar)
                rescan = true;
            if (r == QLatin1Char('(')) {
                ++depth;
            } else if (r == QLatin1Char(')') && --depth == 0) {
                break;
            }
            reference += r;
        }
        QString name;
        QString defaultText;
        const int colon = reference.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            name = reference;
            defaultText = QString(macroChar) + QLatin1Char('(') + reference + QLatin1Char(')');
        } else if (colon + 1 < reference.size() && reference.at(colon + 1) == QLatin1Char(':')) {
            name = reference.left(colon);
            defaultText = reference.mid(colon + 2);
            rescan = false;
        } else {
            name = reference.left(colon);
            defaultText = reference.mid(colon + 1);
        }
        if (j >= length) {
            // Not closed: drop the introducer and read on from the "(".
            ++i;
            continue;
        }
        QString value;
        out += findMacro(sources, name, value) ? value : defaultText;
        i = j + 1;
    }
    return out;
}

} // namespace

QString expandMacroReferences(const MacroTable* table, const MacroMap& macros, const QString& text, bool useGlobal,
                              bool useSystem)
{
    const ExpansionSources sources{macros, table && useGlobal ? &table->globalMacros : nullptr,
                                   table && useSystem ? &table->systemMacros : nullptr};
    const QChar macroChar = table ? table->macroChar : QChar(QLatin1Char('$'));
    QString current = text;
    for (int pass = 0; pass < kMaxMacroExpansionPasses; ++pass) {
        bool rescan = false;
        QString next = expandPass(sources, macroChar, current, rescan);
        // A pass that changes nothing would change nothing the next time either.
        if (!rescan || next == current || next.size() > kMaxRescanLength)
            return next;
        current = next;
    }
    return current;
}

QString expandMacrosInText(const MacroTable* table, const QString& text)
{
    return expandMacroReferences(table, MacroMap(), text, false, true);
}

QString expandMacros(const MacroTable* table, const QString& text)
{
    return expandMacroReferences(table, MacroMap(), text, true, true);
}

MacroMap parseMacroDefinitions(const MacroTable*, const QString& text)
{
    return parseMacroAssignments(splitEscapedList(text, false));
}
