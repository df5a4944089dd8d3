#include "STAPLExecutor.h"

#include "STAPLCompiler.h"
#include "STAPLDriver.h"
#include "STAPLEvaluator.h"
#include "STAPLLog.h"

#include "target/TargetInterface.h"
#include "target/TargetJTAGInterface.h"

#include <QStringList>

namespace {

const int stateCount = STAPLIrupdate - STAPLReset + 1;

// The IEEE 1149.1 TAP controller: the state after one TCK with TMS 0 and 1,
// by state kind minus STAPLReset.
const int nextState[stateCount][2] = {
    {STAPLIdle, STAPLReset},         // RESET
    {STAPLIdle, STAPLDrselect},      // IDLE
    {STAPLDrcapture, STAPLIrselect}, // DRSELECT
    {STAPLDrshift, STAPLDrexit1},    // DRCAPTURE
    {STAPLDrshift, STAPLDrexit1},    // DRSHIFT
    {STAPLDrpause, STAPLDrupdate},   // DREXIT1
    {STAPLDrpause, STAPLDrexit2},    // DRPAUSE
    {STAPLDrshift, STAPLDrupdate},   // DREXIT2
    {STAPLIdle, STAPLDrselect},      // DRUPDATE
    {STAPLIrcapture, STAPLReset},    // IRSELECT
    {STAPLIrshift, STAPLIrexit1},    // IRCAPTURE
    {STAPLIrshift, STAPLIrexit1},    // IRSHIFT
    {STAPLIrpause, STAPLIrupdate},   // IREXIT1
    {STAPLIrpause, STAPLIrexit2},    // IRPAUSE
    {STAPLIrshift, STAPLIrupdate},   // IREXIT2
    {STAPLIdle, STAPLDrselect},      // IRUPDATE
};

// The TMS of the first step of the shortest path from a state (row) to
// another (column) that does not pass through RESET unless RESET is the
// target; states in the order of nextState.
const uint8_t route[stateCount][stateCount] = {
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // RESET
    {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // IDLE
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}, // DRSELECT
    {1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // DRCAPTURE
    {1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // DRSHIFT
    {1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}, // DREXIT1
    {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}, // DRPAUSE
    {1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}, // DREXIT2
    {1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1}, // DRUPDATE
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, // IRSELECT
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1}, // IRCAPTURE
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1}, // IRSHIFT
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1}, // IREXIT1
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1}, // IRPAUSE
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1}, // IREXIT2
    {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, // IRUPDATE
};

// The longest route takes 8 clocks.
const int maxRouteClocks = 9;

bool isState(int kind)
{
    return kind >= STAPLReset && kind <= STAPLIrupdate;
}

