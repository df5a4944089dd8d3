// The parser part of ESCompiler: tokens to the syntax tree, recording each
// function's variable declarations as it goes.
#include "ESCompiler.h"

#include "ESAtom.h"
#include "ESContext.h"

// Adds one level to a sum shared by statements, functions and expressions, which bounds the
// parser's recursion. Reaching the limit exactly is still allowed.
ESCompiler::Nesting::Nesting(ESCompiler* owner, int limit, int levelWeight) : compiler(owner), weight(levelWeight)
{
    compiler->nesting += weight;
    if (compiler->nesting > limit) {
        // A constructor that throws never has its destructor run, so the weight is taken back
        // before the error is raised.
        compiler->nesting -= weight;
        compiler->syntaxError(QStringLiteral("nesting too deep"));
    }
}

namespace {

// Levels of parseBinary, lowest first; -1 for a token that is no binary
// operator of this dialect.
int binaryLevel(int token)
{
    // A higher level binds tighter, and -1 lies below every level parseBinary is called with, so
    // it ends the operator loop. The token for "in" has no level here, which lets parseStatement
    // read the part before it in a for-in head with parseExpression.
    switch (token) {
    case '|':
        return 0;
    case '^':
        return 1;
    case '&':
        return 2;
    case TokEq:
    case TokNe:
        return 3;
    case '<':
    case '>':
    case TokLe:
    case TokGe:
        return 4;
    case TokShl:
    case TokShr:
    case TokUshr:
        return 5;
    case '+':
    case '-':
        return 6;
    case '*':
    case '/':
    case '%':
        return 7;
    default:
        return -1;
    }
}

} // namespace

ESNode* ESCompiler::newNode(int kind, ESNode* first, ESNode* second, ESNode* third)
{
    // Past a small allowance, so that a context at its limit still compiles a
    // line, the tree counts against the context's memory while the compile
    // lasts.
    if (nodes.size() >= FreeNodes && nodes.size() % NodeBlock == 0) {
        // chargedMemory is raised only after chargeMemory returns, so it counts only charges that
        // went through.
        context->chargeMemory(NodeBlock * sizeof(ESNode));
        chargedMemory += NodeBlock * sizeof(ESNode);
    }
    // Callers keep the returned pointers while more nodes are added, so nodes has to be a
    // container that does not move its elements as it grows.
    nodes.emplace_back();
    ESNode* node = &nodes.back();
    node->kind = kind;
    node->first = first;
    node->second = second;
    node->third = third;
    // Taken when the node is made. A loop's node is made after its test, and a while loop's even
    // after its body, so this need not be the line the statement starts on.
    node->line = currentLine;
    return node;
}

void ESCompiler::expect(int wanted)
{
    int found = nextToken();
    // syntaxError must not return: callers carry on as if the token had matched, and parsePrimary
    // and parseObjectLiteral have nothing to continue with after it.
    if (found != wanted)
        syntaxError(QStringLiteral("expected %1 found %2").arg(tokenName(wanted), tokenName(found)));
}

void ESCompiler::statementEnd()
{
    int token = nextToken();
    if (token == ';')
        return;
    // A missing semicolon is accepted before a closing brace, at the end of the source or at a
    // line break. The token belongs to whatever follows, so it is put back.
    if (token == '}' || token == TokEnd || newlineFlag) {
        pushBack(token);
        return;
    }
    syntaxError(QStringLiteral("expected ; found %1").arg(tokenName(token)));
}

ESNode* ESCompiler::parseStatementList(int terminator)
{
    return parseStatementList(terminator, false);
}

// Stops in front of the terminator without reading it, and also at the end of the source, so the
// caller has to check what comes next. With clause set, a following case or default ends the list
// too.
ESNode* ESCompiler::parseStatementList(int terminator, bool clause)
{
    ESNode* declarations = nullptr;
    ESNode* statements = nullptr;
    for (;;) {
        int token = peekToken();
        if (token == terminator || token == TokEnd)
            break;
        if (clause && (token == TokCase || token == TokDefault || token == '}'))
            break;
        if (token == TokFunction) {
            nextToken();
            // Function declarations are gathered apart from the statements and placed before them
            // in the result, so a function can be called above its declaration. This works per
            // list: one declared in a nested block moves to the start of that block only.
            declarations = newNode(NodeSequence, declarations, parseFunction(false));
        } else if (ESNode* statement = parseStatement()) {
            statements = newNode(NodeSequence, statements, statement);
        }
    }
    return newNode(NodeSequence, declarations, statements);
}

