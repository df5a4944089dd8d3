// libFuzzer entry for the session file reader (fuzz_session_file with
// ZQ_FUZZ): arbitrary bytes read over a fake main window; every editor it
// opens must name a file that exists.
#include "tests/app/session/FakeSessionHost.h"

#include <QFileInfo>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FakeSessionHost host;
    CountingSessionObject explorer;
    host.objects.insert(QStringLiteral("ProjectExplorer"), &explorer);
    readSessionBytes(host, QByteArray(reinterpret_cast<const char*>(data), int(size)),
                     QStringLiteral("/tmp/fuzz.qvSession"));
    for (const OpenedEditor& opened : host.opened)
        if (!QFileInfo(opened.path).isFile())
            abort();
    return 0;
}
