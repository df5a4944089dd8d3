// A scripted debugger with a call stack: frames the test lists, each with
// its function, source location, stack pointer, parameters and locals, and
// the registers of the innermost frame.
#pragma once

#include "tests/windows/debug/variables/ScriptedDebugger.h"

#include <QVector>

#include <stdexcept>

// Plays a halted target's call stack from plain frame descriptions that a test supplies. setFrames
// stores them with an equal number of frame objects, callFrame hands out pointers to those
// objects, and the calls that get such a pointer back turn it into an index to find the
// description. Registers are kept apart from the frames and answer expressions that start with
// "@". Counters and copies of arguments let tests check what was asked.
struct ScriptedFrame {
    QString function;
    QString file;
    int line = 0;
    quint32 callAddress = 0;
    quint32 stackPointer = 0;
    std::vector<ValueNode> parameters;
    std::vector<ValueNode> locals;
};

class StackDebugger : public ScriptedDebugger {
public:
    int frameCount() override { return frames.size(); }
    DebuggerCallFrame* callFrame(int index) override
    {
        // The pointer leads into frameObjects, so it must not be kept across a call to setFrames.
        return index >= 0 && index < frames.size() ? &frameObjects[index] : nullptr;
    }
    // Identifies a frame by address, not content, so null or a foreign pointer gives -1.
    int indexOf(DebuggerCallFrame* callFrameObject) const
    {
        for (int i = 0; i < frames.size(); ++i)
            if (&frameObjects[i] == callFrameObject)
                return i;
        return -1;
    }
    void setFrames(const QVector<ScriptedFrame>& list)
    {
        // Both containers are replaced together, because one index has to fit both.
        frames = list;
        frameObjects = QVector<TestCallFrame>(list.size());
    }
    bool frameLocation(DebuggerCallFrame* callFrameObject, QString& scope, QString& file, QString& function, int& line,
                       quint32& callAddress, quint32& stackPointer) override
    {
        const int index = indexOf(callFrameObject);
        if (index < 0)
            return false;
        const ScriptedFrame& f = frames[index];
        scope = f.function;
        file = f.file;
        // An empty name leaves the caller's function text untouched, although the scope is still
        // overwritten.
        if (!f.function.isEmpty())
            function = f.function;
        line = f.line;
        callAddress = f.callAddress;
        stackPointer = f.stackPointer;
        return true;
    }
    void arguments(DebuggerCallFrame* callFrameObject, VariableListBuilder* builder) override
    {
        const int index = indexOf(callFrameObject);
        if (index >= 0)
            for (const ValueNode& node : frames[index].parameters)
                walkValue(builder, node, node.name);
    }
    void listLocals(DebuggerCallFrame* callFrameObject, VariableListBuilder* builder) override
    {
        // Counted before the lookup, so requests for unknown frames count too.
        ++localsCalls;
        const int index = indexOf(callFrameObject);
        if (index >= 0)
            for (const ValueNode& node : frames[index].locals)
                walkValue(builder, node, node.name);
    }
    // "boom" fails as a back end's own error would, outside ParserException.
    bool evaluateExpression(const EvaluationContext& context, const QString& name, const QString& expression,
                            VariableListBuilder* builder) override
    {
        if (expression == QLatin1String("boom"))
            throw std::runtime_error("target connection lost");
        return ScriptedDebugger::evaluateExpression(context, name, expression, builder);
    }
    // Pads to eight hexadecimal digits: 42 becomes "0x0000002a".
    QString callAddressText(quint32 address) override { return QStringLiteral("0x%1").arg(address, 8, 16, QChar('0')); }
    QString stackPointerText(quint32 value) override { return QStringLiteral("0x%1").arg(value, 8, 16, QChar('0')); }
    int wordSize() override { return 4; }
    // Names come in the map's sorted order, so "R10" precedes "R2".
    QStringList registerNames() override { return registers.keys(); }
    bool evaluateValue(const EvaluationContext& context, const QString& expression, ExpressionValue& value) override
    {
        // Recorded before the checks, so failed evaluations leave their context as well.
        contexts.push_back(context);
        // "@SP" looks up "SP"; a missing prefix or unknown name fails and leaves the value
        // unchanged.
        if (!expression.startsWith(QLatin1Char('@')) || !registers.contains(expression.mid(1)))
            return false;
        value = ExpressionValue(quint64(registers.value(expression.mid(1))), 4);
        return true;
    }
    void locateWithRegisters(const quint32* registerValues, int count) override
    {
        // Copies the values, so the caller's array may go away afterwards.
        located = QVector<quint32>(registerValues, registerValues + count);
        ++locateCalls;
    }

    QVector<ScriptedFrame> frames;
    QVector<TestCallFrame> frameObjects;
    QMap<QString, quint32> registers;
    QVector<quint32> located;
    int locateCalls = 0;
    int localsCalls = 0;
};

class StackTargetWindow : public PlainRezovoWindow {
public:
    SymbolicDebuggerInterface* debugger() override { return &stack; }
    bool targetConnected() override { return true; }
    StackDebugger stack;
};