ESNode* ESCompiler::parseBlock()
{
    expect('{');
    ESNode* list = parseStatementList('}');
    expect('}');
    return list;
}

// Looks at the raw source instead of reading a token, so nothing has to be put back when there is
// no label. It must be called right after the identifier is read, while position still stands
// behind it. A line break is not skipped, so the colon has to be on the same line.
bool ESCompiler::labelFollows() const
{
    const QChar* s = source.constData();
    for (int i = position; i < length; ++i) {
        ushort c = s[i].unicode();
        if (c == ' ' || c == 9 || c == 11 || c == 12)
            continue;
        return c == ':';
    }
    return false;
}

ESNode* ESCompiler::parseStatement()
{
    Nesting nested(this, MaxNesting);
    int token = nextToken();
    switch (token) {
    case '{':
        pushBack(token);
        return parseBlock();
    case TokIdentifier:
        if (labelFollows()) {
            // Saved before the next tokens are read, as each identifier overwrites tokenAtomValue.
            ESAtom* label = tokenAtomValue;
            nextToken();
            ESNode* node = newNode(NodeLabel, parseStatement());
            node->atom = label;
            return node;
        }
        break;
    case TokWhile:
    case TokWith: {
        // Both statements have the same form, and the token becomes the node's kind to tell them
        // apart. The body is null when it is a lone semicolon.
        expect('(');
        ESNode* test = parseExpression();
        expect(')');
        ESNode* body = parseStatement();
        return newNode(token, test, body);
    }
    case TokDo: {
        expect('{');
        ESNode* body = parseStatementList('}');
        expect('}');
        expect(TokWhile);
        expect('(');
        ESNode* test = parseExpression();
        expect(')');
        return newNode(TokDo, body, test);
    }
    case TokFor: {
        expect('(');
        ESNode* init = nullptr;
        int next = peekToken();
        if (next == TokVar) {
            nextToken();
            // A single declaration comes back bare and several come back under NodeComma, so the
            // kind alone shows that "for (var a, b in o)" names too many.
            init = parseVarList();
            if (peekToken() == TokIn && init->kind == NodeComma)
                syntaxError(QStringLiteral("too many variables in for-in expression"));
        } else if (next != ';' && next != ')') {
            init = parseExpression();
        }
        // Only now is it known which loop this is, since both forms may start with a declaration
        // or an expression. Both keep their body in fourth.
        if (peekToken() == TokIn) {
            nextToken();
            ESNode* object = parseExpression();
            expect(')');
            ESNode* node = newNode(NodeForIn, init, object);
            node->fourth = parseStatement();
            return node;
        }
        expect(';');
        // An omitted part stays null, so "for (;;)" yields a node with no init, test or update.
        ESNode* test = peekToken() == ';' ? nullptr : parseExpression();
        expect(';');
        ESNode* update = peekToken() == ')' ? nullptr : parseExpression();
        expect(')');
        ESNode* node = newNode(TokFor, init, test, update);
        node->fourth = parseStatement();
        return node;
    }
    case TokBreak:
    case TokContinue: {
        ESNode* node = newNode(token);
        int next = nextToken();
        if (next == TokIdentifier)
            node->atom = tokenAtomValue;
        else
            pushBack(next);
        statementEnd();
        return node;
    }
    case TokReturn: {
        if (functionDepth == 0)
            syntaxError(tokenName(TokReturn) + QStringLiteral(" not in a function"));
        int next = peekToken();
        ESNode* value = nullptr;
        // A line break after return ends the statement: in "return", newline, "x", nothing is
        // returned and x becomes a statement of its own.
        if (next != ';' && next != '}' && !newlineFlag)
            value = parseExpression();
        statementEnd();
        return newNode(TokReturn, value);
    }
    case TokVar: {
        ESNode* list = parseVarList();
        statementEnd();
        return list;
    }
    case TokIf: {
        expect('(');
        ESNode* test = parseExpression();
        expect(')');
        ESNode* then = parseStatement();
        ESNode* otherwise = nullptr;
        // The innermost open if looks for else first, so in "if (a) if (b) c; else d" the else
        // belongs to b.
        if (peekToken() == TokElse) {
            nextToken();
            otherwise = parseStatement();
        }
        return newNode(TokIf, test, then, otherwise);
    }
    case TokSwitch: {
        expect('(');
        ESNode* discriminant = parseExpression();
        expect(')');
        expect('{');
        ESNode* last = nullptr;
        ESNode* defaultClause = nullptr;
        for (;;) {
            int next = nextToken();
            if (next == '}')
                break;
            if (next == TokCase) {
                ESNode* value = parseExpression();
                expect(':');
                // Clauses are chained backwards: first is the clause before, second the value and
                // third the statements. For "case 1, default, case 2" the chain runs from 2
                // through default to 1.
                last = newNode(TokCase, last, value, parseStatementList('}', true));
            } else if (next == TokDefault) {
                if (defaultClause)
                    syntaxError(QStringLiteral("default case already defined"));
                expect(':');
                last = newNode(TokDefault, last, nullptr, parseStatementList('}', true));
                defaultClause = last;
            } else if (next == TokEnd) {
                syntaxError(QStringLiteral("expected } found %1").arg(tokenName(next)));
            } else {
                syntaxError(QStringLiteral("expected 'case' or 'default' but found '%1'").arg(tokenName(next)));
            }
        }
        // The default clause sits in the chain at its written place, which falling through depends
        // on, and second also points straight to it, or is null when there is none.
        return newNode(TokSwitch, discriminant, defaultClause, last);
    }
    case TokTry: {
        // The parts are parsed and their nodes dropped, so a mistake inside them is reported as
        // itself before the whole statement is refused.
        parseBlock();
        bool clause = false;
        if (peekToken() == TokCatch) {
            nextToken();
            expect('(');
            expect(TokIdentifier);
            expect(')');
            parseBlock();
            clause = true;
        }
        if (peekToken() == TokFinally) {
            nextToken();
            parseBlock();
            clause = true;
        }
        if (!clause)
            syntaxError(QStringLiteral("'catch' or 'finally' clause expected after 'try'"));
        // Without exception handling the statement cannot run as written.
        syntaxError(QStringLiteral("'try' statements are not supported"));
    }
    case TokThrow:
        parseExpression();
        statementEnd();
        syntaxError(QStringLiteral("'throw' statements are not supported"));
    case ';':
        // An empty statement has no node, so users of a body or branch must accept null.
        return nullptr;
    default:
        break;
    }
    pushBack(token);
    ESNode* expression = parseExpression();
    statementEnd();
    return expression;
}

