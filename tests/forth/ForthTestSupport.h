#pragma once
// An interpreter with the word families entered, and helpers to run lines
// and read the data stack.

#include "forth/core/ForthInterpreter.h"
#include "forth/words/ForthWords.h"
#include "forth/words/MemoryWords.h"
#include "forth/words/StackWords.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class RecordingMessages : public StackwrenMessageInterface {
public:
    void output(const QString& text) override { outputs += text; }
    void error(const QString& text) override { errors << text; }
    void warning(int32_t line, const QString& file, const QString& text) override
    {
        warnings << text;
        warningLocations << file + QLatin1Char(':') + QString::number(line);
    }

    QString outputs;
    QStringList errors;
    QStringList warnings;
    QStringList warningLocations;
};

// A two-operand word built on one of the cell operations.
class TestBinaryWord : public pcode {
public:
    using Operation = ForthCell (*)(const ForthCell&, const ForthCell&);
    explicit TestBinaryWord(Operation op) : operation(op) {}
    void execute(ForthInterpreter& interp) override
    {
        ForthCell y = interp.dataStack.pop();
        ForthCell x = interp.dataStack.pop();
        interp.dataStack.push(operation(x, y));
    }
    Operation operation;
};

class TestDup : public pcode {
public:
    void execute(ForthInterpreter& interp) override { interp.dataStack.push(interp.dataStack.at(0)); }
};

class TestComma : public pcode {
public:
    void execute(ForthInterpreter& interp) override
    {
        interp.ensureDataSpace();
        ForthCell address = interp.dataSpace->allot(1);
        storeThrough(address, interp.dataStack.pop());
    }
};

inline ForthCell testEquals(const ForthCell& x, const ForthCell& y)
{
    return ForthCell(int64_t(cellEqual(x, y) ? 1 : 0));
}

inline ForthCell testLess(const ForthCell& x, const ForthCell& y)
{
    return ForthCell(int64_t(cellLess(x, y) ? -1 : 0));
}

// The few stack, memory and arithmetic words the tests of the defining,
// control-flow and compiling words lean on.
inline void registerTestWords(ForthInterpreter& interp)
{
    addForthWord(interp, new TestBinaryWord(cellAdd), QStringLiteral("+"), 0);
    addForthWord(interp, new TestBinaryWord(cellSubtract), QStringLiteral("-"), 0);
    addForthWord(interp, new TestBinaryWord(cellMultiply), QStringLiteral("*"), 0);
    addForthWord(interp, new TestBinaryWord(testEquals), QStringLiteral("="), 0);
    addForthWord(interp, new TestBinaryWord(testLess), QStringLiteral("<"), 0);
    addForthWord(interp, new TestDup, QStringLiteral("DUP"), 0);
    addForthWord(interp, new PDrop, QStringLiteral("DROP"), 0);
    addForthWord(interp, new PFetch, QStringLiteral("@"), 0);
    addForthWord(interp, new PStore, QStringLiteral("!"), 0);
    addForthWord(interp, new TestComma, QStringLiteral(","), 0);
}

struct ForthFixture {
    ForthFixture()
    {
        interp->messageInterface = &messages;
        prepareForthDictionary(*interp);
        registerDefiningWords(*interp);
        registerControlFlowWords(*interp);
        registerCompilingWords(*interp);
        registerTestWords(*interp);
        // Stays well below the call-depth bound, ends runaway test lines.
        interp->setStepBudget(50000000);
    }

    // Runs a line; returns its error text (empty on success).
    std::string run(const char* line) { return interp->evaluate(QByteArray(line)).toStdString(); }

    // The data stack as text, bottom first: integers plainly, floats with a
    // trailing "f", strings quoted, other kinds by name.
    std::string stack() const
    {
        QStringList items;
        for (int32_t i = interp->dataStack.depth() - 1; i >= 0; --i) {
            const ForthCell& cell = interp->dataStack.at(i);
            switch (cell.kind) {
            case CellLiteral:
                items << QString::number(cell.value);
                break;
            case CellFloat:
                items << QString::number(cell.fvalue) + QLatin1Char('f');
                break;
            case CellString:
                items << QLatin1Char('"') + cell.text + QLatin1Char('"');
                break;
            case CellDataAddress:
                items << QStringLiteral("addr:%1").arg(cell.value);
                break;
            case CellCodeAddress:
                items << QLatin1String("xt:") + cell.code->name;
                break;
            default:
                items << QStringLiteral("empty");
                break;
            }
        }
        return items.join(QLatin1Char(' ')).toStdString();
    }

    RecordingMessages messages;
    std::unique_ptr<ForthInterpreter> interp{new ForthInterpreter};
};
