// libFuzzer entry for the STAPL front end (fuzz_stapl with ZQ_FUZZ): any text,
// one character per byte, is compiled and checked; the log then either holds
// errors or the program may run, and every tree node is freed.
#include "target/stapl/STAPLCompiler.h"
#include "target/stapl/STAPLDriver.h"
#include "target/stapl/STAPLLog.h"
#include "target/stapl/STAPLTree.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    STAPLLog log;
    STAPLCompiler compiler;
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const bool runnable = compileStaplScript(compiler, QStringLiteral("fuzz.jam"), text, log);
    STAPLTree::clearRegistry();
    if (runnable != (log.errorCount() == 0)) {
        fprintf(stderr, "stapl: runnable %d with %d errors\n", runnable, log.errorCount());
        abort();
    }
    return 0;
}
