/* The debug I/O functions and the system calls of the C library on top of
   them: console handles 0 to 2 and host files reach the host's target I/O
   server. */
#include "debugio.h"

#include <errno.h>
#include <stdint.h>
#include <sys/stat.h>

/* The block lives in this stack frame, so a transport may return only when the host has finished
   with it. It is volatile because the compiler cannot see the host's write and must reload the
   word after the call. */
static long request(int operation, long argument)
{
    volatile long block[1] = {argument};
    __debugio_request(operation, block);
    return block[0];
}

/* The result replaces the address in request's own block, not the caller's list, so a caller can
   send the same list again. */
static long requestList(int operation, const long* arguments)
{
    return request(operation, (long)(intptr_t)arguments);
}

int debug_putchar(int c)
{
    /* The host gets only the low byte, so -1 goes out as 255, while the caller gets its own value
       back. */
    request(DEBUGIO_PUTCHAR, c & 0xff);
    return c;
}

int debug_puts(const char* text)
{
    return (int)request(DEBUGIO_PUTS, (long)(intptr_t)text);
}

int debug_getchar(void)
{
    long c;
    while ((c = request(DEBUGIO_GETCHAR, 0)) == DEBUGIO_NO_INPUT)
        ;
    return (int)c;
}

int debug_kbhit(void)
{
    return (int)request(DEBUGIO_KBHIT, 0);
}

void debug_break(void)
{
    request(DEBUGIO_STOP, 0);
}

void debug_error(const char* text)
{
    request(DEBUGIO_ERROR_TEXT, (long)(intptr_t)text);
}

void debug_exit(int status)
{
    request(DEBUGIO_EXIT, status);
    /* The function is declared noreturn, so control has to stay here should the host resume the
       target. */
    for (;;)
        ;
}

int debug_fopen(const char* path, const char* mode)
{
    const long arguments[] = {(long)(intptr_t)path, (long)(intptr_t)mode};
    return (int)requestList(DEBUGIO_FOPEN, arguments);
}

int debug_fclose(int handle)
{
    return (int)request(DEBUGIO_FCLOSE, handle);
}

size_t debug_fread(void* buffer, size_t size, size_t count, int handle)
{
    const long arguments[] = {(long)(intptr_t)buffer, (long)size, (long)count, handle};
    long items;
    /* No input yet is not the end of the file: the same unchanged list is sent until the host
       gives another answer. */
    while ((items = requestList(DEBUGIO_FREAD, arguments)) == DEBUGIO_NO_INPUT)
        ;
    /* A negative result would become a huge count in size_t, so it is reported as no items. */
    return items < 0 ? 0 : (size_t)items;
}

size_t debug_fwrite(const void* buffer, size_t size, size_t count, int handle)
{
    const long arguments[] = {(long)(intptr_t)buffer, (long)size, (long)count, handle};
    const long items = requestList(DEBUGIO_FWRITE, arguments);
    return items < 0 ? 0 : (size_t)items;
}

/* The system calls are weak so that a program's own system calls win. */
__attribute__((weak)) int _write(int file, const char* buffer, int length)
{
    /* With an item size of 1 the returned item count is also the byte count. */
    return (int)debug_fwrite(buffer, 1, (size_t)length, file);
}

__attribute__((weak)) int _read(int file, char* buffer, int length)
{
    return (int)debug_fread(buffer, 1, (size_t)length, file);
}

__attribute__((weak)) int _close(int file)
{
    return file <= 2 ? 0 : debug_fclose(file);
}

__attribute__((weak)) int _lseek(int file, int offset, int whence)
{
    const long seek[] = {file, offset, whence};
    /* Seeking and telling are two requests: zero means success for both, and the new offset
       arrives through the address in the second list. */
    if (requestList(DEBUGIO_FSEEK, seek) != 0) {
        errno = EINVAL;
        return -1;
    }
    long position = 0;
    const long tell[] = {file, (long)(intptr_t)&position};
    return requestList(DEBUGIO_FTELL, tell) == 0 ? (int)position : -1;
}

__attribute__((weak)) int _isatty(int file)
{
    return file >= 0 && file <= 2;
}

__attribute__((weak)) int _fstat(int file, struct stat* status)
{
    status->st_mode = _isatty(file) ? S_IFCHR : S_IFREG;
    return 0;
}

__attribute__((weak)) int _getpid(void)
{
    return 1;
}

__attribute__((weak)) int _kill(int pid, int signal)
{
    (void)pid;
    (void)signal;
    errno = EINVAL;
    return -1;
}

__attribute__((weak)) void _exit(int status)
{
    debug_exit(status);
}

/* The heap runs from the end of the program's data up to __heap_end__ when
   the linker script defines it. */
extern char end[] __attribute__((weak));
/* Being weak, the symbol has a null address when no script defines it, and _sbrk then skips the
   limit check. */
extern char __heap_end__[] __attribute__((weak));

__attribute__((weak)) void* _sbrk(int increment)
{
    static char* top;
    if (!top)
        top = end;
    /* The limit itself may be reached: with top at 0x1000 and the heap end at 0x2000, an increment
       of 0x1000 succeeds and 0x1001 fails. A failed call leaves top unchanged. */
    if (!top || (__heap_end__ && top + increment > __heap_end__)) {
        errno = ENOMEM;
        return (void*)-1;
    }
    char* previous = top;
    top += increment;
    return previous;
}
