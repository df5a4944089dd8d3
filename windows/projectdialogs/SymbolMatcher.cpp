#include "SymbolMatcher.h"

#include "app/services/Services.h"

#include <QHash>

void SymbolNames::build(const QList<SBSymbol>& symbols)
{
    names.clear();
    carriers.clear();
    names.reserve(symbols.size());
    carriers.reserve(symbols.size());
    QHash<QString, int> counts;
    counts.reserve(symbols.size());
    for (const SBSymbol& symbol : symbols) {
        const int paren = symbol.text.indexOf(QLatin1Char('('));
        names.append(paren < 0 ? symbol.text : symbol.text.left(paren));
        ++counts[names.last()];
    }
    for (const QString& name : names)
        carriers.append(counts.value(name));
}

QVector<SymbolCandidate> matchSymbols(const QList<SBSymbol>& symbols, const SymbolNames& names, const QString& pattern)
{
    QVector<SymbolCandidate> candidates;
    for (int i = 0; i < symbols.size() && i < names.names.size(); ++i) {
        const QString& name = names.names.at(i);
        const int start = name.indexOf(pattern, 0, Qt::CaseInsensitive);
        if (start < 0)
            continue;
        candidates.append(SymbolCandidate{i, name, names.carriers.at(i) == 1 ? name : symbols.at(i).text, start,
                                          int(pattern.size())});
    }
    return candidates;
}

QVector<SymbolCandidate> matchSymbols(const QList<SBSymbol>& symbols, const QString& pattern)
{
    SymbolNames names;
    names.build(symbols);
    return matchSymbols(symbols, names, pattern);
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
    const SBSymbol* first = m_symbols.isEmpty() ? nullptr : &m_symbols.constFirst();
    if (first != m_namesOf || m_symbols.size() != m_namesCount) {
        m_names.build(m_symbols);
        m_namesOf = first;
        m_namesCount = m_symbols.size();
    }
    const QVector<SymbolCandidate> candidates = matchSymbols(m_symbols, m_names, text);
    QList<MatchEntry> entries;
    entries.reserve(candidates.size());
    for (const SymbolCandidate& candidate : candidates) {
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
