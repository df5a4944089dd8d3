#include "CrashHandlerCore.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

const int kSignals[5] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
const char* const kSignalNames[5] = {"SIGSEGV", "SIGBUS", "SIGILL", "SIGFPE", "SIGABRT"};
const int kMaxFrames = 128;

std::atomic<CrashHandlerCore*> g_current{nullptr};

// One alternate stack for the process, made on first install and kept, so
// that no handler can leave a thread on a freed stack.
char* g_alternateStack = nullptr;

void useAlternateStack()
{
    stack_t current;
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return;
    const size_t size = 64 * 1024 + static_cast<size_t>(SIGSTKSZ);
    if (!g_alternateStack)
        g_alternateStack = new char[size];
    stack_t stack;
    stack.ss_sp = g_alternateStack;
    stack.ss_size = size;
    stack.ss_flags = 0;
    sigaltstack(&stack, nullptr);
}

bool writeAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

// Appends the decimal digits of value at out; returns the count.
size_t formatDecimal(char* out, unsigned long long value)
{
    char digits[24];
    size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    for (size_t i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    return n;
}

// Buffered output to a file descriptor without allocation.
class DumpWriter {
public:
    explicit DumpWriter(int fd) : m_fd(fd) {}

    void text(const char* s)
    {
        while (*s)
            put(*s++);
    }
    void decimal(long long value)
    {
        char digits[24];
        if (value < 0) {
            put('-');
            value = -value;
        }
        const size_t n = formatDecimal(digits, static_cast<unsigned long long>(value));
        for (size_t i = 0; i < n; ++i)
            put(digits[i]);
    }
    void hex(uint64_t value)
    {
        text("0x");
        for (int shift = 60; shift >= 0; shift -= 4)
            put("0123456789abcdef"[(value >> shift) & 0xF]);
    }
    void flush()
    {
        if (m_used && !writeAll(m_fd, m_buffer, m_used))
            m_failed = true;
        m_used = 0;
    }
    void fail() { m_failed = true; }
    bool ok() const { return !m_failed; }

private:
    void put(char c)
    {
        if (m_used == sizeof m_buffer)
            flush();
        m_buffer[m_used++] = c;
    }

    int m_fd;
    char m_buffer[1024];
    size_t m_used = 0;
    bool m_failed = false;
};

void writeRegisters(DumpWriter& out, const void* context)
{
    out.text("registers:\n");
    if (!context) {
        out.text("  not available\n");
        return;
    }
    const ucontext_t* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    static const struct {
        const char* name;
        int index;
    } kRegisters[] = {{"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX},   {"rdx", REG_RDX}, {"rsi", REG_RSI},
                      {"rdi", REG_RDI}, {"rbp", REG_RBP}, {"rsp", REG_RSP},   {"r8", REG_R8},   {"r9", REG_R9},
                      {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12},   {"r13", REG_R13}, {"r14", REG_R14},
                      {"r15", REG_R15}, {"rip", REG_RIP}, {"eflags", REG_EFL}};
    for (const auto& r : kRegisters) {
        out.text("  ");
        out.text(r.name);
        out.text(" ");
        out.hex(static_cast<uint64_t>(uc->uc_mcontext.gregs[r.index]));
        out.text("\n");
    }
#elif defined(__aarch64__)
    for (int i = 0; i < 31; ++i) {
        out.text("  x");
        out.decimal(i);
        out.text(" ");
        out.hex(uc->uc_mcontext.regs[i]);
        out.text("\n");
    }
    out.text("  sp ");
    out.hex(uc->uc_mcontext.sp);
    out.text("\n  pc ");
    out.hex(uc->uc_mcontext.pc);
    out.text("\n  pstate ");
    out.hex(uc->uc_mcontext.pstate);
    out.text("\n");
#else
    (void)uc;
    out.text("  not available\n");
#endif
}

void writeMemoryMaps(DumpWriter& out, int fd)
{
    out.text("memory maps:\n");
    out.flush();
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0) {
        out.fail();
        return;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(maps, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            out.fail();
        if (n <= 0)
            break;
        if (!writeAll(fd, buffer, static_cast<size_t>(n))) {
            out.fail();
            break;
        }
    }
    close(maps);
}

} // namespace

CrashHandlerCore::CrashHandlerCore(const char* dumpDirectory, FilterCallback filter, DumpCallback callback,
                                   void* context, bool install)
    : m_filter(filter), m_callback(callback), m_context(context)
{
    m_directory[0] = '\0';
    m_path[0] = '\0';
    m_id[0] = '\0';
    const size_t length = dumpDirectory ? std::strlen(dumpDirectory) : 0;
    if (length > 0 && length + 1 < sizeof m_directory) {
        std::memcpy(m_directory, dumpDirectory, length + 1);
        std::memcpy(m_path, dumpDirectory, length);
        m_prefixLength = length;
        if (m_path[length - 1] != '/')
            m_path[m_prefixLength++] = '/';
        m_path[m_prefixLength] = '\0';
    }
    if (install)
        this->install();
}

CrashHandlerCore::~CrashHandlerCore()
{
    uninstall();
}

bool CrashHandlerCore::install()
{
    if (m_installed)
        return true;
    // The first backtrace loads the unwinder, which allocates: do it here,
    // not in the signal handler.
    void* frames[4];
    backtrace(frames, 4);
    useAlternateStack();

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = &CrashHandlerCore::signalHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (int i = 0; i < 5; ++i) {
        if (sigaction(kSignals[i], &action, &m_previousActions[i]) != 0) {
            while (--i >= 0)
                sigaction(kSignals[i], &m_previousActions[i], nullptr);
            return false;
        }
    }
    m_previous = g_current.exchange(this);
    m_installed = true;
    return true;
}

void CrashHandlerCore::uninstall()
{
    if (!m_installed)
        return;
    if (g_current.load() == this) {
        restorePreviousActions();
        return;
    }
    // A newer handler catches now: unlink this one from the chain below it.
    for (CrashHandlerCore* h = g_current.load(); h; h = h->m_previous) {
        if (h->m_previous == this) {
            h->m_previous = m_previous;
            break;
        }
    }
    m_installed = false;
}

void CrashHandlerCore::restorePreviousActions()
{
    for (int i = 0; i < 5; ++i)
        sigaction(kSignals[i], &m_previousActions[i], nullptr);
    g_current.store(m_previous);
    m_installed = false;
}

void CrashHandlerCore::signalHandler(int signal, siginfo_t* info, void* context)
{
    // From here on every crash takes the default action, so a fault in this
    // handler, or in another thread meanwhile, ends the process instead of
    // coming back here.
    struct sigaction fallback;
    std::memset(&fallback, 0, sizeof fallback);
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (int s : kSignals)
        sigaction(s, &fallback, nullptr);

    CrashHandlerCore* handler = g_current.load();
    if (handler)
        handler->handleCrash(signal, info, context);

    // A fault recurs when the handler returns; a sent signal is sent again.
    // It stays blocked until then and meets the action now in place.
    if (!info || info->si_code <= 0 || signal == SIGABRT) {
        if (syscall(SYS_tgkill, getpid(), syscall(SYS_gettid), signal) < 0)
            _exit(1);
    }
}

void CrashHandlerCore::handleCrash(int signal, siginfo_t* info, void* context)
{
    bool handled = false;
    if (!m_filter || m_filter(m_context)) {
        const bool written = writeDump(signal, info, context);
        handled = m_callback && m_callback(m_directory, m_id, m_context, written);
    }
    // Unhandled crashes go on to whatever caught them before.
    if (!handled)
        restorePreviousActions();
}

bool CrashHandlerCore::writeDump(int signal, const siginfo_t* info, const void* context)
{
    if (!m_prefixLength)
        return false;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const pid_t pid = getpid();
    std::memcpy(m_id, "crash-", 6);
    size_t n = 6;
    n += formatDecimal(m_id + n, static_cast<unsigned long long>(now.tv_sec));
    m_id[n++] = '-';
    n += formatDecimal(m_id + n, static_cast<unsigned long long>(pid));
    m_id[n] = '\0';
    std::memcpy(m_path + m_prefixLength, m_id, n);
    std::memcpy(m_path + m_prefixLength + n, ".dmp", 5);

    const int fd = open(m_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    DumpWriter out(fd);
    out.text("Crash dump\nsignal: ");
    out.decimal(signal);
    for (int i = 0; i < 5; ++i) {
        if (kSignals[i] == signal) {
            out.text(" ");
            out.text(kSignalNames[i]);
        }
    }
    out.text("\n");
    if (info) {
        out.text("code: ");
        out.decimal(info->si_code);
        out.text("\naddress: ");
        out.hex(reinterpret_cast<uintptr_t>(info->si_addr));
        out.text("\n");
    }
    out.text("pid: ");
    out.decimal(pid);
    out.text("\nthread: ");
    out.decimal(syscall(SYS_gettid));
    out.text("\ntime: ");
    out.decimal(now.tv_sec);
    out.text("\n");
    writeRegisters(out, context);

    out.text("backtrace:\n");
    out.flush();
    void* frames[kMaxFrames];
    backtrace_symbols_fd(frames, backtrace(frames, kMaxFrames), fd);

    writeMemoryMaps(out, fd);
    out.flush();
    if (close(fd) != 0)
        out.fail();
    return out.ok();
}
