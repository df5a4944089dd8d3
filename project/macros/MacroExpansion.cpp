#include "MacroExpansion.h"

#include "project/options/EscapedList.h"

#include <utility>
#include <vector>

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

// The position of the ")" that closes each "(" of the text, -1 for one left
// open, found in one pass with a stack: reading each reference on to its end
// would take quadratic time over many unclosed ones.
std::vector<int> closingParentheses(const QString& text)
{
    std::vector<int> closing(size_t(text.size()), -1);
    std::vector<int> open;
    const QChar* chars = text.constData();
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = chars[i];
        if (c == QLatin1Char('(')) {
            open.push_back(i);
        } else if (c == QLatin1Char(')') && !open.empty()) {
            closing[size_t(open.back())] = i;
            open.pop_back();
        }
    }
    return closing;
}

// One pass over the text; rescan tells whether a nested reference asked for
// another pass, bounded whether the values put in reached their bound and the
// rest of the text was left as written.
QString expandPass(const ExpansionSources& sources, QChar macroChar, const QString& text, bool& rescan, bool& bounded)
{
    QString out;
    out.reserve(text.size());
    rescan = false;
    bounded = false;
    // Characters the values have put in; the text itself adds at most its length.
    int valueLength = 0;
    const int length = text.size();
    std::vector<int> closing;
    const int lastMacroChar = text.lastIndexOf(macroChar);
    // The first colon at or after the start of the last unclosed reference;
    // these starts only grow, so the search never goes back.
    int colon = -2;
    const QChar* chars = text.constData();
    int i = 0;
    while (i < length) {
        // Plain text up to the next introducer goes over in one piece.
        const int next = text.indexOf(macroChar, i);
        const int plainEnd = next < 0 ? length : next;
        out.append(chars + i, plainEnd - i);
        i = plainEnd;
        if (i >= length)
            break;
        if (i + 1 >= length || chars[i + 1] != QLatin1Char('(')) {
            out += macroChar;
            i += (i + 1 < length && chars[i + 1] == macroChar) ? 2 : 1;
            continue;
        }
        if (closing.empty())
            closing = closingParentheses(text);
        const int j = closing[size_t(i + 1)];
        if (j < 0) {
            // Not closed: the reference runs to the end of the text. Its
            // '$' characters and a "::" after its first colon decide the
            // rescan as for a closed one; the introducer is dropped and the
            // pass reads on from the "(".
            if (lastMacroChar > i + 1)
                rescan = true;
            if (colon != -1 && colon < i + 2)
                colon = text.indexOf(QLatin1Char(':'), i + 2);
            if (colon >= 0 && colon + 1 < length && chars[colon + 1] == QLatin1Char(':'))
                rescan = false;
            ++i;
            continue;
        }
        const QStringRef reference = text.midRef(i + 2, j - i - 2);
        if (reference.contains(macroChar))
            rescan = true;
        const int referenceColon = reference.indexOf(QLatin1Char(':'));
        const bool twoColons = referenceColon >= 0 && referenceColon + 1 < reference.size() &&
                               reference.at(referenceColon + 1) == QLatin1Char(':');
        if (twoColons)
            rescan = false;
        QString value;
        if (findMacro(sources, (referenceColon < 0 ? reference : reference.left(referenceColon)).toString(), value)) {
            if (value.size() > kMaxMacroPassLength - valueLength) {
                out.append(chars + i, length - i);
                rescan = false;
                bounded = true;
                return out;
            }
            valueLength += value.size();
            out += value;
        } else if (referenceColon < 0)
            out += text.midRef(i, j - i + 1);
        else
            out += reference.mid(referenceColon + (twoColons ? 2 : 1));
        i = j + 1;
    }
    return out;
}

} // namespace

QString expandMacroReferences(const MacroTable* table, const MacroMap& macros, const QString& text, bool useGlobal,
                              bool useSystem, bool* bounded)
{
    const ExpansionSources sources{macros, table && useGlobal ? &table->globalMacros : nullptr,
                                   table && useSystem ? &table->systemMacros : nullptr};
    const QChar macroChar = table ? table->macroChar : QChar(QLatin1Char('$'));
    QString current = text;
    bool stopped = false;
    for (int pass = 0; pass < kMaxMacroExpansionPasses; ++pass) {
        bool rescan = false;
        QString next = expandPass(sources, macroChar, current, rescan, stopped);
        // A pass that changes nothing would change nothing the next time either.
        const bool done = !rescan || next == current || next.size() > kMaxRescanLength;
        current = std::move(next);
        if (done)
            break;
    }
    if (bounded)
        *bounded = stopped;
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
