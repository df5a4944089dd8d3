// The code generator part of ESCompiler: syntax trees to compiled code
// records, name resolution and forward-jump patch chains.
#include "ESCompiler.h"

#include "ESAtom.h"
#include "ESContext.h"

#include <algorithm>
#include <cmath>

namespace {

// Decides what an unlabeled break or continue may target. Labels and switch are absent on purpose:
// genBreakContinue accepts a switch separately, and for break alone.
bool isLoop(int kind)
{
    return kind == TokWhile || kind == TokDo || kind == TokFor || kind == NodeForIn;
}

// Binary operators whose left operand is generated first; left-nested chains
// of them are generated without recursion.
bool isLeftFirstBinary(int kind)
{
    // '>' and TokGe are missing because genExpression generates their right operand first; listing
    // them here would make genBinaryChain push the operands the wrong way round for the swapped
    // opcode.
    switch (kind) {
    case '%':
    case '&':
    case '*':
    case '+':
    case '-':
    case '/':
    case '<':
    case '^':
    case '|':
    case TokEq:
    case TokNe:
    case TokLe:
    case TokShl:
    case TokShr:
    case TokUshr:
    case TokOrOr:
    case TokAndAnd:
        return true;
    default:
        return false;
    }
}

// '>' shares OP_LT with '<' because its operands are pushed in reverse: a > b becomes b, a, OP_LT.
// The default case takes whatever is left, so TokAndAnd and TokOrOr must be handled before this is
// called, as genBinaryChain does.
uint8_t binaryOpcode(int kind)
{
    switch (kind) {
    case '+':
        return OP_ADD;
    case '-':
        return OP_SUB;
    case '*':
        return OP_MUL;
    case '/':
        return OP_DIV;
    case '%':
        return OP_MOD;
    case '&':
        return OP_BITAND;
    case '|':
        return OP_BITOR;
    case '^':
        return OP_BITXOR;
    case TokShl:
        return OP_SHL;
    case TokShr:
        return OP_SHR;
    case TokUshr:
        return OP_USHR;
    case TokEq:
        return OP_EQ;
    case TokNe:
        return OP_NE;
    case '<':
    case '>':
        return OP_LT;
    default: // <= and >=
        return OP_LE;
    }
}

// The plain operator of a compound assignment; its X form follows it.
uint8_t compoundOpcode(int kind)
{
    // The index is the distance from TokAndAssign, so the eleven compound assignment tokens must
    // stay consecutive and in this order: TokAndAssign picks entry 0, OP_BITAND, and TokModAssign
    // picks entry 10, OP_MOD.
    static const uint8_t table[] = {OP_BITAND, OP_BITOR, OP_BITXOR, OP_SHL, OP_SHR, OP_USHR,
                                    OP_ADD,    OP_SUB,   OP_MUL,    OP_DIV, OP_MOD};
    return table[kind - TokAndAssign];
}

// The order is the middle index of the table in slotOpcode; a new use needs a new column in each
// of its rows.
enum Use { Load, Store, Call, Increment, Decrement };

// The instruction of a slot access: {stack form, activation form} per kind.
uint8_t slotOpcode(int kind, Use use, bool activation)
{
    // Rows follow the numeric order of the Resolved kinds global, parameter, local. A ByName
    // result has no row and must be handled before the lookup. Both global forms are equal because
    // a global access does not depend on the activation flag.
    static const uint8_t forms[3][5][2] = {
        {{OP_GETG, OP_GETG}, {OP_PUTG, OP_PUTG}, {OP_CALLG, OP_CALLG}, {OP_INCG, OP_INCG}, {OP_DECG, OP_DECG}},
        {{OP_GETA, OP_GETAM}, {OP_PUTA, OP_PUTAM}, {OP_CALLA, OP_CALLAM}, {OP_INCA, OP_INCM}, {OP_DECA, OP_DECAM}},
        {{OP_GETL, OP_GETLM}, {OP_PUTL, OP_PUTLM}, {OP_CALLL, OP_CALLLM}, {OP_INCL, OP_INCLM}, {OP_DECL, OP_DECLM}},
    };
    return forms[kind][use][activation ? 1 : 0];
}

// Shared by all compilers and not reset here, so a new temporary gets a fresh number whichever
// code record it belongs to.
uint32_t tempCounter = 0;

} // namespace

// compileProgram clears the program pointer when it hands the record over, so one is left to
// delete here after a compilation that was cut short. freeTree zeroes chargedMemory, so a finished
// compilation does not release its charge twice.
ESCompiler::~ESCompiler()
{
    delete program;
    context->releaseMemory(chargedMemory);
}

// Callers depend on this not returning. checkedOperand, for instance, would go on to return the
// value it has just rejected, and genBreakContinue would index the statement stack with -1.
void ESCompiler::syntaxError(const QString& message)
{
    context->currentLine = uint32_t(currentLine);
    context->throwError(context->syntaxErrorConstructor(), message);
}

void ESCompiler::patchLimit()
{
    throw ESFatalError(QStringLiteral("compiler error: ") + QStringLiteral("patch constant too large"));
}

// All generated bytes go through here to currentCode, so switching that pointer is what directs
// code into another record. Every byte carries its source line, operands included.
void ESCompiler::emitByte(uint8_t byte, int line)
{
    currentCode->emitByte(byte, line);
}

void ESCompiler::emitOp(uint8_t op, int line)
{
    emitByte(op, line);
}

// The operand is stored high byte first, so 0x0123 is written as 01 then 23. Higher bits are cut
// off silently, which is why callers pass values through checkedOperand or a limit check first.
void ESCompiler::emitOp(uint8_t op, uint32_t operand, int line)
{
    emitByte(op, line);
    emitByte(uint8_t(operand >> 8), line);
    emitByte(uint8_t(operand), line);
}

void ESCompiler::emitOp(uint8_t op, uint32_t operand, uint32_t count, int line)
{
    emitOp(op, operand, line);
    emitByte(uint8_t(count >> 8), line);
    emitByte(uint8_t(count), line);
}

// The offset at which the next byte will land, and so the target for a jump to the code that
// follows.
uint32_t ESCompiler::here() const
{
    return uint32_t(currentCode->length);
}

// For backward jumps, whose target is already known. Forward jumps go through emitChained and
// patchChain instead.
void ESCompiler::emitJump(uint8_t op, uint32_t target, int line)
{
    if (target > ESCompiledCode::ChainEnd)
        patchLimit();
    emitOp(op, target, line);
}

