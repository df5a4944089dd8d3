#include "SymbolMatcher.h"

#include "app/services/Services.h"

#include <QHash>

#include <vector>

QVector<SymbolCandidate> matchSymbols(const QList<SBSymbol>& symbols, const QString& pattern)
{
    // Names are looked at in place: only candidates get texts of their own.
    struct Found {
        int row;
        QStringRef name;
        int start;
    };
    std::vector<Found> found;
    found.reserve(size_t(symbols.size()));
    QHash<QStringRef, int> counts;
    counts.reserve(symbols.size());
    for (int i = 0; i < symbols.size(); ++i) {
        const QString& text = symbols.at(i).text;
        const int paren = text.indexOf(QLatin1Char('('));
        const QStringRef name = paren < 0 ? QStringRef(&text) : text.leftRef(paren);
        const int start = name.indexOf(pattern, 0, Qt::CaseInsensitive);
        if (start < 0)
            continue;
        found.push_back(Found{i, name, start});
        ++counts[name];
    }
    QVector<SymbolCandidate> candidates;
    candidates.reserve(int(found.size()));
    for (const Found& f : found) {
        const QString name = f.name.toString();
        const QString& text = symbols.at(f.row).text;
        candidates.append(
            SymbolCandidate{f.row, name, counts.value(f.name) == 1 ? name : text, f.start, int(pattern.size())});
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
    const QVector<SymbolCandidate> candidates = matchSymbols(m_symbols, text);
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