// Links several declarations to the right, with the last one bare: "a, b = 1, c" becomes Comma(a,
// Comma(Assign(b, 1), c)). A name without a value still yields an identifier node.
ESNode* ESCompiler::parseVarList()
{
    ESNode* head = nullptr;
    ESNode* tail = nullptr;
    for (;;) {
        int token = nextToken();
        if (token != TokIdentifier)
            syntaxError(QStringLiteral("expected %1 found %2").arg(tokenName(TokIdentifier), tokenName(token)));
        ESAtom* name = tokenAtomValue;
        declareVariable(name, ESCompiledCode::VarSlot, false);
        ESNode* declaration = newNode(TokIdentifier);
        declaration->atom = name;
        if (peekToken() == '=') {
            nextToken();
            ESNode* value = parseAssignment();
            declaration = newNode(NodeAssign, declaration, value);
        }
        if (peekToken() != ',') {
            if (!tail)
                return declaration;
            tail->second = declaration;
            return head;
        }
        nextToken();
        ESNode* link = newNode(NodeComma, declaration);
        if (tail)
            tail->second = link;
        else
            head = link;
        tail = link;
    }
}

ESNode* ESCompiler::parseFunction(bool expression)
{
    Nesting nested(this, MaxNesting);
    functionStack.emplace_back(currentFunction, currentCode);
    ESAtom* name = nullptr;
    int token = nextToken();
    if (token == TokIdentifier) {
        name = tokenAtomValue;
        // currentCode is still the enclosing function's here, and again at the second declaration
        // of the name after the body. The parameters are declared in between, once the new record
        // is current.
        declareVariable(name, ESCompiledCode::FunctionNameSlot, true);
    } else if (!expression) {
        syntaxError(QStringLiteral("expected %1 found %2").arg(tokenName(TokIdentifier), tokenName(token)));
    } else {
        pushBack(token);
    }
    expect('(');
    ESCompiledCode* code = new ESCompiledCode;
    // The context's list owns the record from here on, so a syntax error in the parameters or body
    // does not leak it.
    int index = context->addCompiledCode(code);
    ESNode* function = newNode(TokFunction);
    function->atom = name;
    function->code = code;
    function->functionIndex = index;
    function->enclosingFunction = currentFunction;
    // Switched before the first parameter is read, because number tokens are looked up by index in
    // currentCode's numberPool. For the same reason the old values return right after the closing
    // brace, before any later token is read.
    currentCode = code;
    currentFunction = function;

    // Reading one token ahead of the loop admits an empty list, while "(a,)" fails because the
    // loop demands an identifier after each comma.
    token = nextToken();
    if (token != ')') {
        for (;;) {
            if (token != TokIdentifier)
                syntaxError(QStringLiteral("expected %1 found %2").arg(tokenName(TokIdentifier), tokenName(token)));
            declareVariable(tokenAtomValue, ESCompiledCode::ParameterSlot, true);
            token = nextToken();
            if (token == ')')
                break;
            if (token != ',')
                syntaxError(QStringLiteral("expected ) found %1").arg(tokenName(token)));
            token = nextToken();
        }
    }
    ++functionDepth;
    expect('{');
    function->first = parseStatementList('}');
    expect('}');
    --functionDepth;

    currentFunction = functionStack.back().first;
    currentCode = functionStack.back().second;
    functionStack.pop_back();
    if (name)
        declareVariable(name, ESCompiledCode::FunctionNameSlot, false);
    // Added once the body is parsed, so inner functions stand in the list before the function that
    // encloses them.
    pendingFunctions.push_back(function);
    if (!name)
        return function;
    // A named function yields an assignment to its name, in an expression as well as in a
    // declaration. In "g = function f() {}" both f and g receive the function.
    ESNode* target = newNode(TokIdentifier);
    target->atom = name;
    return newNode(NodeAssign, target, function);
}

