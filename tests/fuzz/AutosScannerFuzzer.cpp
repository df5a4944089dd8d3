// libFuzzer entry for source lines through the automatic-variables window's
// scanner (fuzz_autos_scanner with ZQ_FUZZ): any line, any bracket nesting.
#include "windows/debug/variables/AutosScanner.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    AutosScanner scanner(QSet<QString>{QStringLiteral("return")});
    const QStringList found = scanner.scan(line);
    // Every expression is text of the line, and there are never more of
    // them than characters.
    if (found.size() > line.size())
        abort();
    for (const QString& expression : found)
        if (expression.isEmpty() || expression == QLatin1String("return"))
            abort();
    return 0;
}
