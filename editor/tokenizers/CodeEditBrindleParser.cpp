/*
 * Colours one line of a BASIC dialect by copying it to a TokenWriter with a style announced at
 * each change. nextToken first takes the blanks and line number at the start, then goes through
 * the rest and picks a branch by the character it stands on. Words are gathered whole and looked
 * up in upper case in the keyword list, which is either the parser's own or the giver's. Nothing
 * is remembered between calls, so lines can be coloured in any order.
 */
#include "CodeEditBrindleParser.h"

#include "CharacterClasses.h"

using namespace charclass;

namespace {

// Entries have to be in upper case, because nextToken converts a word before looking it up. The
// whole word is compared, sign included: TIME$ is found, plain TIME is not.
std::unique_ptr<QStringList> brindleKeywords()
{
    return std::make_unique<QStringList>(QStringList{
        "ELSE",     "LIST",      "PRINT",    "WRITE",    "GOTO",      "GOSUB",     "RETURN",    "IF",       "EACH",
        "FOR",      "WHILE",     "REPEAT",   "CASE",     "WHEN",      "OTHERWISE", "ENDCASE",   "DEFPROC",  "DEFFN",
        "NEXT",     "WEND",      "UNTIL",    "ENDPROC",  "ENDFN",     "EXIT",      "END",       "ENDIF",    "ELSE",
        "TRY",      "THROW",     "STOP",     "CALL",     "REM",       "NEW",       "LET",       "RUN",      "MAT",
        "CORE",     "INSTALL",   "REPORT",   "ERROR",    "RECYCLE",   "CONTINUE",  "READ",      "DATA",     "RESTORE",
        "DUMP",     "RANDOMIZE", "SORT",     "REVERSE",  "SHUFFLE",   "CLS",       "VDU",       "VERSION",  "DIM",
        "PAUSE",    "WAIT",      "SYSTEM",   "TIMER",    "USING",     "INPUT",     "OUTPUT",    "ANALOG",   "DIGITAL",
        "MOD",      "AND",       "OR",       "XOR",      "EQV",       "IMP",       "MAX",       "MIN",      "CNJ",
        "ARG",      "RE",        "IM",       "NOT",      "SGN",       "ABS",       "INV",       "RND",      "SQR",
        "EXP",      "LOG",       "LOG2",     "LOG10",    "FIX",       "FLT",       "INT",       "CINT",     "STR",
        "VAL",      "INF",       "NAN",      "LEN",      "HIGH",      "TYP",       "ZER",       "IDN",      "CON",
        "COL",      "ROW",       "TRN",      "DET",      "GEN",       "SAMPLE",    "SUM",       "PI",       "CMPLX",
        "QUAT",     "MERGE",     "CLONE",    "LEFT",     "MID",       "RIGHT",     "INNER",     "REDUCE",   "SELECT",
        "PICK",     "IFF",       "TO",       "IN",       "ON",        "OFF",       "THEN",      "STEP",     "AS",
        "UCASE",    "LCASE",     "LTRIM",    "RTRIM",    "TRIM",      "TRUTH",     "SPC",       "ASC",      "CHR",
        "UTF",      "HEX",       "SHA1$",    "MORSE$",   "PHONETIC$", "ROMAN$",    "NUMBER$",   "SPOKEN$",  "URI$",
        "BASE64$",  "SPLIT",     "JOIN",     "MATCH",    "MKI",       "MKF",       "CVI",       "CVU",      "EXPAND",
        "SUBST$",   "INSERT$",   "DELETE$",  "STRING$",  "REPEAT$",   "PAPER",     "INK",       "TAB",      "INSTR",
        "CENTER",   "TIME$",     "DATE$",    "JUSTIFY$", "$NUL",      "$BEL",      "$BS",       "$TAB",     "$NL",
        "$LF",      "$VT",       "$FF",      "$CR",      "$EOF",      "$ESC",      "$CRLF",     "$CSI",     "$OFF",
        "$ON",      "$WS",       "$BLACK",   "$RED",     "$GREEN",    "$YELLOW",   "$BLUE",     "$MAGENTA", "$CYAN",
        "$WHITE",   "$BOLD",     "$REGULAR", "$BLINK",   "$STEADY",   "$NEGATIVE", "$POSITIVE", "$UP",      "$DOWN",
        "$RIGHT",   "$LEFT",     "$BOOT",    "$RUN",     "$NET",      "$WORK",     "%NUL",      "%BEL",     "%BS",
        "%TAB",     "%LF",       "%VT",      "%FF",      "%CR",       "%EOF",      "%ESC",      "%WIDTH",   "%HEIGT",
        "CIS",      "SIN",       "COS",      "TAN",      "ASN",       "ACS",       "ATN",       "DEG",      "RAD",
        "SINH",     "COSH",      "TANH",     "ASNH",     "ACSH",      "ATNH",      "CEIL",      "ATN2",     "DOT",
        "CROSS",    "ROT",       "%E",       "%PI",      "%I",        "%TRUE",     "%FALSE",    "TRUE",     "FALSE",
        "NET",      "MAIL",      "DNS",      "IP$",      "SOCKET",    "HELP",      "WEB",       "EXAMPLE",  "GFX",
        "RED",      "GREEN",     "BLUE",     "COLOR$",   "RGB",       "CLG",       "ORIGIN",    "SCALE",    "ANGLE",
        "MOVE",     "LINE",      "PLOT",     "FILL",     "RECTANGLE", "CIRCLE",    "FONT",      "COLOR",    "DRAW",
        "CONTRAST", "BACKLIGHT", "FORWARD",  "BACK",     "TURTLE",    "%BLACK",    "%RED",      "%GREEN",   "%BLUE",
        "%YELLOW",  "%CYAN",     "%MAGENTA", "%WHITE",   "%COLOR",    "CATALOG",   "DIR",       "CHDIR",    "MKDIR",
        "RMDIR",    "KILL",      "LOAD",     "CHAIN",    "SAVE",      "NAME",      "MORE",      "OPEN",     "CLOSE",
        "FLUSH",    "EOF",       "EXT",      "PTR",      "GET$",      "GET",       "%OUT",      "%IN",      "EDIT",
        "DEBUG",    "RENUMBER",  "DELETE",   "AUTO",     "CHECK",     "CRUNCH",    "PIN",       "I2C",      "SPI",
        "CREDITS",  "REBOOT",    "BYE",      "FIRMWARE", "WATCHDOG"});
}

// The signs "$", "%" and "_" count as parts of a word, so A$ and %PI are each read in one piece.
// nextToken has to ask this before isPunctuation, or the signs would be split off as operators.
bool isBrindleWordCharacter(ushort c)
{
    return isLetterOrDigit(c) || c == '$' || c == '%' || c == '_';
}

} // namespace

