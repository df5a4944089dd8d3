/*
 * Tests the conversion of GNU ld linker scripts into placement files and project options, from
 * single tokens up to whole imports. Most conversion tests set up a temporary project, convert a
 * script in it, and parse the resulting file back into statements. Those statements are reduced to
 * lists of text, so that layout, definitions and placements can be compared as plain lines. A
 * conversion only queues its file in the global pendingImportFiles; a separate write step puts it
 * on disk, and the tests at the end check that a failed save or import leaves neither behind.
 * Several tests use an installed arm-none-eabi-ld as the reference and leave that comparison out
 * when it is absent.
 */
#include "import/LinkerScript.h"
#include "import/LinkerScriptExpression.h"
#include "import/LinkerScriptTokenizer.h"

#include "ImportTestSupport.h"
#include "base/HException.h"
#include "import/DuvurovImport.h"
#include "import/ImporterHelpers.h"
#include "import/ProjectCreation.h"

#include "QtTestSupport.h"
#include "TestSupport.h"
#include "tests/project/TestProjectSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/ZqPaths.h"
#include <sys/stat.h>

namespace {

// A statement of a placement file as its reader takes it; each item of a
// list is its words joined by single blanks.
struct PlacementStatement {
    // "memory", "region", "symbol", "block", "do not initialize",
    // "initialize by copy", "place in", "place at address" or "keep".
    QString kind;
    // The region, symbol or block defined; the region or address placed in.
    QString name;
    // A region's words from "[" to "]"; a symbol's expression.
    QString value;
    // The "with" list of a memory or block definition: "size = 4G" gives
    // size -> 4G, "readwrite access" gives readwrite access -> "".
    QMap<QString, QString> attributes;
    // The entries of the braced list. It stays empty for memory, region and symbol statements, and
    // for a block defined with "{ }", as the heap and stack blocks are.
    QStringList items;
};

// Reads the statements of a placement file, with words split at blanks and
// at the marks { } [ ] ; , =.
class PlacementReader {
public:
    // Works in two passes over the text: first it is cut into words, then statements are read from
    // the words until none are left. The result is all or nothing: at the first statement that
    // does not fit, error is set and the statements already read are dropped, so callers should
    // look at error before they trust an empty list.
    explicit PlacementReader(const QString& text)
    {
        for (int i = 0; i < text.size();) {
            if (text.at(i).isSpace()) {
                ++i;
            } else if (isMark(text.at(i))) {
                // A mark is a word of its own whether or not blanks surround it, so "size=4G;" and
                // "size = 4G ;" both give the four words size, =, 4G and ;.
                m_words.append(text.at(i++));
            } else {
                const int start = i;
                while (i < text.size() && !text.at(i).isSpace() && !isMark(text.at(i)))
                    ++i;
                m_words.append(text.mid(start, i - start));
            }
        }
        // read() takes at least one word on each round, so the loop ends even on text that makes
        // no sense.
        while (m_at < m_words.size()) {
            PlacementStatement statement;
            // The order matters: read() leaves the closing ";" unread, and take() then consumes
            // it. A statement cut off at the end of the text fails here too, because take()
            // returns an empty string there.
            if (!read(statement) || take() != QLatin1String(";")) {
                // The failing statement was not appended, so the size plus one is its number
                // counted from 1: after two good statements the text is "statement 3 does not
                // read".
                error = QStringLiteral("statement %1 does not read").arg(statements.size() + 1);
                statements.clear();
                return;
            }
            statements.append(statement);
        }
    }

    QList<PlacementStatement> statements;
    // Which statement fits none.
    QString error;

private:
    static bool isMark(QChar c) { return QStringLiteral("{}[];,=").contains(c); }
    // Past the last word this gives a null string, which equals none of the marks and keywords it
    // is compared with. The callers can therefore compare without a bounds check of their own.
    QString peek() const { return m_at < m_words.size() ? m_words.at(m_at) : QString(); }
    QString take() { return m_at < m_words.size() ? m_words.at(m_at++) : QString(); }

    // The words up to one of the stops outside braces.
    QString words(const QStringList& stops)
    {
        QStringList taken;
        // Stops count only at depth 0, and the stop itself is left unread. For the item "block
        // with alphabetical order { init_array }" the inner "}" is met at depth 1, so it is taken
        // and brings the depth back to 0; the next "," or "}" then ends the item.
        for (int depth = 0; m_at < m_words.size() && (depth > 0 || !stops.contains(peek()));) {
            depth += peek() == QLatin1String("{") ? 1 : peek() == QLatin1String("}") ? -1 : 0;
            taken.append(take());
        }
        return taken.join(QLatin1Char(' '));
    }

    // Reads a braced list, separated by commas. "{ }" succeeds with no items and a comma before
    // the closing brace is accepted, while a missing opening or closing brace gives false. Each
    // round stops at a comma, which is consumed, or at the brace that ends the loop, so it always
    // moves on.
    bool items(QStringList& list)
    {
        if (take() != QLatin1String("{"))
            return false;
        while (m_at < m_words.size() && peek() != QLatin1String("}")) {
            list.append(words({QStringLiteral(","), QStringLiteral("}")}));
            if (peek() == QLatin1String(","))
                take();
        }
        return take() == QLatin1String("}");
    }

    // Reads an optional "with" list and leaves the "{" or ";" behind it for the caller. "with size
    // = 4G, readwrite access {" gives size -> 4G and readwrite access -> "", and the brace is
    // still to be read. Without "with" nothing is consumed and the map stays as it was.
    void attributes(QMap<QString, QString>& map)
    {
        if (peek() != QLatin1String("with"))
            return;
        take();
        for (;;) {
            const QString name =
                words({QStringLiteral("="), QStringLiteral(","), QStringLiteral("{"), QStringLiteral(";")});
            QString value;
            if (peek() == QLatin1String("=")) {
                take();
                value = words({QStringLiteral(","), QStringLiteral("{"), QStringLiteral(";")});
            }
            // An attribute given twice keeps its last value, since insert replaces the entry.
            map.insert(name, value);
            if (peek() != QLatin1String(","))
                return;
            take();
        }
    }

    // Recognises one statement by its leading words and fills in the fields its form has. It
    // returns false when the words fit no known form, and it does not consume the final ";", which
    // the constructor checks.
    bool read(PlacementStatement& statement)
    {
        const QString first = take();
        if (first == QLatin1String("define")) {
            statement.kind = take();
            // The memory definition has no name, so it has to be handled before the next word is
            // taken as one.
            if (statement.kind == QLatin1String("memory")) {
                attributes(statement.attributes);
                return true;
            }
            statement.name = take();
            if (statement.kind == QLatin1String("region") || statement.kind == QLatin1String("symbol")) {
                if (take() != QLatin1String("="))
                    return false;
                // The words are joined by single blanks, so "[0x20000000 size 0x2000]" becomes "[
                // 0x20000000 size 0x2000 ]". describe() relies on this form when it splits the
                // value into five words.
                statement.value = words({QStringLiteral(";")});
                return !statement.value.isEmpty();
            }
            // Any other kind of definition gets this far as well, and is turned down by the kind
            // test in the next line. For a block the attributes stand between the name and the
            // list, so they must be read first.
            attributes(statement.attributes);
            return statement.kind == QLatin1String("block") && items(statement.items);
        }
        if (first == QLatin1String("place")) {
            statement.kind = first + QLatin1Char(' ') + take();
            // "place at" needs one more word to be a complete kind: "place at address 0x400 { ...
            // }" gives the kind "place at address" and the name "0x400". Any third word other than
            // "address" fails the test below.
            if (statement.kind == QLatin1String("place at"))
                statement.kind += QLatin1Char(' ') + take();
            statement.name = take();
            return (statement.kind == QLatin1String("place in") ||
                    statement.kind == QLatin1String("place at address")) &&
                   items(statement.items);
        }
        // What remains are forms without a name, whose keywords run up to the brace. trimmed() is
        // for "keep", where no words follow the first and a blank would be left at the end.
        statement.kind = (first + QLatin1Char(' ') + words({QStringLiteral("{")})).trimmed();
        return (statement.kind == QLatin1String("do not initialize") ||
                statement.kind == QLatin1String("initialize by copy") || statement.kind == QLatin1String("keep")) &&
               items(statement.items);
    }

    QStringList m_words;
    // Index of the next unread word. All the reading helpers share it, so the order in which they
    // are called is the order in which the text is consumed.
    int m_at = 0;
};

// Computes a symbol's expression over the symbols defined before it as GNU
// ld reads it: numbers (with K or M), names, DEFINED(name), unary minus,
// + - * / and ?:. Anything else leaves it uncomputed.
class SymbolValue {
public:
    // Keeps references to both arguments, not copies, so they have to outlive the object.
    // describe() meets this by building it and calling compute() within one expression.
    SymbolValue(const QString& text, const QMap<QString, quint64>& symbols) : m_text(text), m_symbols(symbols) {}

    // Evaluates the whole text once; the position is not set back, so an object serves for a
    // single call. It succeeds when the syntax holds, every name that matters is known and nothing
    // is left over. The value is written on failure too, so callers must go by the result.
    bool compute(quint64& value)
    {
        value = choice();
        skipBlanks();
        return m_ok && m_known && m_at == m_text.size();
    }

private:
    void skipBlanks()
    {
        while (m_at < m_text.size() && m_text.at(m_at).isSpace())
            ++m_at;
    }
    // Consumes the mark if it comes next after blanks. Blanks are skipped even when it does not
    // match, which does no harm because each reader of a token skips them anyway.
    bool take(char mark)
    {
        skipBlanks();
        if (m_at >= m_text.size() || m_text.at(m_at) != QLatin1Char(mark))
            return false;
        ++m_at;
        return true;
    }
    QString word()
    {
        skipBlanks();
        const int start = m_at;
        // "/" and "~" continue a name, not a number.
        const bool name = m_at < m_text.size() && !m_text.at(m_at).isDigit();
        // "a /2" reads as the name a followed by a division, "a/2" as one name, and "8/2" as the
        // number 8 followed by a division. The test against start keeps "/" and "~" from opening a
        // word: the word is then empty, and unary() reports the text as unreadable.
        for (; m_at < m_text.size(); ++m_at) {
            const QChar c = m_text.at(m_at);
            if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('.') && c != QLatin1Char('$') &&
                !(name && m_at > start && (c == QLatin1Char('/') || c == QLatin1Char('~'))))
                break;
        }
        return m_text.mid(start, m_at - start);
    }

    // A branch not taken may name what is not defined.
    quint64 choice()
    {
        // Both branches are parsed, since the text must be consumed to its end, but only the
        // branch taken decides whether the result is known. For "DEFINED(x) ? x : 2" without x,
        // the first branch is unknown and the condition is 0, so the second branch counts and the
        // value is 2.
        const quint64 condition = sum();
        if (!take('?'))
            return condition;
        const bool known = m_known;
        const quint64 yes = choice();
        const bool yesKnown = m_known;
        // Cleared so that the second branch is judged by itself; otherwise an unknown name in the
        // first branch would spoil a result that comes from the second.
        m_known = true;
        // take() stands first so that the ":" is consumed even after an earlier fault. The other
        // tests of this shape are ordered alike for the same reason.
        m_ok = take(':') && m_ok;
        const quint64 no = choice();
        m_known = known && (condition ? yesKnown : m_known);
        return condition ? yes : no;
    }
    // Folds from the left, so "10 - 4 - 3" is (10 - 4) - 3 = 3. The arithmetic is unsigned and
    // wraps at 64 bits, which lets a negative intermediate result come out right once enough is
    // added to it.
    quint64 sum()
    {
        for (quint64 value = product();;) {
            if (take('+'))
                value += product();
            else if (take('-'))
                value -= product();
            else
                return value;
        }
    }
    quint64 product()
    {
        for (quint64 value = unary();;) {
            if (take('*')) {
                value *= unary();
            } else if (take('/')) {
                const quint64 divisor = unary();
                // A zero divisor is treated like an unknown name, not like a syntax fault. The
                // symbol stays uncomputed, and in a branch of ?: that is not taken the zero
                // divisor does not matter. The value 0 only lets the parsing go on.
                m_known = m_known && divisor != 0;
                value = divisor ? value / divisor : 0;
            } else {
                return value;
            }
        }
    }
    quint64 unary()
    {
        // Negation wraps, so -1 is 0xffffffffffffffff. The recursion allows several signs in a
        // row, as in "- -1".
        if (take('-'))
            return 0 - unary();
        if (take('(')) {
            const quint64 value = choice();
            m_ok = take(')') && m_ok;
            return value;
        }
        const QString w = word();
        // DEFINED is the function only when a parenthesis follows; otherwise it falls through and
        // is looked up as an ordinary name. The name inside the parentheses never touches m_known,
        // because asking about an undefined symbol is legitimate.
        if (w == QLatin1String("DEFINED") && take('(')) {
            const bool defined = m_symbols.contains(word());
            m_ok = take(')') && m_ok;
            return defined;
        }
        if (!w.isEmpty() && w.at(0).isDigit()) {
            // A trailing K or M is cut off before conversion and applied as a shift: "16K" gives
            // 16 << 10 = 16384. Neither letter is a hexadecimal digit, so "0x10K" is not
            // ambiguous. Base 0 lets the prefix choose hexadecimal, octal or decimal.
            const QChar last = w.back().toUpper();
            const int shift = last == QLatin1Char('K') ? 10 : last == QLatin1Char('M') ? 20 : 0;
            bool ok = false;
            const quint64 value = w.left(w.size() - (shift ? 1 : 0)).toULongLong(&ok, 0);
            m_ok = m_ok && ok;
            return value << shift;
        }
        const auto found = m_symbols.constFind(w);
        // Keeps two failures apart: an empty word means that the text does not parse, while a name
        // that is not in the map leaves the text readable but its value unknown. Only the second
        // can be forgiven in a branch not taken.
        m_ok = m_ok && !w.isEmpty();
        m_known = m_known && found != m_symbols.constEnd();
        return found != m_symbols.constEnd() ? found.value() : 0;
    }