// A forward jump has no target yet, so its operand field holds the link to the previous unresolved
// jump of the chain, and the chain variable moves to this field. Starting empty, a jump at offset
// 10 stores ChainEnd and sets the chain to 11; another at 20 stores 11 and sets it to 21.
void ESCompiler::emitChained(uint8_t op, uint32_t& chain, int line)
{
    uint32_t operandPosition = here() + 1;
    // A position equal to ChainEnd would read as the end of the list and cut off the jumps behind
    // it, so it is refused too.
    if (operandPosition >= ESCompiledCode::ChainEnd)
        patchLimit();
    emitOp(op, chain, line);
    chain = operandPosition;
}

// Writes the target into every jump of a chain. With the chain 21, 11 and target 40, it reads link
// 11 from offset 21, writes 40 there, reads ChainEnd from 11, writes 40 and stops. The head is
// passed by value and the caller's variable keeps it, so a chain may be patched once only: a
// second walk would take the targets for links.
void ESCompiler::patchChain(uint32_t head, uint32_t target)
{
    // An empty chain writes nothing, so it passes whatever the target is; genStatement patches a
    // break chain after every statement, most of them possibly empty.
    if (head != ESCompiledCode::ChainEnd && target > ESCompiledCode::ChainEnd)
        patchLimit();
    while (head != ESCompiledCode::ChainEnd) {
        if (head > ESCompiledCode::ChainEnd)
            patchLimit();
        // The link must be read before the target overwrites it, since both occupy the same
        // operand field.
        uint32_t link = currentCode->operandAt(int32_t(head));
        currentCode->setOperandAt(int32_t(head), target);
        head = link;
    }
}

// Guards the 16-bit operand fields: an index or count that does not fit becomes a script syntax
// error instead of being truncated. ChainEnd itself is still accepted. The text completes "too
// many ...".
uint32_t ESCompiler::checkedOperand(int64_t value, const char* what)
{
    if (value < 0 || value > int64_t(ESCompiledCode::ChainEnd))
        syntaxError(QStringLiteral("too many %1").arg(QLatin1String(what)));
    return uint32_t(value);
}

// Gives a name its index in the atom table of the current record, adding it on first use. Indexes
// belong to one record, so an operand obtained under one currentCode means nothing in another. The
// limit is checked before the table grows.
uint32_t ESCompiler::atomOperand(ESAtom* atom)
{
    std::unordered_map<const ESAtom*, uint32_t>& index = indexOf(currentCode).atoms;
    auto found = index.find(atom);
    if (found != index.end())
        return found->second;
    uint32_t operand = checkedOperand(int64_t(currentCode->atoms.size()), "names");
    currentCode->atoms.push_back(atom);
    index.emplace(atom, operand);
    return operand;
}

// Takes an index into the constant pool of the current record, not the number itself. Small
// integers get one-byte instructions, which needs OP_NUM_0 to the opcode for 4 to be consecutive:
// 3 becomes OP_NUM_0 + 3. Since -0 == 0 holds, the sign test is what keeps -0 in the pool; NaN
// fails every comparison and goes there as well.
void ESCompiler::emitNumber(int poolIndex, int line)
{
    double value = currentCode->numberPool[size_t(poolIndex)];
    // Literals are never negative, so -1 (and -0) only come from elsewhere.
    if (value == 0 && !std::signbit(value))
        emitOp(OP_NUM_0, line);
    else if (value == 1 || value == 2 || value == 3 || value == 4)
        emitOp(uint8_t(OP_NUM_0 + int(value)), line);
    else if (value == -1)
        emitOp(OP_NUM_M1, line);
    else
        emitOp(OP_NUM, checkedOperand(poolIndex, "constants"), line);
}

// Finds the slot of a global, or appends an undefined one when create is set and returns -1
// otherwise. The flags apply to a new slot only; an existing one keeps its own. Generated
// instructions carry the index, so a slot must not move afterwards.
int ESCompiler::globalSlot(ESAtom* atom, bool create, uint32_t flags)
{
    ESSlotVector& properties = context->globalObject->properties;
    // The index is filled from the global object on the first request and extended by the code
    // below from then on; later calls do not scan the object again.
    if (!globalSlotsLoaded) {
        for (size_t i = 0; i < properties.size(); ++i) {
            if (properties[i].atom)
                globalSlots.emplace(properties[i].atom, int(i));
        }
        globalSlotsLoaded = true;
    }
    auto found = globalSlots.find(atom);
    if (found != globalSlots.end())
        return found->second;
    if (!create)
        return -1;
    context->appendProperty(context->globalObject, atom, flags, esUndefined);
    int index = int(properties.size() - 1);
    globalSlots.emplace(atom, index);
    return index;
}

// Adds a name to the current record, and outside a function also to the global object. Without
// replace, a repeated declaration changes nothing, so a var named like a parameter stays that
// parameter.
void ESCompiler::declareVariable(ESAtom* atom, uint32_t flags, bool replace)
{
    if (!currentFunction)
        globalSlot(atom, true, flags);
    ESCompiledCode* code = currentCode;
    std::unordered_map<const ESAtom*, int>& index = indexOf(code).variables;
    auto found = index.find(atom);
    if (found != index.end()) {
        if (!replace)
            return;
        // The older slot keeps its position under a fresh name. For parameters a, a the first
        // becomes a temporary name, the second is found as a, and parameterCount is still 2, so
        // the arguments line up with their slots.
        code->variableSlots[size_t(found->second)].atom = newTempName();
    }
    code->variableSlots.push_back(ESSlot{atom, flags, esUndefined});
    index[atom] = int(code->variableSlots.size() - 1);
    if (currentFunction) {
        // Parameters must all be declared before the first local: resolveSlot gets a local's index
        // by subtracting parameterCount from its slot number.
        if (flags & ESCompiledCode::ParameterBit)
            ++code->parameterCount;
        else
            ++code->localCount;
    }
}

ESAtom* ESCompiler::newTempName()
{
    return internAtom(QStringLiteral("CG%1").arg(tempCounter++));
}

// One hidden variable per record and depth, created on demand and reused by expressions that are
// not alive together. Asking for depth 2 on an empty list creates depths 0, 1 and 2. Each is an
// ordinary declared variable, so a function's localCount can grow while its body is generated.
ESAtom* ESCompiler::tempName(int depth)
{
    std::vector<ESAtom*>& names = indexOf(currentCode).temps;
    while (int(names.size()) <= depth) {
        ESAtom* atom = newTempName();
        declareVariable(atom, ESCompiledCode::VarSlot, false);
        names.push_back(atom);
    }
    return names[size_t(depth)];
}