CodeEditBrindleParser::CodeEditBrindleParser() : m_ownKeywords(brindleKeywords()), keywords(m_ownKeywords.get()) {}

// m_ownKeywords stays empty here, so destroying the parser leaves the giver's list alone.
CodeEditBrindleParser::CodeEditBrindleParser(QStringList* keywordList) : keywords(keywordList) {}

CodeEditBrindleParser::~CodeEditBrindleParser() = default;

ushort* CodeEditBrindleParser::nextToken(const ushort* line, ushort* output, int*)
{
    TokenWriter out(output, line);
    if (!line)
        return out.finish();
    int style = StyleText;
    // Each line starts out in StyleText, so leading plain text needs no announcement, and
    // neighbouring stretches of one style share a single one.
    auto switchTo = [&](int k) {
        if (style != k) {
            out.style(ushort(k));
            style = k;
        }
    };
    // The position is taken by reference and left on the terminator, which also ends the caller's
    // main loop.
    auto copyRest = [&](const ushort*& p) {
        while (*p)
            out.put(*p++);
    };
    const ushort* p = line;
    // Blanks go first so that an indented line number is still recognised.
    while (isSpace(*p))
        out.put(*p++);
    // Only digits are taken here, unlike in the number branch below. A line starting "10PRINT 20"
    // thus gives the line number 10, the keyword PRINT and the literal 20.
    if (isDigit(*p)) {
        switchTo(StyleDisassembly);
        while (isDigit(*p))
            out.put(*p++);
    }
    while (*p) {
        const ushort c = *p;
        if (c == '"') {
            switchTo(StyleLiteral);
            out.put(*p++);
            // The quote is written before it is tested, so the closing one is still part of the
            // literal. There is no escape character: a doubled quote ends one string and starts
            // the next, both in the same style. Without a closing quote the string ends with the
            // line.
            while (*p) {
                const ushort d = *p;
                out.put(*p++);
                if (d == '"')
                    break;
            }
        } else if (c == '\'') {
            switchTo(StyleComment);
            copyRest(p);
        } else if (c == '.') {
            // No style is set, so the dot and the word after it keep the one in force. They also
            // skip the keyword lookup: .PRINT is not coloured as PRINT.
            out.put(*p++);
            while (isBrindleWordCharacter(*p))
                out.put(*p++);
        } else if (isDigit(c)) {
            switchTo(StyleLiteral);
            out.put(*p++);
            // Letters are taken along with the digits, so forms such as 1E5 stay in one piece.
            while (isLetterOrDigit(*p))
                out.put(*p++);
        } else if (isBrindleWordCharacter(c)) {
            const ushort* word = p;
            while (isBrindleWordCharacter(*p))
                ++p;
            // The upper-case copy serves for comparison only. The characters written further down
            // are the original ones, so "print" is found as PRINT but keeps its spelling.
            const QString upper = QString::fromUtf16(word, int(p - word)).toUpper();
            // The list contains REM as well, so this test has to come before the lookup; otherwise
            // the remark's text would be scanned as code. The whole word must match: REMARK starts
            // no comment.
            if (upper == QLatin1String("REM")) {
                switchTo(StyleComment);
                // Nothing of the word has been written yet, so going back to its start puts REM
                // itself into the comment.
                p = word;
                copyRest(p);
                break;
            }
            switchTo(keywords && keywords->contains(upper) ? StyleKeyword : StyleText);
            for (const ushort* w = word; w < p; ++w)
                out.put(*w);
        } else if (isPunctuation(c)) {
            switchTo(StyleOperator);
            out.put(*p++);
        } else if (isSpace(c)) {
            // Blanks take over the style before them, which saves two announcements between words
            // of the same kind.
            while (isSpace(*p))
                out.put(*p++);
        } else {
            // Characters of no class, such as those from code point 255 up, go out one at a time,
            // so the loop moves on whatever the line holds.
            switchTo(StyleText);
            out.put(*p++);
        }
    }
    return out.finish();
}