// Links to the left, unlike the lists of declarations and arguments: "a, b, c" becomes
// Comma(Comma(a, b), c).
ESNode* ESCompiler::parseExpression()
{
    ESNode* left = parseAssignment();
    while (peekToken() == ',') {
        nextToken();
        ESNode* right = parseAssignment();
        left = newNode(NodeComma, left, right);
    }
    return left;
}

ESNode* ESCompiler::parseAssignment()
{
    Nesting nested(this, MaxNesting, ExpressionWeight);
    ESNode* target = parseConditional();
    int token = peekToken();
    // The range test needs the compound assignment tokens to be numbered without a gap or a
    // foreign token between them. The recursion groups to the right, so "a = b = c" assigns b
    // first.
    if (token == '=' || (token >= TokAndAssign && token <= TokModAssign)) {
        nextToken();
        ESNode* value = parseAssignment();
        return newNode(token, target, value);
    }
    return target;
}

ESNode* ESCompiler::parseConditional()
{
    ESNode* test = parseLogicalOr();
    if (peekToken() != '?')
        return test;
    nextToken();
    // Both branches take an assignment, so "a ? b : c ? d : e" groups as a ? b : (c ? d : e),
    // while a comma ends the whole conditional.
    ESNode* then = parseAssignment();
    expect(':');
    ESNode* otherwise = parseAssignment();
    return newNode(NodeConditional, test, then, otherwise);
}

ESNode* ESCompiler::parseLogicalOr()
{
    ESNode* left = parseLogicalAnd();
    while (peekToken() == TokOrOr) {
        nextToken();
        ESNode* right = parseLogicalAnd();
        left = newNode(TokOrOr, left, right);
    }
    return left;
}