// Resolves without regard to with statements or enclosing functions. Hidden temporaries are
// resolved here directly for that reason: inside a with body resolveName would send them through a
// lookup by name.
ESCompiler::Resolved ESCompiler::resolveSlot(ESAtom* atom)
{
    if (currentFunction) {
        const std::unordered_map<const ESAtom*, int>& index = indexOf(currentCode).variables;
        auto found = index.find(atom);
        if (found != index.end()) {
            const ESSlot& slot = currentCode->variableSlots[size_t(found->second)];
            if (slot.flags & ESCompiledCode::ParameterBit)
                return {ParameterName, found->second};
            // Locals are numbered from 0 after the parameters: with two parameters, slot 3 is
            // local 1.
            return {LocalName, found->second - currentCode->parameterCount};
        }
    }
    // A name declared nowhere gets an undefined global slot already at compile time, so later uses
    // of it resolve to the same slot.
    int slot = globalSlot(atom, true, 0);
    // Past the 16-bit operands a global is reached by its name.
    if (slot > int(ESCompiledCode::ChainEnd))
        return {ByName, 0};
    return {GlobalName, slot};
}

// Decides whether a name can be reached by a fixed slot or must be looked up at run time. Names
// inside a with body and names that belong to an enclosing function go by name; the function's own
// variables and globals get slots.
ESCompiler::Resolved ESCompiler::resolveName(ESAtom* atom)
{
    // Marks the current function and all functions around it. Lookup by name needs the variables
    // in their activation form, and genFunctionBody generates a marked function a second time
    // because of this flag.
    auto setActivation = [this]() {
        for (ESNode* f = currentFunction; f; f = f->enclosingFunction)
            f->code->activation = 1;
    };
    // Declarations happen in the first pass only; the second finds them in the record. Mentioning
    // eval declares arguments too, but does not by itself set the activation flag.
    if (currentFunction && pass == 1) {
        // No arguments object is built: the name is an ordinary local.
        if (atom == ESCommonAtoms::arguments) {
            setActivation();
            declareVariable(ESCommonAtoms::arguments, ESCompiledCode::ArgumentsSlot, false);
        } else if (atom == ESCommonAtoms::eval) {
            declareVariable(ESCommonAtoms::arguments, ESCompiledCode::ArgumentsSlot, false);
        }
    }
    // The object of the with statement may or may not have the property when the code runs, so not
    // even a local may be bound to its slot here.
    if (withDepth > 0) {
        setActivation();
        return {ByName, 0};
    }
    if (currentFunction) {
        const std::unordered_map<const ESAtom*, int>& index = indexOf(currentCode).variables;
        if (index.count(atom))
            return resolveSlot(atom);
        for (ESNode* f = currentFunction->enclosingFunction; f; f = f->enclosingFunction) {
            if (indexOf(f->code).variables.count(atom)) {
                setActivation();
                return {ByName, 0};
            }
        }
    }
    return resolveSlot(atom);
}

// The instruction form depends on the activation flag at this moment. If the flag is set later in
// the same body, code emitted before is in the other form, which is what the second pass of
// genFunctionBody corrects.
void ESCompiler::genLoadResolved(const Resolved& r, ESAtom* atom, int line)
{
    if (r.kind == ByName)
        emitOp(OP_GETW, atomOperand(atom), line);
    else
        emitOp(slotOpcode(r.kind, Load, currentCode->activation), checkedOperand(r.index, "variables"), line);
}

void ESCompiler::genStoreResolved(const Resolved& r, ESAtom* atom, int line)
{
    if (r.kind == ByName)
        emitOp(OP_PUTW, atomOperand(atom), line);
    else
        emitOp(slotOpcode(r.kind, Store, currentCode->activation), checkedOperand(r.index, "variables"), line);
}

void ESCompiler::genCallResolved(const Resolved& r, ESAtom* atom, uint32_t count, int line)
{
    if (r.kind == ByName)
        emitOp(OP_CALLW, atomOperand(atom), count, line);
    else
        emitOp(slotOpcode(r.kind, Call, currentCode->activation), checkedOperand(r.index, "variables"), count, line);
}

void ESCompiler::genLoad(ESAtom* atom, int line)
{
    genLoadResolved(resolveName(atom), atom, line);
}

void ESCompiler::genStoreName(ESAtom* atom, int line)
{
    genStoreResolved(resolveName(atom), atom, line);
}

// Expects the value on the stack already and consumes it; a caller that needs it afterwards
// duplicates it first. The object and key are evaluated after the value: a.b = c generates c, a,
// OP_PUTF. A missing target has kind 0 and ends in the error.
void ESCompiler::genStore(ESNode* target, int line)
{
    switch (target ? target->kind : 0) {
    case TokIdentifier:
        genStoreName(target->atom, line);
        break;
    case NodeMember:
        genExpression(target->first, true);
        emitOp(OP_PUTF, atomOperand(target->second->atom), line);
        break;
    case NodeIndex:
        genExpression(target->first, true);
        genExpression(target->second, true);
        emitOp(OP_PUTX, line);
        break;
    default:
        notAssignable();
    }
}

// Pushes the arguments from left to right and returns how many there are. An empty list gives 0; a
// link without an expression still counts and pushes undefined.
uint32_t ESCompiler::genArguments(ESNode* list)
{
    int64_t count = 0;
    for (ESNode* link = list; link; link = link->second) {
        genExpression(link->first, true);
        ++count;
    }
    return checkedOperand(count, "arguments");
}

// Arguments come first and the object or key of the callee after them, so in a.b(c) the value of c
// lies below a. The call leaves one result, which is dropped if nobody wants it.
void ESCompiler::genCall(ESNode* node, bool keep)
{
    ESNode* callee = node->first;
    int line = node->line;
    switch (callee->kind) {
    case TokIdentifier: {
        uint32_t count = genArguments(node->second);
        genCallResolved(resolveName(callee->atom), callee->atom, count, line);
        break;
    }
    case NodeMember: {
        uint32_t count = genArguments(node->second);
        genExpression(callee->first, true);
        emitOp(OP_CALLF, atomOperand(callee->second->atom), count, line);
        break;
    }
    case NodeIndex: {
        uint32_t count = genArguments(node->second);
        genExpression(callee->first, true);
        genExpression(callee->second, true);
        emitOp(OP_CALLX, count, line);
        break;
    }
    default: {
        // Any other callee is evaluated first into a hidden temporary and
        // called from there, with the global object as this.
        int depth = tempDepth;
        ESAtom* temp = tempName(depth);
        Resolved r = resolveSlot(temp);
        genExpression(callee, true);
        genStoreResolved(r, temp, line);
        // While the arguments are generated the temporary holds a live callee, so nested
        // expressions must start one depth further on. The callee itself could still use this
        // depth, since the store follows after its own temporaries are finished.
        tempDepth = depth + 1;
        uint32_t count = genArguments(node->second);
        tempDepth = depth;
        genCallResolved(r, temp, count, line);
        break;
    }
    }
    if (!keep)
        emitOp(OP_DROP, line);
}

