/* The printf formatter variants that a link selects with
   --defsym=__vfprintf=...: every variant name is defined and hands the call
   to the C library's formatter when the program links one. */
#include <stdarg.h>
#include <stdio.h>

#pragma weak vfprintf
static int formatter(FILE* stream, const char* format, va_list arguments)
{
    return vfprintf ? vfprintf(stream, format, arguments) : EOF;
}

#define VARIANT(name) extern __typeof__(formatter) name __attribute__((alias("formatter")));
#define VARIANTS(base)                                                                                                 \
    VARIANT(__vfprintf_##base)                                                                                         \
    VARIANT(__vfprintf_##base##_wchar)                                                                                 \
    VARIANT(__vfprintf_##base##_nwp)                                                                                   \
    VARIANT(__vfprintf_##base##_nwp_wchar)

VARIANTS(int)
VARIANTS(long)
VARIANTS(long_long)
VARIANTS(float_long)
VARIANTS(float_long_long)
VARIANTS(short_float_long)
VARIANTS(short_float_long_long)
