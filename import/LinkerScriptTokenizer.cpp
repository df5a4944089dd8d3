/*
 * Turns linker scripts into one stream of tokens, lexed on demand. Scripts wait in m_pending and
 * move one at a time onto m_stack, whose last entry is the text being read; an INCLUDE pushes a
 * further entry, and an entry read to its end is popped, so reading goes on behind the INCLUDE.
 * peek() and take() share read(), which skips blanks, lexes at the current position in the mode
 * asked for and keeps the result in m_lexed until position, source or mode differ. Faults in a
 * script leave as an HException that names the script and, where known, the line.
 */
#include "LinkerScriptTokenizer.h"

#include "base/HException.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {

// Bounds for hostile scripts: GNU ld's own INCLUDE depth, and no script or
// number of included ones that could take much time or memory (real ones
// are a few kilobytes).
const int kMaxIncludeDepth = 10;
// Counted over the whole life of a lexer and not by nesting: the 257th INCLUDE fails even if the
// earlier ones have long been read to their end.
const int kMaxIncludes = 256;
const qint64 kMaxScriptSize = 2 * 1024 * 1024;
// A file included twice counts twice, since its bytes are read and held again.
const qint64 kMaxTotalSize = 4 * 1024 * 1024;

// Compares code units because QChar::isLetterOrNumber() would also take Latin-1 letters such as
// 0xE9, which source() can produce from the bytes.
bool isAsciiLetterOrDigit(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Gives 0 to 15 for a hexadecimal digit whatever the base in use, so callers with a smaller base
// must compare the result with it; -1 for other characters.
int digitValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

bool isHexDigit(QChar c)
{
    return digitValue(c) >= 0;
}

// The terminating zero of the set is not compared, so the null QChar that lex() uses for "no
// further character" matches no set.
bool isCharOneOf(QChar c, const char* set)
{
    for (; *set; ++set) {
        if (c.unicode() == uchar(*set))
            return true;
    }
    return false;
}

// Section, file and symbol names in commands: what GNU ld allows in file
// names and wildcards, less "=" and ":", which always stand alone.
struct CommandNameCharacters {
    bool table[128] = {};
    CommandNameCharacters()
    {
        for (int c = 0; c < 128; ++c)
            table[c] = isAsciiLetterOrDigit(QChar(c)) || isCharOneOf(QChar(c), "_.$/\\~+[]*?-!^");
    }
};

bool isCommandNameCharacter(QChar c)
{
    static const CommandNameCharacters characters;
    // The bound is tested first: characters 128 to 255 occur in the text and would index past the
    // table.
    return c.unicode() < 128 && characters.table[c.unicode()];
}

bool isSymbolStart(QChar c)
{
    // A digit cannot start a symbol, but "$" can; lex() therefore tries a number first, and "$1f"
    // is a number while "$start" is a symbol.
    return (isAsciiLetterOrDigit(c) && !isDigit(c)) || isCharOneOf(c, "_.\\$");
}

bool isSymbolCharacter(QChar c)
{
    // "/" belongs to a symbol and "-" does not, so in an expression a-b gives three tokens and a/b
    // a single name.
    return isAsciiLetterOrDigit(c) || isCharOneOf(c, "_.$\\/~");
}

// The operators of more than one character, longest first.
const QLatin1String kOperators[] = {
    QLatin1String("<<="), QLatin1String(">>="), QLatin1String("=="), QLatin1String("!="),
    QLatin1String("<="),  QLatin1String(">="),  QLatin1String("&&"), QLatin1String("||"),
    QLatin1String("<<"),  QLatin1String(">>"),  QLatin1String("+="), QLatin1String("-="),
    QLatin1String("*="),  QLatin1String("/="),  QLatin1String("&="), QLatin1String("|="),
};

// The length of the operator at text[i], or 0.
int operatorLength(const QString& text, int i)
{
    // The shortest operator has two characters, so the last character of the text cannot start
    // one. A lone "+" or "<" also gives 0 and is left to the later cases of lex().
    if (i + 1 >= text.size() || !isCharOneOf(text.at(i), "<>=!&|+-*/"))
        return 0;
    for (const QLatin1String& op : kOperators) {
        if (text.midRef(i, op.size()) == op)
            return op.size();
    }
    return 0;
}

// Goes on after an overflow so that a bad digit further on still makes the number invalid rather
// than too large. tooLarge is set but not cleared here; the caller starts it at false.
bool readDigits(const QString& digits, int base, uint64_t& value, bool& tooLarge)
{
    if (digits.isEmpty())
        return false;
    value = 0;
    for (const QChar c : digits) {
        const int digit = digitValue(c);
        if (digit < 0 || digit >= base)
            return false;
        // Tested before multiplying, as unsigned arithmetic would wrap unnoticed. In base 10 with
        // value 1844674407370955161, the digit 5 still fits, since (max - 5) / 10 is that same
        // value; for the digit 6 the quotient is one less and the number is too large.
        if (value > (std::numeric_limits<uint64_t>::max() - uint64_t(digit)) / uint64_t(base))
            tooLarge = true;
        else
            value = value * uint64_t(base) + uint64_t(digit);
    }
    return true;
}

// Returns an empty string when nothing speaks against opening the file. Runs before the open, so a
// directory or pipe is turned down without being opened.
QString fileReadError(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("no such file");
    if (!info.isFile())
        return QStringLiteral("not a regular file");
    if (info.size() > kMaxScriptSize)
        return QStringLiteral("larger than %1 bytes").arg(kMaxScriptSize);
    return QString();
}

// The script's bytes up to the first zero byte; false with reason when it
// cannot be read.
bool readScript(const QString& path, QByteArray& bytes, QString& reason)
{
    reason = fileReadError(path);
    if (!reason.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    // A buffer of the file's size (and one byte to find its end), not of the
    // largest size allowed; a file grown since is read on to the limit.
    bytes = file.read(qMin(file.size(), kMaxScriptSize) + 1);
    // The one byte asked for beyond the size did arrive, so the size was short. This reads on to
    // one byte past the limit at most, which is enough for the next test to tell a file that is
    // too large.
    if (bytes.size() > file.size() && bytes.size() <= kMaxScriptSize)
        bytes += file.read(kMaxScriptSize + 1 - bytes.size());
    // read() reports a failure merely by returning fewer bytes, so the error is asked for; without
    // that, a script cut short would pass as a whole one.
    if (bytes.size() > kMaxScriptSize || file.error() != QFileDevice::NoError) {
        reason = bytes.size() > kMaxScriptSize ? QStringLiteral("larger than %1 bytes").arg(kMaxScriptSize)
                                               : file.errorString();
        return false;
    }
    return true;
}

} // namespace

// Settles base and suffix first, strips their marks and leaves bare digits to readDigits(). "$1F"
// gives 31, "017" gives 15, "10h" gives 16, and "0x10K" gives 16 << 10 = 16384. The value is
// meaningful only with Valid.
LinkerScriptNumber readLinkerScriptNumber(const QString& text, uint64_t& value)
{
    QString digits = text;
    int base = 10;
    bool scaled = true;
    if (digits.startsWith(QLatin1Char('$'))) {
        digits.remove(0, 1);
        base = 16;
    } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits.remove(0, 2);
        base = 16;
    } else if (digits.size() >= 2 && isCharOneOf(digits.back(), "hHxXoObBdD") && isDigit(digits.front())) {
        // The last letter is a base mark only if hexadecimal digits alone stand before it: "12d"
        // is decimal 12, while in "1Kb" the K rules that out and the text ends up Invalid.
        bool hex = true;
        for (int i = 0; i + 1 < digits.size(); ++i)
            hex = hex && isHexDigit(digits.at(i));
        if (hex) {
            const char letter = char(digits.back().toLower().unicode());
            base = letter == 'h' || letter == 'x' ? 16 : letter == 'o' ? 8 : letter == 'b' ? 2 : 10;
            digits.chop(1);
            // Rules out a suffix and the octal reading below, so "010d" is 10 and not 8.
            scaled = false;
        }
    }
    int shift = 0;
    if (scaled && !digits.isEmpty() && isCharOneOf(digits.back(), "kKmM")) {
        shift = digits.back().toLower() == QLatin1Char('k') ? 10 : 20;
        digits.chop(1);
    }
    // Follows the removal of the suffix, so "010K" is octal 8 times 1024 = 8192, while the single
    // digit left of "0K" stays decimal.
    if (base == 10 && scaled && digits.size() > 1 && digits.front() == QLatin1Char('0'))
        base = 8;
    bool tooLarge = false;
    if (!readDigits(digits, base, value, tooLarge))
        return LinkerScriptNumber::Invalid;
    // Checks that the shift loses no bits. With M the largest value allowed is 2^44 - 1, so
    // "17592186044416M", which is 2^64, is TooLarge.
    if (tooLarge || value > (std::numeric_limits<uint64_t>::max() >> shift))
        return LinkerScriptNumber::TooLarge;
    value <<= shift;
    return LinkerScriptNumber::Valid;
}