void ESCompiler::genNew(ESNode* node, bool keep)
{
    ESNode* operand = node->first;
    // For new F(x) the operand is a call node, but it must not be generated as a call: its
    // argument list and callee are taken out and handed to OP_NEWA. A plain new F has no count
    // operand.
    if (operand->kind == NodeCall) {
        uint32_t count = genArguments(operand->second);
        genExpression(operand->first, true);
        emitOp(OP_NEWA, count, node->line);
    } else {
        genExpression(operand, true);
        emitOp(OP_NEW, node->line);
    }
    if (!keep)
        emitOp(OP_DROP, node->line);
}

void ESCompiler::genIncDec(ESNode* node, bool keep)
{
    ESNode* operand = node->first;
    int line = node->line;
    bool increment = node->kind == TokInc || node->kind == NodePostInc;
    bool prefix = node->kind == TokInc || node->kind == TokDec;
    switch (operand->kind) {
    case TokIdentifier: {
        Resolved r = resolveName(operand->atom);
        if (r.kind == ByName) {
            emitOp(OP_STR, atomOperand(operand->atom), line);
            emitOp(prefix ? (increment ? OP_PREINCX : OP_PREDECX) : (increment ? OP_POSTINCX : OP_POSTDECX), line);
            if (!keep)
                emitOp(OP_DROP, line);
            return;
        }
        // The slot instructions change the variable in place and push nothing. A wanted value is
        // loaded separately: after the change for ++i, before it for i++, and not at all for a
        // bare statement.
        uint8_t op = slotOpcode(r.kind, increment ? Increment : Decrement, currentCode->activation);
        uint32_t index = checkedOperand(r.index, "variables");
        if (!prefix && keep) {
            // The old value as a number, as the postfix forms yield it.
            genLoadResolved(r, operand->atom, line);
            emitOp(OP_POS, line);
        }
        emitOp(op, index, line);
        if (prefix && keep)
            genLoadResolved(r, operand->atom, line);
        return;
    }
    case NodeMember:
    case NodeIndex:
        break;
    default:
        notAssignable();
    }
    bool member = operand->kind == NodeMember;
    // The operand, the object and the key are pushed in the order that the X instructions take
    // them. A postfix form whose value is dropped can share this path, since the two forms differ
    // only in the value they yield.
    if (prefix || !keep) {
        // c - (-1) rather than c + 1: ADDX would join a text instead of adding.
        emitOp(increment ? OP_NUM_M1 : OP_NUM_1, line);
        genExpression(operand->first, true);
        if (member)
            emitOp(OP_STR, atomOperand(operand->second->atom), line);
        else
            genExpression(operand->second, true);
        emitOp(OP_SUBX, line);
        if (!keep)
            emitOp(OP_DROP, line);
        return;
    }
    // Postfix with its value used: the object, the key and the old number go
    // through hidden temporaries, so each is evaluated once.
    int depth = tempDepth;
    ESAtom* objectTemp = tempName(depth);
    Resolved objectSlot = resolveSlot(objectTemp);
    genExpression(operand->first, true);
    genStoreResolved(objectSlot, objectTemp, line);
    // The object temporary is now live, so the key expression has to use deeper ones. It may share
    // depth + 1 with the key's own temporary, because that is written only after the key has been
    // evaluated.
    tempDepth = depth + 1;
    ESAtom* keyTemp = nullptr;
    Resolved keySlot{GlobalName, 0};
    if (!member) {
        keyTemp = tempName(depth + 1);
        keySlot = resolveSlot(keyTemp);
        genExpression(operand->second, true);
        genStoreResolved(keySlot, keyTemp, line);
    }
    tempDepth = depth;
    // Nothing from the script is generated after this point, so this temporary needs no raised
    // tempDepth to protect it.
    ESAtom* oldTemp = tempName(depth + 2);
    Resolved oldSlot = resolveSlot(oldTemp);
    auto pushObjectAndKey = [&]() {
        genLoadResolved(objectSlot, objectTemp, line);
        if (member)
            emitOp(OP_STR, atomOperand(operand->second->atom), line);
        else
            genLoadResolved(keySlot, keyTemp, line);
    };
    pushObjectAndKey();
    emitOp(OP_GETX, line);
    emitOp(OP_POS, line);
    genStoreResolved(oldSlot, oldTemp, line);
    genLoadResolved(oldSlot, oldTemp, line);
    emitOp(OP_NUM_1, line);
    // OP_ADD is fine here because OP_POS has already made the old value a number: for a[i]++ on
    // the text "5", 5 is saved, 6 is stored and 5 is the result.
    emitOp(increment ? OP_ADD : OP_SUB, line);
    pushObjectAndKey();
    emitOp(OP_PUTX, line);
    genLoadResolved(oldSlot, oldTemp, line);
}

void ESCompiler::genCompoundAssignment(ESNode* node, bool keep)
{
    ESNode* target = node->first;
    int line = node->line;
    uint8_t op = compoundOpcode(node->kind);
    switch (target->kind) {
    case TokIdentifier: {
        Resolved r = resolveName(target->atom);
        // The variable is read before the right side runs, so x += f() adds to the value x had
        // before f was called. With keep, the sum is duplicated because the store consumes one
        // copy.
        genLoadResolved(r, target->atom, line);
        genExpression(node->second, true);
        emitOp(op, line);
        if (keep)
            emitOp(OP_DUP, line);
        genStoreResolved(r, target->atom, line);
        return;
    }
    case NodeMember:
        // For members the right side is evaluated first, then the object and key; the X
        // instruction reads, computes and writes in one step, so neither is evaluated twice.
        genExpression(node->second, true);
        genExpression(target->first, true);
        emitOp(OP_STR, atomOperand(target->second->atom), line);
        break;
    case NodeIndex:
        genExpression(node->second, true);
        genExpression(target->first, true);
        genExpression(target->second, true);
        break;
    default:
        notAssignable();
    }
    // Every opcode in the table of compoundOpcode must be directly followed by its X form, which
    // leaves the new value on the stack.
    emitOp(uint8_t(op + 1), line);
    if (!keep)
        emitOp(OP_DROP, line);
}

