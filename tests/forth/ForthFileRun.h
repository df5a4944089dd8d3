#pragma once
// Runs outside bytes as an included file, as the file-source fuzzer and the
// mutation test do: the bytes become a file source of a fresh interpreter
// (read from memory, never from disk) and are included under a step budget,
// with the file words shadowed. The inclusion must end normally or with the
// ForthException of an error in the file, its file closed and the includer's
// source, source id and depths given back.

#include "ForthInputRun.h"

#include <cstdio>
#include <string>

inline std::string runForthFile(const QByteArray& bytes, int64_t stepBudget)
{
    // Outlives the interpreter and its file. fmemopen refuses an empty
    // buffer; one spare byte stays unread.
    QByteArray buffer = bytes;
    buffer.append('\0');
    ForthFixture f;
    ForthInterpreter& interp = *f.interp;
    interp.messageInterface = nullptr;
    shadowFileWords(interp);
    interp.messageInterface = &f.messages;
    interp.setStepBudget(stepBudget);
    FILE* file = fmemopen(buffer.data(), size_t(bytes.size()), "r");
    if (!bytes.isEmpty() && !file)
        return "fmemopen failed";
    if (!file)
        return "";
    interp.includeSources.append(new FileSource(QStringLiteral("input.fs"), file));
    const int64_t fileId = interp.includeSources.size();
    try {
        interp.includeSource(fileId);
    } catch (const ForthException& exception) {
        if (exception.file != QLatin1String("input.fs"))
            return "an error without the file's place";
    } catch (const std::exception& exception) {
        return std::string("an exception escaped: ") + exception.what();
    } catch (...) {
        return "an exception escaped";
    }
    if (interp.includeSources.back()->file)
        return "the file left open";
    if (interp.source || interp.sourceId != 0 || interp.includeDepth != 0 || interp.callDepth != 0)
        return "the includer's source not given back";
    if (interp.dataStack.depth() < 0 || interp.dataStack.depth() > ForthStack::capacity ||
        interp.returnStack.depth() < 0 || interp.returnStack.depth() > ForthStack::capacity)
        return "a stack count out of range";
    // The interpreter takes the next line (which the file may have
    // redefined words of).
    interp.setStepBudget(1000);
    try {
        interp.evaluate("1 2 +");
    } catch (...) {
        return "an exception escaped the line after the file";
    }
    if (interp.callDepth != 0 || interp.source)
        return "the interpreter left inside the line after the file";
    return "";
}