    // Borrowed from the caller, as is the symbol map.
    const QString& m_text;
    const QMap<QString, quint64>& m_symbols;
    int m_at = 0;
    // Whether the text reads, and whether every name in it is known.
    bool m_ok = true;
    bool m_known = true;
};

// Each statement in the form the tests write by hand: "region RAM
// 0x20000000 0x2000"; "symbol _estack = 0x20002000", with the value
// computed from the symbols before it where it can be, else the expression
// without blanks; "block heap"; and the others' kind and name. symbols gets
// the computed values in force at the end.
QStringList describe(const QList<PlacementStatement>& statements, QMap<QString, quint64>* symbols = nullptr)
{
    QStringList described;
    // Grows as the statements are walked, so an expression sees just the symbols defined above it,
    // each with its latest value.
    QMap<QString, quint64> values;
    for (const PlacementStatement& s : statements) {
        if (s.kind == QLatin1String("region")) {
            // value() returns an empty string for an index past the end. A region with too few
            // words then fails the number conversion instead of reading out of range.
            const QStringList words = s.value.split(QLatin1Char(' '));
            bool startRead = false;
            bool sizeRead = false;
            const quint64 start = words.value(1).toULongLong(&startRead, 0);
            const quint64 size = words.value(3).toULongLong(&sizeRead, 0);
            // Just the form "[ start size length ]" is normalised to hexadecimal numbers. Any
            // other region is listed with its words as they stand, so it shows up in a comparison
            // and is not lost.
            if (words.size() == 5 && words.at(0) == QLatin1String("[") && words.at(2) == QLatin1String("size") &&
                words.at(4) == QLatin1String("]") && startRead && sizeRead)
                described.append(QStringLiteral("region %1 0x%2 0x%3").arg(s.name).arg(start, 0, 16).arg(size, 0, 16));
            else
                described.append(QStringLiteral("region %1 %2").arg(s.name, s.value));
        } else if (s.kind == QLatin1String("symbol")) {
            quint64 value = 0;
            if (SymbolValue(s.value, values).compute(value)) {
                values.insert(s.name, value);
                described.append(QStringLiteral("symbol %1 = 0x%2").arg(s.name).arg(value, 0, 16));
            } else {
                // A symbol redefined by something that cannot be computed must lose its earlier
                // value. Otherwise later expressions, and the values handed back at the end, would
                // use a number that is no longer in force.
                values.remove(s.name);
                described.append(
                    QStringLiteral("symbol %1 = %2").arg(s.name, QString(s.value).remove(QLatin1Char(' '))));
            }
        } else {
            // Statements such as "keep" and "do not initialize" have no name, and trimmed()
            // removes the blank that would be left for it.
            described.append((s.kind + QLatin1Char(' ') + s.name).trimmed());
        }
    }
    if (symbols)
        *symbols = values;
    return described;
}

// "do not initialize" and "initialize by copy" also hold sections, but they belong to the fixed
// definitions below and not to the placements. layoutFaults() relies on the two groups not
// overlapping.
bool isPlacement(const PlacementStatement& s)
{
    return s.kind.startsWith(QLatin1String("place ")) || s.kind == QLatin1String("keep");
}

bool isFixedDefinition(const PlacementStatement& s)
{
    return s.kind == QLatin1String("block") || s.kind == QLatin1String("do not initialize") ||
           s.kind == QLatin1String("initialize by copy");
}

// A "place in", "place at address" or "keep" statement: its words before
// the list and the list.
struct Placed {
    QString statement;
    QStringList items;
};

// One line for each entry, for readable failures.
std::string lines(const QStringList& list)
{
    return list.join(QLatin1Char('\n')).toStdString();
}

// Renders a placement as, for example, "place in RAM { section .bss, section .bss.* }". Comparing
// this text spares Placed an equality operator and shows the differing entry in a failure.
std::string lines(const QList<Placed>& list)
{
    QStringList text;
    for (const Placed& placed : list)
        text.append(placed.statement + QStringLiteral(" { ") + placed.items.join(QStringLiteral(", ")) +
                    QStringLiteral(" }"));
    return lines(text);
}

// Keeps the order of the file, because the tests compare the order of the placements as well as
// their content.
QList<Placed> placementsOf(const QList<PlacementStatement>& statements)
{
    QList<Placed> placed;
    for (const PlacementStatement& s : statements) {
        if (isPlacement(s))
            placed.append({(s.kind + QLatin1Char(' ') + s.name).trimmed(), s.items});
    }
    return placed;
}

// The regions and symbols the script defines, in its order: what stands
// between the memory's definition and the blocks.
QStringList scriptDefinitions(const QList<PlacementStatement>& statements)
{
    QStringList definitions;
    const QStringList described = describe(statements);
    // Starts at 1 to pass over the memory definition; that the first statement is one is checked
    // by layoutFaults(), not here. The whole list goes through describe() so that its entries
    // share their indexes with the statements, and so that symbols are computed from those before
    // them.
    for (int i = 1; i < statements.size() && !isFixedDefinition(statements.at(i)); ++i)
        definitions.append(described.at(i));
    return definitions;
}

// What every placement file defines whatever the script: the blocks its
// placements name, and the sections left uninitialised or copied.
struct FixedDefinition {
    // The kind and name as describe() writes them, since layoutFaults() uses this text as the key
    // to find the definition in the file.
    const char* statement;
    QMap<QString, QString> attributes;
    QStringList items;
};

// The order of this table is not compared with the file, because the entries are looked up by
// their text. What the file must respect is that a block is defined before another statement names
// it: tbss and tdata before tls, for instance. An attribute with an empty value is one that is
// written without "=".
const FixedDefinition kFixedDefinitions[] = {
    // Constructor and destructor tables: the old lists and the arrays sorted
    // by name, that is by priority.
    {"block ctors", {}, {"section .ctors", "section .ctors.*", "block with alphabetical order { init_array }"}},
    {"block dtors", {}, {"section .dtors", "section .dtors.*", "block with reverse alphabetical order { fini_array }"}},
    // The unwind index.
    {"block exidx", {}, {"section .ARM.exidx", "section .ARM.exidx.*"}},
    // Thread-local data, zeroed and initialised.
    {"block tbss", {}, {"section .tbss", "section .tbss.*"}},
    {"block tdata", {}, {"section .tdata", "section .tdata.*"}},
    {"block tls", {}, {"block tbss", "block tdata"}},
    // Heap and stack as large as the link's size symbols say.
    {"block heap", {{"size", "__HEAPSIZE__"}, {"alignment", "8"}, {"readwrite access", ""}}, {}},
    {"block stack", {{"size", "__STACKSIZE__"}, {"alignment", "8"}, {"readwrite access", ""}}, {}},
    {"do not initialize", {}, {"section .non_init"}},
    {"initialize by copy", {}, {"section .fast"}},
};

// The map iterates in the order of its keys, so the same attributes give the same text however the
// file orders them: "alignment = 8, readwrite access, size = __HEAPSIZE__".
QString attributeText(const QMap<QString, QString>& attributes)
{
    QStringList text;
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it)
        text.append(it.value().isEmpty() ? it.key() : it.key() + QStringLiteral(" = ") + it.value());
    return text.join(QStringLiteral(", "));
}

// What is wrong with the file as a whole, empty when nothing is: the
// memory's definition first; the script's regions and symbols; the fixed
// definitions; the generic layout's symbols; the placements; the STM32
// layout's end of the stack last; every region and block defined before a
// statement names it.
QStringList layoutFaults(const QList<PlacementStatement>& statements, bool stm32Layout)
{
    QStringList faults;
    // The test for an empty list has to come first, as first() must not be called on one. The rest
    // of the function copes with an empty list and goes on to report each fixed definition as
    // missing.
    if (statements.isEmpty() || statements.first().kind != QLatin1String("memory") ||
        statements.first().attributes != QMap<QString, QString>{{QStringLiteral("size"), QStringLiteral("4G")}})
        faults.append(QStringLiteral("the memory of 4G is not defined first"));

    // The fixed definitions stand together; among them only a block's
    // definition before its use matters (below).
    QMap<QString, quint64> values;
    const QStringList described = describe(statements, &values);
    int first = 0;
    // Finds the run of fixed definitions: first is its start, and end is set below to one past its
    // last statement. The rest of the function checks the part before, the run itself and the part
    // after by these two indexes.
    while (first < statements.size() && !isFixedDefinition(statements.at(first)))
        ++first;
    int end = first;
    QMap<QString, const PlacementStatement*> fixed;
    for (; end < statements.size() && isFixedDefinition(statements.at(end)); ++end) {
        // A second definition under the same text is reported and then replaces the first in the
        // map, so it is the later one whose content is compared below.
        if (fixed.contains(described.at(end)))
            faults.append(described.at(end) + QStringLiteral(" twice"));
        fixed.insert(described.at(end), &statements.at(end));
    }
    for (const FixedDefinition& expected : kFixedDefinitions) {
        // take() removes the entry and gives a null pointer when there is none. After the loop the
        // map therefore holds just the definitions that the table does not expect, and these are
        // reported next.
        const PlacementStatement* s = fixed.take(QLatin1String(expected.statement));
        if (!s)
            faults.append(QLatin1String(expected.statement) + QStringLiteral(" is missing"));
        else if (s->attributes != expected.attributes || s->items != expected.items)
            faults.append(
                QStringLiteral("%1 with {%2} holds {%3}")
                    .arg(expected.statement, attributeText(s->attributes), s->items.join(QStringLiteral(", "))));
    }
    for (auto it = fixed.constBegin(); it != fixed.constEnd(); ++it)
        faults.append(it.key() + QStringLiteral(" is defined"));

    // Index 0 is the memory definition, checked above. When no fixed definition was found, first
    // is the size of the list, and so the whole file is held to this rule.
    for (int i = 1; i < first; ++i) {
        if (statements.at(i).kind != QLatin1String("region") && statements.at(i).kind != QLatin1String("symbol"))
            faults.append(described.at(i) + QStringLiteral(" before the fixed definitions"));
    }
    // After them, with the placements as one:
    QStringList after;
    // A run of placements shrinks to one marker, so their number and content are left to the
    // caller. A symbol in the middle of them would give "(placements)", the symbol and
    // "(placements)" again, which does not match what is expected.
    for (int i = end; i < statements.size(); ++i) {
        if (!isPlacement(statements.at(i)))
            after.append(described.at(i));
        else if (after.isEmpty() || after.last() != QLatin1String("(placements)"))
            after.append(QStringLiteral("(placements)"));
    }
    QStringList expected;
    // __stack_end__ is not assigned before this point in the generic layout, so describe() cannot
    // compute __StackTop and leaves its expression as text. The other three have the value zero.
    if (!stm32Layout)
        expected << QStringLiteral("symbol __StackTop = __stack_end__") << QStringLiteral("symbol __data_end__ = 0x0")
                 << QStringLiteral("symbol __data_start__ = 0x0") << QStringLiteral("symbol __etext = 0x0");
    // A script may place nothing, as several cases in the script table do; the marker must then be
    // absent.
    if (std::any_of(statements.begin(), statements.end(), isPlacement))
        expected << QStringLiteral("(placements)");
    // The end of the stack is _estack's value.
    if (stm32Layout)
        expected << QStringLiteral("symbol __stack_end__ = ") +
                        (values.contains(QStringLiteral("_estack"))
                             ? QStringLiteral("0x%1").arg(values.value(QStringLiteral("_estack")), 0, 16)
                             : QStringLiteral("_estack"));
    // Compares the whole sequence at once, so a statement that is missing, extra or out of order
    // shows up here.
    if (after != expected)
        faults.append(QStringLiteral("after the fixed definitions: ") + after.join(QStringLiteral("; ")));

    QSet<QString> defined;
    for (int i = 0; i < statements.size(); ++i) {
        const PlacementStatement& s = statements.at(i);
        QStringList named;
        // "place at address" names an address and no region, so there is nothing to look up for
        // it.
        if (s.kind == QLatin1String("place in"))
            named.append(QStringLiteral("region ") + s.name);
        for (const QString& item : s.items) {
            // A named block, not an inline one.
            if (item.startsWith(QLatin1String("block ")) && item.count(QLatin1Char(' ')) == 1)
                named.append(item);
        }
        for (const QString& name : qAsConst(named)) {
            if (!defined.contains(name))
                faults.append(QStringLiteral("%1 names %2 before it is defined").arg(described.at(i), name));
        }
        // Added after the check of the names it uses, so a block that lists itself is reported
        // too.
        if (s.kind == QLatin1String("region") || s.kind == QLatin1String("block"))
            defined.insert(s.kind + QLatin1Char(' ') + s.name);
    }
    return faults;
}