void ESCompiler::genDelete(ESNode* node, bool keep)
{
    ESNode* operand = node->first;
    int line = node->line;
    switch (operand->kind) {
    case NodeMember:
        genExpression(operand->first, true);
        emitOp(OP_STR, atomOperand(operand->second->atom), line);
        emitOp(OP_DELETEX, line);
        break;
    case NodeIndex:
        genExpression(operand->first, true);
        genExpression(operand->second, true);
        emitOp(OP_DELETEX, line);
        break;
    case TokIdentifier:
        // A variable bound to a slot cannot be deleted: the expression is then simply false, and
        // produces no code at all if its value is unused.
        if (resolveName(operand->atom).kind == ByName) {
            emitOp(OP_DELETEW, atomOperand(operand->atom), line);
            break;
        }
        if (keep)
            emitOp(OP_FALSE, line);
        return;
    default:
        notAssignable();
    }
    if (!keep)
        emitOp(OP_DROP, line);
}

// Generates a test and its jump. With a chain the jump goes forward and is patched later; without
// one it goes back to the given target. A for test such as i < n becomes a single OP_JLT; while
// passes jumpIfTrue as false and therefore uses OP_JF.
void ESCompiler::genLoopTest(ESNode* test, bool jumpIfTrue, uint32_t* chain, uint32_t target)
{
    uint8_t op;
    if (jumpIfTrue && test->kind == '<') {
        genExpression(test->first, true);
        genExpression(test->second, true);
        op = OP_JLT;
    } else {
        genExpression(test, true);
        op = jumpIfTrue ? OP_JT : OP_JF;
    }
    if (chain)
        emitChained(op, *chain, test->line);
    else
        emitJump(op, target, test->line);
}

// Tells whether an expression may be left out when its value is unused. Reads of variables and
// properties count as free of effects, so a statement consisting of a.b generates nothing. The
// walk uses a shared work list instead of recursion; it is cleared on entry because an early
// return leaves nodes in it.
bool ESCompiler::hasNoSideEffects(ESNode* node) const
{
    std::vector<ESNode*>& pending = pendingNodes;
    pending.clear();
    pending.push_back(node);
    while (!pending.empty()) {
        ESNode* n = pending.back();
        pending.pop_back();
        if (!n)
            continue;
        switch (n->kind) {
        case NodeAssign:
        case TokAndAssign:
        case TokOrAssign:
        case TokXorAssign:
        case TokShlAssign:
        case TokShrAssign:
        case TokUshrAssign:
        case TokAddAssign:
        case TokSubAssign:
        case TokMulAssign:
        case TokDivAssign:
        case TokModAssign:
        case TokInc:
        case TokDec:
        case NodePostInc:
        case NodePostDec:
        case TokDelete:
        case NodeCall:
        case TokNew: // a constructor runs code even without arguments
            return false;
        case TokFunction: // its body runs only when called
            continue;
        default:
            pending.push_back(n->first);
            pending.push_back(n->second);
            pending.push_back(n->third);
            pending.push_back(n->fourth);
        }
    }
    return true;
}

// Walks down the left operands and emits on the way back. For a + b - c the spine is -, +, and the
// code is a, b, OP_ADD, c, OP_SUB. A long chain thus costs one nesting level instead of one per
// operator.
void ESCompiler::genBinaryChain(ESNode* node)
{
    std::vector<ESNode*> spine;
    ESNode* leftmost = node;
    while (leftmost && isLeftFirstBinary(leftmost->kind)) {
        spine.push_back(leftmost);
        leftmost = leftmost->first;
    }
    genExpression(leftmost, true);
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
        ESNode* op = *it;
        if (op->kind == TokAndAnd || op->kind == TokOrOr) {
            uint32_t end = ESCompiledCode::ChainEnd;
            emitChained(op->kind == TokAndAnd ? OP_LOGAND : OP_LOGOR, end, op->line);
            genExpression(op->second, true);
            // The jump taken when the left operand decides the result lands here, where the right
            // operand has just been pushed. Both ways must arrive with exactly one value, because
            // the next operator of the spine uses it as its left operand.
            patchChain(end, here());
        } else {
            genExpression(op->second, true);
            emitOp(binaryOpcode(op->kind), op->line);
        }
    }
}

// The cases of genExpression that need locals of their own live apart, so
// that its frame, repeated once per nesting level, stays small.
void ESCompiler::notAssignable()
{
    syntaxError(QStringLiteral("not lsh?"));
}

void ESCompiler::genArrayLiteral(ESNode* node)
{
    std::vector<ESNode*> elements;
    // The list starts at the last element and links backwards, so it is collected and then run in
    // reverse to evaluate in source order. For [1, 2, 3] the vector holds 3, 2, 1. A missing
    // element pushes undefined and still counts.
    for (ESNode* link = node->first; link; link = link->first)
        elements.push_back(link->second);
    uint32_t count = checkedOperand(int64_t(elements.size()), "elements in an array literal");
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        genExpression(*it, true);
    emitOp(OP_MKARRAY, count, node->line);
}

void ESCompiler::genObjectLiteral(ESNode* node)
{
    std::vector<ESNode*> properties;
    for (ESNode* link = node->first; link; link = link->first)
        properties.push_back(link);
    // The object is created before any property value, and each OP_INITF must leave it on the
    // stack for the next property and as the final result.
    emitOp(OP_NEWOBJ, node->line);
    for (auto it = properties.rbegin(); it != properties.rend(); ++it) {
        genExpression((*it)->second, true);
        emitOp(OP_INITF, atomOperand((*it)->atom), (*it)->line);
    }
}

void ESCompiler::genComma(ESNode* node, bool keep)
{
    // Every part but the last is discarded; the tree may nest either way.
    std::vector<ESNode*> parts;
    std::vector<ESNode*> pending{node};
    while (!pending.empty()) {
        ESNode* n = pending.back();
        pending.pop_back();
        if (n && n->kind == NodeComma) {
            // The second part is pushed first so that the first is popped first, which keeps
            // evaluation in source order for (a, b), c as well as for a, (b, c).
            pending.push_back(n->second);
            pending.push_back(n->first);
        } else {
            parts.push_back(n);
        }
    }
    for (size_t i = 0; i < parts.size(); ++i)
        genExpression(parts[i], keep && i + 1 == parts.size());
}

void ESCompiler::genConditional(ESNode* node, bool keep)
{
    uint32_t otherwise = ESCompiledCode::ChainEnd;
    uint32_t end = ESCompiledCode::ChainEnd;
    genExpression(node->first, true);
    emitChained(OP_JF, otherwise, node->line);
    // Both branches get the same keep, so the stack height is equal where they meet.
    genExpression(node->second, keep);
    emitChained(OP_J, end, node->line);
    patchChain(otherwise, here());
    genExpression(node->third, keep);
    patchChain(end, here());
}

