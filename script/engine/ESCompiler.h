#pragma once
// The script compiler: lexer, recursive-descent parser and code generator in
// one object, made for one compile and discarded after it.
//
// ESContext::evaluate compiles a program with
//     ESCompiler compiler(context);
//     compiler.parseScript(text);
//     ESCompiledCode* program = compiler.compileProgram(); // the caller owns it
// Errors are SyntaxErrors through ESContext::throwError (an ESException);
// the patch limit is an ESFatalError. Nothing of a failed compile outlives the
// compiler but the function records already in the context's list.
#include "ESCompiledCode.h"
#include "ESNode.h"
#include "ESToken.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

class ESContext;
class ESObject;
struct ESAtom;

class ESCompiler {
public:
    // Recursion of the parser in nested constructs (an expression level takes
    // about three times the stack of a statement level, and counts twice), and
    // of the generator (whose frames are smaller). At these limits a compile
    // needs under 1 MiB of stack with the sanitizers, half of the 2 MiB thread
    // stacks scripts run on, and far less without them.
    static constexpr int MaxNesting = 1000;
    static constexpr int ExpressionWeight = 2;
    static constexpr int MaxGeneratorNesting = 2 * MaxNesting;

    explicit ESCompiler(ESContext* context);
    ESCompiler(const ESCompiler&) = delete;
    ESCompiler& operator=(const ESCompiler&) = delete;
    ~ESCompiler();

    void parseScript(const QString& text);
    // Parses and generates the text given to parseScript; the caller owns the
    // record.
    ESCompiledCode* compileProgram();
    // The function object of a Function constructor call.
    ESObject* compileFunction(const QString& parameters, const QString& body);

    int nextToken();
    // The text messages use for a token or node kind.
    static QString tokenName(int code);

    // Token value of the last identifier or string token.
    ESAtom* tokenAtom() const { return tokenAtomValue; }
    // Number-pool index of the last number token.
    int tokenValue() const { return tokenNumberIndex; }
    // The record whose number pool receives number literals.
    void setCurrentCompiledCode(ESCompiledCode* code) { currentCode = code; }

    // Walks a patch chain, writing the target into every operand on it.
    void patchChain(uint32_t head, uint32_t target);

private:
    // Counts one level of recursion; past the limit, "nesting too deep".
    struct Nesting {
        Nesting(ESCompiler* owner, int limit, int levelWeight = 1);
        ~Nesting() { compiler->nesting -= weight; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        ESCompiler* compiler;
        int weight;
    };
    enum NameKind { GlobalName = 0, ParameterName = 1, LocalName = 2, ByName = 3 };
    struct Resolved {
        NameKind kind;
        int index;
    };

    [[noreturn]] void syntaxError(const QString& message);
    [[noreturn]] static void patchLimit();

    // Lexer.
    int scanNumericLiteral(ushort first);
    double radixValue(const QString& digits, int radix);
    int addNumberConstant(double value);
    int scanString(ushort quote);
    ushort readEscape();
    int scanIdentifier();
    int peekToken();
    void pushBack(int token) { pushedBack = token; }

    // Parser.
    ESNode* newNode(int kind, ESNode* first = nullptr, ESNode* second = nullptr, ESNode* third = nullptr);
    void expect(int wanted);
    void statementEnd();
    ESNode* parseStatementList(int terminator);
    // A clause list of a switch also ends at case, default and }.
    ESNode* parseStatementList(int terminator, bool clause);
    ESNode* parseStatement();
    ESNode* parseBlock();
    ESNode* parseVarList();
    ESNode* parseFunction(bool expression);
    ESNode* parseExpression();
    ESNode* parseAssignment();
    ESNode* parseConditional();
    ESNode* parseLogicalOr();
    ESNode* parseLogicalAnd();
    ESNode* parseBinary(int level);
    ESNode* parseUnary();
    ESNode* parseMemberOrCall();
    ESNode* parseNewOrPrimary();
    // Index and member accesses after node, and argument lists when calls.
    ESNode* parseMemberSuffixes(ESNode* node, bool calls);
    ESNode* parsePrimary();
    ESNode* parseArguments();
    ESNode* parseArrayLiteral();
    ESNode* parseObjectLiteral();
    bool labelFollows() const;

