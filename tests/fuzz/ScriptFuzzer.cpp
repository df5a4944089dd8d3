// libFuzzer entry for the script engine (fuzz_script with ZQ_FUZZ): any text,
// read as UTF-8, runs in a fresh context with a 100,000-poll cap and a 64 MiB
// budget. Only a completion (normal or thrown), a stop or the engine's fatal
// error may result; any other exception escapes and is reported.
#include "tests/script/engine/ScriptRun.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    runScriptText(QStringLiteral("fuzz.js"), text, {100000, size_t(64) << 20});
    return 0;
}