// With keep the code leaves exactly one value on the stack, without it none; the other generators
// rely on this balance. Cases that return have dealt with keep themselves, while those that break
// out of the switch have pushed a value, which the end drops if it is unwanted. A missing node
// stands for undefined.
void ESCompiler::genExpression(ESNode* node, bool keep)
{
    if (!node) {
        if (keep)
            emitOp(OP_UNDEFINED, currentLine);
        return;
    }
    if (!keep && hasNoSideEffects(node))
        return;
    Nesting nested(this, MaxGeneratorNesting);
    int line = node->line;
    switch (node->kind) {
    case TokNumber:
        // For a number node this field holds the index in the constant pool, not the value of the
        // literal.
        emitNumber(int(node->number), line);
        break;
    case TokString:
        emitOp(OP_STR, atomOperand(node->atom), line);
        break;
    case TokThis:
        emitOp(OP_THIS, line);
        break;
    case TokTrue:
        emitOp(OP_TRUE, line);
        break;
    case TokFalse:
        emitOp(OP_FALSE, line);
        break;
    case TokNull:
        emitOp(OP_NULL, line);
        break;
    case NodeUndefined:
        emitOp(OP_UNDEFINED, line);
        break;
    case TokIdentifier:
        genLoad(node->atom, line);
        break;
    case NodeMember:
        genExpression(node->first, true);
        emitOp(OP_GETF, atomOperand(node->second->atom), line);
        break;
    case NodeIndex:
        genExpression(node->first, true);
        genExpression(node->second, true);
        emitOp(OP_GETX, line);
        break;
    case NodeCall:
        genCall(node, keep);
        return;
    case TokNew:
        genNew(node, keep);
        return;
    case TokFunction:
        emitOp(OP_CLOSURE, checkedOperand(node->functionIndex, "functions"), line);
        break;
    case NodeArray:
        genArrayLiteral(node);
        break;
    case NodeObject:
        genObjectLiteral(node);
        break;
    case NodeAssign:
        // The value is generated before the target. The copy made for keep stays below what the
        // store consumes and is the result of the assignment, so a = b = 3 passes 3 on to a.
        genExpression(node->second, true);
        if (keep)
            emitOp(OP_DUP, line);
        genStore(node->first, line);
        return;
    case TokAndAssign:
    case TokOrAssign:
    case TokXorAssign:
    case TokShlAssign:
    case TokShrAssign:
    case TokUshrAssign:
    case TokAddAssign:
    case TokSubAssign:
    case TokMulAssign:
    case TokDivAssign:
    case TokModAssign:
        genCompoundAssignment(node, keep);
        return;
    case TokInc:
    case TokDec:
    case NodePostInc:
    case NodePostDec:
        genIncDec(node, keep);
        return;
    case NodeComma:
        genComma(node, keep);
        return;
    case NodeConditional:
        genConditional(node, keep);
        return;
    case '!':
    case '~':
        // An unused result gets this far only if the operand has effects, so the operand is run
        // and the operator is left out.
        if (!keep) {
            genExpression(node->first, false);
            return;
        }
        genExpression(node->first, true);
        emitOp(node->kind == '!' ? OP_LOGNOT : OP_BITNOT, line);
        break;
    case NodeNeg:
    case NodePos:
    case TokTypeof:
        genExpression(node->first, true);
        emitOp(node->kind == NodeNeg ? OP_NEG : node->kind == NodePos ? OP_POS : OP_TYPEOF, line);
        break;
    case TokVoid:
        if (!keep) {
            genExpression(node->first, false);
            return;
        }
        if (hasNoSideEffects(node->first)) {
            emitOp(OP_UNDEFINED, line);
        } else {
            genExpression(node->first, true);
            emitOp(OP_VOID, line);
        }
        break;
    case TokDelete:
        genDelete(node, keep);
        return;
    case '>':
    case TokGe:
        // The right operand is evaluated first and the comparison swapped.
        genExpression(node->second, true);
        genExpression(node->first, true);
        emitOp(binaryOpcode(node->kind), line);
        break;
    default:
        if (!isLeftFirstBinary(node->kind))
            notAssignable();
        genBinaryChain(node);
        break;
    }
    if (!keep)
        emitOp(OP_DROP, line);
}

// Statements are taken from second while first leads to the earlier part, so a statement has to
// sit in second to be generated: the walk ends at the first link that is not a sequence.
// Collecting them in a vector keeps long scripts from using up the nesting limit.
void ESCompiler::genSequence(ESNode* node)
{
    std::vector<ESNode*> parts;
    for (ESNode* n = node; n && n->kind == NodeSequence; n = n->first)
        parts.push_back(n->second);
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        genStatement(*it, false);
}

void ESCompiler::genSwitch(ESNode* node)
{
    int line = node->line;
    std::vector<ESNode*> clauses;
    for (ESNode* clause = node->third; clause; clause = clause->first)
        clauses.push_back(clause);
    std::reverse(clauses.begin(), clauses.end());
    // The switch value stays on the stack through all the tests, and each test compares a copy. A
    // match jumps with OP_JT_DROP, which also removes the value; if none matches, OP_DROP does so.
    // Every clause body therefore starts with the value gone.
    genExpression(node->first, true);
    // A clause's entry chain lives in its continue chain.
    for (ESNode* clause : clauses) {
        // A default clause is not tested, even when it stands between cases; it is entered after
        // all the tests have failed.
        if (clause->kind != TokCase)
            continue;
        emitOp(OP_DUP, clause->line);
        genExpression(clause->second, true);
        emitOp(OP_IDENTITY, clause->line);
        emitChained(OP_JT_DROP, clause->continueChain, clause->line);
    }
    emitOp(OP_DROP, line);
    // With no match, control goes to the default clause in node->second, or past the switch if
    // there is none. The clause nodes are not put on statementStack, so no continue statement can
    // add to the chain borrowed here.
    emitChained(OP_J, node->second ? node->second->continueChain : node->breakChain, line);
    // Bodies follow one another in source order without jumps between them, which gives the fall
    // through from one clause to the next.
    for (ESNode* clause : clauses) {
        patchChain(clause->continueChain, here());
        genStatement(clause->third, false);
    }
}

