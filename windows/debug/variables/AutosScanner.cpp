/*
 * Splits a line into tokens and collects expressions in one pass without going back. scan() calls
 * run() until the line ends, and as run() consumes at least one token before the end, the loop
 * finishes. The position, token start and token kind are shared by all methods, so nested runs
 * carry on where the outer one stopped.
 */
#include "AutosScanner.h"

AutosScanner::AutosScanner(const QSet<QString>& keywords) : m_keywords(keywords) {}

QStringList AutosScanner::scan(const QString& line)
{
    m_line = line;
    m_found.clear();
    m_position = 0;
    nextToken();
    while (m_kind != End)
        run(0);
    m_line.clear();
    return m_found;
}

void AutosScanner::nextToken()
{
    const int length = m_line.length();
    while (m_position < length && m_line.at(m_position).isSpace())
        ++m_position;
    m_start = m_position;
    // A null character ends the line like its last column.
    if (m_position >= length || m_line.at(m_position).isNull()) {
        m_kind = End;
        return;
    }
    const QChar c = m_line.at(m_position++);
    if (c.isNumber()) {
        // Letters belong to the number, so 0x1F is one token and x1F is not taken for a name.
        while (m_position < length && m_line.at(m_position).isLetterOrNumber())
            ++m_position;
        m_kind = Other;
    } else if (c.isLetter() || c == QLatin1Char('_')) {
        while (m_position < length && (m_line.at(m_position).isLetterOrNumber() || m_line.at(m_position) == '_'))
            ++m_position;
        m_kind = Identifier;
    } else if (c == '(' || c == ')' || c == '.' || c == '[' || c == ']') {
        // Brackets and dots use their character code as kind, next to the small values of the
        // enum.
        m_kind = c.unicode();
    } else {
        m_kind = Other;
    }
}

void AutosScanner::skipOthers()
{
    while (m_kind == Other)
        nextToken();
}

// One run: identifier groups in a loop, then one group that does not begin
// with an identifier. Runs nest only at "(" and "[".
void AutosScanner::run(int nesting)
{
    for (;;) {
        if (m_kind == End)
            return;
        if (m_kind == Identifier) {
            // Kept before nextToken() moves m_start. Longer chains are cut from here, so s.f.g
            // gives s, s.f and s.f.g.
            const int start = m_start;
            const QString name = m_line.mid(m_start, m_position - m_start);
            nextToken();
            // A name before "(" is a call and is left out, but its arguments are scanned.
            if (m_kind != '(')
                add(name);
            for (;;) {
                if (m_kind == '.') {
                    nextToken();
                    if (m_kind == Identifier) {
                        add(m_line.mid(start, m_position - start));
                        nextToken();
                    }
                } else if (m_kind == '[') {
                    nextToken();
                    if (nesting < MaxNesting)
                        run(nesting + 1);
                    // For b[0] the nested run stops at "]" and b[0] is added. For a[i] it consumes
                    // the "]" itself after the name, so a and i are found, but not a[i].
                    if (m_kind != ']')
                        break;
                    add(m_line.mid(start, m_position - start));
                    nextToken();
                } else {
                    break;
                }
            }
            skipOthers();
            continue;
        }
        if (m_kind == '(') {
            nextToken();
            if (nesting < MaxNesting)
                run(nesting + 1);
            if (m_kind == ')')
                nextToken();
            return;
        }
        nextToken();
        skipOthers();
        return;
    }
}

void AutosScanner::add(const QString& text)
{
    // Compares the whole text, so a chain that begins with a keyword is still added.
    if (m_keywords.contains(text))
        return;
    m_found.append(text.simplified());
}
