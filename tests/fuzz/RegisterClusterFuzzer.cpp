// libFuzzer entry for the order and clusters of the registers window's
// groups popup (fuzz_register_cluster with ZQ_FUZZ): one group name a line;
// every name must land in exactly one cluster, in the comparison's order,
// and every peripheral column must hold at most 24 sliders.
#include "windows/debug/registers/RegisterGroupRules.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList names = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)).split('\n');
    const QStringList sorted = sortRegisterGroups(names);
    if (sorted.size() != names.size() || !std::is_sorted(sorted.begin(), sorted.end(), registerGroupLess))
        abort();
    const QList<QStringList> clusters = clusterRegisterGroups(sorted);
    QStringList joined;
    for (const QStringList& cluster : clusters) {
        if (cluster.isEmpty())
            abort();
        joined += cluster;
    }
    if (joined != sorted)
        abort();
    int sliders = 0;
    for (const RegisterGroupColumn& column : layoutRegisterGroups({}, clusters)) {
        const int count = int(std::count_if(column.entries.begin(), column.entries.end(),
                                            [](const RegisterGroupEntry& entry) { return !entry.separator; }));
        if (count == 0 || count > 24 || !column.separated)
            abort();
        sliders += count;
    }
    if (sliders != sorted.size())
        abort();
    return 0;
}
