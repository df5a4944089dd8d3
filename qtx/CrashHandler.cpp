#include "CrashHandler.h"

#include "base/CrashHandlerCore.h"

#include <QByteArray>

#include <csignal>
#include <cstring>

#include <unistd.h>

char* utf8Copy(const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    const QByteArray utf8 = text.toUtf8();
    char* copy = new char[static_cast<size_t>(utf8.size()) + 1];
    std::memcpy(copy, utf8.constData(), static_cast<size_t>(utf8.size()) + 1);
    return copy;
}

CrashHandlerData::CrashHandlerData(const QDir& dumpDirectory, const QString& reporterPath, bool passOn)
    : m_passOn(passOn), m_dumpDirectory(dumpDirectory)
{
    m_dumpDirectoryPath = utf8Copy(m_dumpDirectory.absolutePath());
    m_handler = new CrashHandlerCore(m_dumpDirectoryPath, &CrashHandlerData::filterCallback,
                                     &CrashHandlerData::dumpCallback, this, true);
    m_reporterPath = utf8Copy(reporterPath);
}

CrashHandlerData::~CrashHandlerData()
{
    delete m_handler;
    delete[] m_dumpDirectoryPath;
    delete[] m_reporterPath;
}

bool CrashHandlerData::filterCallback(void*)
{
    return true;
}

// Runs in the signal handler: only async-signal-safe calls from here on.
bool CrashHandlerData::dumpCallback(const char*, const char*, void* context, bool succeeded)
{
    const CrashHandlerData* data = static_cast<const CrashHandlerData*>(context);
    if (!data)
        return false;
    if (data->m_passOn || !succeeded)
        return false;
    if (data->m_reporterPath) {
        // _Fork runs no fork handlers, which could wait on locks the crashed
        // thread holds.
        if (_Fork() == 0) {
            // The crash signals are blocked in the handler; the reporter
            // must not inherit that.
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            char* const argv[] = {data->m_reporterPath, const_cast<char*>(data->m_handler->dumpPath()), nullptr};
            execv(data->m_reporterPath, argv);
            _exit(255);
        }
    }
    _exit(1);
}

CrashHandler::CrashHandler(const QString& dumpDirectory, const QString& reporterPath, bool passOn)
    : m_data(new CrashHandlerData(QDir(dumpDirectory), reporterPath, passOn))
{
}

CrashHandler::~CrashHandler()
{
    delete m_data;
}
