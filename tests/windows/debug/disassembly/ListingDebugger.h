// A debugger whose target holds a "nop" every two bytes below 0x10000 and a
// few function symbols, so that the debugger's own listing, cache and
// widening run as they do on a target; a main window that hands it out in
// the state the test sets.
#pragma once

#include "app/mainwindow/PlainRezovoWindow.h"
#include "dwarf/DebuggerBreakpoint.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/VariableListBuilder.h"
#include "dwarf/expression/ExpressionValue.h"
#include "dwarf/expression/ParserException.h"

#include <QMap>
#include <QStringList>

// Answers the debugger interface from a symbol map and fixed rules, and records what it is asked
// so that a test can read it back. Name lookup by address and evaluation by name both read the
// same map, so a symbol a test inserts shows up in both. The window owns the debugger and hands
// out a pointer to it, or null once a test clears its flag.
class ListingBreakpoint : public DebuggerBreakpoint {
public:
    bool isSet() const override { return true; }
    QString failureText() const override { return QString(); }
    void rearm() override {}
    QString statusText() const override { return QString(); }
};

class ListingDebugger : public SymbolicDebuggerInterface {
public:
    static constexpr quint32 kEnd = 0x10000;

    int frameCount() override { return 0; }
    quint32 frameAddress(int) override { return 0; }
    void functionNameAt(quint32 address, QString& name, quint32& start) override
    {
        // The first symbol above the address, so one step back is the nearest at or below it:
        // 0x2004 gives "main" with start 0x2000. Below the first symbol, as at 0x800, name and
        // start stay as the caller set them.
        auto it = symbols.upperBound(address);
        if (it == symbols.begin())
            return;
        --it;
        name = it.value();
        start = it.key();
    }
    void locateAddress(quint32, QString&, Path&, QString&, int&, int&, int&) override {}
    bool evaluateExpression(const EvaluationContext&, const QString&, const QString&, VariableListBuilder*) override
    {
        return false;
    }
    DebuggerCallFrame* callFrame(int) override { return nullptr; }
    void listLocals(DebuggerCallFrame*, VariableListBuilder*) override {}

    QString disassembleInstruction(quint32 address, quint32& length, bool& hasTarget, quint32& target) override
    {
        hasTarget = false;
        target = 0;
        // The last instruction starts at 0xFFFE. From the end on, the text is empty and length is
        // left untouched.
        if (address >= kEnd)
            return QString();
        length = 2;
        return QStringLiteral("nop");
    }
    bool showDisassemblyLabels() override { return true; }
    void clearDisassemblyCache() override
    {
        ++cacheClears;
        // The count only observes; the base call does the clearing.
        SymbolicDebuggerInterface::clearDisassemblyCache();
    }
    QStringList disassemblyModes() override { return modes; }
    void setDisassemblyMode(const QString& mode) override { currentMode = mode; }
    QString disassemblyMode() override { return currentMode; }
    void symbolAtAddress(quint32 address, QString& name, quint32& value) override
    {
        functionNameAt(address, name, value);
    }
    bool evaluateValue(const EvaluationContext&, const QString& expression, ExpressionValue& value) override
    {
        // Recorded before the outcome is known, so expressions that fail or throw keep their place
        // in the order too.
        evaluated << expression;
        if (symbols.values().contains(expression)) {
            value = ExpressionValue(quint64(symbols.key(expression)), 4);
            return true;
        }
        // Yields no value without an error, unlike malformed text, which throws below.
        if (expression == QLatin1String("void"))
            return false;
        bool ok = false;
        // Base 0 reads the prefix: "0x800" is 2048, while "010" is octal 8. Trailing text as in "1
        // +" fails the conversion.
        const quint64 number = expression.toULongLong(&ok, 0);
        if (!ok)
            throw ParserException(QStringLiteral("syntax error"));
        value = ExpressionValue(number, 4);
        return true;
    }
    DebuggerBreakpoint* setBreakpoint(const EvaluationContext&, const QString& expression, const QString&, int,
                                      bool temporary, bool, int, const QString&, const QString&,
                                      const QString&) override
    {
        if (temporary)
            breakpointExpressions << expression;
        // Held by pointer, so the address returned stays valid when the vector grows.
        breakpoints.push_back(std::make_unique<ListingBreakpoint>());
        return breakpoints.back().get();
    }
    bool setNextStatement(quint32 address) override
    {
        nextStatements << address;
        return true;
    }

    QMap<quint32, QString> symbols{{0x1000, QStringLiteral("reset")}, {0x2000, QStringLiteral("main")}};
    QStringList modes;
    QString currentMode;
    QStringList evaluated;
    QStringList breakpointExpressions;
    QList<quint32> nextStatements;
    std::vector<std::unique_ptr<ListingBreakpoint>> breakpoints;
    int cacheClears = 0;
};

class ListingWindow : public PlainRezovoWindow {
public:
    // Clearing the flag leaves the listing and its records intact.
    SymbolicDebuggerInterface* debugger() override { return active ? &listing : nullptr; }
    ListingDebugger listing;
    bool active = true;
};
