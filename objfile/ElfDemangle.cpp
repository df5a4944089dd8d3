#include "ElfFile.h"

// glibc declares basename already; libiberty would declare it differently.
#define HAVE_DECL_BASENAME 1
#include <libiberty/demangle.h>

#include <cstdlib>
#include <cstring>

namespace {

// DMGL_PARAMS | DMGL_TYPES with the GNU v3 style, or with the old ARM style
// (bit 11) for files of the ADS 1.2 linker.
constexpr int GnuV3Options = DMGL_PARAMS | DMGL_TYPES | DMGL_GNU_V3;
constexpr int ArmOptions = DMGL_PARAMS | DMGL_TYPES | (1 << 11);

} // namespace

QString demangleName(const char* name, bool arm)
{
    if (std::strncmp(name, "_Z", 2) != 0 && std::strncmp(name, "__Z", 3) != 0)
        return QString::fromLatin1(name);
    char* demangled = cplus_demangle(name, arm ? ArmOptions : GnuV3Options);
    if (!demangled)
        return QString::fromLatin1(name);
    const QString result = QString::fromLatin1(demangled);
    std::free(demangled);
    return result;
}
