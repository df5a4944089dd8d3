/* The scanf formatter variants that a link selects with
   --defsym=__vfscanf=...: every variant name is defined and hands the call
   to the C library's formatter when the program links one. */
#include <stdarg.h>
#include <stdio.h>

#pragma weak vfscanf
static int formatter(FILE* stream, const char* format, va_list arguments)
{
    return vfscanf ? vfscanf(stream, format, arguments) : EOF;
}

#define VARIANT(name) extern __typeof__(formatter) name __attribute__((alias("formatter")));
#define VARIANTS(base) VARIANT(__vfscanf_##base) VARIANT(__vfscanf_##base##_cc)

VARIANTS(int)
VARIANTS(long)
VARIANTS(long_long)
VARIANTS(float_long)
VARIANTS(float_long_long)
