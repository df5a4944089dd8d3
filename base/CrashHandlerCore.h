#pragma once
// The in-process crash catcher under the crash handler: catches the fatal
// signals on an alternate stack, writes a text dump of the crash (signal,
// registers, backtrace, memory maps) into a directory and calls back.
#include <climits>
#include <csignal>
#include <cstddef>

class CrashHandlerCore {
public:
    // Answers whether a dump is to be written for this crash.
    typedef bool (*FilterCallback)(void* context);
    // Called after the dump attempt with the dump directory, the dump's id
    // (its file name without ".dmp"), the context and whether the dump was
    // written; answers whether the crash was handled. It runs in the signal
    // handler, so it may only make async-signal-safe calls.
    typedef bool (*DumpCallback)(const char* dumpDirectory, const char* dumpId, void* context, bool succeeded);

    // Catches crashes at once when install is set. One handler catches at a
    // time: a newer one takes over and an older one catches again when the
    // newer is uninstalled.
    CrashHandlerCore(const char* dumpDirectory, FilterCallback filter, DumpCallback callback, void* context,
                     bool install);
    CrashHandlerCore(const CrashHandlerCore&) = delete;
    CrashHandlerCore& operator=(const CrashHandlerCore&) = delete;
    ~CrashHandlerCore();

    bool install();
    void uninstall();
    bool isInstalled() const { return m_installed; }

    const char* dumpDirectory() const { return m_directory; }
    // Full path of the dump being written: "<directory>/<id>.dmp". Valid
    // during the dump callback.
    const char* dumpPath() const { return m_path; }

private:
    static void signalHandler(int signal, siginfo_t* info, void* context);
    void handleCrash(int signal, siginfo_t* info, void* context);
    bool writeDump(int signal, const siginfo_t* info, const void* context);
    void restorePreviousActions();

    FilterCallback m_filter;
    DumpCallback m_callback;
    void* m_context;
    bool m_installed = false;
    // The handler that caught before this one, which catches again after it.
    CrashHandlerCore* m_previous = nullptr;
    struct sigaction m_previousActions[5];
    // Everything the signal handler writes is laid out here beforehand.
    char m_directory[PATH_MAX];
    char m_path[PATH_MAX + 64];
    size_t m_prefixLength = 0;
    char m_id[64];
};
