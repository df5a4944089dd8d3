#pragma once
// An interpreter with the built-in words entered, and helpers to run lines
// and read the data stack.

#include "forth/core/ForthInterpreter.h"
#include "forth/words/ForthWords.h"
#include "forth/words/ScriptEngine.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class RecordingMessages : public StackwrenMessageInterface {
public:
    // Keeps the first MiB: a looping test line may print without end.
    void output(const QString& text) override
    {
        if (outputs.size() < (1 << 20))
            outputs += text;
    }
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

struct ForthFixture {
    ForthFixture()
    {
        interp->messageInterface = &messages;
        registerForthWords(*interp);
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

// The script engine of the tests: environment words over one interpreter.
class TestScriptEngine : public ScriptEngine {
public:
    explicit TestScriptEngine(ForthInterpreter& interpreter) : interp(interpreter) {}

    void addMethod(const QString& name, MethodWrapper* wrapper) override { addUnwrapper(interp, *this, name, wrapper); }
    void pushString(const QString& text) override { interp.dataStack.push(ForthCell(text)); }
    void pushInteger(int32_t value) override { interp.dataStack.push(ForthCell(int64_t(value))); }
    QString popString() override { return stringValue(interp.dataStack.pop()); }
    int32_t popInteger() override { return int32_t(literalValue(interp.dataStack.pop())); }
    void output(const QString& text) override
    {
        if (interp.messageInterface)
            interp.messageInterface->output(text);
    }

    ForthInterpreter& interp;
};