// Reads the file and checks it whole: the layout, then the script's
// definitions and placements in their order.
void expectPlacementFile(const QString& text, bool stm32Layout, const QStringList& definitions,
                         const QList<Placed>& placements)
{
    // The text of the file goes into the failure message, since the temporary directory is gone
    // when the test has ended. An ASSERT in this helper ends the helper but not the test that
    // calls it, so the checks of the options after it still run.
    const PlacementReader file(text);
    ASSERT_EQ(file.error, QString()) << text.toStdString();
    EXPECT_EQ(lines(layoutFaults(file.statements, stm32Layout)), "") << text.toStdString();
    EXPECT_EQ(lines(scriptDefinitions(file.statements)), lines(definitions));
    EXPECT_EQ(lines(placementsOf(file.statements)), lines(placements));
}

// What the standard output sections place: code and read-only data with
// their start-up, unwind and constructor tables; initialised data; zeroed
// data; the heap with the thread-local, uninitialised and copied sections;
// the same after the stack.
const QStringList kCode = {"section .init",   "section .init.*",   "section .text",     "section *.text.*",
                           "section .rodata", "section .rodata.*", "section .zarqin.*", "block exidx",
                           "block ctors",     "block dtors"};
const QStringList kData = {"section .data", "section .data.*", "section .RamFunc*"};
const QStringList kZeroed = {"section .bss", "section .bss.*"};
const QStringList kHeap = {"block heap", "block tls", "section .non_init", "section .fast"};
const QStringList kStackAndHeap = QStringList{"block stack"} + kHeap;

QString dataScript(const QString& name)
{
    return QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/ldscripts/") + name;
}
QString corpus(const QString& path)
{
    return QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/") + path;
}

// A project in a temporary directory whose scripts are converted for the
// configuration "Internal"; a conversion writes its placement file as an
// import's save would.
struct Conversion {
    // Declared before the project system so that it is created first and removed last: the
    // solution and project are created with its path.
    QTemporaryDir dir;
    TestProjectSystem system;
    ProjectElement* project = nullptr;

    explicit Conversion(const QString& pattern = QDir::tempPath() + QStringLiteral("/ldscript-XXXXXX")) : dir(pattern)
    {
        // The queue is global and outlives a test. It is emptied here and in the destructor so
        // that files left by a failed conversion cannot be written into, or counted by, another
        // test.
        pendingImportFiles.clear();
        ProjectElement* solution = system.createSolution(QStringLiteral("project"), dir.path());
        project = system.createProject(solution, QStringLiteral("P"), dir.path(), QStringLiteral("Executable"));
    }
    ~Conversion() { pendingImportFiles.clear(); }

    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    // Puts a script into the project directory, creating the directories its name needs. The old
    // file is removed first because QFile::copy does not overwrite; a test that converts a second
    // script under the same name depends on that.
    void copy(const QString& from, const QString& name) const
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile::remove(path(name));
        ASSERT_TRUE(QFile::copy(from, path(name))) << from.toStdString();
    }

    // Two steps, as in an import: the conversion queues the placement file, and the second call
    // writes what is queued. Tests that look at the state in between call convertLinkerScript
    // themselves.
    void run(bool stm32Layout, const QString& scriptName)
    {
        convertLinkerScript(stm32Layout, project, QStringLiteral("Internal"), dir.path(), scriptName);
        writePendingImportFiles();
    }

    // The message of the conversion's failure; the file is then neither
    // written nor pending, and no option is set.
    std::string failure(bool stm32Layout, const QString& scriptName)
    {
        // When nothing is thrown, messageOf gives "(no exception)", so a conversion that succeeds
        // unexpectedly fails the caller's comparison. It also fails the checks below, which look
        // for a file and a configuration left behind.
        const std::string message = messageOf([&] { run(stm32Layout, scriptName); });
        EXPECT_TRUE(pendingImportFiles.isEmpty());
        // The placement file is named after the script up to its first dot: "self.ld" would give
        // "self.icf".
        EXPECT_FALSE(QFileInfo::exists(path(scriptName.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".icf"))));
        EXPECT_EQ(project->configurationChild(QStringLiteral("Internal")), nullptr);
        return message;
    }

    QString file(const QString& name) const { return QString::fromLatin1(readTextFile(path(name))); }

    // The tests read the segment and simulator texts from "Common" and the remaining options from
    // "Internal", which is why the configuration has that default.
    QString option(const char* name, const char* configuration = "Internal") const
    {
        return TreeBuilding::own(project, configuration, QLatin1String(name));
    }
};

// Every token of a text read in one mode, joined with "|"; quoted ones keep
// an opening quote.
QString lexed(const char* text, LinkerScriptLexer::Mode mode)
{
    LinkerScriptLexer lexer(QStringLiteral("t.ld"), QByteArray(text));
    QStringList tokens;
    // The mode is passed with each token and not set once for the lexer, so a parser can switch
    // between command words and expressions within one text.
    for (LinkerScriptToken token = lexer.take(mode); token.kind != LinkerScriptToken::End; token = lexer.take(mode))
        tokens.append(token.kind == LinkerScriptToken::Quoted ? QLatin1Char('"') + token.text : token.text);
    return tokens.join(QLatin1Char('|'));
}