// Reads the scripts up front, so an unreadable one fails before the first token. They take the
// first indexes of m_paths in the order given; included files follow. Passing the total size limit
// gives the same message as a failed read.
LinkerScriptLexer::LinkerScriptLexer(const QStringList& scripts, const QString& currentDirectory)
    : m_currentDirectory(currentDirectory)
{
    for (const QString& path : scripts) {
        QByteArray bytes;
        QString reason;
        if (!readScript(path, bytes, reason) || (m_totalSize += bytes.size()) > kMaxTotalSize)
            throw HException(
                (QStringLiteral("Cannot open ") + path + QStringLiteral(" for reading")).toLocal8Bit().toStdString());
        m_pending.append(source(path, bytes, 0));
    }
}

// m_currentDirectory stays empty, so a relative INCLUDE is looked for beside path alone. The text
// itself does not count towards m_totalSize.
LinkerScriptLexer::LinkerScriptLexer(const QString& path, const QByteArray& text)
{
    m_pending.append(source(path, text, 0));
}

// The text is the bytes up to the first zero byte, one character per byte.
LinkerScriptLexer::Source LinkerScriptLexer::source(const QString& path, const QByteArray& bytes, int depth)
{
    // Each call adds an entry to m_paths, even for a path already there. An index thus stands for
    // one reading of a file, which lets m_lexed recognise its place by index and position.
    Source source;
    m_paths.append(path);
    source.index = m_paths.size() - 1;
    source.depth = depth;
    const int zero = bytes.indexOf('\0');
    source.text = QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
    return source;
}

