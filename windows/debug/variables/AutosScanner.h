#pragma once

// AutosScanner: finds the expressions written on one source line for the
// automatic-variables window: identifiers, member chains (s.f) and indexed
// elements with a constant or bracketed index (b[0], a[(i)]), in the order
// they appear. Names that are keywords of the language are left out.

#include <QSet>
#include <QString>
#include <QStringList>

class AutosScanner {
public:
    // Brackets nested deeper than this are skipped as plain tokens, so that
    // a hostile line cannot exhaust the stack.
    static constexpr int MaxNesting = 256;

    explicit AutosScanner(const QSet<QString>& keywords = QSet<QString>());

    QStringList scan(const QString& line);

private:
    enum Kind { Other = 0, End = 1, Identifier = 2 };

    void nextToken();
    void skipOthers();
    void run(int nesting);
    void add(const QString& text);

    QSet<QString> m_keywords;
    QString m_line;
    int m_position = 0;
    int m_start = 0;
    int m_kind = End;
    QStringList m_found;
};
