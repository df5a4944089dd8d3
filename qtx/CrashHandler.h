#pragma once
// The crash handler of the windowed environment: on a crash it writes a dump
// into a directory, starts the crash reporter with the dump's full path and
// ends the process with status 1, or passes the crash on to the system.
#include <QDir>
#include <QString>

class CrashHandlerCore;

// What a CrashHandler keeps; the strings are laid out at construction because
// the crash callback may not allocate.
class CrashHandlerData {
public:
    CrashHandlerData(const QDir& dumpDirectory, const QString& reporterPath, bool passOn);
    CrashHandlerData(const CrashHandlerData&) = delete;
    CrashHandlerData& operator=(const CrashHandlerData&) = delete;
    virtual ~CrashHandlerData();

private:
    static bool filterCallback(void* context);
    static bool dumpCallback(const char* dumpDirectory, const char* dumpId, void* context, bool succeeded);

    CrashHandlerCore* m_handler = nullptr;
    bool m_passOn;
    QDir m_dumpDirectory;
    char* m_dumpDirectoryPath = nullptr;
    char* m_reporterPath = nullptr;
};

class CrashHandler {
public:
    // The dump directory must exist. An empty reporter path starts no
    // reporter; with passOn the crash goes on to the system after the dump.
    CrashHandler(const QString& dumpDirectory, const QString& reporterPath, bool passOn);
    CrashHandler(const CrashHandler&) = delete;
    CrashHandler& operator=(const CrashHandler&) = delete;
    virtual ~CrashHandler();

private:
    CrashHandlerData* m_data;
};

// A new NUL-terminated UTF-8 copy of text (free with delete[]), or null for
// an empty text.
char* utf8Copy(const QString& text);