TEST(LinkerScript, Lexer)
{
    // The two modes differ mainly in what joins a word. In Command mode "-", "*" and "+" can be
    // part of a name, so ".text*" is one token; in Expression mode they are operators and "16K-8K"
    // gives three. Each text is given without blanks where the split itself is the point.
    const struct {
        LinkerScriptLexer::Mode mode;
        const char* text;
        const char* tokens;
    } cases[] = {
        {LinkerScriptLexer::Command, "", ""},
        {LinkerScriptLexer::Command, "ORIGIN=0x0 LENGTH = 4K", "ORIGIN|=|0x0|LENGTH|=|4K"},
        {LinkerScriptLexer::Command, "FLASH(rx):ORIGIN", "FLASH|(|rx|)|:|ORIGIN"},
        {LinkerScriptLexer::Command, ".text:{*(.text*)}>FLASH", ".text|:|{|*|(|.text*|)|}|>|FLASH"},
        {LinkerScriptLexer::Command, "} >FLASH AT> RAM", "}|>|FLASH|AT|>|RAM"},
        {LinkerScriptLexer::Command, "KEEP(*(.isr_vector))", "KEEP|(|*|(|.isr_vector|)|)"},
        {LinkerScriptLexer::Command, "x+=1; y<<=2 z!=", "x|+=|1|;|y|<<=|2|z|!="},
        {LinkerScriptLexer::Command, "{a,b;c}", "{|a|,|b|;|c|}"},
        {LinkerScriptLexer::Command, "a /* x y */ b", "a|b"},
        {LinkerScriptLexer::Command, "/**/x", "x"},
        {LinkerScriptLexer::Command, "a/* x */", "a"},
        {LinkerScriptLexer::Command, "x # note ; y\ny", "x|y"},
        {LinkerScriptLexer::Command, "x#y\nz", "x|z"},
        {LinkerScriptLexer::Command, "\"quoted text\" next", "\"quoted text|next"},
        {LinkerScriptLexer::Command, "a\tb\r\nc\fd", "a|b|c|d"},
        {LinkerScriptLexer::Command, "_.$/\\~+[]*?-!^09azAZ", "_.$/\\~+[]*?-!^09azAZ"},
        {LinkerScriptLexer::Command, "a&&b<c", "a|&&|b|<|c"},
        {LinkerScriptLexer::Expression, "16K-8K", "16K|-|8K"},
        {LinkerScriptLexer::Expression, "0x20000000-128K/2", "0x20000000|-|128K|/|2"},
        {LinkerScriptLexer::Expression, "ORIGIN(RAM)+LENGTH(RAM)", "ORIGIN|(|RAM|)|+|LENGTH|(|RAM|)"},
        // As in GNU ld: "-" separates symbols, "/" and "~" continue them.
        {LinkerScriptLexer::Expression, "A-B x/2 x /2 a~b", "A|-|B|x/2|x|/|2|a~b"},
        {LinkerScriptLexer::Expression, "$10 10h 101b 0X1B .foo", "$10|10h|101b|0X1B|.foo"},
        {LinkerScriptLexer::Expression, "a<<=b>=c?d:e", "a|<<=|b|>=|c|?|d|:|e"},
        {LinkerScriptLexer::Expression, "2/* half */", "2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lexed(c.text, c.mode), QLatin1String(c.tokens)) << c.text;
    // Latin-1: a no-break space separates, a letter outside ASCII stands alone.
    EXPECT_EQ(lexed("a\xa0"
                    "b\xe9"
                    "c",
                    LinkerScriptLexer::Command),
              QString::fromLatin1("a|b|\xe9|c"));

    // Lines count from 1 across comments and quoted texts.
    LinkerScriptLexer lines(QStringLiteral("t.ld"), "a\n/* x\n y */ \"p\nq\" b\n# c\nd");
    QList<int> numbers;
    for (LinkerScriptToken t = lines.take(LinkerScriptLexer::Command); t.kind != LinkerScriptToken::End;
         t = lines.take(LinkerScriptLexer::Command))
        numbers.append(t.line);
    EXPECT_EQ(numbers, QList<int>({1, 3, 4, 6}));

    const struct {
        LinkerScriptLexer::Mode mode;
        const char* text;
        const char* message;
    } errors[] = {
        {LinkerScriptLexer::Command, "a\n/* never closed", "t.ld:2: unterminated comment"},
        {LinkerScriptLexer::Command, "a \"never closed ; b", "t.ld:1: unterminated string"},
        {LinkerScriptLexer::Expression, "\n\n09", "t.ld:3: invalid number \"09\""},
        {LinkerScriptLexer::Expression, "1KM", "t.ld:1: invalid number \"1KM\""},
        {LinkerScriptLexer::Expression, "0x10000000000000000",
         "t.ld:1: number \"0x10000000000000000\" does not fit 64 bits"},
    };
    for (const auto& e : errors) {
        // The lexer reports a fault by throwing from take(), so the text is read until the fault
        // is reached or the end comes. The messages carry the script's name and line, which is
        // what a user sees.
        EXPECT_EQ(messageOf([&] {
                      LinkerScriptLexer lexer(QStringLiteral("t.ld"), QByteArray(e.text));
                      while (lexer.take(e.mode).kind != LinkerScriptToken::End) {
                      }
                  }),
                  e.message);
    }
}

// Numbers as GNU ld reads them (each value checked with arm-none-eabi-ld).
TEST(LinkerScript, Numbers)
{
    // A prefix wins over a suffix letter: "0X1B" is hexadecimal 27, while "101b" is binary 5. "09"
    // is invalid because a leading zero means octal, and "12b" because 2 is no binary digit.
    // 18446744073709551616 is 2 to the 64th, one more than fits, and the last entry fits until K
    // multiplies it.
    const struct {
        const char* text;
        LinkerScriptNumber result;
        uint64_t value;
    } cases[] = {
        {"0", LinkerScriptNumber::Valid, 0},
        {"1024", LinkerScriptNumber::Valid, 1024},
        {"010", LinkerScriptNumber::Valid, 8},
        {"0x10K", LinkerScriptNumber::Valid, 0x4000},
        {"2M", LinkerScriptNumber::Valid, 0x200000},
        {"1k", LinkerScriptNumber::Valid, 0x400},
        {"1m", LinkerScriptNumber::Valid, 0x100000},
        {"$10", LinkerScriptNumber::Valid, 16},
        {"10h", LinkerScriptNumber::Valid, 16},
        {"101b", LinkerScriptNumber::Valid, 5},
        {"17o", LinkerScriptNumber::Valid, 15},
        {"12d", LinkerScriptNumber::Valid, 12},
        {"0X1B", LinkerScriptNumber::Valid, 27},
        {"0xFFFFFFFFFFFFFFFF", LinkerScriptNumber::Valid, ~uint64_t(0)},
        {"09", LinkerScriptNumber::Invalid, 0},
        {"12b", LinkerScriptNumber::Invalid, 0},
        {"1KM", LinkerScriptNumber::Invalid, 0},
        {"0x", LinkerScriptNumber::Invalid, 0},
        {"0x1G", LinkerScriptNumber::Invalid, 0},
        {"0x10000000000000000", LinkerScriptNumber::TooLarge, 0},
        {"18446744073709551616", LinkerScriptNumber::TooLarge, 0},
        {"0xFFFFFFFFFFFFFFK", LinkerScriptNumber::TooLarge, 0},
    };
    for (const auto& c : cases) {
        uint64_t value = 0;
        EXPECT_EQ(readLinkerScriptNumber(QLatin1String(c.text), value), c.result) << c.text;
        // For the other results the value column is a filler, and what the function leaves in
        // value is not tested.
        if (c.result == LinkerScriptNumber::Valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// Symbols a=8, regions RAM at 0x20000000 with 16K.
struct FixedValues : LinkerScriptExpression::Values {
    // Fills value and reason whatever the name, so the result alone says which of the two applies.
    // Returning a value together with false also makes an evaluator that ignores the result show
    // up as a wrong number.
    bool symbol(const QString& name, uint64_t& value, QString& reason) const override
    {
        value = 8;
        reason = QStringLiteral("undefined symbol ") + name;
        return name == QLatin1String("a");
    }
    bool isDefined(const QString& name) const override { return name == QLatin1String("a"); }
    bool region(const QString& name, bool origin, uint64_t& value, QString& reason) const override
    {
        // One function answers for both ORIGIN and LENGTH; the flag chooses between them.
        // ORIGIN(RAM) + LENGTH(RAM) is thus 0x20000000 + 0x4000 = 0x20004000.
        value = origin ? 0x20000000 : 0x4000;
        reason = QStringLiteral("undefined memory region ") + name;
        return name == QLatin1String("RAM");
    }
};

// The expression's value, or "error: <message>".
std::string evaluated(const QString& text)
{
    std::string result;
    const std::string thrown = messageOf([&] {
        LinkerScriptLexer lexer(QStringLiteral("e.ld"), text.toLatin1());
        const LinkerScriptExpression expression = LinkerScriptExpression::read(lexer);
        // read() stops after one complete expression, so the caller has to check for what follows.
        // For "1 2" it reads the 1, and the 2 is reported as left over.
        if (lexer.peek(LinkerScriptLexer::Expression).kind != LinkerScriptToken::End)
            lexer.fail(lexer.peek(LinkerScriptLexer::Expression), QStringLiteral("left over"));
        uint64_t value = 0;
        LinkerScriptToken at;
        QString reason;
        bool linkTime = false;
        // Faults come in two shapes, and the expected texts tell them apart. One found in
        // evaluation carries just the line, as in "error: 1: division by zero"; one thrown while
        // reading carries the script's name too, as in "error: e.ld:1: left over".
        if (expression.evaluate(FixedValues(), value, at, reason, linkTime))
            result = "0x" + QString::number(value, 16).toStdString();
        else
            result = "error: " + QString::number(at.line).toStdString() + ": " + reason.toStdString();
    });
    // A thrown fault takes precedence, since result is still empty then.
    return thrown == "(no exception)" ? result : "error: " + thrown;
}

// Precedence, signedness and the functions a script's own values can answer,
// each value as GNU ld computes it; and the faults it would wrap or guess.
TEST(LinkerScript, Expressions)
{
    // Addition binds tighter than a shift, so "1 << 4 + 1" is 1 << 5 = 0x20. Division and
    // remainder are signed: (0 - 8) / 2 is -4, shown as 0xfffffffffffffffc. Comparison is
    // unsigned, so (0-1) < 5 is 0. Overflow is judged as signed: 0xFFFFFFFFFFFFFFFF + 2 is -1 + 2
    // = 1, yet 0x7FFFFFFFFFFFFFFF + 1 is a fault.
    const struct {
        const char* text;
        const char* value;
    } cases[] = {
        {"1 + 2 * 3", "0x7"},
        {"(1 + 2) * 3", "0x9"},
        {"10 - 4 - 3", "0x3"},
        {"100 / 7 / 2", "0x7"},
        {"17 % 5", "0x2"},
        {"1 << 4 + 1", "0x20"},
        {"0x100 >> 4", "0x10"},
        {"6 & 3 | 8", "0xa"},
        {"6 ^ 3", "0x5"},
        {"~0", "0xffffffffffffffff"},
        {"!5", "0x0"},
        {"-1", "0xffffffffffffffff"},
        {"2*-a", "0xfffffffffffffff0"},
        {"- -1", "0x1"},
        {"a--1", "0x9"},
        {"(0 - 8) / 2", "0xfffffffffffffffc"},
        {"(0-7) % 4", "0xfffffffffffffffd"},
        {"(0-1) < 5", "0x0"},
        {"(3 > 2) ? 10 : 20", "0xa"},
        {"1 ? 2 : 0 ? 3 : 4", "0x2"},
        {"1 == 1", "0x1"},
        {"2 != 2", "0x0"},
        {"5 <= 4", "0x0"},
        {"1 && 0 || 1", "0x1"},
        {"0xFFFFFFFFFFFFFFFF + 2", "0x1"},
        {"1 << 40", "0x10000000000"},
        {"16K-8K", "0x2000"},
        {"0x20000000 - 128K / 2", "0x1fff0000"},
        {"a /2", "0x4"},
        {"MAX(3, 9)", "0x9"},
        {"MIN(3, 9)", "0x3"},
        {"ALIGN(0x1001, 0x100)", "0x1100"},
        {"LOG2CEIL(1025)", "0xb"},
        {"ABSOLUTE(5)", "0x5"},
        {"DEFINED(a) ? 1 : 2", "0x1"},
        {"DEFINED(nothere) ? nothere : 2", "0x2"},
        {"ORIGIN(RAM) + LENGTH(RAM)", "0x20004000"},
        // Faults.
        {"a/2", "error: 1: undefined symbol a/2"},
        {"5 / 0", "error: 1: division by zero"},
        {"5 % 0", "error: 1: division by zero"},
        {"0x7FFFFFFFFFFFFFFF + 1", "error: 1: arithmetic overflow"},
        {"0x4000000000000000 * 2", "error: 1: arithmetic overflow"},
        {"1 << 63", "error: 1: arithmetic overflow"},
        {"1 << 64", "error: 1: shift by 64 bits"},
        {"\n.", "error: 2: the location counter \".\" is only known inside SECTIONS"},
        {"SIZEOF(.data)", "error: 1: SIZEOF is only known when linking"},
        {"ALIGN(8)", "error: 1: ALIGN of the location counter is only known inside SECTIONS"},
        {"ORIGIN(ROM)", "error: 1: undefined memory region ROM"},
        {"1 +", "error: e.ld:1: expression expected at the end of the script"},
        {"(1", "error: e.ld:1: expected \")\" at the end of the script"},
        {"MAX(1)", "error: e.ld:1: expected \",\" before \")\""},
        {"ORIGIN RAM", "error: e.ld:1: expected \"(\" before \"RAM\""},
        {"1 2", "error: e.ld:1: left over"},
    };
    // The symbol a is 8 in these cases, so "a--1" is 8 - (-1) = 9 and "a /2" is 4, while "a/2" is
    // a single undefined name. DEFINED guards the name in the branch that is not taken, which
    // therefore causes no fault.
    for (const auto& c : cases)
        EXPECT_EQ(evaluated(QLatin1String(c.text)), c.value) << c.text;

    // Hostile nesting and length end with an error, not a crash.
    EXPECT_EQ(evaluated(QString(100000, QLatin1Char('(')) + QStringLiteral("1")),
              "error: e.ld:1: expression nested more than 64 levels deep");
    // A chain of signs nests as parentheses do and has to meet the same limit, or it would use up
    // the stack.
    EXPECT_EQ(evaluated(QString(100000, QLatin1Char('-')) + QStringLiteral("1")),
              "error: e.ld:1: expression nested more than 64 levels deep");
    // A long flat sum never nests deeply, so it needs a limit of its own: the 2000 additions make
    // 4001 tokens, well past 1024.
    QString sum = QStringLiteral("1");
    for (int i = 0; i < 2000; ++i)
        sum += QStringLiteral("+1");
    EXPECT_EQ(evaluated(sum), "error: e.ld:1: expression longer than 1024 tokens");
}

// The values above agree with what arm-none-eabi-ld computes for them.
TEST(LinkerScript, ExpressionsAgreeWithGnuLd)
{
    if (commandOutput("command -v arm-none-eabi-ld").empty())
        GTEST_SKIP() << "arm-none-eabi-ld is not installed";
    // These use nothing but the symbol a, the region RAM and built-in functions, because the
    // script for ld below defines just those two. The shift by 40 bits and the faults are not
    // included: the map shows 32-bit addresses, and a fault has no value to compare.
    const char* const expressions[] = {
        "1 + 2 * 3",
        "10 - 4 - 3",
        "100 / 7 / 2",
        "17 % 5",
        "1 << 4 + 1",
        "6 & 3 | 8",
        "~0",
        "!5",
        "2*-a",
        "a--1",
        "(0 - 8) / 2",
        "(0-7) % 4",
        "(0-1) < 5",
        "(3 > 2) ? 10 : 20",
        "16K-8K",
        "0x20000000 - 128K / 2",
        "a /2",
        "MAX(3, 9)",
        "ALIGN(0x1001, 0x100)",
        "LOG2CEIL(1025)",
        "DEFINED(nothere) ? nothere : 2",
        "ORIGIN(RAM) + LENGTH(RAM)",
        "0x10k - 1",
        "$10 + 10h + 101b + 17o",
    };
    TempDir dir("ldexpr");
    ASSERT_TRUE(dir.isValid());
    // The same values that FixedValues answers with, a = 8 and RAM at 0x20000000 with 16K, so both
    // sides compute over equal inputs. If one of the two is changed, the other must follow.
    std::string script = "MEMORY { RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 16K }\na = 8;\n";
    // Each expression gets a numbered symbol, x0, x1 and so on, by which its row in the map can be
    // found.
    for (size_t i = 0; i < sizeof expressions / sizeof expressions[0]; ++i)
        script += "x" + std::to_string(i) + " = " + expressions[i] + ";\n";
    ASSERT_TRUE(writeTextFile(QString::fromStdString(dir.path() + "/e.ld"), QByteArray::fromStdString(script)));
    // The linker needs at least one input object, and assembling /dev/null gives an empty one. The
    // output of the commands is not checked here; if either fails, the map lacks its rows and the
    // match below reports it.
    commandOutput("cd " + shellQuote(dir.path()) +
                  " && arm-none-eabi-as -o e.o /dev/null && arm-none-eabi-ld -T e.ld -Map=e.map -o e.elf e.o");
    const QString map = QString::fromStdString(readFile(dir.path() + "/e.map"));
    for (size_t i = 0; i < sizeof expressions / sizeof expressions[0]; ++i) {
        // The " = " behind the number keeps x1 from matching the row of x10.
        const QRegularExpression row(QStringLiteral("\\n\\s+0x([0-9a-f]+)\\s+x%1 = ").arg(i));
        const QRegularExpressionMatch match = row.match(map);
        ASSERT_TRUE(match.hasMatch()) << expressions[i];
        // The map shows the 32-bit address.
        const std::string ours = evaluated(QLatin1String(expressions[i]));
        // Checked before the conversion, because an "error: ..." text would make stoull throw and
        // hide what went wrong.
        ASSERT_EQ(ours.rfind("0x", 0), 0u) << expressions[i] << ": " << ours;
        // Our value has 64 bits and is cut to the 32 that the map shows: ~0 is 0xffffffffffffffff
        // here and compares as 0xffffffff.
        EXPECT_EQ(std::stoull(ours.substr(2), nullptr, 16) & 0xFFFFFFFFu, match.captured(1).toULongLong(nullptr, 16))
            << expressions[i];
    }
}

TEST(LinkerScript, WorkedExample)
{
    Conversion c;
    c.copy(dataScript(QStringLiteral("worked.ld")), QStringLiteral("worked.ld"));
    // The first argument selects the STM32 layout, which takes the end of the stack from _estack.
    // Here that is 0x20000000 + 0x40000 = 0x20040000, the end of RAM.
    c.run(true, QStringLiteral("worked.ld"));
    expectPlacementFile(
        c.file(QStringLiteral("worked.icf")), true,
        {"symbol _estack = 0x20040000", "region FLASH 0x8000000 0x80000", "region RAM 0x20000000 0x40000"},
        {{"place in FLASH", {"section .isr_vector"}},
         {"keep", {"section .isr_vector"}},
         {"place in FLASH", kCode},
         {"place in RAM", kData},
         {"place in RAM", kZeroed},
         {"place in RAM", kHeap}});

    // Two of these options belong to "Common" and the rest to "Internal". The region texts differ
    // in form: the segments carry names, while the simulator's text has none and ends each region
    // with FFFFFFFF for RX or CDCDCDCD for RWX.
    const struct {
        const char* name;
        const char* configuration;
        const char* value;
    } options[] = {
        {"arm_linker_stack_size", "Internal", "0"},
        {"arm_linker_heap_size", "Internal", "1536"},
        {"link_linker_script_file", "Internal", "worked.icf"},
        {"linker_keep_symbols", "Internal", "g_pfnVectors"},
        {"linker_supply_memory_segments", "Internal", "No"},
        {"linker_printf_width_precision_supported", "Internal", "Yes"},
        {"linker_output_format", "Internal", "hex"},
        {"linker_section_placements_segments", "Common", "FLASH RX 0x8000000 0x80000;RAM RWX 0x20000000 0x40000"},
        {"arm_simulator_memory_simulation_parameter", "Common",
         "RX 0x8000000,0x80000,FFFFFFFF;RWX 0x20000000,0x40000,CDCDCDCD"},
        {"linker_additional_options", "Internal", "--no-auto-ov-region-symbols"},
    };
    for (const auto& o : options)
        EXPECT_EQ(c.option(o.name, o.configuration), QLatin1String(o.value)) << o.name;
    // Eight options and the configuration's name.
    EXPECT_EQ(c.project->configurationChild(QStringLiteral("Internal"))->properties().size(), 9);
}

// Small scripts, each read as GNU ld reads it; the expected values are read
// by hand from the scripts.
TEST(LinkerScript, ScriptTable)
{
    // Each region has to agree in three places: definitions, segments and simulation. The two runs
    // of sizes.ld show what the layout changes. The generic one takes 1024 and 256 from STACK_SIZE
    // = 0x400 and the last HEAP_SIZE, 0x100. The STM32 one adds _Min_Stack_Size and _Min_Heap_Size
    // into the heap: 0x800 + 0x1000 = 6144, with a stack size of 0. In both, the symbols used for
    // the sizes do not appear among the definitions.
    const struct {
        const char* script;
        bool stm32Layout;
        QStringList definitions;
        QList<Placed> placements;
        const char* segments;
        const char* simulation;
        const char* stack;
        const char* heap;
    } cases[] = {
        // Region lengths of 256M and more are capped there.
        {"regions.ld",
         false,
         {"region A 0x8000000 0x80000", "region B 0x20000000 0x100000", "region C 0x10000000 0x40000",
          "region D 0x0 0x0", "region E 0x60000000 0x10000000", "region F 0x8 0x400", "region G 0x30000000 0x10",
          "symbol top = 0x8080000", "symbol z = 0xffffc"},
         {{"place in B", kZeroed}},
         "A RX 0x8000000 0x80000;B RWX 0x20000000 0x100000;C RX 0x10000000 0x40000;D RWX 0x0 0x0;"
         "E RX 0x60000000 0x10000000;F RWX 0x8 0x400;G RX 0x30000000 0x10",
         "RX 0x8000000,0x80000,FFFFFFFF;RWX 0x20000000,0x100000,CDCDCDCD;RX 0x10000000,0x40000,FFFFFFFF;"
         "RWX 0x0,0x0,CDCDCDCD;RX 0x60000000,0x10000000,FFFFFFFF;RWX 0x8,0x400,CDCDCDCD;RX 0x30000000,0x10,FFFFFFFF",
         "0",
         "0"},
        // Tokens need no blanks around them.
        {"no-blanks.ld",
         true,
         {"region FLASH 0x8000000 0x10000", "region RAM 0x20000000 0x5000", "symbol _estack = 0x20005000"},
         {},
         "FLASH RX 0x8000000 0x10000;RAM RWX 0x20000000 0x5000",
         "RX 0x8000000,0x10000,FFFFFFFF;RWX 0x20000000,0x5000,CDCDCDCD",
         "0",
         "0"},
        // Expressions as origin and length.
        {"expression.ld",
         true,
         {"region RAM 0x20000000 0x2000", "region CCM 0x1fff0000 0x10000", "symbol _estack = 0x20002000"},
         {},
         "RAM RWX 0x20000000 0x2000;CCM RWX 0x1fff0000 0x10000",
         "RWX 0x20000000,0x2000,CDCDCDCD;RWX 0x1fff0000,0x10000,CDCDCDCD",
         "0",
         "0"},
        // The regions of an included script, in its place.
        {"include.ld",
         false,
         {"region RAM 0x20000000 0x2000", "symbol _stack_top = 0x20002000"},
         {{"place in RAM", kZeroed}},
         "RAM RWX 0x20000000 0x2000",
         "RWX 0x20000000,0x2000,CDCDCDCD",
         "1024",
         "0"},
        // Regions declared further down are known to symbols before them.
        {"early-symbol.ld",
         false,
         {"symbol _estack = 0x20020000", "region RAM 0x20000000 0x20000", "region ROM 0x8000000 0x10000",
          "symbol _end = 0x20020000", "symbol _rom_end = 0x8010000"},
         {{"place in RAM", kZeroed}},
         "RAM RWX 0x20000000 0x20000;ROM RX 0x8000000 0x10000",
         "RWX 0x20000000,0x20000,CDCDCDCD;RX 0x8000000,0x10000,FFFFFFFF",
         "0",
         "0"},
        // However many words a command has, the statements after it count.
        {"group-odd.ld",
         false,
         {"region FLASH 0x8000000 0x10000"},
         {{"place in FLASH", kCode}, {"place in FLASH", kData}, {"place in FLASH", kZeroed}},
         "FLASH RX 0x8000000 0x10000",
         "RX 0x8000000,0x10000,FFFFFFFF",
         "0",
         "0"},
        {"group-even.ld",
         false,
         {"region FLASH 0x8000000 0x10000"},
         {{"place in FLASH", kCode}, {"place in FLASH", kData}, {"place in FLASH", kZeroed}},
         "FLASH RX 0x8000000 0x10000",
         "RX 0x8000000,0x10000,FFFFFFFF",
         "0",
         "0"},
        // Aliases, absolute placements, kept sections and the sections the
        // fixed blocks hold.
        {"sections.ld",
         false,
         {"region FLASH 0x0 0x40000", "region RAM 0x20000000 0x10000"},
         {{"place in FLASH", {"section .isr_vector"}},
          // The kept output section ".interrupts" keeps what it holds.
          {"keep", {"section .isr_vector"}},
          {"place at address 0x400", {"section .FlashConfig"}},
          {"place in FLASH", {"section .FlashConfig"}},
          {"place at address 0x404", {"section .Dec"}},
          {"place in FLASH", {"section .decimal"}},
          {"place in FLASH", kCode},
          {"place in RAM", kData},
          {"place in RAM", {"section .mine"}},
          {"keep", {"section .mine"}},
          {"place in RAM", {"section privileged_initialized_data"}},
          {"place in RAM", {"section .loose"}},
          {"place in RAM", kStackAndHeap}},
         "FLASH RX 0x0 0x40000;RAM RWX 0x20000000 0x10000",
         "RX 0x0,0x40000,FFFFFFFF;RWX 0x20000000,0x10000,CDCDCDCD",
         "0",
         "0"},
        // PROVIDE assigns a symbol not assigned before, and is left to the
        // link where only the link knows its value; each value reads back as
        // GNU ld computes it (without the blank, "_a /2" would name a symbol).
        {"symbols.ld",
         false,
         {"region RAM 0x20000000 0x2000", "symbol end = 0x20000100", "symbol _a = 0x1", "symbol _b = 0x2",
          "symbol _c = 0x3", "symbol _d = 0x3", "symbol _e = 0x1", "symbol _f = 0x20000004", "symbol _g = 0x0",
          "symbol _h = 0x7", "symbol _h = 0x8"},
         {{"place in RAM", kZeroed}},
         "RAM RWX 0x20000000 0x2000",
         "RWX 0x20000000,0x2000,CDCDCDCD",
         "0",
         "0"},
        {"sizes.ld",
         false,
         {"region RAM 0x20000000 0x2000", "symbol _estack = 0x20002000", "symbol _Min_Stack_Size = 0x800",
          "symbol _Min_Heap_Size = 0x1000"},
         {{"place in RAM", kZeroed}},
         "RAM RWX 0x20000000 0x2000",
         "RWX 0x20000000,0x2000,CDCDCDCD",
         "1024",
         "256"},
        {"sizes.ld",
         true,
         {"region RAM 0x20000000 0x2000", "symbol _estack = 0x20002000", "symbol STACK_SIZE = 0x400",
          "symbol HEAP_SIZE = 0x200", "symbol HEAP_SIZE = 0x100"},
         {{"place in RAM", kZeroed}},
         "RAM RWX 0x20000000 0x2000",
         "RWX 0x20000000,0x2000,CDCDCDCD",
         "0",
         "6144"},
    };
    // Each case gets a project of its own, so no option or file of one script can satisfy the
    // checks of the next.
    for (const auto& t : cases) {
        SCOPED_TRACE(std::string(t.script) + (t.stm32Layout ? " (STM32)" : ""));
        Conversion c;
        const QString script = QLatin1String(t.script);
        c.copy(dataScript(script), script);
        // Copied for each case to keep the loop uniform, though it is meant for the one whose
        // regions come from an included script.
        c.copy(dataScript(QStringLiteral("included-memory.ld")), QStringLiteral("included-memory.ld"));
        c.run(t.stm32Layout, script);
        const QString icf = script.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".icf");
        expectPlacementFile(c.file(icf), t.stm32Layout, t.definitions, t.placements);
        EXPECT_EQ(c.option("arm_linker_stack_size"), QLatin1String(t.stack));
        EXPECT_EQ(c.option("arm_linker_heap_size"), QLatin1String(t.heap));
        EXPECT_EQ(c.option("link_linker_script_file"), icf);
        // The symbol kept by the link depends on the layout alone and not on the script.
        EXPECT_EQ(c.option("linker_keep_symbols"),
                  t.stm32Layout ? QStringLiteral("g_pfnVectors") : QStringLiteral("__isr_vector"));
        EXPECT_EQ(c.option("linker_section_placements_segments", "Common"), QLatin1String(t.segments));
        EXPECT_EQ(c.option("arm_simulator_memory_simulation_parameter", "Common"), QLatin1String(t.simulation));
        EXPECT_EQ(c.option("linker_additional_options"), QStringLiteral("--no-auto-ov-region-symbols"));
    }
}

// What the conversion cannot read or evaluate as GNU ld would fails with
// the script and line, and leaves no file and no option.
TEST(LinkerScript, WhatCannotBeConvertedFails)
{
    const QByteArray ram =
        "MEMORY { RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 16K } SECTIONS { .bss : { *(.bss) } > RAM }\n";
    // Values in the messages are as evaluated, in 64 bits: 16K - 32K is -0x4000, shown as
    // 0xffffffffffffc000. The region HI starts below 4G, but 0xfffff000 + 0x2000 = 0x100001000
    // lies beyond it. A message that begins with ": " and no number is about the script as a
    // whole, not about one line.
    const struct {
        const char* name;
        QByteArray script;
        bool stm32Layout;
        const char* message;
    } cases[] = {
        {"negative length", "MEMORY {\n RAM : ORIGIN = 0x20000000, LENGTH = 16K - 32K\n}\n", false,
         ":2: memory region RAM (0xffffffffffffc000 bytes at 0x20000000) ends past 4G"},
        {"region past 4G", "MEMORY { HI : ORIGIN = 0xFFFFF000, LENGTH = 8K }\n", false,
         ":1: memory region HI (0x2000 bytes at 0xfffff000) ends past 4G"},
        {"origin past 4G", "MEMORY { HI : ORIGIN = 0x100000000, LENGTH = 0 }\n", false,
         ":1: memory region HI starts past 4G at 0x100000000"},
        {"region declared twice", ram + "MEMORY {\n RAM (rw) : ORIGIN = 0x30, LENGTH = 0x40 }\n", false,
         ":3: memory region RAM is declared twice"},
        {"region name the placement file cannot hold", "MEMORY { RAM.1 (rw) : ORIGIN = 0, LENGTH = 4K }\n", false,
         ":1: invalid memory region name \"RAM.1\""},
        {"attributes", "MEMORY { RAM (rz) : ORIGIN = 0, LENGTH = 4K }\n", false,
         ":1: invalid attributes \"rz\" of memory region RAM"},
        {"suffix twice", "MEMORY { RAM : ORIGIN = 0, LENGTH = 1KM }\n", false, ":1: invalid number \"1KM\""},
        {"later region in MEMORY",
         "MEMORY {\n A : ORIGIN = ORIGIN(B), LENGTH = 4\n B : ORIGIN = 0x100, LENGTH = 4\n}\n", false,
         ":2: memory region B is declared after this"},
        {"undeclared region", ram + "z = LENGTH(Z) - 4;\n", false, ":2: undefined memory region Z"},
        {"placement in an undeclared region", ram + "SECTIONS {\n .x : { *(.x) } > SDRAM\n}\n", false,
         ":3: undefined memory region SDRAM"},
        {"load region undeclared", ram + "SECTIONS {\n .x : { *(.x) } > RAM AT > ROM\n}\n", false,
         ":3: undefined memory region ROM"},
        {"alias of an undeclared region", "REGION_ALIAS(\"A\", RAM);\n" + ram, false,
         ":1: memory region RAM for alias A is not declared"},
        {"link-time value", ram + "x = SIZEOF(.data) + 1;\n", false, ":2: SIZEOF is only known when linking"},
        {"undefined symbol", ram + "end = _ebss;\n", false, ":2: undefined symbol _ebss"},
        {"symbol used before it is assigned", ram + "a = b;\nb = 5;\n", false,
         ":2: symbol b is used before it is assigned"},
        {"absolute placement at a symbol", ram + "SECTIONS {\n .s : { . = ABSOLUTE(__start); *(.Sym) } >RAM\n}\n",
         false, ":3: undefined symbol __start"},
        {"division by zero", ram + "\nx = 5 / (LENGTH(RAM) - 16K);\n", false, ":3: division by zero"},
        {"overflow", ram + "x = 0x7FFFFFFFFFFFFFFF + 1;\n", false, ":2: arithmetic overflow"},
        {"stack size past 32 bits", ram + "STACK_SIZE = 0x100000000;\n", false,
         ":2: STACK_SIZE = 0x100000000 does not fit 32 bits"},
        {"symbol name the placement file cannot hold", ram + "\"a b\" = 5;\n", false,
         ":2: invalid symbol name \"a b\""},
        {"symbol named like a GNU ld word", ram + "NEXT = 5;\n", false, ":2: invalid symbol name \"NEXT\""},
        {"output section named like a GNU ld word", ram + "SECTIONS {\n ALIGN : { *(.a) } > RAM\n}\n", false,
         ":3: invalid output section name \"ALIGN\""},
        {"output section name GNU ld cannot read", ram + "SECTIONS {\n -x : { *(.a) } > RAM\n}\n", false,
         ":3: invalid output section name \"-x\""},
        {"missing semicolon", ram + "x = 5\ny = 6;\n", false,
         ":3: expected \";\" after the value of x but found \"y\""},
        {"unknown statement", ram + "frobnicate;\n", false, ":2: unexpected \"frobnicate\""},
        {"ORIGIN without its value", "MEMORY {\n RAM : ORIGIN = , LENGTH = 4K\n}\n", false,
         ":2: expression expected before \",\""},
        {"unterminated MEMORY", "MEMORY {\n RAM : ORIGIN = 0, LENGTH = 4K\n", false,
         ":3: expected a memory region or \"}\" but found the end of the script"},
        {"unterminated comment", ram + "/* open\n", false, ":2: unterminated comment"},
        {"truncated section", ram + "SECTIONS {\n .data : { . = ABSOLUTE(0x100); *(", false,
         ":3: expected \"}\" in output section .data but found the end of the script"},
        {"OVERLAY", ram + "SECTIONS {\n OVERLAY : { .a { *(.a) } } > RAM\n}\n", false,
         ":3: OVERLAY cannot be converted"},
        {"missing include", "INCLUDE mem.ld\n", false, ":1: cannot open linker script file mem.ld"},
        {"include of itself", "INCLUDE self.ld\n", false, ":1: INCLUDE nested too deeply"},
        {"no regions", "ENTRY(Reset_Handler)\n", false, ": no memory region is declared"},
        {"nothing that ends the stack", "MEMORY { RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 16K }\n", false,
         ": no .bss or .stack output section is placed in a memory region, so the end of the stack is not known"},
        {"STM32 layout without _estack", ram, true, ": _estack, the end of the stack, is never assigned"},
        {"deep parentheses", ram + "x = " + QByteArray(5000, '(') + "1;\n", false,
         ":2: expression nested more than 64 levels deep"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        Conversion c;
        // The name is the same for all cases because one of the scripts includes itself as
        // self.ld.
        ASSERT_TRUE(writeTextFile(c.path(QStringLiteral("self.ld")), t.script));
        const std::string path = c.path(QStringLiteral("self.ld")).toStdString();
        // failure() also checks that nothing was written, queued or set, so each row covers the
        // message and the absence of side effects.
        EXPECT_EQ(c.failure(t.stm32Layout, QStringLiteral("self.ld")), path + t.message);
    }

    // A fault in an included script names that script.
    Conversion c;
    ASSERT_TRUE(writeTextFile(c.path(QStringLiteral("main.ld")), "INCLUDE sub/mem.ld\n"));
    ASSERT_TRUE(writeTextFile(c.path(QStringLiteral("sub/mem.ld")), "MEMORY {\n RAM : ORIGIN = 09, LENGTH = 4K\n}"));
    // The prefix is the full path of the included script, and the line is counted within it, not
    // within main.ld.
    EXPECT_EQ(c.failure(false, QStringLiteral("main.ld")),
              c.path(QStringLiteral("sub/mem.ld")).toStdString() + ":2: invalid number \"09\"");
    // Checks that the exceptions thrown above have all been released again.
    EXPECT_EQ(HException::liveCount(), 0);
}

TEST(LinkerScript, TextEndsAtZeroByte)
{
    Conversion c;
    static const char script[] = "MEMORY { RAM (rw) : ORIGIN = 0x1, LENGTH = 2 } SECTIONS { .bss : {} > RAM }\0"
                                 "MEMORY { ROM : ORIGIN = 0x3, LENGTH = 4 }";
    // The length is passed explicitly because the array has a zero byte in its middle, where a
    // plain C string would end. Subtracting 1 drops the terminator of the literal but keeps the
    // inner zero, so the second MEMORY block really is in the file.
    ASSERT_TRUE(writeTextFile(c.path(QStringLiteral("zero.ld")), QByteArray(script, sizeof script - 1)));
    c.run(false, QStringLiteral("zero.ld"));
    // ROM must not appear: it stands behind the zero byte. An empty .bss output section is enough
    // to get the standard placement of zeroed data.
    expectPlacementFile(c.file(QStringLiteral("zero.icf")), false, {"region RAM 0x1 0x2"}, {{"place in RAM", kZeroed}});
    EXPECT_EQ(c.option("linker_section_placements_segments", "Common"), QStringLiteral("RAM RWX 0x1 0x2"));
}

// The script's name may be relative and Windows-style; the placement file
// goes into the directory under the name's first part.
TEST(LinkerScript, ScriptPaths)
{
    // The first column is where the file is put, the second the name handed to the converter, with
    // slashes or backslashes. Neither the script's folder nor its further name parts reach the
    // placement file: "ld/flash.sections.ld" gives flash.icf in the project directory.
    const struct {
        const char* location;
        const char* scriptName;
        const char* placement;
    } cases[] = {
        {"flash.ld", "flash.ld", "flash.icf"},
        {"ld/flash.sections.ld", "ld/flash.sections.ld", "flash.icf"},
        {"ld/flash.sections.ld", "ld\\flash.sections.ld", "flash.icf"},
        {"../scripts/app.ld", "..\\scripts\\app.ld", "app.icf"},
        {"../app.ld", "../app.ld", "app.icf"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.scriptName);
        Conversion c;
        // The directory is one level down, so "../" stays inside the temporary one.
        const QString directory = c.path(QStringLiteral("project"));
        QDir().mkpath(directory);
        c.copy(dataScript(QStringLiteral("worked.ld")), QStringLiteral("project/") + QLatin1String(t.location));
        // Called directly and not through run(), because the directory is another one and because
        // the queue is to be seen before it is written.
        convertLinkerScript(true, c.project, QStringLiteral("Internal"), directory, QLatin1String(t.scriptName));
        const QString placement = directory + QLatin1Char('/') + QLatin1String(t.placement);
        // Nothing is written until the import saves its solution.
        EXPECT_FALSE(QFileInfo::exists(placement));
        // The queue is keyed by the full path of the file to be written, whereas the option below
        // holds the bare name.
        EXPECT_EQ(pendingImportFiles.keys(), QStringList{placement});
        writePendingImportFiles();
        EXPECT_TRUE(QFileInfo::exists(placement));
        EXPECT_TRUE(pendingImportFiles.isEmpty());
        EXPECT_EQ(c.option("link_linker_script_file"), QLatin1String(t.placement));
        EXPECT_EQ(c.option("arm_linker_heap_size"), QStringLiteral("1536"));
    }
}

TEST(LinkerScript, FilesThatCannotBeOpened)
{
    {
        Conversion c;
        EXPECT_EQ(c.failure(false, QStringLiteral("missing.ld")),
                  "Cannot open " + c.path(QStringLiteral("missing.ld")).toStdString() + " for reading");
    }
    {
        // A directory where the placement file would go.
        Conversion c;
        c.copy(dataScript(QStringLiteral("worked.ld")), QStringLiteral("worked.ld"));
        QDir().mkpath(c.path(QStringLiteral("worked.icf")));
        // failure() cannot be used here: it expects nothing at the path of the placement file, and
        // in this case a directory stands there. Its other checks are repeated below by hand.
        const std::string message = messageOf([&] { c.run(true, QStringLiteral("worked.ld")); });
        EXPECT_EQ(message, "Cannot open " + c.path(QStringLiteral("worked.icf")).toStdString() + " for writing");
        EXPECT_TRUE(pendingImportFiles.isEmpty());
        // No configuration exists afterwards, so the fault is found before the project is changed.
        EXPECT_EQ(c.project->configurationChild(QStringLiteral("Internal")), nullptr);
        EXPECT_TRUE(c.option("linker_section_placements_segments", "Common").isEmpty());
    }
    {
        // A script that is a directory, and one that is a named pipe: neither
        // is opened, so nothing waits for a writer.
        Conversion c;
        QDir().mkpath(c.path(QStringLiteral("dir.ld")));
        EXPECT_EQ(c.failure(true, QStringLiteral("dir.ld")),
                  "Cannot open " + c.path(QStringLiteral("dir.ld")).toStdString() + " for reading");
        // The pipe is made readable by its owner, so it is turned down for what it is and not for
        // its permissions.
        ASSERT_EQ(mkfifo(QFile::encodeName(c.path(QStringLiteral("fifo.ld"))).constData(), 0600), 0);
        EXPECT_EQ(c.failure(true, QStringLiteral("fifo.ld")),
                  "Cannot open " + c.path(QStringLiteral("fifo.ld")).toStdString() + " for reading");
        // Nor is a script too large to be one read.
        QFile huge(c.path(QStringLiteral("huge.ld")));
        // resize() gives the file its length without writing any data from here.
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(3 * 1024 * 1024));
        huge.close();
        EXPECT_EQ(c.failure(true, QStringLiteral("huge.ld")),
                  "Cannot open " + c.path(QStringLiteral("huge.ld")).toStdString() + " for reading");
    }
    EXPECT_EQ(HException::liveCount(), 0);
}

// A second conversion replaces the placement file and every option.
TEST(LinkerScript, SecondConversionReplaces)
{
    Conversion c;
    // Both scripts go by the name app.ld, so that the second conversion aims at the same placement
    // file and the same configuration.
    c.copy(dataScript(QStringLiteral("sizes.ld")), QStringLiteral("app.ld"));
    c.run(false, QStringLiteral("app.ld"));
    EXPECT_EQ(c.option("arm_linker_stack_size"), QStringLiteral("1024"));
    c.copy(dataScript(QStringLiteral("worked.ld")), QStringLiteral("app.ld"));
    // The layout changes along with the script, which makes the stack size, the heap size and the
    // kept symbol all differ from the first run. A value left over would show.
    c.run(true, QStringLiteral("app.ld"));
    EXPECT_EQ(c.option("arm_linker_stack_size"), QStringLiteral("0"));
    EXPECT_EQ(c.option("arm_linker_heap_size"), QStringLiteral("1536"));
    EXPECT_EQ(c.option("linker_keep_symbols"), QStringLiteral("g_pfnVectors"));
    // The STM32 layout's placement file, with the second script's regions.
    const PlacementReader file(c.file(QStringLiteral("app.icf")));
    EXPECT_EQ(lines(layoutFaults(file.statements, true)), "");
    EXPECT_EQ(scriptDefinitions(file.statements),
              QStringList(
                  {"symbol _estack = 0x20040000", "region FLASH 0x8000000 0x80000", "region RAM 0x20000000 0x40000"}));
    // The same number as after a single conversion: options are replaced, not added a second time.
    EXPECT_EQ(c.project->configurationChild(QStringLiteral("Internal"))->properties().size(), 9);
}

// The memory regions GNU ld reads from the scripts given one after the
// other, written as the converter's segment text (lengths capped at 256M
// as in the placement file). Libraries and objects a script names that are
// not here are stood in for by empty ones.
QString ldSegments(const QStringList& scripts, const QString& workDirectory)
{
    const std::string dir = workDirectory.toStdString();
    const std::string stubs = dir + "/stubs";
    QDir().mkpath(QString::fromStdString(stubs));
    std::string command = "cd " + shellQuote(dir) + " && arm-none-eabi-ld";
    // ld looks for INCLUDE files and libraries in the -L directories, so the directory of each
    // script is added beside its -T.
    for (const QString& script : scripts)
        command += " -T " + shellQuote(script.toStdString()) + " -L " +
                   shellQuote(QFileInfo(script).absolutePath().toStdString());
    // The messages are wanted in the output, hence 2>&1: the loop below reads the missing files
    // from them. --noinhibit-exec lets ld go on to an output despite errors, as the map is of
    // interest here and not a working program.
    command += " -L " + shellQuote(stubs) + " -Map=ld.map --noinhibit-exec -o out.elf empty.o 2>&1";
    commandOutput("cd " + shellQuote(dir) + " && arm-none-eabi-as -o empty.o /dev/null");
    // The first group tells a library from a file: "cannot find -lc" gives "-l" and "c", which
    // becomes libc.a, while "cannot find crt0.o" leaves the first group empty and keeps the name
    // as it is.
    static const QRegularExpression missing(QStringLiteral("cannot find (-l)?([^ :\\n]+)"));
    // Each round supplies one missing file and links again, until ld names none. The limit keeps a
    // file that cannot be supplied from repeating for ever.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Removed before each attempt so that the map read at the end stems from the last one and
        // not from an earlier round.
        QFile::remove(QString::fromStdString(dir + "/ld.map"));
        const QString output = QString::fromStdString(commandOutput(command));
        const QRegularExpressionMatch match = missing.match(output);
        if (!match.hasMatch())
            break;
        const std::string name =
            (match.captured(1).isEmpty() ? match.captured(2) : QStringLiteral("lib%1.a").arg(match.captured(2)))
                .toStdString();
        const std::string stub = stubs + "/" + name;
        // An object has to be a real one, so the empty object is copied. For any other name an
        // archive without members is enough.
        commandOutput(name.size() > 2 && name.compare(name.size() - 2, 2, ".o") == 0
                          ? "cp " + shellQuote(dir + "/empty.o") + " " + shellQuote(stub)
                          : "arm-none-eabi-ar rc " + shellQuote(stub));
    }
    const QStringList lines = QString::fromStdString(readFile(dir + "/ld.map")).split(QLatin1Char('\n'));
    QStringList segments;
    const int start = lines.indexOf(QStringLiteral("Memory Configuration"));
    // Without the heading the loop does not run and the result is empty, which then differs from
    // the converter's text and fails the comparison.
    for (int i = start < 0 ? lines.size() : start + 1; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String("Linker script")))
            break;
        const QStringList fields = lines.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Passes over blank lines, the column heading and the region that ld lists by itself.
        if (fields.size() < 3 || fields.at(0) == QLatin1String("Name") || fields.at(0) == QLatin1String("*default*"))
            continue;
        // Letters behind "!" are the attributes a region must not have, so only those before it
        // count: "xrw" is writable, "xr!w" is not. A region without attributes has no fourth field
        // and counts as RX.
        const bool writable = fields.size() > 3 && fields.at(3).section(QLatin1Char('!'), 0, 0).contains('w');
        // The map pads its numbers with zeros. Converting them and writing them again gives the
        // short form that the segment text uses, so 0x0000000008000000 becomes 0x8000000.
        segments.append(QStringLiteral("%1 %2 0x%3 0x%4")
                            .arg(fields.at(0), writable ? QStringLiteral("RWX") : QStringLiteral("RX"),
                                 QString::number(fields.at(1).toULongLong(nullptr, 16), 16),
                                 QString::number(std::min(fields.at(2).toULongLong(nullptr, 16), 0x10000000ull), 16)));
    }
    return segments.join(QLatin1Char(';'));
}

// Scripts of the corpus that are parts of a link: with their companions,
// as the projects give them to the linker, they convert like whole ones.
struct ScriptGroup {
    const char* directory;
    QStringList scripts;
};

// The order within a group matters: the last script gives the placement file its name and decides
// which layout the test uses.
const ScriptGroup kScriptGroups[] = {
    {"cdt-projects/eclipse-demo-projects/f4discovery-blinky-micro-os-plus/ldscripts",
     {"mem.ld", "libs.ld", "sections.ld"}},
    {"cdt-projects/STM32F103C8-STM32CubeMX-GnuARMEclipse/ldscripts", {"mem.ld", "libs.ld", "sections.ld"}},
    {"cdt-projects/kinetis-K60-smartCar-using-pid/ldscripts", {"mem.ld", "libs.ld", "sections.ld"}},
    {"cdt-projects/altshuler-Atollic/Atollic/Mirror",
     {"stm32_flash_bootable.ld", "bootloaderrequest.ld", "appinfo.ld", "factoryinfo.ld", "bootinfo.ld", "bootparam.ld",
      "flash_checksum.ld"}},
};

// Why a part alone does not convert: what it lacks that a companion declares.
const QMap<QString, QString> kPartsAlone = {
    {"mem.ld", "no .bss or .stack output section is placed"},
    {"MKL25Z128xxx4_ProtoThreads_Debug_memory.ld", "no .bss or .stack output section is placed"},
    {"libs.ld", "no memory region is declared"},
    {"MKL25Z128xxx4_ProtoThreads_Debug_library.ld", "no memory region is declared"},
    {"sections.ld", "undefined memory region RAM"},
    {"bootloaderrequest.ld", "undefined memory region"},
    {"appinfo.ld", "undefined memory region"},
    {"factoryinfo.ld", "undefined memory region"},
    {"bootinfo.ld", "undefined memory region"},
    {"bootparam.ld", "undefined memory region"},
    {"flash_checksum.ld", "undefined memory region"},
};

// The STM32 layout for the toolchains that use it, else the generic one.
bool stm32LayoutOf(const QString& path)
{
    // The slashes on both sides make the whole folder name match, not a part of a longer one.
    for (const char* folder : {"/STM32CubeF0/", "/STM32CubeL4-HEAD/", "/STM32F1_TrueStudio/", "/stm32f103-sw4stm32/",
                               "/altshuler-Atollic/"}) {
        if (path.contains(QLatin1String(folder)))
            return true;
    }
    return false;
}

// Every linker script of the corpus converts, alone or with the scripts it
// is linked with, into the regions GNU ld reads from the same scripts; every
// placement names a declared region.
TEST(LinkerScript, CorpusScriptsAgreeWithGnuLd)
{
    // Without ld the scripts are still converted and their placement files checked; just the
    // comparison with the linker is left out.
    const bool haveLd = !commandOutput("command -v arm-none-eabi-ld").empty();
    QStringList scripts;
    QDirIterator it(QString::fromStdString(ZQ_CORPUS_DIR), {QStringLiteral("*.ld")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        scripts.append(it.next());
    if (scripts.isEmpty())
        GTEST_SKIP() << "no corpus";
    // Directory iteration has no fixed order; sorting makes runs and their failures comparable.
    scripts.sort();

    // One list of scripts for each link: first every script by itself, then the groups. The
    // members of a group are thus tried twice, alone and together.
    QList<QStringList> links;
    for (const QString& script : qAsConst(scripts))
        links.append({script});
    for (const ScriptGroup& group : kScriptGroups) {
        QStringList paths;
        for (const QString& name : group.scripts)
            paths.append(corpus(QLatin1String(group.directory)) + QLatin1Char('/') + name);
        links.append(paths);
    }

    int converted = 0;
    int comparedWithLd = 0;
    for (const QStringList& link : qAsConst(links)) {
        SCOPED_TRACE(link.join(QLatin1Char(' ')).mid(int(std::string(ZQ_CORPUS_DIR).size()) + 1).toStdString());
        const bool stm32Layout = stm32LayoutOf(link.last());
        Conversion c;
        QStringList names;
        for (const QString& path : link) {
            // The copies lie side by side under their bare names, whatever folders they came from.
            names.append(QFileInfo(path).fileName());
            c.copy(path, names.last());
        }
        // MCUXpresso's generated script includes the two beside it.
        for (const QFileInfo& sibling : QDir(QFileInfo(link.first()).absolutePath()).entryInfoList({"*.ld"}))
            c.copy(sibling.absoluteFilePath(), sibling.fileName());

        const QString alone = kPartsAlone.value(names.last());
        // The table goes by file name, so it applies to any script of that name in the corpus. It
        // is consulted for a script converted alone; in a group the same script has to convert.
        if (link.size() == 1 && !alone.isEmpty()) {
            const std::string message = messageOf(
                [&] { convertLinkerScripts(stm32Layout, c.project, QStringLiteral("Internal"), c.dir.path(), names); });
            // The message has to start with the path of the script at fault. Its middle is
            // compared with the table, since region names and line numbers vary between projects.
            EXPECT_EQ(message.rfind(c.path(names.last()).toStdString(), 0), 0u) << message;
            EXPECT_NE(message.find(alone.toStdString()), std::string::npos) << message;
            continue;
        }
        const std::string failure = messageOf([&] {
            convertLinkerScripts(stm32Layout, c.project, QStringLiteral("Internal"), c.dir.path(), names);
            writePendingImportFiles();
        });
        if (failure != "(no exception)") {
            // Records the failure and goes on, so that one run shows each script that does not
            // convert and not merely the first.
            ADD_FAILURE() << failure;
            continue;
        }
        ++converted;

        const QString icf = names.last().section(QLatin1Char('.'), 0, 0) + QStringLiteral(".icf");
        const PlacementReader file(c.file(icf));
        EXPECT_EQ(file.error, QString());
        EXPECT_EQ(lines(layoutFaults(file.statements, stm32Layout)), "");
        EXPECT_EQ(c.option("link_linker_script_file"), icf);

        // The file defines the regions of the segment text; its placements
        // name only those (layoutFaults).
        const QString segments = c.option("linker_section_placements_segments", "Common");
        QStringList regions;
        for (const QString& segment : segments.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Turns "FLASH RX 0x8000000 0x80000" into "region FLASH 0x8000000 0x80000", the form
            // of describe(); field 1, the access, has no counterpart in the placement file.
            const QStringList fields = segment.split(QLatin1Char(' '));
            regions.append(QStringLiteral("region %1 %2 %3").arg(fields.value(0), fields.value(2), fields.value(3)));
        }
        EXPECT_FALSE(regions.isEmpty());
        QStringList defined;
        for (const QString& definition : scriptDefinitions(file.statements)) {
            if (definition.startsWith(QLatin1String("region ")))
                defined.append(definition);
        }
        EXPECT_EQ(lines(defined), lines(regions));
        if (haveLd) {
            // ld gets the copies and not the originals, so both sides read the same files from the
            // same directory.
            QStringList copies;
            for (const QString& name : qAsConst(names))
                copies.append(c.path(name));
            EXPECT_EQ(segments, ldSegments(copies, c.dir.path()));
            ++comparedWithLd;
        }
    }
    // Guards against a test that passes without testing much: more must convert than the groups
    // alone could account for.
    EXPECT_GT(converted, int(sizeof kScriptGroups / sizeof kScriptGroups[0]));
    if (haveLd) {
        EXPECT_EQ(comparedWithLd, converted);
    }
}

// Every prefix of a script converts or fails with a message naming the
// script, and ends.
TEST(LinkerScript, TruncatedScriptsEnd)
{
    const QByteArray script = readTextFile(dataScript(QStringLiteral("sections.ld")));
    ASSERT_FALSE(script.isEmpty());
    // Runs in a child process and reports through its result, where each number names the check
    // that failed: 1 a script that could not be written, 2 a faulty placement file, 3 a message
    // without the script's name, 4 no prefix that converted.
    const int status = runInChild([&] {
        // One script is written and converted for each possible length, so a directory held in
        // memory is preferred where there is one.
        Conversion c(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                         ? QStringLiteral("/dev/shm/ldscript-XXXXXX")
                         : QDir::tempPath() + QStringLiteral("/ldscript-XXXXXX"));
        const std::string prefix = c.path(QStringLiteral("cut.ld")).toStdString() + ":";
        int converted = 0;
        for (int length = 0; length <= script.size(); ++length) {
            if (!writeTextFile(c.path(QStringLiteral("cut.ld")), script.left(length)))
                return 1;
            // Removed so that the check below cannot read the placement file that a shorter prefix
            // left behind.
            QFile::remove(c.path(QStringLiteral("cut.icf")));
            try {
                // Even lengths use the STM32 layout and odd ones the generic layout, which covers
                // both without doubling the runs. The check of the result has to use the same
                // parity.
                c.run(length % 2 == 0, QStringLiteral("cut.ld"));
                const PlacementReader file(c.file(QStringLiteral("cut.icf")));
                if (!file.error.isEmpty() || !layoutFaults(file.statements, length % 2 == 0).isEmpty())
                    return 2;
                ++converted;
            } catch (const HException& e) {
                // Only the converter's own exception is accepted as a refusal, and its message
                // must begin with the path and a colon. Any other exception is not caught here.
                if (e.message.rfind(prefix, 0) != 0)
                    return 3;
            }
        }
        // The whole script and the prefixes that end between its statements.
        return converted > 0 ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
}

// The placement file of a current STM32 script, read by hand from it; its
// _estack comes before the MEMORY block.
TEST(LinkerScript, CorpusStm32Placements)
{
    Conversion c;
    c.copy(corpus(QStringLiteral("ldscripts/STM32CubeL4-HEAD/Projects/NUCLEO-L476RG/Templates/STM32CubeIDE/"
                                 "STM32L476RGTX_FLASH.ld")),
           QStringLiteral("STM32L476RGTX_FLASH.ld"));
    // _estack is 0x20000000 + 0x18000 = 0x20018000, computed although RAM is declared after it.
    // RAM and SRAM1 cover the same addresses, and both are kept as regions of their own.
    c.run(true, QStringLiteral("STM32L476RGTX_FLASH.ld"));
    expectPlacementFile(c.file(QStringLiteral("STM32L476RGTX_FLASH.icf")), true,
                        {"symbol _estack = 0x20018000", "region RAM 0x20000000 0x18000",
                         "region SRAM1 0x20000000 0x18000", "region SRAM2 0x10000000 0x8000",
                         "region ROM 0x8000000 0x100000"},
                        {{"place in ROM", {"section .isr_vector"}},
                         {"keep", {"section .isr_vector"}},
                         {"place in ROM", kCode},
                         {"place in RAM", kData},
                         {"place in SRAM2", {"section .sram2"}},
                         {"place in RAM", kZeroed},
                         {"place in RAM", kHeap}});
    EXPECT_EQ(c.option("arm_simulator_memory_simulation_parameter", "Common"),
              QStringLiteral("RWX 0x20000000,0x18000,CDCDCDCD;RWX 0x20000000,0x18000,CDCDCDCD;"
                             "RWX 0x10000000,0x8000,CDCDCDCD;RX 0x8000000,0x100000,FFFFFFFF"));
}

// The files an import keeps beside its solution are written with it, each
// whole or not at all, and none is left changed when the solution or
// another of them cannot be written.
TEST(LinkerScript, PendingFilesAreSavedOnlyWithTheSolution)
{
    Conversion c;
    const QString old = c.path(QStringLiteral("old.icf"));
    const QString fresh = c.path(QStringLiteral("fresh.icf"));
    // Stands for a file that was there before the import. Each failure below must leave this text
    // in place, while fresh.icf stands for a file that did not exist before.
    ASSERT_TRUE(writeTextFile(old, "user's own"));
    ProjectElement* solution = c.system.solution();
    const QString solutionFile = c.system.absoluteFilePath(solution, QStringLiteral("Common"));

    // The solution cannot be written: a directory stands in its place.
    ASSERT_TRUE(QDir().mkpath(solutionFile));
    // The queue maps a path to the content to be written. It is filled by hand here, so that
    // saving can be tested without a conversion.
    pendingImportFiles = {{old, "new"}, {fresh, "new"}};
    EXPECT_EQ(messageOf([&] { saveImportedSolution(solution, QStringLiteral("x.project")); }),
              "Cannot write the solution file of x.project");
    EXPECT_EQ(readTextFile(old), "user's own");
    EXPECT_FALSE(QFileInfo::exists(fresh));
    // A failed save empties the queue as well; otherwise the files would be written with the next
    // solution.
    EXPECT_TRUE(pendingImportFiles.isEmpty());
    ASSERT_TRUE(QDir().rmdir(solutionFile));

    // A pending file cannot be written: the one before it gets its text back.
    pendingImportFiles = {{old, "new"}, {c.path(QStringLiteral("zz/missing/x.icf")), "new"}};
    const std::string message = messageOf([&] { saveImportedSolution(solution, QStringLiteral("x.project")); });
    // Only the start is compared, because the reason after the colon comes from the system.
    EXPECT_EQ(message.rfind("Cannot write " + c.path(QStringLiteral("zz/missing/x.icf")).toStdString() + ": ", 0), 0u)
        << message;
    EXPECT_EQ(readTextFile(old), "user's own");
    // The solution must not exist either: it is not left behind when one of its companion files
    // fails.
    EXPECT_FALSE(QFileInfo::exists(solutionFile));

    // A failed import drops them.
    pendingImportFiles = {{fresh, "new"}};
    EXPECT_EQ(messageOf([&] { runImport([]() -> QString { throw HException("failed"); }); }), "failed");
    EXPECT_TRUE(pendingImportFiles.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fresh));

    // Success: all of them, with the solution; no temporary file is left.
    c.system.createSolution(QStringLiteral("project"), c.dir.path());
    pendingImportFiles = {{old, "new"}, {fresh, "fresh"}};
    EXPECT_EQ(saveImportedSolution(c.system.solution(), QStringLiteral("x.project")), solutionFile);
    EXPECT_EQ(readTextFile(old), "new");
    EXPECT_EQ(readTextFile(fresh), "fresh");
    EXPECT_TRUE(QFileInfo::exists(solutionFile));
    // Hidden files are included in the search, as they would otherwise go unnoticed.
    EXPECT_TRUE(QDir(c.dir.path()).entryList({QStringLiteral("*.new")}, QDir::Files | QDir::Hidden).isEmpty());
}

// Whole imports: the placement file appears only with a saved solution.
struct PlacementImport : ArmImportTest {
    // The worked example project; with a second configuration whose
    // toolchain no mapping knows, when asked.
    QString blinky(bool failingSecondConfiguration, const QByteArray& script = QByteArray())
    {
        const QString data = QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/duvurov/");
        EXPECT_TRUE(copyTree(data + "blinky", dir.path() + "/blinky"));
        EXPECT_TRUE(copyTree(data + "Drivers", dir.path() + "/Drivers"));
        QByteArray cproject = readFile(dir.path() + "/blinky/.cproject");
        if (failingSecondConfiguration) {
            // Copies the first configuration element with its closing tag, renames it to "Release"
            // and gives it the other toolchain. It is inserted right behind the original, so a
            // configuration that can be converted stands ahead of the one that fails.
            const int start = cproject.indexOf("<cconfiguration");
            const int end = cproject.indexOf("</cconfiguration>") + int(qstrlen("</cconfiguration>"));
            QByteArray second = cproject.mid(start, end - start);
            second.replace("Ac6 STM32 MCU GCC", "MCU ARM GCC").replace("name=\"Debug\"", "name=\"Release\"");
            cproject.insert(end, second);
        }
        EXPECT_TRUE(writeFile(dir.path() + "/blinky/.cproject", cproject));
        // A script left out is null and keeps the file copied with the project. The test is for
        // null and not for empty, so an empty script could still be passed on purpose.
        if (!script.isNull()) {
            EXPECT_TRUE(writeFile(dir.path() + "/blinky/STM32F407VGTx_FLASH.ld", script));
        }
        return dir.path() + "/blinky/.project";
    }
    QString placement() const { return dir.path() + "/blinky/STM32F407VGTx_FLASH.icf"; }
    QString solutionFile() const { return dir.path() + "/blinky/project.qvProject"; }
};

TEST_F(PlacementImport, FailedImportLeavesNothingBehind)
{
    inChild([&] {
        // A second configuration that fails: no placement file.
        const QString project = blinky(true);
        // The message names the toolchain of the second configuration. The first one is supported
        // and has a script to convert, so this shows that its placement file is not left behind.
        EXPECT_EQ(messageOf([&] { importDuvurovProject(project); }), "Unsupported toolchain MCU ARM GCC");
        EXPECT_FALSE(QFileInfo::exists(placement()));
        EXPECT_FALSE(QFileInfo::exists(solutionFile()));

        // Beside an old solution and a placement file the user edited, both stay.
        ASSERT_TRUE(writeFile(solutionFile(), "old solution"));
        ASSERT_TRUE(writeFile(placement(), "edited by hand"));
        EXPECT_EQ(messageOf([&] { importDuvurovProject(project); }), "Unsupported toolchain MCU ARM GCC");
        EXPECT_EQ(readFile(placement()), "edited by hand");
        EXPECT_EQ(readFile(solutionFile()), "old solution");
        EXPECT_TRUE(pendingImportFiles.isEmpty());
    });
}

TEST_F(PlacementImport, ScriptThatCannotBeConvertedFailsTheImport)
{
    inChild([&] {
        QByteArray script =
            readFile(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/duvurov/blinky/STM32F407VGTx_FLASH.ld"));
        // Changes just the length of RAM, so the import fails on that region: 16K - 32K is
        // -0x4000, which the message shows in 64 bits.
        script.replace("LENGTH = 128K", "LENGTH = 16K - 32K");
        const QString project = blinky(false, script);
        const std::string message = messageOf([&] { importDuvurovProject(project); });
        EXPECT_EQ(message, (dir.path() + "/blinky/STM32F407VGTx_FLASH.ld").toStdString() +
                               ":9: memory region RAM (0xffffffffffffc000 bytes at 0x20000000) ends past 4G");
        EXPECT_FALSE(QFileInfo::exists(placement()));
        EXPECT_FALSE(QFileInfo::exists(solutionFile()));

        // The same project with its script mended imports, and its placement
        // file is written with the solution.
        ASSERT_TRUE(writeFile(dir.path() + "/blinky/STM32F407VGTx_FLASH.ld",
                              readFile(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) +
                                                              "/duvurov/blinky/STM32F407VGTx_FLASH.ld"))));
        // Runs the import again on the same project after the failure, which shows that the failed
        // attempt left nothing that stands in the way.
        EXPECT_EQ(importDuvurovProject(project), solutionFile());
        const PlacementReader file(QString::fromLatin1(readFile(placement())));
        // The original length is back: 128K is 0x20000.
        EXPECT_TRUE(scriptDefinitions(file.statements).contains(QStringLiteral("region RAM 0x20000000 0x20000")));
    });
}

} // namespace