// The enumerator lives in a hidden temporary rather than on the stack, so break and continue can
// leave the body without cleaning up. The loop enters at the step: OP_NEXT supplies a name and
// jumps to the top, where genStore takes it into the loop variable, or ends the loop.
void ESCompiler::genForIn(ESNode* node)
{
    int line = node->line;
    int depth = tempDepth;
    ESAtom* temp = tempName(depth);
    Resolved enumerator = resolveSlot(temp);
    ESNode* variable = node->first;
    // An initializer, as in for (var i = 0 in o), runs once before the object is evaluated; the
    // loop then assigns to its target.
    if (variable && variable->kind == NodeAssign) {
        genExpression(variable, false);
        variable = variable->first;
    }
    genExpression(node->second, true);
    emitOp(OP_ENUM, line);
    genStoreResolved(enumerator, temp, line);
    uint32_t toStep = ESCompiledCode::ChainEnd;
    emitChained(OP_J, toStep, line);
    uint32_t top = here();
    // Raised before the store, because the target may itself be an expression that needs
    // temporaries, and kept for the body, where a nested for-in must not overwrite this
    // enumerator.
    tempDepth = depth + 1;
    genStore(variable, line);
    genStatement(node->fourth, false);
    tempDepth = depth;
    uint32_t step = here();
    patchChain(toStep, step);
    genLoadResolved(enumerator, temp, line);
    emitJump(OP_NEXT, top, line);
    patchChain(node->continueChain, step);
}

// Finds the target statement on statementStack and adds a jump to its break or continue chain.
// Without a label it is the nearest loop, or for break also the nearest switch. A break without a
// target is an error; an unlabeled continue without one produces no code.
void ESCompiler::genBreakContinue(ESNode* node)
{
    bool isBreak = node->kind == TokBreak;
    int targetIndex = -1;
    if (!node->atom) {
        for (int i = int(statementStack.size()) - 1; i >= 0; --i) {
            int kind = statementStack[size_t(i)]->kind;
            if (isLoop(kind) || (isBreak && kind == TokSwitch)) {
                targetIndex = i;
                break;
            }
        }
        if (targetIndex < 0) {
            if (isBreak)
                syntaxError(QStringLiteral("'break' not in a 'for' or 'while' loop"));
            return;
        }
    } else {
        int labelIndex = -1;
        for (int i = int(statementStack.size()) - 1; i >= 0; --i) {
            ESNode* s = statementStack[size_t(i)];
            if (s->kind == NodeLabel && s->atom == node->atom) {
                labelIndex = i;
                break;
            }
        }
        ESNode* inner = labelIndex >= 0 ? statementStack[size_t(labelIndex)] : nullptr;
        // Labels can be stacked, as in a: b: while, and the chains used are those of the statement
        // below them all. That statement is on the stack whenever the jump lies inside it. Break
        // may leave any labeled statement, continue needs a loop.
        while (inner && inner->kind == NodeLabel)
            inner = inner->first;
        for (int i = labelIndex + 1; inner && i < int(statementStack.size()); ++i) {
            if (statementStack[size_t(i)] == inner) {
                targetIndex = i;
                break;
            }
        }
        if (targetIndex < 0)
            syntaxError(QStringLiteral("can't find label ") + node->atom->name);
        if (!isBreak && !isLoop(inner->kind))
            syntaxError(QStringLiteral("labeled 'continue' doesn't mark a loop"));
    }
    // Leaving a with body takes its object off the scope chain; a break out
    // of the with statement itself leaves it as well.
    for (int i = int(statementStack.size()) - 1; i >= targetIndex; --i) {
        if (statementStack[size_t(i)]->kind == TokWith && (isBreak || i > targetIndex))
            emitOp(OP_ENDWITH, node->line);
    }
    ESNode* target = statementStack[size_t(targetIndex)];
    emitChained(OP_J, isBreak ? target->breakChain : target->continueChain, node->line);
}

void ESCompiler::genStatement(ESNode* node, bool keep)
{
    if (!node) {
        if (keep)
            emitOp(OP_UNDEFINED, currentLine);
        return;
    }
    Nesting nested(this, MaxGeneratorNesting);
    int line = node->line;
    // Pushed before the children so that a nested break or continue can find this statement. An
    // error leaves entries behind, and genFunctionBody and compileProgram clear the stack before
    // they start.
    statementStack.push_back(node);
    bool valueDone = false;
    switch (node->kind) {
    case NodeSequence:
        genSequence(node);
        break;
    case TokWhile: {
        uint32_t top = here();
        // The exit of a failed test joins the break chain, so both leave the loop at the same
        // point.
        genLoopTest(node->first, false, &node->breakChain, 0);
        genStatement(node->second, false);
        emitJump(OP_J, top, line);
        patchChain(node->continueChain, top);
        break;
    }
    case TokDo: {
        uint32_t top = here();
        genStatement(node->first, false);
        // A continue goes on with the test, as the end of the body does.
        patchChain(node->continueChain, here());
        genExpression(node->second, true);
        emitJump(OP_JT, top, line);
        break;
    }
    case TokFor: {
        genExpression(node->first, false);
        uint32_t toTest = ESCompiledCode::ChainEnd;
        // The test is placed behind the body, so each round needs one conditional jump. The order
        // is initializer, jump to the test, body, step, test. A continue goes to the step, not to
        // the test, or the loop variable would not advance.
        emitChained(OP_J, toTest, line);
        uint32_t body = here();
        genStatement(node->fourth, false);
        uint32_t continuePoint = here();
        genExpression(node->third, false);
        patchChain(toTest, here());
        if (node->second)
            genLoopTest(node->second, true, nullptr, body);
        else
            emitJump(OP_J, body, line);
        patchChain(node->continueChain, continuePoint);
        break;
    }
    case NodeForIn:
        genForIn(node);
        break;
    case TokWith:
        genExpression(node->first, true);
        emitOp(OP_WITH, line);
        // Counted around the body only: the object expression is evaluated before OP_WITH, so its
        // names still resolve outside the with.
        ++withDepth;
        genStatement(node->second, false);
        --withDepth;
        emitOp(OP_ENDWITH, line);
        break;
    case TokReturn:
        if (node->first) {
            genExpression(node->first, true);
            emitOp(OP_RET, line);
        } else {
            emitOp(OP_RETU, line);
        }
        break;
    case TokIf: {
        uint32_t otherwise = ESCompiledCode::ChainEnd;
        genExpression(node->first, true);
        emitChained(OP_JF, otherwise, line);
        genStatement(node->second, false);
        if (node->third) {
            uint32_t end = ESCompiledCode::ChainEnd;
            emitChained(OP_J, end, line);
            patchChain(otherwise, here());
            genStatement(node->third, false);
            patchChain(end, here());
        } else {
            patchChain(otherwise, here());
        }
        break;
    }
    case TokSwitch:
        genSwitch(node);
        break;
    case NodeLabel:
        genStatement(node->first, keep);
        valueDone = true;
        break;
    case TokBreak:
    case TokContinue:
        genBreakContinue(node);
        break;
    default:
        genExpression(node, keep);
        valueDone = true;
        break;
    }
    // Done for every kind of statement, which is what lets a labeled break leave a block or an if.
    // It comes before the undefined below, so a path that breaks out also supplies the value that
    // keep asks for.
    patchChain(node->breakChain, here());
    statementStack.pop_back();
    if (keep && !valueDone)
        emitOp(OP_UNDEFINED, line);
}