void LinkerScriptLexer::fail(const LinkerScriptToken& at, const QString& text) const
{
    fail(at.source, at.line, text);
}

// An index outside m_paths, such as the -1 of an End token when there were no scripts, leaves the
// text without a place.
void LinkerScriptLexer::fail(int source, int line, const QString& text) const
{
    const QString where = source >= 0 && source < m_paths.size()
                              ? m_paths.at(source) + QLatin1Char(':') + QString::number(line) + QStringLiteral(": ")
                              : QString();
    throw HException((where + text).toLocal8Bit().toStdString());
}

void LinkerScriptLexer::fail(const QString& text) const
{
    // m_end names the script that ended last; until one has ended, the first script stands in.
    const int source = m_end.source >= 0 ? m_end.source : 0;
    const QString where = source < m_paths.size() ? m_paths.at(source) + QStringLiteral(": ") : QString();
    throw HException((where + text).toLocal8Bit().toStdString());
}

// The token stays, but blanks, finished scripts and INCLUDE statements in front of it are consumed
// even by a peek.
LinkerScriptToken LinkerScriptLexer::peek(Mode mode)
{
    return read(mode, false);
}

LinkerScriptToken LinkerScriptLexer::take(Mode mode)
{
    return read(mode, true);
}

void LinkerScriptLexer::skipBlanks(Source& source)
{
    const QString& text = source.text;
    while (source.position < text.size()) {
        const QChar c = text.at(source.position);
        if (c == QLatin1Char('\n')) {
            ++source.line;
            ++source.position;
        } else if (c.isSpace()) {
            ++source.position;
        } else if (c == QLatin1Char('/') && text.midRef(source.position + 1, 1) == QLatin1String("*")) {
            const int close = text.indexOf(QLatin1String("*/"), source.position + 2);
            if (close < 0)
                fail(source.index, source.line, QStringLiteral("unterminated comment"));
            source.line += text.midRef(source.position, close - source.position).count(QLatin1Char('\n'));
            source.position = close + 2;
        } else if (c == QLatin1Char('#')) {
            // Stops on the line feed rather than behind it, so the next round counts the line.
            const int lineEnd = text.indexOf(QLatin1Char('\n'), source.position);
            source.position = lineEnd < 0 ? text.size() : lineEnd;
        } else {
            return;
        }
    }
}