    // Code generator.
    void emitByte(uint8_t byte, int line);
    void emitOp(uint8_t op, int line);
    void emitOp(uint8_t op, uint32_t operand, int line);
    void emitOp(uint8_t op, uint32_t operand, uint32_t count, int line);
    void emitJump(uint8_t op, uint32_t target, int line);
    // A forward jump joined to a chain; the head moves to its operand.
    void emitChained(uint8_t op, uint32_t& chain, int line);
    uint32_t here() const;
    uint32_t atomOperand(ESAtom* atom);
    uint32_t checkedOperand(int64_t value, const char* what);
    void emitNumber(int poolIndex, int line);

    Resolved resolveName(ESAtom* atom);
    Resolved resolveSlot(ESAtom* atom);
    int globalSlot(ESAtom* atom, bool create, uint32_t flags);
    void declareVariable(ESAtom* atom, uint32_t flags, bool replace);
    ESAtom* newTempName();
    ESAtom* tempName(int depth);
    void genLoadResolved(const Resolved& r, ESAtom* atom, int line);
    void genStoreResolved(const Resolved& r, ESAtom* atom, int line);
    void genCallResolved(const Resolved& r, ESAtom* atom, uint32_t count, int line);
    void genLoad(ESAtom* atom, int line);
    void genStore(ESNode* target, int line);
    void genStoreName(ESAtom* atom, int line);
    void genCall(ESNode* node, bool keep);
    void genNew(ESNode* node, bool keep);
    uint32_t genArguments(ESNode* list);
    void genIncDec(ESNode* node, bool keep);
    void genCompoundAssignment(ESNode* node, bool keep);
    void genDelete(ESNode* node, bool keep);
    // A conditional jump joined to a chain, or with a known target when the
    // chain is null.
    void genLoopTest(ESNode* test, bool jumpIfTrue, uint32_t* chain, uint32_t target);
    void genExpression(ESNode* node, bool keep);
    [[noreturn]] void notAssignable();
    void genArrayLiteral(ESNode* node);
    void genObjectLiteral(ESNode* node);
    void genComma(ESNode* node, bool keep);
    void genConditional(ESNode* node, bool keep);
    void genBinaryChain(ESNode* node);
    void genStatement(ESNode* node, bool keep);
    void genSequence(ESNode* node);
    void genSwitch(ESNode* node);
    void genForIn(ESNode* node);
    void genBreakContinue(ESNode* node);
    void genFunctionBody(ESNode* function);
    bool hasNoSideEffects(ESNode* node) const;
    void resetChains(ESNode* node);
    void freeTree();

    ESNode* currentFunction = nullptr;
    QHash<QString, int> keywords;
    uint32_t characterClasses[256];
    ESCompiledCode* currentCode = nullptr;
    ESContext* context;
    std::vector<std::pair<ESNode*, ESCompiledCode*>> functionStack;
    std::vector<ESNode*> statementStack;
    int functionDepth = 0;
    int withDepth = 0;
    bool newlineFlag = false;
    int pushedBack = -1;
    int tokenNumberIndex = 0;
    ESAtom* tokenAtomValue = nullptr;
    int currentLine = 1;
    int lineStart = 0;
    int tokenStart = 0;
    QString source;
    int length = 0;
    int position = 0;
    int pass = 1;
    int rootLine = 1;

    // Functions parsed and not yet generated, inner ones first.
    std::vector<ESNode*> pendingFunctions;
    std::deque<ESNode> nodes;
    static constexpr size_t NodeBlock = 256;
    static constexpr size_t FreeNodes = 16 * NodeBlock;
    size_t chargedMemory = 0;
    int nesting = 0;
    // What the compiler looks up in each record: the first slot of each name,
    // the atom table and number pool entries, and the hidden temporaries by
    // nesting of use.
    struct RecordIndex {
        std::unordered_map<const ESAtom*, int> variables;
        std::unordered_map<const ESAtom*, uint32_t> atoms;
        std::unordered_map<uint64_t, int> numbers;
        std::vector<ESAtom*> temps;
    };
    RecordIndex& indexOf(const ESCompiledCode* code)
    {
        if (code != indexedRecord) {
            recordIndex = &records[code];
            indexedRecord = code;
        }
        return *recordIndex;
    }
    std::unordered_map<const ESCompiledCode*, RecordIndex> records;
    const ESCompiledCode* indexedRecord = nullptr;
    RecordIndex* recordIndex = nullptr;
    int tempDepth = 0;
    std::unordered_map<const ESAtom*, int> globalSlots;
    bool globalSlotsLoaded = false;
    // Reused by hasNoSideEffects, which runs for every discarded expression.
    mutable std::vector<ESNode*> pendingNodes;
    ESCompiledCode* program = nullptr;
};
