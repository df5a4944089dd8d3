/* Target side of the debug I/O requests: the library routes every request
   through the transport that the link selects (breakpoint, debug
   communications channel or memory polling). */
#ifndef ZQ_DEBUGIO_H
#define ZQ_DEBUGIO_H

#include <stddef.h>

/* Operation codes of the host's target I/O server. */
enum {
    DEBUGIO_ERROR_TEXT = 5,
    DEBUGIO_FOPEN = 6,
    DEBUGIO_FCLOSE = 8,
    DEBUGIO_GETCHAR = 21,
    DEBUGIO_PUTCHAR = 23,
    DEBUGIO_PUTS = 24,
    DEBUGIO_FREAD = 33,
    DEBUGIO_FWRITE = 34,
    DEBUGIO_FSEEK = 35,
    DEBUGIO_FTELL = 36,
    DEBUGIO_STOP = 42,
    DEBUGIO_KBHIT = 43,
    DEBUGIO_EXIT = 46
};

/* The host answers this while a console request waits for input. */
#define DEBUGIO_NO_INPUT (-2)

/* One request: the first word of the parameter block holds the single
   argument or the address of the argument list, and receives the result.
   Supplied by the transport library. */
void __debugio_request(int operation, volatile long* parameters);

int debug_putchar(int c);
int debug_puts(const char* text);
int debug_getchar(void);
int debug_kbhit(void);
void debug_break(void);
void debug_error(const char* text);
void debug_exit(int status) __attribute__((noreturn));
int debug_fopen(const char* path, const char* mode);
int debug_fclose(int handle);
size_t debug_fread(void* buffer, size_t size, size_t count, int handle);
size_t debug_fwrite(const void* buffer, size_t size, size_t count, int handle);

#endif
