#pragma once

// SymbolMatcher: the candidates of the go-to-symbol popup, drawn from the
// source browser's symbol rows: rows whose name (the text before "(")
// holds the typed text in any letter case, in tree order; a name that
// several rows share keeps each row's full text so overloads can be told
// apart.

#include "app/services/UtilityService.h"
#include "gui/widgets/ChoiceNarrowingWidget.h"

#include <QVector>

#include <functional>

struct SymbolCandidate {
    int row = -1;
    QString name;
    QString text;
    int matchStart = -1;
    int matchLength = 0;
};

// The names of a symbol list and how many rows carry each. Rows of one name
// match or fail together, so the count among the candidates is this count.
struct SymbolNames {
    QVector<QString> names;
    QVector<int> carriers;

    void build(const QList<SBSymbol>& symbols);
};

// The candidates among the symbols for the pattern, in the symbols' order.
QVector<SymbolCandidate> matchSymbols(const QList<SBSymbol>& symbols, const SymbolNames& names, const QString& pattern);
QVector<SymbolCandidate> matchSymbols(const QList<SBSymbol>& symbols, const QString& pattern);

class SymbolMatcher : public MatchIterator {
public:
    // Without a source, the utility service's symbol rows.
    explicit SymbolMatcher(std::function<QList<SBSymbol>()> source = {});

    QList<MatchEntry> match(const QString& text) override;
    QList<MatchEntry> matches(const QString& text) { return match(text); }

    // The row a matched entry stands for; valid until the next match.
    const SBSymbol* symbolOf(const MatchEntry& entry) const;

private:
    std::function<QList<SBSymbol>()> m_source;
    QList<SBSymbol> m_symbols;
    // Built again whenever the source hands over another list.
    SymbolNames m_names;
    const SBSymbol* m_namesOf = nullptr;
    int m_namesCount = -1;
};