// Expects the position on a character that is not blank, with comments already skipped, and does
// not move it: the place behind the token goes to end, at least one character on. The order of the
// cases matters, as their character sets overlap.
LinkerScriptToken LinkerScriptLexer::lex(Source& source, Mode mode, int& end)
{
    const QString& text = source.text;
    const int size = text.size();
    const int start = source.position;
    const QChar c = text.at(start);
    const QChar following = start + 1 < size ? text.at(start + 1) : QChar();
    LinkerScriptToken token;
    token.source = source.index;
    token.line = source.line;
    end = start + 1;

    if (c == QLatin1Char('"')) {
        // There are no escapes, and a quoted text may run over several lines; read() counts those
        // lines when it moves past the token.
        const int close = text.indexOf(QLatin1Char('"'), start + 1);
        if (close < 0)
            fail(source.index, source.line, QStringLiteral("unterminated string"));
        token.kind = LinkerScriptToken::Quoted;
        token.text = text.mid(start + 1, close - start - 1);
        end = close + 1;
        return token;
    }
    // Comes before names because "+", "-", "*", "/" and "!" are also name characters in commands;
    // "*=" would otherwise not be seen as an operator.
    if (const int length = operatorLength(text, start)) {
        token.kind = LinkerScriptToken::Punctuation;
        token.text = text.mid(start, length);
        end = start + length;
        return token;
    }
    if (mode == Command && isCommandNameCharacter(c)) {
        int i = start;
        while (i < size && isCommandNameCharacter(text.at(i))) {
            // A name ends before a comment and before an assignment operator, so "x+=4" gives "x"
            // and then "+=", while "crt-1" stays one name.
            const QChar next = i + 1 < size ? text.at(i + 1) : QChar();
            if ((text.at(i) == QLatin1Char('/') && next == QLatin1Char('*')) ||
                (isCharOneOf(text.at(i), "+-*/!") && next == QLatin1Char('=')))
                break;
            ++i;
        }
        if (i > start) {
            token.kind = LinkerScriptToken::Name;
            token.text = text.mid(start, i - start);
            end = i;
            return token;
        }
    }
    if (mode == Expression && (isDigit(c) || (c == QLatin1Char('$') && isHexDigit(following)))) {
        int i = start + 1;
        // Takes letters past the valid digits too, so "12abz" is reported as one invalid number
        // instead of splitting into a number and a symbol.
        while (i < size && isAsciiLetterOrDigit(text.at(i)))
            ++i;
        token.kind = LinkerScriptToken::Number;
        token.text = text.mid(start, i - start);
        end = i;
        // Serves the check alone; the token carries the text and not the value.
        uint64_t value = 0;
        const LinkerScriptNumber number = readLinkerScriptNumber(token.text, value);
        if (number == LinkerScriptNumber::Invalid)
            fail(token, QStringLiteral("invalid number \"%1\"").arg(token.text));
        if (number == LinkerScriptNumber::TooLarge)
            fail(token, QStringLiteral("number \"%1\" does not fit 64 bits").arg(token.text));
        return token;
    }
    if (mode == Expression && isSymbolStart(c)) {
        int i = start + 1;
        while (i < size && isSymbolCharacter(text.at(i)) &&
               !(text.at(i) == QLatin1Char('/') && text.midRef(i + 1, 1) == QLatin1String("*")))
            ++i;
        token.kind = LinkerScriptToken::Name;
        token.text = text.mid(start, i - start);
        end = i;
        return token;
    }
    // Other characters become one-character tokens without complaint, so rejecting a stray one is
    // up to the parser.
    token.kind = LinkerScriptToken::Punctuation;
    token.text = QString(c);
    return token;
}

