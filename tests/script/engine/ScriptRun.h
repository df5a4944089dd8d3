#pragma once
// Runs one script text in a fresh context, with an optional cap on polls and
// an optional memory budget, and reports how it ended as one line of text:
// the completion value's text, "THROW: <message> <lineNumber>",
// "FATAL: <text>" for the engine's fatal error, or "STOPPED: ..." when the
// poll cap ended the run.
#include "script/engine/ESContext.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// A context whose poll answers false from its limit-th call on (0: never).
// Whether the program runs under AddressSanitizer, which makes the engine
// several times slower (GCC defines __SANITIZE_ADDRESS__; clang before 16
// names it only as a feature).
inline bool sanitizedBuild()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

class PollLimitContext : public ESContext {
public:
    explicit PollLimitContext(uint64_t limit) : pollLimit(limit) {}
    bool poll() override
    {
        ++polls;
        if (pollLimit && polls > pollLimit)
            stopped = true;
        return !stopped;
    }

    uint64_t pollLimit;
    uint64_t polls = 0;
    bool stopped = false;
};

struct ScriptOutcome {
    enum Kind { Completed, Thrown, Fatal, Stopped };
    Kind kind = Completed;
    QString text; // the printed line, without its line feed
};

struct ScriptLimits {
    uint64_t maxPolls = 0;  // 0: no cap
    size_t memoryLimit = 0; // 0: the context's default
};

// ESException and ESFatalError end as outcomes; any other exception passes.
ScriptOutcome runScriptText(const QString& fileName, const QString& text, const ScriptLimits& limits = {});

// The printed line of a thrown value: "THROW: <message> <lineNumber>".
QString thrownText(ESContext& context, const ESValue& thrown);
