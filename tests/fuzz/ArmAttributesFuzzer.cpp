// libFuzzer entry for the ARM build-attributes readers (fuzz_armattributes
// with ZQ_FUZZ): the input is an ELF image whose attributes section is found
// and read, and is itself read as a section in either byte order. Every
// answer is a known architecture.
#include "toolchains/ARMArchitecture.h"
#include "toolchains/ARMBuildAttributes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkArchitecture(int architecture)
{
    if (architecture < 0 || architecture > kLastARMArchitecture)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    ARMAttributesSection section;
    QString error;
    if (findARMAttributesSection(bytes, section, error)) {
        if (section.bytes.size() > bytes.size())
            abort();
        checkArchitecture(architectureFromBuildAttributes(section.bytes, section.bigEndian));
    }
    for (bool bigEndian : {false, true})
        checkArchitecture(architectureFromBuildAttributes(bytes, bigEndian));
    return 0;
}