LinkerScriptToken LinkerScriptLexer::read(Mode mode, bool consume)
{
    for (;;) {
        if (m_stack.isEmpty()) {
            // Repeated calls at the end keep returning this token. It carries the place where the
            // last script ended.
            if (m_pending.isEmpty())
                return m_end;
            m_stack.append(m_pending.takeFirst());
        }
        Source& source = m_stack.last();
        skipBlanks(source);
        if (source.position >= source.text.size()) {
            m_end.source = source.index;
            m_end.line = source.line;
            // Ends the life of what source refers to, so the loop starts over and fetches the new
            // last entry.
            m_stack.removeLast();
            continue;
        }
        // The parser looks at the next token more than once before it takes it.
        if (m_lexed.source != source.index || m_lexed.position != source.position || m_lexed.mode != mode) {
            // The mode is part of the key because the same place can give different tokens:
            // "foo-1" is one name in a command, but starts with the symbol "foo" in an expression.
            m_lexed.token = lex(source, mode, m_lexed.end);
            m_lexed.source = source.index;
            m_lexed.position = source.position;
            m_lexed.mode = mode;
        }
        const LinkerScriptToken token = m_lexed.token;
        int end = m_lexed.end;
        // Uses end by reference, so the second call in the INCLUDE case moves past the file name
        // lexed in between.
        const auto advance = [&source, &end] {
            source.line += source.text.midRef(source.position, end - source.position).count(QLatin1Char('\n'));
            source.position = end;
        };
        // In expression mode INCLUDE is an ordinary symbol. consume plays no part here, so a peek
        // opens the file as well.
        if (mode == Command && token.isName("INCLUDE")) {
            advance();
            skipBlanks(source);
            if (source.position >= source.text.size())
                fail(token, QStringLiteral("INCLUDE without a file name"));
            // Calls lex() directly, so a file that is itself named INCLUDE is not followed as a
            // statement, and m_lexed keeps its own token and end.
            const LinkerScriptToken file = lex(source, Command, end);
            if (file.kind != LinkerScriptToken::Name && file.kind != LinkerScriptToken::Quoted)
                fail(file, QStringLiteral("INCLUDE without a file name"));
            // Must precede include(): the script later resumes at this position, and source may no
            // longer be valid once m_stack has grown.
            advance();
            include(token, file.text);
            continue;
        }
        if (consume)
            advance();
        return token;
    }
}

void LinkerScriptLexer::include(const LinkerScriptToken& at, const QString& name)
{
    const Source& including = m_stack.last();
    // The scripts given have depth 0, so ten levels below them are allowed. A file that includes
    // itself ends here.
    if (including.depth + 1 > kMaxIncludeDepth)
        fail(at, QStringLiteral("INCLUDE nested too deeply"));
    if (++m_includes > kMaxIncludes)
        fail(at, QStringLiteral("more than %1 INCLUDE statements").arg(kMaxIncludes));
    QStringList candidates;
    if (QFileInfo(name).isAbsolute()) {
        candidates.append(name);
    } else {
        // Beside the including script comes first. For a script named just "main.ld" path() is
        // ".", which gives "./" and the name.
        candidates.append(QFileInfo(m_paths.at(including.index)).path() + QLatin1Char('/') + name);
        if (!m_currentDirectory.isEmpty())
            candidates.append(m_currentDirectory + QLatin1Char('/') + name);
    }
    // The first candidate that exists decides: if it cannot be read, that is an error and the next
    // one is not tried.
    for (const QString& path : qAsConst(candidates)) {
        if (!QFileInfo::exists(path))
            continue;
        QByteArray bytes;
        QString reason;
        if (!readScript(path, bytes, reason))
            fail(at, QStringLiteral("cannot read linker script file %1: %2").arg(path, reason));
        if ((m_totalSize += bytes.size()) > kMaxTotalSize)
            fail(at, QStringLiteral("the scripts together are larger than %1 bytes").arg(kMaxTotalSize));
        // Copied before the append, because including refers into m_stack.
        const int depth = including.depth + 1;
        m_stack.append(source(path, bytes, depth));
        return;
    }
    fail(at, QStringLiteral("cannot open linker script file ") + name);
}
