// libFuzzer entry for the own XML reader and writer (fuzz_xml with ZQ_FUZZ).
// Reads the input with both option values; what was read must come back the
// same once written and read again.
#include "base/XMLDocument.h"
#include "tests/base/XmlTreeDump.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool writable(const XMLDocument& document)
{
    for (const char* value : {document.version(), document.encoding()}) {
        if (value && strchr(value, '"'))
            return false;
    }
    return dumpXml(document.root()).find("<>") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (uint32_t options : {0u, 1u}) {
        XMLDocument document(options);
        document.parse(input.c_str());
        if (!document.root() || !writable(document))
            continue;
        char* buffer = nullptr;
        size_t length = 0;
        FILE* stream = open_memstream(&buffer, &length);
        document.write(stream, 2, 75);
        fclose(stream);
        XMLDocument again(options);
        if (!again.parse(buffer) || dumpXml(again.root(), true) != dumpXml(document.root(), true))
            abort();
        free(buffer);
    }
    return 0;
}
