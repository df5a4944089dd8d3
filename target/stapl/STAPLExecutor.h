#pragma once

// STAPLExecutor: plays a compiled and checked STAPL program on the JTAG
// interface of the current target: its own model of the TAP controller,
// IRSCAN and DRSCAN through the interface's scan buffer, the statements by
// walking the tree, PRINT into the STAPL log.

#include "STAPLTree.h"

#include <QString>
#include <QVector>

#include <cstdint>

class STAPLCompiler;
class STAPLLog;
class TargetInterface;
class TargetJTAGInterface;

// Thrown by GOTO; the enclosing statement sequences look for its label.
class STAPLTransfer {
public:
    explicit STAPLTransfer(const QString& transferLabel) : label(transferLabel) {}

    QString label;
};

class STAPLExecutor {
public:
    // Longest IRSCAN or DRSCAN in bits.
    static const int maxScanLength = 512;
    static const int maxArrayLength = 16384;
    // Deepest procedure calls and statement nesting of a run, calls included.
    static const int maxCallDepth = 100;
    static const int maxStatementDepth = 1000;

    explicit STAPLExecutor(STAPLLog& log);

    // Plays every ACTION of the compiler's program on the current target
    // interface; throws STAPLException on failure.
    void runStaplScript(STAPLCompiler& compiler);
    void executeStatement(STAPLTree* tree, STAPLScope& scope);
    void runProcedure(STAPLProcedure* procedure, STAPLScope& scope);
    void goToState(int state);
    void executeScan(STAPLTree* scan, STAPLScope& scope);

    // Work a run may do before it stops with an error: one step per
    // statement, per scanned bit and per printed character. Negative: no limit.
    void setStepBudget(int64_t steps) { m_stepBudget = steps; }
    STAPLLog& log() { return m_log; }

    TargetJTAGInterface* jtag = nullptr;
    // TAP state kinds (STAPLReset to STAPLIrupdate).
    int currentState;
    int irStopState;
    int drStopState;
    QVector<STAPLTree*> initialisedDataBlocks;

private:
    void executeSequence(STAPLTree* sequence, STAPLScope& scope);
    void executeDeclaration(STAPLTree* declaration, STAPLScope& scope);
    void executeFor(STAPLTree* loop, STAPLScope& scope);
    void executeCall(STAPLTree* call, STAPLScope& scope);
    void executePrint(STAPLTree* print, STAPLScope& scope);
    void spend(STAPLTree* node, int64_t steps);

    STAPLLog& m_log;
    int64_t m_stepBudget = -1;
    int64_t m_steps = 0;
    int m_callDepth = 0;
    int m_statementDepth = 0;
};

// The target interface of the current connection, null when there is none;
// the main window sets it.
TargetInterface* currentTargetInterface();
void setCurrentTargetInterface(TargetInterface* target);

// One run of a STAPL document: compile and check it into the executor's log
// and, when it is clean and not empty, play it in the group "Executing
// script", a STAPLException becoming one error of the log. The program tree
// is freed before it returns, whatever happens.
void runStaplDocument(STAPLExecutor& executor, STAPLCompiler& compiler, const QString& fileName, const QString& text);