ESNode* ESCompiler::parseLogicalAnd()
{
    ESNode* left = parseBinary(0);
    while (peekToken() == TokAndAnd) {
        nextToken();
        ESNode* right = parseBinary(0);
        left = newNode(TokAndAnd, left, right);
    }
    return left;
}

ESNode* ESCompiler::parseBinary(int level)
{
    // Precedence climbing over the eight levels: one frame per operator of
    // higher precedence on the right, not one per level.
    ESNode* left = parseUnary();
    for (;;) {
        int token = peekToken();
        int tokenLevel = binaryLevel(token);
        if (tokenLevel < level)
            return left;
        nextToken();
        Nesting nested(this, MaxNesting, ExpressionWeight);
        // One level higher makes equal operators group to the left. In "a - b * c - d", minus is
        // level 6, so the right side is read at level 7: it takes b * c and stops at the second
        // minus. The loop then builds (a - b * c) - d. The nesting level ends with each round, so
        // a long flat chain does not add up.
        ESNode* right = parseBinary(tokenLevel + 1);
        left = newNode(token, left, right);
    }
}

ESNode* ESCompiler::parseUnary()
{
    int token = nextToken();
    switch (token) {
    case '!':
    case '~':
    case '+':
    case '-':
    case TokInc:
    case TokDec:
    case TokTypeof:
    case TokDelete:
    case TokVoid: {
        Nesting nested(this, MaxNesting, ExpressionWeight);
        ESNode* operand = parseUnary();
        // The plain '-' and '+' tokens already serve as the kinds of the binary operators, so the
        // unary forms need kinds of their own.
        int kind = token == '-' ? NodeNeg : token == '+' ? NodePos : token;
        return newNode(kind, operand);
    }
    default:
        break;
    }
    pushBack(token);
    ESNode* operand = parseMemberOrCall();
    token = peekToken();
    // The operator has to be on the operand's line: "a", newline, "++b" leaves ++ to be read as
    // the prefix of b.
    if ((token == TokInc || token == TokDec) && !newlineFlag) {
        nextToken();
        return newNode(token == TokInc ? NodePostInc : NodePostDec, operand);
    }
    return operand;
}

ESNode* ESCompiler::parseMemberOrCall()
{
    return parseMemberSuffixes(parseNewOrPrimary(), true);
}

// A `new` takes the member expression after it and, when one follows, its
// argument list; member accesses and calls after that apply to the new
// object (new F().m() calls m of the object, new a.b.C() constructs a.b.C).
ESNode* ESCompiler::parseNewOrPrimary()
{
    int token = nextToken();
    if (token != TokNew) {
        pushBack(token);
        return parsePrimary();
    }
    Nesting nested(this, MaxNesting, ExpressionWeight);
    // Calls are off so that the first argument list goes to this new and not to its target. In
    // "new new F()()" the inner new takes the first list and the outer one the second. Without a
    // list the node holds the target itself, otherwise a NodeCall.
    ESNode* target = parseMemberSuffixes(parseNewOrPrimary(), false);
    if (peekToken() != '(')
        return newNode(TokNew, target);
    nextToken();
    return newNode(TokNew, newNode(NodeCall, target, parseArguments()));
}

ESNode* ESCompiler::parseMemberSuffixes(ESNode* node, bool calls)
{
    for (;;) {
        int token = peekToken();
        if (token == '[') {
            nextToken();
            ESNode* key = parseExpression();
            expect(']');
            // A constant key is turned into a named access, so a["b"] gives the same tree as a.b.
            // A number key goes through its text, making a[1.0] the property "1"; key->number is
            // an index into the pool, not the value.
            if (key->kind == TokString || key->kind == TokNumber) {
                ESNode* name = newNode(TokIdentifier);
                name->atom = key->kind == TokString
                                 ? key->atom
                                 : internAtom(ESContext::numberToString(currentCode->numberPool[size_t(key->number)]));
                node = newNode(NodeMember, node, name);
            } else {
                node = newNode(NodeIndex, node, key);
            }
        } else if (token == '.') {
            nextToken();
            int next = nextToken();
            if (next != TokIdentifier)
                syntaxError(QStringLiteral("expected %1 found %2").arg(tokenName(TokIdentifier), tokenName(next)));
            ESNode* name = newNode(TokIdentifier);
            name->atom = tokenAtomValue;
            node = newNode(NodeMember, node, name);
        } else if (token == '(' && calls) {
            nextToken();
            node = newNode(NodeCall, node, parseArguments());
        } else {
            return node;
        }
    }
}

