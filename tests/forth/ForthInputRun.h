#pragma once
// Runs outside bytes as Forth source, as the fuzzer and the mutation test do:
// the bytes split into lines at line feeds, each line evaluated on one fresh
// interpreter with every word family, the whole input under a step budget.
// Every line must end in a result or in one reported error that leaves the
// interpreter ready for the next line. The words that open, create, delete
// or include files are replaced by harmless ones of the same stack effect, so
// outside bytes never touch a file.

#include "ForthTestSupport.h"

#include <exception>
#include <stdexcept>
#include <string>

struct ForthInputRun {
    int lines = 0;
    int errors = 0;
    std::string firstError;
    // Empty when every line ended well; otherwise what went wrong.
    std::string failure;
};

inline void shadowFileWords(ForthInterpreter& interp)
{
    for (const char* line : {": OPEN-FILE 2DROP 0 2 ;", ": CREATE-FILE 2DROP 0 2 ;", ": DELETE-FILE DROP 2 ;",
                             ": INCLUDED DROP ;", ": INCLUDE 32 WORD DROP ;", ": INCLUDE-FILE DROP ;"}) {
        const QString error = interp.evaluate(QByteArray(line));
        if (!error.isEmpty())
            throw std::runtime_error("shadowing the file words: " + error.toStdString());
    }
}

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
