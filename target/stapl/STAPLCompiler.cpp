#include "STAPLCompiler.h"

#include "STAPLLog.h"

#include "project/environment/PunctuationProvider.h"
#include "qtx/Path.h"

#include <cctype>

static_assert(STAPLWait == 65 && STAPLRecommended == 74 && STAPLFrequency == 83 && STAPLUntil == 90,
              "keyword kinds are numbered consecutively");

namespace {

const char* const keywordTexts[] = {
    "ACTION",   "BOOLEAN",  "CALL",        "CRC",      "DATA",      "DRSCAN",  "DRSTOP",  "ENDDATA",   "ENDPROC",
    "EXIT",     "EXPORT",   "FOR",         "GOTO",     "IF",        "INTEGER", "IRSCAN",  "IRSTOP",    "NEXT",
    "NOTE",     "POP",      "POSTDR",      "POSTIR",   "PREDR",     "PREIR",   "PRINT",   "PROCEDURE", "PUSH",
    "STATE",    "TRST",     "WAIT",        "BOOL",     "CAPTURE",   "CHR$",    "COMPARE", "CYCLES",    "INT",
    "MAX",      "OPTIONAL", "RECOMMENDED", nullptr,    "STEP",      "THEN",    "TO",      "USES",      "USEC",
    "VECTOR",   "VMAP",     "FREQUENCY",   "BEGIN",    "END",       "ELSE",    "WHILE",   "WEND",      "REPEAT",
    "UNTIL",    "RESET",    "IDLE",        "DRSELECT", "DRCAPTURE", "DRSHIFT", "DREXIT1", "DRPAUSE",   "DREXIT2",
    "DRUPDATE", "IRSELECT", "IRCAPTURE",   "IRSHIFT",  "IREXIT1",   "IRPAUSE", "IREXIT2", "IRUPDATE",
};
static_assert(sizeof(keywordTexts) / sizeof(keywordTexts[0]) == STAPLIrupdate - STAPLAction + 1,
              "one entry per kind from ACTION to IRUPDATE");

struct Punctuation {
    char first;
    char second;
    int kind;
};

// Two-character tokens first, so that they win over their first character.
const Punctuation punctuation[] = {
    {'!', '=', STAPLNotEqual},   {'&', '&', STAPLAnd},       {'|', '|', STAPLOr},
    {'<', '=', STAPLLessEqual},  {'<', '<', STAPLShiftLeft}, {'>', '=', STAPLGreaterEqual},
    {'>', '>', STAPLShiftRight}, {'=', '=', STAPLEqual},     {'.', '.', STAPLRange},
    {';', 0, STAPLSemicolon},    {'=', 0, STAPLAssign},      {'<', 0, STAPLLess},
    {'>', 0, STAPLGreater},      {',', 0, STAPLComma},       {'[', 0, STAPLOpenBracket},
    {']', 0, STAPLCloseBracket}, {'(', 0, STAPLOpenParen},   {')', 0, STAPLCloseParen},
    {'*', 0, STAPLTimes},        {'/', 0, STAPLDivide},      {'+', 0, STAPLPlus},
    {'-', 0, STAPLMinus},        {'%', 0, STAPLModulo},      {'&', 0, STAPLBitAnd},
    {'|', 0, STAPLBitOr},        {'!', 0, STAPLNot},         {'~', 0, STAPLComplement},
    {'^', 0, STAPLXor},          {':', 0, STAPLColon},
};

const char* const punctuationNames[] = {
    "';'", "'='", "'=='", "'!='", "'<='", "'>='", "'<'",  "'>'", "','", "'['", "']'",  "'('",  "')'",  "'*'", "'/'",
    "'+'", "'-'", "'%'",  "'&'",  "'&&'", "'|'",  "'||'", "'!'", "'~'", "'^'", "'<<'", "'>>'", "'..'", "':'",
};
static_assert(sizeof(punctuationNames) / sizeof(punctuationNames[0]) == STAPLColon - STAPLSemicolon + 1,
              "one name per punctuation kind");

bool isAsciiLetter(int c)
{
    return c > 0 && c < 128 && std::isalpha(c);
}

bool isAsciiDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool isCSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hexValue(int c)
{
    if (isAsciiDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

STAPLValue& bitVectorSlot()
{
    static STAPLValue value(STAPLValue::BooleanArray, {});
    return value;
}

} // namespace

STAPLCompiler::STAPLCompiler(STAPLLog* log) : m_log(log)
{
    buildKeywordTable();
}

void STAPLCompiler::buildKeywordTable()
{
    for (int kind = STAPLAction; kind <= STAPLIrupdate; ++kind)
        if (const char* keyword = keywordTexts[kind - STAPLAction])
            keywords.insert(QString::fromLatin1(keyword), kind);
}

void STAPLCompiler::start(const QString& scriptText, const QString& scriptFileName)
{
    text = scriptText;
    fileName = scriptFileName;
    position = 0;
    line = 1;
    nextChar();
    nextToken();
}

const STAPLValue& STAPLCompiler::bitVector()
{
    return bitVectorSlot();
}

int STAPLCompiler::nextChar()
{
    for (;;) {
        if (position >= text.size()) {
            ch = 0;
            return 0;
        }
        ch = text.at(position++).unicode();
        if (ch == '\n')
            ++line;
        if (ch != '\r')
            return ch;
    }
}

int STAPLCompiler::nextToken()
{
    for (;;) {
        if (ch == 0) {
            token = STAPLEnd;
            return token;
        }
        if (isAsciiLetter(ch)) {
            QString word;
            while (isAsciiLetter(ch) || isAsciiDigit(ch) || ch == '_' || ch == '$') {
                word.append(QChar(std::toupper(ch)));
                nextChar();
            }
            token = keywords.value(word, STAPLIdentifier);
            if (token == STAPLIdentifier)
                tokenText = word;
            return token;
        }
        if (ch == '\t' || ch == '\n' || ch == '\v' || ch == ' ') {
            nextChar();
            continue;
        }
        if (ch == '\'') {
            while (ch != 0 && ch != '\n')
                nextChar();
            continue;
        }
        if (ch == '"') {
            tokenText.clear();
            nextChar();
            while (ch != 0 && ch != '"' && ch != '\n') {
                tokenText.append(QChar(static_cast<char16_t>(ch)));
                nextChar();
            }
            if (ch == '"')
                nextChar();
            token = STAPLString;
            return token;
        }
        if (isAsciiDigit(ch)) {
            readNumber();
            token = STAPLNumber;
            return token;
        }
        if (ch == '#' || ch == '$') {
            const bool binary = ch == '#';
            nextChar();
            if (binary)
                readBinaryVector();
            else
                readHexVector();
            token = STAPLBitVector;
            return token;
        }
        const int first = ch;
        bool known = false;
        for (const Punctuation& entry : punctuation)
            known = known || entry.first == first;
        if (!known) {
            reportError(QStringLiteral("bad character ignored"));
            nextChar();
            continue;
        }
        nextChar();
        int kind = -1;
        for (const Punctuation& entry : punctuation) {
            if (entry.first != first)
                continue;
            if (entry.second == 0) {
                kind = entry.kind;
                break;
            }
            if (entry.second == ch) {
                nextChar();
                kind = entry.kind;
                break;
            }
        }
        if (kind >= 0) {
            token = kind;
            return token;
        }
        // A '.' that starts no '..'.
        reportError(QStringLiteral("bad character ignored"));
    }
}

void STAPLCompiler::readNumber()
{
    int64_t value = 0;
    bool tooLarge = false;
    while (isAsciiDigit(ch)) {
        value = value * 10 + (ch - '0');
        if (value > INT32_MAX) {
            tooLarge = true;
            value = 0;
        }
        nextChar();
    }
    number = tooLarge ? 0 : static_cast<int32_t>(value);
    if (tooLarge)
        reportError(QStringLiteral("decimal number too large"));
}

void STAPLCompiler::skipVectorSpace()
{
    while (isCSpace(ch))
        nextChar();
}

void STAPLCompiler::readBinaryVector()
{
    QVector<int32_t> elements;
    for (skipVectorSpace(); ch == '0' || ch == '1'; skipVectorSpace()) {
        elements.append(ch - '0');
        nextChar();
    }
    bitVectorSlot() = STAPLValue(STAPLValue::BooleanArray, elements);
}

void STAPLCompiler::readHexVector()
{
    QVector<int> digits;
    for (skipVectorSpace(); hexValue(ch) >= 0; skipVectorSpace()) {
        digits.append(hexValue(ch));
        nextChar();
    }
    // Element 0 is bit 0 of the last digit.
    QVector<int32_t> elements;
    elements.reserve(digits.size() * 4);
    for (int i = digits.size() - 1; i >= 0; --i)
        for (int bit = 0; bit < 4; ++bit)
            elements.append((digits.at(i) >> bit) & 1);
    bitVectorSlot() = STAPLValue(STAPLValue::BooleanArray, elements);
}

QString STAPLCompiler::tokenName(int kind) const
{
    switch (kind) {
    case STAPLEnd:
        return QStringLiteral("end of file");
    case STAPLIdentifier:
        return QStringLiteral("identifier");
    case STAPLNumber:
        return QStringLiteral("decimal number");
    case STAPLBitVector:
        return QStringLiteral("bit vector");
    case STAPLString:
        return QStringLiteral("string");
    default:
        break;
    }
    if (kind >= STAPLSemicolon && kind <= STAPLColon)
        return QString::fromLatin1(punctuationNames[kind - STAPLSemicolon]);
    for (auto it = keywords.cbegin(); it != keywords.cend(); ++it)
        if (it.value() == kind)
            return it.key();
    return QStringLiteral("unknown");
}

void STAPLCompiler::reportError(const QString& message)
{
    // Reading has stopped; what the parser notices on the way out follows
    // from that.
    if (m_aborted || !m_log)
        return;
    const QString prefix = QStringLiteral("%1(%2): error: ").arg(Path::normalised(fileName), QString::number(line));
    m_log->processOutput(prefix + message, true);
    // Bounds the log whatever the text holds, even between two tokens.
    if (m_log->errorCount() >= errorLimit) {
        m_log->processOutput(prefix + QStringLiteral("too many errors"), true);
        stopReading();
    }
}

void STAPLCompiler::stopReading()
{
    m_aborted = true;
    position = text.size();
    ch = 0;
    token = STAPLEnd;
}

void STAPLCompiler::abortReading(const QString& message)
{
    reportError(message);
    stopReading();
}

bool STAPLCompiler::enterNesting()
{
    if (m_aborted)
        return false;
    if (m_nesting >= maxNesting) {
        abortReading(QStringLiteral("nesting too deep"));
        return false;
    }
    ++m_nesting;
    return true;
}

STAPLTree* STAPLCompiler::binary(int tag, STAPLTree* left, STAPLTree* right)
{
    STAPLTree* node = new STAPLTree(tag, left, right);
    if (node->depth() > maxTreeDepth)
        abortReading(QStringLiteral("expression too complex"));
    return node;
}

// Token helpers

bool STAPLCompiler::expect(int kind)
{
    if (token == kind) {
        nextToken();
        return true;
    }
    reportError(QStringLiteral("%1 expected").arg(tokenName(kind)));
    if (kind == STAPLSemicolon) {
        nextToken();
        for (;;) {
            const int noted = token;
            nextToken();
            if (noted == STAPLSemicolon || noted == STAPLEnd)
                break;
        }
    }
    return false;
}

bool STAPLCompiler::expectName(int kind, QString& out)
{
    if (token == kind) {
        out = tokenText;
        nextToken();
        return true;
    }
    out.clear();
    reportError(QStringLiteral("%1 expected").arg(tokenName(kind)));
    return false;
}

bool STAPLCompiler::acceptName(int kind, QString& out)
{
    if (token != kind)
        return false;
    out = tokenText;
    nextToken();
    return true;
}

// Expressions

STAPLTree* STAPLCompiler::parseExpression(int level)
{
    // The binary operators of levels 2 to 11, left-associative.
    static const int operators[][5] = {
        {},
        {},
        {STAPLTimes, STAPLDivide, STAPLModulo},
        {STAPLPlus, STAPLMinus},
        {STAPLShiftLeft, STAPLShiftRight},
        {STAPLLessEqual, STAPLGreaterEqual, STAPLLess, STAPLGreater},
        {STAPLEqual, STAPLNotEqual},
        {STAPLBitAnd},
        {STAPLXor},
        {STAPLBitOr},
        {STAPLAnd},
        {STAPLOr},
    };
    if (level > 11)
        level = 11;
    if (level <= 0) {
        switch (token) {
        case STAPLBitVector: {
            STAPLTree* node = new STAPLTree(STAPLBitVector, bitVector());
            nextToken();
            return node;
        }
        case STAPLNumber: {
            STAPLTree* node = new STAPLTree(STAPLNumber, number);
            nextToken();
            return node;
        }
        case STAPLIdentifier: {
            STAPLTree* node = new STAPLTree(STAPLIdentifier, tokenText);
            nextToken();
            if (token == STAPLOpenBracket) {
                nextToken();
                if (!enterNesting())
                    return node;
                node = parseIndex(node);
                leaveNesting();
            }
            return node;
        }
        case STAPLOpenParen: {
            nextToken();
            if (!enterNesting())
                return nullptr;
            STAPLTree* node = parseExpression(11);
            leaveNesting();
            expect(STAPLCloseParen);
            return node;
        }
        default:
            reportError(QStringLiteral("bad expression"));
            return nullptr;
        }
    }
    if (level == 1) {
        if (token == STAPLNot || token == STAPLComplement) {
            const int kind = token;
            nextToken();
            return new STAPLTree(kind, parseExpression(0));
        }
        return parseExpression(0);
    }
    const int* levelOperators = operators[level];
    STAPLTree* left = parseExpression(level - 1);
    for (;;) {
        int kind = -1;
        for (int i = 0; i < 5 && levelOperators[i]; ++i)
            if (token == levelOperators[i])
                kind = token;
        if (kind < 0)
            return left;
        nextToken();
        STAPLTree* right = parseExpression(level - 1);
        left = binary(kind, left, right);
    }
}

STAPLTree* STAPLCompiler::parseIndex(STAPLTree* variable)
{
    if (token == STAPLCloseBracket) {
        nextToken();
        return new STAPLTree(16, variable, new STAPLTree(STAPLRange));
    }
    STAPLTree* index = parseExpression(11);
    if (token == STAPLRange) {
        nextToken();
        STAPLTree* second = parseExpression(11);
        index = new STAPLTree(STAPLRange, index, second);
    }
    expect(STAPLCloseBracket);
    return new STAPLTree(16, variable, index);
}

// Statements

STAPLTree* STAPLCompiler::parseStatement()
{
    if (!enterNesting())
        return nullptr;
    while (token == STAPLPush || token == STAPLPop)
        nextToken();
    STAPLTree* result = nullptr;
    const int kind = token;
    switch (kind) {
    case STAPLIdentifier: {
        const QString name = tokenText;
        nextToken();
        if (token == STAPLColon) {
            nextToken();
            result = new STAPLTree(STAPLLabelTag, name);
            break;
        }
        STAPLTree* target = new STAPLTree(STAPLIdentifier, name);
        if (token == STAPLOpenBracket) {
            nextToken();
            target = parseIndex(target);
        }
        expect(STAPLAssign);
        STAPLTree* value = parseExpression(11);
        expect(STAPLSemicolon);
        result = new STAPLTree(STAPLAssign, target, value);
        break;
    }
    case STAPLBoolean:
    case STAPLInteger:
        nextToken();
        result = parseDeclaration(kind);
        break;
    case STAPLCall:
        nextToken();
        result = parseCall();
        break;
    case STAPLDrscan:
    case STAPLIrscan:
        nextToken();
        result = parseScan(kind);
        break;
    case STAPLDrstop:
    case STAPLIrstop:
        nextToken();
        result = parseStopState(kind);
        break;
    case STAPLExit: {
        nextToken();
        STAPLTree* value = parseExpression(11);
        expect(STAPLSemicolon);
        result = new STAPLTree(STAPLExit, value);
        break;
    }
    case STAPLFor:
        nextToken();
        result = parseFor();
        break;
    case STAPLGoto:
        nextToken();
        result = parseGoto();
        break;
    case STAPLIf:
        nextToken();
        result = parseIf();
        break;
    case STAPLPostdr:
    case STAPLPostir:
    case STAPLPredr:
    case STAPLPreir:
        nextToken();
        result = parsePrePost(kind);
        break;
    case STAPLPrint:
        nextToken();
        result = parsePrint();
        break;
    case STAPLState:
        nextToken();
        result = parseState();
        break;
    case STAPLWait:
        nextToken();
        parseWait();
        break;
    case STAPLBegin:
        nextToken();
        result = parseStatementList();
        expect(STAPLEndKeyword);
        expect(STAPLSemicolon);
        break;
    case STAPLWhile:
        nextToken();
        result = parseWhile();
        break;
    case STAPLRepeat:
        nextToken();
        result = parseRepeat();
        break;
    default:
        reportError(QStringLiteral("bad statement"));
        while (token != STAPLEnd) {
            const int skipped = token;
            nextToken();
            if (skipped == STAPLSemicolon)
                break;
        }
        break;
    }
    leaveNesting();
    return result;
}

STAPLTree* STAPLCompiler::parseStatementList()
{
    static const int starts[] = {STAPLIdentifier, STAPLBoolean, STAPLCall,  STAPLDrscan,  STAPLDrstop, STAPLExit,
                                 STAPLFor,        STAPLGoto,    STAPLIf,    STAPLInteger, STAPLIrscan, STAPLIrstop,
                                 STAPLPostdr,     STAPLPostir,  STAPLPredr, STAPLPreir,   STAPLPrint,  STAPLState,
                                 STAPLWait,       STAPLBegin,   STAPLWhile, STAPLRepeat};
    STAPLTree* sequence = nullptr;
    for (;;) {
        bool starting = false;
        for (int kind : starts)
            starting = starting || token == kind;
        if (!starting)
            return sequence;
        STAPLTree* statement = parseStatement();
        if (!sequence)
            sequence = new STAPLTree(STAPLBegin);
        sequence->appendChild(statement);
    }
}

STAPLTree* STAPLCompiler::parseDeclaration(int kind)
{
    QString name;
    expectName(STAPLIdentifier, name);
    STAPLTree* size = nullptr;
    STAPLTree* target;
    STAPLTree* value;
    if (token == STAPLAssign) {
        nextToken();
        target = new STAPLTree(STAPLIdentifier, name);
        value = parseExpression(11);
    } else if (token == STAPLOpenBracket) {
        nextToken();
        size = parseExpression(11);
        expect(STAPLCloseBracket);
        target = new STAPLTree(16, new STAPLTree(STAPLIdentifier, name), new STAPLTree(STAPLRange));
        if (token == STAPLAssign) {
            nextToken();
            value = parseExpression(11);
        } else {
            value = new STAPLTree(kind == STAPLBoolean ? int(STAPLBitVector) : int(STAPLIntegerArrayTag));
        }
    } else {
        target = new STAPLTree(STAPLIdentifier, name);
        value = new STAPLTree(STAPLNumber, 0);
    }
    expect(STAPLSemicolon);
    return new STAPLTree(STAPLBegin, new STAPLTree(kind, name, size), new STAPLTree(STAPLAssign, target, value));
}

STAPLTree* STAPLCompiler::parseFor()
{
    QString variable;
    expectName(STAPLIdentifier, variable);
    expect(STAPLAssign);
    STAPLTree* first = parseExpression(11);
    expect(STAPLTo);
    STAPLTree* last = parseExpression(11);
    STAPLTree* step;
    if (token == STAPLStep) {
        nextToken();
        step = parseExpression(11);
    } else {
        step = new STAPLTree(STAPLNumber, 1);
    }
    expect(STAPLSemicolon);
    STAPLTree* body = parseStatementList();
    expect(STAPLNext);
    QString next;
    expectName(STAPLIdentifier, next);
    expect(STAPLSemicolon);
    return new STAPLTree(STAPLFor, new STAPLTree(STAPLIdentifier, variable), first, last, step, body);
}

STAPLTree* STAPLCompiler::parseWhile()
{
    STAPLTree* condition = parseExpression(11);
    expect(STAPLSemicolon);
    STAPLTree* body = parseStatementList();
    expect(STAPLWend);
    expect(STAPLSemicolon);
    return new STAPLTree(STAPLWhile, condition, body);
}

STAPLTree* STAPLCompiler::parseRepeat()
{
    expect(STAPLSemicolon);
    STAPLTree* body = parseStatementList();
    expect(STAPLUntil);
    STAPLTree* condition = parseExpression(11);
    expect(STAPLSemicolon);
    return new STAPLTree(STAPLRepeat, body, condition);
}

STAPLTree* STAPLCompiler::parseIf()
{
    STAPLTree* condition = parseExpression(11);
    expect(STAPLThen);
    STAPLTree* then = parseStatement();
    STAPLTree* otherwise = nullptr;
    if (token == STAPLElse) {
        nextToken();
        otherwise = parseStatement();
    }
    return new STAPLTree(STAPLIf, condition, then, otherwise);
}

STAPLTree* STAPLCompiler::parseGoto()
{
    QString label;
    expectName(STAPLIdentifier, label);
    expect(STAPLSemicolon);
    return new STAPLTree(STAPLGoto, label);
}

STAPLTree* STAPLCompiler::parseCall()
{
    QString procedure;
    expectName(STAPLIdentifier, procedure);
    expect(STAPLSemicolon);
    return new STAPLTree(STAPLCall, procedure);
}

STAPLTree* STAPLCompiler::parsePrint()
{
    STAPLTree* node = new STAPLTree(STAPLPrint);
    if (token == STAPLSemicolon) {
        nextToken();
        return node;
    }
    for (;;) {
        if (token == STAPLString) {
            node->appendChild(new STAPLTree(STAPLString, tokenText));
            nextToken();
        } else {
            node->appendChild(parseExpression(11));
        }
        if (token != STAPLComma)
            break;
        nextToken();
    }
    expect(STAPLSemicolon);
    return node;
}

STAPLTree* STAPLCompiler::parseState()
{
    if (!isState(token))
        reportError(QStringLiteral("bad state requested"));
    STAPLTree* chain = nullptr;
    while (isState(token)) {
        chain = new STAPLTree(token, chain);
        if (chain->depth() > maxTreeDepth)
            abortReading(QStringLiteral("state list too long"));
        nextToken();
    }
    expect(STAPLSemicolon);
    return new STAPLTree(STAPLState, chain);
}

bool STAPLCompiler::isStableState(int kind) const
{
    return kind == STAPLReset || kind == STAPLIdle || kind == STAPLDrpause || kind == STAPLIrpause;
}

STAPLTree* STAPLCompiler::parseStopState(int kind)
{
    int state = STAPLIdle;
    if (isState(token)) {
        if (isStableState(token)) {
            state = token;
            nextToken();
        } else {
            reportError(QStringLiteral("invalid stop state"));
        }
    } else {
        reportError(QStringLiteral("expected JTAG state machine state"));
        if (token != STAPLSemicolon)
            nextToken();
    }
    expect(STAPLSemicolon);
    return new STAPLTree(kind, new STAPLTree(state));
}

STAPLTree* STAPLCompiler::parseScan(int kind)
{
    STAPLTree* length = parseExpression(11);
    expect(STAPLComma);
    STAPLTree* data = parseExpression(11);
    STAPLTree* capture = nullptr;
    STAPLTree* compare = nullptr;
    if (token == STAPLComma) {
        nextToken();
        if (token == STAPLCompare) {
            nextToken();
            compare = parseCompare();
        } else if (token == STAPLCapture) {
            nextToken();
            capture = new STAPLTree(STAPLCapture, parseVariable());
            if (token == STAPLComma) {
                nextToken();
                expect(STAPLCompare);
                compare = parseCompare();
            }
        } else {
            reportError(QStringLiteral("expected 'CAPTURE' or 'COMPARE'"));
        }
    }
    expect(STAPLSemicolon);
    return new STAPLTree(kind, length, data, capture, compare);
}

STAPLTree* STAPLCompiler::parseCompare()
{
    STAPLTree* data = parseExpression(11);
    expect(STAPLComma);
    STAPLTree* mask = parseExpression(11);
    expect(STAPLComma);
    STAPLTree* result = parseVariable();
    return new STAPLTree(STAPLCompare, data, mask, result);
}

STAPLTree* STAPLCompiler::parseVariable()
{
    STAPLTree* node = parseExpression(11);
    if (node && node->tag != STAPLIdentifier && node->tag != 16)
        reportError(QStringLiteral("variable expected"));
    return node;
}

STAPLTree* STAPLCompiler::parsePrePost(int kind)
{
    STAPLTree* length = parseExpression(11);
    STAPLTree* data = nullptr;
    if (token == STAPLComma) {
        nextToken();
        data = parseExpression(11);
    }
    expect(STAPLSemicolon);
    return new STAPLTree(kind, length, data);
}

void STAPLCompiler::parseWait()
{
    if (isState(token)) {
        if (isStableState(token))
            nextToken();
        else
            reportError(QStringLiteral("invalid wait-state for WAIT"));
        if (token != STAPLSemicolon)
            expect(STAPLComma);
    }
    parseExpression(11);
    if (token == STAPLCycles) {
        nextToken();
        if (token == STAPLSemicolon) {
            expect(STAPLSemicolon);
            return;
        }
        expect(STAPLComma);
        if (!isState(token)) {
            parseExpression(11);
            expect(STAPLUsec);
        }
    } else {
        expect(STAPLUsec);
    }
    if (isState(token)) {
        if (isStableState(token))
            nextToken();
        else
            reportError(QStringLiteral("invalid end-state for WAIT"));
    }
    expect(STAPLSemicolon);
}

// Top-level items

STAPLTree* STAPLCompiler::parseAction()
{
    QString name;
    if (!expectName(STAPLIdentifier, name))
        return nullptr;
    if (token == STAPLString)
        nextToken();
    expect(STAPLAssign);
    STAPLTree* action = new STAPLTree(STAPLAction, name);
    for (;;) {
        QString procedure;
        expectName(STAPLIdentifier, procedure);
        int tag = STAPLPlainReferenceTag;
        if (token == STAPLOptional || token == STAPLRecommended) {
            nextToken();
            tag = STAPLOptional;
        }
        action->appendChild(new STAPLTree(tag, procedure));
        if (token == STAPLSemicolon) {
            nextToken();
            break;
        }
        if (!expect(STAPLComma)) {
            reportError(QStringLiteral("identifier or ';' expected"));
            break;
        }
    }
    return action;
}

STAPLDataBlock* STAPLCompiler::parseDataBlock()
{
    QString name;
    if (expectName(STAPLIdentifier, name) && m_log)
        m_log->addMessage(QStringLiteral("Parsing data block ") + g_punctuationProvider.singleQuoted(name));
    STAPLDataBlock* block = new STAPLDataBlock(name);
    expect(STAPLSemicolon);
    while (token == STAPLInteger || token == STAPLBoolean) {
        const int kind = token;
        nextToken();
        const STAPLTree* declaration = parseDeclaration(kind);
        for (STAPLTree* statement : declaration->children)
            block->appendChild(statement);
    }
    expect(STAPLEnddata);
    expect(STAPLSemicolon);
    return block;
}

STAPLProcedure* STAPLCompiler::parseProcedure()
{
    QString name;
    if (expectName(STAPLIdentifier, name) && m_log)
        m_log->addMessage(QStringLiteral("Parsing procedure ") + g_punctuationProvider.singleQuoted(name));
    STAPLTree* uses = nullptr;
    if (token == STAPLUses) {
        nextToken();
        for (;;) {
            QString used;
            expectName(STAPLIdentifier, used);
            uses = new STAPLTree(STAPLUses, used, uses);
            if (uses->depth() > maxTreeDepth)
                abortReading(QStringLiteral("USES list too long"));
            if (token != STAPLComma)
                break;
            nextToken();
        }
    }
    expect(STAPLSemicolon);
    STAPLTree* body = parseStatementList();
    expect(STAPLEndproc);
    expect(STAPLSemicolon);
    return new STAPLProcedure(name, uses, body);
}

void STAPLCompiler::appendToRoot(STAPLTree* node)
{
    if (!root)
        root = new STAPLTree(STAPLBegin);
    root->appendChild(node);
}

// Semantic checks

void STAPLCompiler::defineSymbol(STAPLScope& scope, STAPLTree* node)
{
    if (!node)
        return;
    QMap<QString, STAPLTree*>* map;
    const char* message;
    switch (node->tag) {
    case STAPLBoolean:
    case STAPLInteger:
        map = &scope.variables;
        message = "variable '%1' already defined";
        break;
    case STAPLLabelTag:
        map = &scope.labels;
        message = "label '%1' already defined";
        break;
    case STAPLData:
        map = &scope.dataBlocks;
        message = "data block '%1' already defined";
        break;
    case STAPLProcedureKeyword:
        map = &scope.procedures;
        message = "procedure '%1' already defined";
        break;
    default:
        return;
    }
    if (map->contains(node->name))
        reportError(QString::fromLatin1(message).arg(node->name));
    else
        map->insert(node->name, node);
}

void STAPLCompiler::collectDeclarations(STAPLTree* tree, STAPLScope& scope)
{
    if (!tree)
        return;
    if (tree->tag == STAPLLabelTag || tree->tag == STAPLBoolean || tree->tag == STAPLInteger) {
        defineSymbol(scope, tree);
        return;
    }
    for (STAPLTree* child : tree->children)
        collectDeclarations(child, scope);
}

void STAPLCompiler::resolveUses(STAPLTree* head, STAPLScope& scope)
{
    for (STAPLTree* entry = head; entry; entry = entry->child(0)) {
        if (STAPLDataBlock* block = findDataBlock(entry->name)) {
            defineSymbol(scope, block);
            for (STAPLTree* child : block->children)
                defineSymbol(scope, child);
        } else if (STAPLTree* procedure = findProcedure(entry->name)) {
            defineSymbol(scope, procedure);
        } else {
            reportError(QStringLiteral("using undeclared procedure or data block '%1'").arg(entry->name));
        }
    }
}

STAPLDataBlock* STAPLCompiler::findDataBlock(const QString& blockName) const
{
    if (root)
        for (STAPLTree* node : root->children)
            if (node && node->tag == STAPLData && node->name == blockName)
                return static_cast<STAPLDataBlock*>(node);
    return nullptr;
}

STAPLTree* STAPLCompiler::findProcedure(const QString& procedureName) const
{
    if (root)
        for (STAPLTree* node : root->children)
            if (node && node->tag == STAPLProcedureKeyword && node->name == procedureName)
                return node;
    return nullptr;
}

void STAPLCompiler::resolveNames(STAPLTree* tree, STAPLScope& scope)
{
    if (!tree)
        return;
    switch (tree->tag) {
    case STAPLIdentifier:
        if (!scope.variables.contains(tree->name)) {
            reportError(QStringLiteral("undeclared variable '%1', assuming 'BOOLEAN %2;'").arg(tree->name, tree->name));
            scope.variables.insert(tree->name, new STAPLTree(STAPLBoolean, tree->name, nullptr));
        }
        return;
    case STAPLCall:
        if (!scope.procedures.contains(tree->name)) {
            reportError(
                QStringLiteral("undeclared procedure '%1', assuming 'PROCEDURE %2;'").arg(tree->name, tree->name));
            scope.procedures.insert(tree->name, new STAPLTree(STAPLProcedureKeyword, tree->name));
        }
        return;
    case STAPLGoto:
        if (!scope.labels.contains(tree->name)) {
            reportError(QStringLiteral("undeclared label '%1', assuming '%2:'").arg(tree->name, tree->name));
            scope.labels.insert(tree->name, new STAPLTree(STAPLLabelTag, tree->name));
        }
        return;
    default:
        for (STAPLTree* child : tree->children)
            resolveNames(child, scope);
    }
}

void checkStaplProgram(STAPLCompiler& compiler, STAPLScope& programScope, STAPLLog& log)
{
    if (!compiler.root)
        return;
    for (STAPLTree* node : compiler.root->children) {
        if (STAPLProcedure* procedure = dynamic_cast<STAPLProcedure*>(node)) {
            compiler.defineSymbol(programScope, procedure);
            log.addMessage(QStringLiteral("Checking procedure %1").arg(procedure->name));
            compiler.resolveUses(procedure->child(0), procedure->scope);
            compiler.collectDeclarations(procedure->child(1), procedure->scope);
            compiler.resolveNames(procedure->child(1), procedure->scope);
        } else if (STAPLDataBlock* block = dynamic_cast<STAPLDataBlock*>(node)) {
            compiler.collectDeclarations(block, block->scope);
        }
    }
}