// Expects the opening parenthesis to be read already. Every argument gets its own NodeComma, even
// the last, whose second stays null: f(a, b) gives Comma(a, Comma(b, null)). This keeps f((a, b))
// apart, whose single link holds a comma expression. No arguments give null.
ESNode* ESCompiler::parseArguments()
{
    if (peekToken() == ')') {
        nextToken();
        return nullptr;
    }
    ESNode* head = nullptr;
    ESNode* tail = nullptr;
    for (;;) {
        ESNode* link = newNode(NodeComma, parseAssignment());
        if (tail)
            tail->second = link;
        else
            head = link;
        tail = link;
        int token = nextToken();
        if (token == ')')
            return head;
        if (token != ',')
            syntaxError(QStringLiteral("expected ) found %1").arg(tokenName(token)));
    }
}

ESNode* ESCompiler::parsePrimary()
{
    int token = nextToken();
    switch (token) {
    case '(': {
        // Parentheses leave no node of their own. Their depth is still limited, because
        // parseExpression goes through parseAssignment, which counts a level.
        ESNode* inner = parseExpression();
        expect(')');
        return inner;
    }
    case '[':
        return parseArrayLiteral();
    case '{':
        return parseObjectLiteral();
    case TokNumber: {
        ESNode* node = newNode(TokNumber);
        node->number = tokenNumberIndex;
        return node;
    }
    case TokIdentifier:
    case TokString: {
        ESNode* node = newNode(token);
        node->atom = tokenAtomValue;
        return node;
    }
    case TokThis:
    case TokTrue:
    case TokFalse:
    case TokNull:
        return newNode(token);
    case TokFunction:
        return parseFunction(true);
    default:
        syntaxError(QStringLiteral("expected an expression, found %1").arg(tokenName(token)));
    }
}

ESNode* ESCompiler::parseArrayLiteral()
{
    ESNode* list = nullptr;
    bool hadElement = false;
    for (;;) {
        int token = nextToken();
        if (token == ']')
            break;
        if (token == ',') {
            // A comma with no element before it stands for an undefined one. In "[1,,2]" the first
            // comma closes 1, the second adds undefined, and the array gets three elements. A
            // comma right before the bracket adds one as well.
            if (!hadElement)
                list = newNode(NodeComma, list, newNode(NodeUndefined));
            if (peekToken() == ']')
                list = newNode(NodeComma, list, newNode(NodeUndefined));
            hadElement = false;
            continue;
        }
        if (hadElement)
            syntaxError(QStringLiteral("']' or ',' expected, found %1").arg(tokenName(token)));
        pushBack(token);
        // Links backwards: first is the list so far and second the element, so the outermost link
        // holds the last element.
        list = newNode(NodeComma, list, parseAssignment());
        hadElement = true;
    }
    return newNode(NodeArray, list);
}

ESNode* ESCompiler::parseObjectLiteral()
{
    ESNode* list = nullptr;
    for (;;) {
        int token = nextToken();
        // Reached for "{}" and also after a trailing comma, so "{a: 1,}" is accepted.
        if (token == '}')
            break;
        ESAtom* key;
        if (token == TokIdentifier || token == TokString)
            key = tokenAtomValue;
        else if (token == TokNumber)
            key = internAtom(ESContext::numberToString(currentCode->numberPool[size_t(tokenNumberIndex)]));
        else
            syntaxError(QStringLiteral("number, string, or identifier expected in object initialiser"));
        expect(':');
        ESNode* value = parseAssignment();
        // Links backwards like the array list, with the last property outermost. The key was saved
        // before the value was parsed, since the value's own tokens overwrite tokenAtomValue. A
        // repeated key keeps both nodes.
        list = newNode(NodeProperty, list, value);
        list->atom = key;
        token = nextToken();
        if (token == '}')
            break;
        if (token != ',')
            syntaxError(QStringLiteral("expected } found %1").arg(tokenName(token)));
    }
    return newNode(NodeObject, list);
}
