#pragma once

// STAPLCompiler: the lexer, parser and semantic checks of one STAPL (JAM)
// compilation; errors go to the STAPL log as "file(line): error: message".

#include "STAPLTree.h"

#include <QMap>
#include <QString>

class STAPLLog;

// Token kinds; the tree tags share these numbers.
enum STAPLToken {
    STAPLEnd = 0,
    STAPLIdentifier = 2,
    STAPLNumber = 3,
    STAPLBitVector = 4,
    STAPLString = 6,
    STAPLSemicolon = 7,
    STAPLAssign = 8,
    STAPLEqual = 9,
    STAPLNotEqual = 10,
    STAPLLessEqual = 11,
    STAPLGreaterEqual = 12,
    STAPLLess = 13,
    STAPLGreater = 14,
    STAPLComma = 15,
    STAPLOpenBracket = 16,
    STAPLCloseBracket = 17,
    STAPLOpenParen = 18,
    STAPLCloseParen = 19,
    STAPLTimes = 20,
    STAPLDivide = 21,
    STAPLPlus = 22,
    STAPLMinus = 23,
    STAPLModulo = 24,
    STAPLBitAnd = 25,
    STAPLAnd = 26,
    STAPLBitOr = 27,
    STAPLOr = 28,
    STAPLNot = 29,
    STAPLComplement = 30,
    STAPLXor = 31,
    STAPLShiftLeft = 32,
    STAPLShiftRight = 33,
    STAPLRange = 34,
    STAPLColon = 35,
    STAPLAction = 36,
    STAPLBoolean,
    STAPLCall,
    STAPLCrc,
    STAPLData,
    STAPLDrscan,
    STAPLDrstop,
    STAPLEnddata,
    STAPLEndproc,
    STAPLExit,
    STAPLExport,
    STAPLFor,
    STAPLGoto,
    STAPLIf,
    STAPLInteger,
    STAPLIrscan,
    STAPLIrstop,
    STAPLNext,
    STAPLNote,
    STAPLPop,
    STAPLPostdr,
    STAPLPostir,
    STAPLPredr,
    STAPLPreir,
    STAPLPrint,
    STAPLProcedureKeyword,
    STAPLPush,
    STAPLState,
    STAPLTrst,
    STAPLWait,
    STAPLBool,
    STAPLCapture,
    STAPLChr,
    STAPLCompare,
    STAPLCycles,
    STAPLInt,
    STAPLMax,
    STAPLOptional,
    STAPLRecommended,
    STAPLStep = 76,
    STAPLThen,
    STAPLTo,
    STAPLUses,
    STAPLUsec,
    STAPLVector,
    STAPLVmap,
    STAPLFrequency,
    STAPLBegin = 84,
    STAPLEndKeyword,
    STAPLElse,
    STAPLWhile,
    STAPLWend,
    STAPLRepeat,
    STAPLUntil,
    STAPLReset = 91,
    STAPLIdle,
    STAPLDrselect,
    STAPLDrcapture,
    STAPLDrshift,
    STAPLDrexit1,
    STAPLDrpause,
    STAPLDrexit2,
    STAPLDrupdate,
    STAPLIrselect,
    STAPLIrcapture,
    STAPLIrshift,
    STAPLIrexit1,
    STAPLIrpause,
    STAPLIrexit2,
    STAPLIrupdate = 106,
};

class STAPLCompiler {
public:
    // Deepest nesting of statements and parenthesised expressions, and the
    // deepest tree, that a program may have.
    static const int maxNesting = 100;
    static const int maxTreeDepth = 1000;
    // Errors after which "too many errors" ends reading and reporting.
    static const int errorLimit = 100;

    explicit STAPLCompiler(STAPLLog* log = nullptr);

    void setLog(STAPLLog* log) { m_log = log; }
    // Sets the text and file name and reads the first character and token.
    void start(const QString& scriptText, const QString& scriptFileName);

    int nextChar();
    int nextToken();
    QString tokenName(int kind) const;
    void reportError(const QString& message);
    // The value of the last bit-vector token.
    static const STAPLValue& bitVector();

    bool expect(int kind);
    bool expectName(int kind, QString& out);
    bool acceptName(int kind, QString& out);

    STAPLTree* parseExpression(int level);
    STAPLTree* parseIndex(STAPLTree* variable);
    STAPLTree* parseStatement();
    STAPLTree* parseStatementList();
    STAPLTree* parseDeclaration(int kind);
    STAPLTree* parseFor();
    STAPLTree* parseWhile();
    STAPLTree* parseRepeat();
    STAPLTree* parseIf();
    STAPLTree* parseGoto();
    STAPLTree* parseCall();
    STAPLTree* parsePrint();
    STAPLTree* parseState();
    STAPLTree* parseStopState(int kind);
    STAPLTree* parseScan(int kind);
    STAPLTree* parsePrePost(int kind);
    void parseWait();
    STAPLTree* parseCompare();
    STAPLTree* parseVariable();

    STAPLTree* parseAction();
    STAPLDataBlock* parseDataBlock();
    STAPLProcedure* parseProcedure();

    void defineSymbol(STAPLScope& scope, STAPLTree* node);
    void collectDeclarations(STAPLTree* tree, STAPLScope& scope);
    void resolveUses(STAPLTree* head, STAPLScope& scope);
    STAPLDataBlock* findDataBlock(const QString& blockName) const;
    STAPLTree* findProcedure(const QString& procedureName) const;
    void resolveNames(STAPLTree* tree, STAPLScope& scope);

    // Appends a top-level node to the program root, made at the first.
    void appendToRoot(STAPLTree* node);
    // True once the text nests beyond the limits or the errors reach their
    // limit; reading and reporting have then stopped.
    bool aborted() const { return m_aborted; }

    int position = 0;
    int32_t number = 0;
    int line = 1;
    QString text;
    QString tokenText;
    QString fileName;
    int ch = 0;
    int token = STAPLEnd;
    STAPLTree* root = nullptr;
    QMap<QString, int> keywords;

private:
    void buildKeywordTable();
    void readNumber();
    void readBinaryVector();
    void readHexVector();
    void skipVectorSpace();
    bool isState(int kind) const { return kind >= STAPLReset && kind <= STAPLIrupdate; }
    bool isStableState(int kind) const;
    STAPLTree* binary(int tag, STAPLTree* left, STAPLTree* right);
    // Stops reading when the limits are passed; false then.
    bool enterNesting();
    void leaveNesting() { --m_nesting; }
    void abortReading(const QString& message);
    void stopReading();

    STAPLLog* m_log;
    int m_nesting = 0;
    bool m_aborted = false;
};

// The program-level check: each procedure's scope, its USES list, its
// declarations and the names it uses; each data block's declarations.
void checkStaplProgram(STAPLCompiler& compiler, STAPLScope& programScope, STAPLLog& log);
