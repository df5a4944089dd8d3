#pragma once
// Runs outside bytes as Forth source, as the fuzzer and the mutation test do:
// the bytes split into lines at line feeds, each line evaluated on one fresh
// interpreter with every built-in word, the whole input under a step budget.
// The words that reach files are shadowed by harmless ones that take the same
// operands and report failure, so no input opens, writes or deletes a file.
// Every line must end in a result or in one reported error that leaves the
// interpreter ready for the next line.

#include "ForthTestSupport.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

// Pops its operands, parses a name when asked, and pushes fixed results.
class ForthFileShadow : public pcode {
public:
    ForthFileShadow(int operands, std::vector<int64_t> results, bool parsesName)
        : pops(operands), pushes(std::move(results)), parses(parsesName)
    {
    }
    void execute(ForthInterpreter& interp) override
    {
        for (int i = 0; i < pops; ++i)
            interp.dataStack.pop();
        if (parses)
            interp.parseWord(' ', false, false);
        for (int64_t result : pushes)
            interp.dataStack.push(ForthCell(result));
    }

    int pops;
    std::vector<int64_t> pushes;
    bool parses;
};

inline void shadowFileWords(ForthInterpreter& interp)
{
    const int64_t noFile = 2;
    const struct {
        const char* name;
        int pops;
        std::vector<int64_t> pushes;
        bool parses;
    } shadows[] = {
        {"OPEN-FILE", 2, {0, noFile}, false},
        {"CREATE-FILE", 2, {0, noFile}, false},
        {"CLOSE-FILE", 1, {noFile}, false},
        {"DELETE-FILE", 1, {noFile}, false},
        {"FILE-POSITION", 1, {0, noFile}, false},
        {"REPOSITION-FILE", 1, {}, false},
        {"INCLUDE-FILE", 1, {}, false},
        {"INCLUDED", 1, {}, false},
        {"INCLUDE", 0, {}, true},
        {"READ-FILE", 0, {}, false},
        {"READ-LINE", 0, {}, false},
        {"WRITE-FILE", 0, {}, false},
        {"WRITE-LINE", 0, {}, false},
        {"RESIZE-FILE", 0, {}, false},
    };
    for (const auto& shadow : shadows)
        addForthWord(interp, new ForthFileShadow(shadow.pops, shadow.pushes, shadow.parses),
                     QString::fromLatin1(shadow.name), 0);
}

struct ForthInputRun {
    int lines = 0;
    int errors = 0;
    std::string firstError;
    // Empty when every line ended well; otherwise what went wrong.
    std::string failure;
};

inline ForthInputRun runForthInput(const QByteArray& bytes, int64_t stepBudget)
{
    ForthInputRun run;
    ForthFixture f;
    ForthInterpreter& interp = *f.interp;
    f.interp->messageInterface = nullptr;
    shadowFileWords(interp);
    f.interp->messageInterface = &f.messages;
    interp.setStepBudget(stepBudget);
    for (const QByteArray& line : bytes.split('\n')) {
        ++run.lines;
        const int reported = f.messages.errors.size();
        const size_t loopFrames = interp.loopStack.size();
        QString error;
        try {
            error = interp.evaluate(line);
        } catch (const std::exception& exception) {
            run.failure = std::string("an exception escaped: ") + exception.what();
            return run;
        } catch (...) {
            run.failure = "an exception escaped";
            return run;
        }
        auto fail = [&](const char* what) {
            run.failure = std::string(what) + " after line " + std::to_string(run.lines) + ": " +
                          line.left(120).toStdString() + " (" + error.toStdString() + ")";
        };
        if (interp.callDepth != 0)
            fail("calls left open");
        else if (interp.dataStack.depth() < 0 || interp.dataStack.depth() > ForthStack::capacity ||
                 interp.returnStack.depth() < 0 || interp.returnStack.depth() > ForthStack::capacity)
            fail("a stack count out of range");
        if (!run.failure.empty())
            return run;
        if (error.isEmpty())
            continue;
        if (run.errors++ == 0)
            run.firstError = error.toStdString();
        // .( writes through the error channel too, so only the last one counts.
        if (f.messages.errors.size() <= reported || f.messages.errors.last() != error)
            fail("the error not reported");
        else if (interp.state != 0 || interp.currentDefinition)
            fail("a definition left open");
        else if (interp.controlStack.depth() != 0 || interp.localsWordList)
            fail("control-flow records or locals left");
        else if (interp.loopStack.size() > loopFrames)
            fail("loop frames left");
        if (!run.failure.empty())
            return run;
    }
    return run;
}
