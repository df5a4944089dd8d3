#pragma once
// The debugger as the script host and the consoles reach it: call frames,
// function names, source positions and expression evaluation into a
// VariableListBuilder. The debugger layer implements it.
#include "VariableListBuilder.h"

#include "qtx/Path.h"

#include <QString>
#include <QtGlobal>

// An opaque call frame of the concrete debugger.
class DebuggerCallFrame;

class SymbolicDebuggerInterface {
public:
    virtual ~SymbolicDebuggerInterface();

    // Frames of the stopped target; 0 when there are none.
    virtual int frameCount() = 0;
    // The program counter of a frame, 0 the innermost.
    virtual quint32 frameAddress(int frame) = 0;
    // The function that holds the address; the name stays empty when none does.
    virtual void functionNameAt(quint32 address, QString& name, quint32& functionAddress) = 0;
    virtual void locateAddress(quint32 address, QString& function, Path& file, QString& text, int& line, int& column,
                               int& extra) = 0;
    // Evaluates the expression in the context and reports its value tree to
    // the builder under the name; false, nothing reported, when it does not
    // parse. Evaluation errors throw ParserException.
    virtual bool evaluateExpression(const EvaluationContext& context, const QString& name, const QString& expression,
                                    VariableListBuilder* builder) = 0;
    // The frame of that index, 0 the innermost, for listLocals.
    virtual DebuggerCallFrame* callFrame(int frame) = 0;
    // Reports every local variable of the frame to the builder.
    virtual void listLocals(DebuggerCallFrame* frame, VariableListBuilder* builder) = 0;
};
