#include "SymbolMatcher.h"

#include "app/services/Services.h"

#include <QHash>

QList<SymbolCandidate> matchSymbols(const QList<SBSymbol>& symbols, const QString& pattern)
{
    const QString lowered = pattern.toLower();
    QList<SymbolCandidate> candidates;
    QHash<QString, int> counts;
    for (int i = 0; i < symbols.size(); ++i) {
        const QString& text = symbols.at(i).text;
        const int paren = text.indexOf(QLatin1Char('('));
        const QString name = paren < 0 ? text : text.left(paren);
        const int start = name.toLower().indexOf(lowered);
        if (start < 0)
            continue;
        candidates.append(SymbolCandidate{i, name, text, start, int(lowered.size())});
        ++counts[name];
    }
    for (SymbolCandidate& candidate : candidates) {
        if (counts.value(candidate.name) == 1)
            candidate.text = candidate.name;
    }
    return candidates;
}

SymbolMatcher::SymbolMatcher(std::function<QList<SBSymbol>()> source) : m_source(std::move(source)) {}

QList<MatchEntry> SymbolMatcher::match(const QString& text)
{
    if (m_source) {
        m_symbols = m_source();
    } else {
        UtilityService* utilities = services().utilities();
        m_symbols = utilities ? utilities->sourceBrowserSymbols() : QList<SBSymbol>();
    }
    QList<MatchEntry> entries;
    for (const SymbolCandidate& candidate : matchSymbols(m_symbols, text)) {
        MatchEntry entry;
        entry.matchStart = candidate.matchStart;
        entry.matchLength = candidate.matchLength;
        entry.text = candidate.text;
        entry.value = candidate.name;
        entry.rank = candidate.row;
        entry.icon = m_symbols.at(candidate.row).image;
        entries.append(entry);
    }
    return entries;
}

const SBSymbol* SymbolMatcher::symbolOf(const MatchEntry& entry) const
{
    if (entry.rank < 0 || entry.rank >= m_symbols.size())
        return nullptr;
    return &m_symbols.at(entry.rank);
}