QString printed(const STAPLValue& value)
{
    if (value.kind == STAPLValue::Scalar)
        return QString::number(value.scalar);
    const QVector<int32_t>& elements = value.elements;
    if (value.kind == STAPLValue::IntegerArray) {
        QStringList items;
        for (int i = elements.size() - 1; i >= 0; --i)
            items.append(QString::number(elements.at(i)));
        return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    // Element 0 is the least significant bit of the last digit.
    QString text(QStringLiteral("$"));
    for (int digit = (elements.size() + 3) / 4 - 1; digit >= 0; --digit) {
        int nibble = 0;
        for (int bit = 0; bit < 4; ++bit)
            if (elements.value(digit * 4 + bit) != 0)
                nibble |= 1 << bit;
        text.append(QLatin1Char("0123456789abcdef"[nibble]));
    }
    return text;
}

class DepthGuard {
public:
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

TargetInterface*& currentTarget()
{
    static TargetInterface* target = nullptr;
    return target;
}

} // namespace

STAPLExecutor::STAPLExecutor(STAPLLog& log)
    : currentState(STAPLReset), irStopState(STAPLIdle), drStopState(STAPLIdle), m_log(log)
{
}

void STAPLExecutor::runStaplScript(STAPLCompiler& compiler)
{
    initialisedDataBlocks.clear();
    currentState = STAPLReset;
    irStopState = STAPLIdle;
    drStopState = STAPLIdle;
    m_steps = 0;
    m_callDepth = 0;
    m_statementDepth = 0;
    TargetInterface* target = currentTargetInterface();
    if (!target || !target->isConnected())
        throw STAPLException(nullptr, QStringLiteral("No JTAG interface connected"));
    jtag = dynamic_cast<TargetJTAGInterface*>(target);
    if (!jtag)
        throw STAPLException(nullptr, QStringLiteral("Target interface doesn't support STAPL execution"));
    jtag->setTMS(1);
    for (int i = 0; i < 6; ++i)
        jtag->clockTCK();
    currentState = STAPLReset;
    if (!compiler.root)
        return;
    for (STAPLTree* node : compiler.root->children) {
        if (!node || node->tag != STAPLAction)
            continue;
        for (STAPLTree* reference : node->children)
            if (reference)
                if (auto* procedure = dynamic_cast<STAPLProcedure*>(compiler.findProcedure(reference->name)))
                    runProcedure(procedure, procedure->scope);
    }
}

void STAPLExecutor::runProcedure(STAPLProcedure* procedure, STAPLScope& scope)
{
    for (STAPLTree* entry = procedure->child(0); entry; entry = entry->child(0)) {
        auto* block = dynamic_cast<STAPLDataBlock*>(scope.dataBlocks.value(entry->name));
        if (!block || initialisedDataBlocks.contains(block))
            continue;
        initialisedDataBlocks.append(block);
        for (STAPLTree* child : block->children)
            executeStatement(child, block->scope);
    }
    try {
        executeStatement(procedure->child(1), scope);
    } catch (const STAPLTransfer& transfer) {
        throw STAPLException(procedure, QStringLiteral("Compiler error: can't find label '%1'").arg(transfer.label));
    }
}

void STAPLExecutor::executeStatement(STAPLTree* tree, STAPLScope& scope)
{
    if (!tree)
        return;
    spend(tree, 1);
    if (m_statementDepth >= maxStatementDepth)
        throw STAPLException(tree, QStringLiteral("statements nested deeper than %1").arg(maxStatementDepth));
    const DepthGuard depth(m_statementDepth);
    switch (tree->tag) {
    case STAPLLabelTag:
    case STAPLExit:
    case STAPLPush:
        return;
    case STAPLAssign:
        assignValue(tree->child(0), executeTree(tree->child(1), scope), scope);
        return;
    case STAPLBoolean:
    case STAPLInteger:
        executeDeclaration(tree, scope);
        return;
    case STAPLCall:
        executeCall(tree, scope);
        return;
    case STAPLDrscan:
    case STAPLIrscan:
        executeScan(tree, scope);
        return;
    case STAPLDrstop:
        drStopState = tree->child(0) ? tree->child(0)->tag : STAPLIdle;
        return;
    case STAPLIrstop:
        irStopState = tree->child(0) ? tree->child(0)->tag : STAPLIdle;
        return;
    case STAPLFor:
        executeFor(tree, scope);
        return;
    case STAPLGoto:
        throw STAPLTransfer(tree->name);
    case STAPLIf:
        executeStatement(evaluateCondition(tree->child(0), scope) ? tree->child(1) : tree->child(2), scope);
        return;
    case STAPLPrint:
        executePrint(tree, scope);
        return;
    case STAPLState:
        if (tree->child(0))
            goToState(tree->child(0)->tag);
        return;
    case STAPLBegin:
        executeSequence(tree, scope);
        return;
    case STAPLWhile:
        while (evaluateCondition(tree->child(0), scope)) {
            executeStatement(tree->child(1), scope);
            spend(tree, 1);
        }
        return;
    default:
        throw STAPLException(tree, QStringLiteral("Compiler error: bad token"));
    }
}

void STAPLExecutor::executeSequence(STAPLTree* sequence, STAPLScope& scope)
{
    const QVector<STAPLTree*>& statements = sequence->children;
    int next = 0;
    while (next < statements.size()) {
        try {
            for (; next < statements.size(); ++next)
                executeStatement(statements.at(next), scope);
        } catch (const STAPLTransfer& transfer) {
            next = -1;
            for (int i = 0; i < statements.size() && next < 0; ++i) {
                const STAPLTree* statement = statements.at(i);
                if (statement && statement->tag == STAPLLabelTag && statement->name == transfer.label)
                    next = i;
            }
            if (next < 0)
                throw;
        }
    }
}

void STAPLExecutor::executeDeclaration(STAPLTree* declaration, STAPLScope& scope)
{
    if (!declaration->child(0))
        return;
    const int32_t size = scalarOf(declaration, declaration->child(0), scope);
    if (size < 1 || size > maxArrayLength)
        throw STAPLException(declaration,
                             QStringLiteral("bad array dimension '%1' for '%2[]'").arg(size).arg(declaration->name));
    declaration->value = size;
    declaration->runtimeValue.elements.resize(size);
    declaration->runtimeValue.kind =
        declaration->tag == STAPLBoolean ? STAPLValue::BooleanArray : STAPLValue::IntegerArray;
}

void STAPLExecutor::executeFor(STAPLTree* loop, STAPLScope& scope)
{
    STAPLTree* variable = loop->child(0);
    const int32_t start = scalarOf(loop, loop->child(1), scope);
    const int32_t end = scalarOf(loop, loop->child(2), scope);
    const int32_t step = scalarOf(loop, loop->child(3), scope);
    // 64 bits, so that a step past the largest integer ends the loop.
    for (int64_t current = start; current <= end;) {
        assignValue(variable, STAPLValue(static_cast<int32_t>(current)), scope);
        executeStatement(loop->child(4), scope);
        spend(loop, 1);
        const int64_t next = int64_t(scalarOf(loop, variable, scope)) + step;
        // Without a positive step only the body can move the loop on.
        if (step <= 0 && next <= current)
            throw STAPLException(loop, QStringLiteral("FOR loop on '%1' with step %2 never reaches its end")
                                           .arg(variable ? variable->name : QString())
                                           .arg(step));
        current = next;
    }
}

void STAPLExecutor::executeCall(STAPLTree* call, STAPLScope& scope)
{
    auto* callee = dynamic_cast<STAPLProcedure*>(scope.procedures.value(call->name));
    if (!callee)
        throw STAPLException(call, QStringLiteral("Compiler error: can't find procedure '%1'").arg(call->name));
    if (m_callDepth >= maxCallDepth)
        throw STAPLException(
            call, QStringLiteral("procedure calls nested deeper than %1 at '%2'").arg(maxCallDepth).arg(call->name));
    const DepthGuard depth(m_callDepth);
    runProcedure(callee, callee->scope);
}

void STAPLExecutor::executePrint(STAPLTree* print, STAPLScope& scope)
{
    QString text;
    for (STAPLTree* item : print->children)
        text += item && item->tag == STAPLString ? item->name : printed(executeTree(item, scope));
    spend(print, text.size());
    m_log.addMessage(text);
}

void STAPLExecutor::goToState(int state)
{
    if (!jtag)
        throw STAPLException(nullptr, QStringLiteral("No JTAG interface connected"));
    if (!isState(state) || !isState(currentState))
        throw STAPLException(nullptr, QStringLiteral("Compiler error: bad token"));
    if (currentState == state) {
        switch (state) {
        case STAPLIdle:
        case STAPLDrshift:
        case STAPLDrpause:
        case STAPLIrshift:
        case STAPLIrpause:
            jtag->setTMS(0);
            jtag->clockTCK();
            break;
        case STAPLReset:
            jtag->setTMS(1);
            jtag->clockTCK();
            break;
        default:
            break;
        }
        return;
    }
    for (int clocks = 0; clocks < maxRouteClocks && currentState != state; ++clocks) {
        const int tms = route[currentState - STAPLReset][state - STAPLReset];
        jtag->setTMS(tms);
        jtag->clockTCK();
        currentState = nextState[currentState - STAPLReset][tms];
    }
}

void STAPLExecutor::executeScan(STAPLTree* scan, STAPLScope& scope)
{
    if (!jtag)
        throw STAPLException(nullptr, QStringLiteral("No JTAG interface connected"));
    const int32_t length = scalarOf(scan, scan->child(0), scope);
    if (length > maxScanLength)
        throw STAPLException(scan, QStringLiteral("scan length '%1' too large for Ferrowire").arg(length));
    if (length < 0)
        throw STAPLException(scan, QStringLiteral("negative scan length '%1'").arg(length));
    spend(scan, length);
    QVector<int32_t> data = evaluateBooleanArray(scan->child(1), scope).elements;
    data.resize(length);
    for (int i = 0; i < length; ++i)
        jtag->packScanChain(static_cast<uint32_t>(data.at(i)), i, i);
    goToState(STAPLIdle);
    if (scan->tag == STAPLIrscan) {
        jtag->scanIR(length, 1);
        currentState = STAPLIrupdate;
        goToState(irStopState);
    } else {
        jtag->scanDR(length, 1);
        currentState = STAPLDrupdate;
        goToState(drStopState);
    }
    STAPLValue captured(STAPLValue::BooleanArray, QVector<int32_t>(length, 0));
    for (int i = 0; i < length; ++i)
        captured.elements[i] = static_cast<int32_t>(jtag->unpackScanChain(i, i));
    if (STAPLTree* capture = scan->child(2))
        assignValue(capture->child(0), captured, scope);
    STAPLTree* compare = scan->child(3);
    if (!compare)
        return;
    const STAPLValue expected = evaluateBooleanArray(compare->child(0), scope);
    const STAPLValue mask = evaluateBooleanArray(compare->child(1), scope);
    if (expected.elements.size() < length)
        throw STAPLException(scan, QStringLiteral("compare data array length smaller than scan data array length"));
    if (mask.elements.size() < length)
        throw STAPLException(scan, QStringLiteral("compare mask array length smaller than scan data array length"));
    int32_t matches = 1;
    for (int i = 0; i < length && matches; ++i)
        if (mask.elements.at(i) != 0 && captured.elements.at(i) != expected.elements.at(i))
            matches = 0;
    assignValue(compare->child(2), STAPLValue(matches), scope);
}

void STAPLExecutor::spend(STAPLTree* node, int64_t steps)
{
    m_steps += steps;
    if (m_stepBudget >= 0 && m_steps > m_stepBudget)
        throw STAPLException(node, QStringLiteral("run stopped after %1 steps").arg(m_stepBudget));
}

TargetInterface* currentTargetInterface()
{
    return currentTarget();
}

void setCurrentTargetInterface(TargetInterface* target)
{
    currentTarget() = target;
}

void runStaplDocument(STAPLExecutor& executor, STAPLCompiler& compiler, const QString& fileName, const QString& text)
{
    // The tree goes with the run, also when an exception of the JTAG
    // interface leaves it.
    struct TreeRelease {
        STAPLCompiler& compiler;
        ~TreeRelease()
        {
            compiler.root = nullptr;
            STAPLTree::clearRegistry();
        }
    } release{compiler};
    STAPLLog& log = executor.log();
    if (!compileStaplScript(compiler, fileName, text, log) || !compiler.root)
        return;
    log.beginGroup(QStringLiteral("Executing script"), 0x4100);
    try {
        executor.runStaplScript(compiler);
    } catch (const STAPLException& exception) {
        log.addError(exception.message);
    } catch (...) {
        log.endGroup();
        throw;
    }
    log.endGroup();
}
