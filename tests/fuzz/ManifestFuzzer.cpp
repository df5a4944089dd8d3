// libFuzzer entry for the installation manifest read by the support report
// (fuzz_manifest with ZQ_FUZZ): parsed, and every entry checked under a
// folder that does not exist.
#include "app/support/SupportReport.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QList<ManifestEntry> entries;
    const QString status = parseManifest(bytes, &entries);
    if (!status.isEmpty() && status != QLatin1String("ERROR IN MANIFEST"))
        abort();
    for (const ManifestEntry& entry : entries)
        checkSystemFile(QStringLiteral("/nonexistent-manifest-root"), entry);
    return 0;
}