// Chain heads from the first pass are offsets into code that is being thrown away; left in place,
// they would link new jumps to old positions. Nested functions are not entered, since their bodies
// are generated separately with chains of their own.
void ESCompiler::resetChains(ESNode* node)
{
    std::vector<ESNode*> pending{node};
    while (!pending.empty()) {
        ESNode* n = pending.back();
        pending.pop_back();
        if (!n)
            continue;
        n->breakChain = ESCompiledCode::ChainEnd;
        n->continueChain = ESCompiledCode::ChainEnd;
        if (n->kind == TokFunction && n != node)
            continue;
        pending.push_back(n->first);
        pending.push_back(n->second);
        pending.push_back(n->third);
        pending.push_back(n->fourth);
    }
}

// The first pass discovers whether the body needs an activation. The closing OP_RETU ends a body
// that runs off its end. The state set here is not restored, so a caller that goes on to other
// code sets currentFunction and currentCode again.
void ESCompiler::genFunctionBody(ESNode* function)
{
    currentFunction = function;
    currentCode = function->code;
    withDepth = 0;
    tempDepth = 0;
    statementStack.clear();
    pass = 1;
    genStatement(function->first, false);
    emitOp(OP_RETU, rootLine);
    if (currentCode->activation) {
        // The forms of parameters and locals depend on the activation flag,
        // which the first pass may have set.
        pass = 2;
        resetChains(function->first);
        // Only the code is rewound. Names, variables and temporaries found in the first pass stay
        // in the record, and the second pass resolves to the same entries.
        currentCode->length = 0;
        genStatement(function->first, false);
        emitOp(OP_RETU, rootLine);
    }
    pass = 1;
}

// All node pointers are invalid afterwards, including those in pendingFunctions and
// currentFunction, so nothing may be generated until new nodes exist. Zeroing the charge keeps the
// destructor from releasing it again.
void ESCompiler::freeTree()
{
    nodes.clear();
    nodes.shrink_to_fit();
    context->releaseMemory(chargedMemory);
    chargedMemory = 0;
}

// Parses the script, generates the nested functions, then the program itself. The caller receives
// the record and owns it; until the end it is held in the program member, so a compilation that
// fails leaves it for the destructor or the next call to delete.
ESCompiledCode* ESCompiler::compileProgram()
{
    delete program;
    records.clear();
    indexedRecord = nullptr;
    program = new ESCompiledCode;
    currentCode = program;
    currentFunction = nullptr;
    ESNode* root = parseStatementList(TokEnd);
    rootLine = root->line;
    for (size_t i = 0; i < pendingFunctions.size(); ++i)
        genFunctionBody(pendingFunctions[i]);

    currentFunction = nullptr;
    currentCode = program;
    withDepth = 0;
    tempDepth = 0;
    statementStack.clear();
    ESNode* node = root;
    // Only the last statement keeps its value, which becomes the result of the program: for 1; 2
    // the result is 2. If there is no last statement, genStatement pushes undefined, so OP_RET
    // finds a value either way.
    while (node && node->kind == NodeSequence) {
        genStatement(node->first, false);
        node = node->second;
    }
    genStatement(node, true);
    emitOp(OP_RET, root->line);

    freeTree();
    pendingFunctions.clear();
    ESCompiledCode* result = program;
    program = nullptr;
    return result;
}

// Builds a function object from separate texts for parameters and body. The record is registered
// with the context at once, and the destructor here does not delete it.
ESObject* ESCompiler::compileFunction(const QString& parameters, const QString& body)
{
    ESCompiledCode* saved = currentCode;
    ESCompiledCode* code = new ESCompiledCode;
    int index = context->addCompiledCode(code);
    currentCode = code;
    ESNode* function = newNode(TokFunction);
    function->code = code;
    function->functionIndex = index;
    // Set before the parameters are read, so that declareVariable counts them for this function
    // instead of creating globals.
    currentFunction = function;

    parseScript(parameters);
    int token = nextToken();
    // Reads names separated by commas. Empty text gives no parameters and a comma at the end is
    // accepted, while "a b" and "a,,b" are errors. A repeated name refers to its last position.
    while (token != TokEnd) {
        if (token != TokIdentifier)
            syntaxError(QStringLiteral("expected %1 found %2").arg(tokenName(TokIdentifier), tokenName(token)));
        declareVariable(tokenAtomValue, ESCompiledCode::ParameterSlot, true);
        token = nextToken();
        if (token == ',')
            token = nextToken();
        else if (token != TokEnd)
            syntaxError(QStringLiteral("expected %1 found %2").arg(tokenName(TokEnd), tokenName(token)));
    }

    parseScript(body);
    functionDepth = 1;
    function->first = parseStatementList(TokEnd);
    expect(TokEnd);
    rootLine = function->first->line;
    // Nested functions come first: resolving their names can set the activation flag of this
    // function, and its own code must be generated with that flag known.
    for (size_t i = 0; i < pendingFunctions.size(); ++i)
        genFunctionBody(pendingFunctions[i]);
    pendingFunctions.clear();
    genFunctionBody(function);

    auto* functionCode = new ESFunctionCode;
    functionCode->parameterCount = code->parameterCount;
    // Read after generation, because hidden temporaries and the arguments variable may have added
    // locals to those the parser declared.
    functionCode->variableCount = code->localCount;
    functionCode->compiled = code;
    functionCode->scope = context->scopeChain;
    ESObject* object = context->newFunctionObject(context->functionPrototype, functionCode, functionCode,
                                                  context->functionPrototype->esClass);
    object->value = ESValue(internAtom(QStringLiteral("anonymous")));
    context->putProperty(object, ESCommonAtoms::length, ESValue(double(code->parameterCount)));
    // The function and its fresh prototype object refer to each other through prototype and
    // constructor.
    ESObject* prototypeObject = context->newPlainObject();
    context->putProperty(object, ESCommonAtoms::prototype, ESValue(prototypeObject));
    context->putProperty(prototypeObject, ESCommonAtoms::constructor, ESValue(object));

    freeTree();
    currentCode = saved;
    // The function node was freed with the tree, so the pointer must not outlive it.
    currentFunction = nullptr;
    return object;
}
