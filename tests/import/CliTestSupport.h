// Runs the staged duvurov_import executable as a child process.
#pragma once

#include "ImportTestSupport.h"
#include "ProcessRun.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "tests/support/ZqPaths.h"
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs the tool in a process not yet started.
inline ToolRun runToolProcess(QProcess& process, const QStringList& arguments, int timeoutMs,
                              const QProcessEnvironment& environment)
{
    process.setProcessEnvironment(environment);
    const ProcessRun child = runProcess(
        process, QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/duvurov_import"), arguments, timeoutMs);
    ToolRun run;
    run.status = child.status;
    run.out = QString::fromLatin1(child.out);
    run.err = QString::fromLatin1(child.err);
    return run;
}

inline ToolRun runTool(const QStringList& arguments, int timeoutMs = 60000,
                       const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    return runToolProcess(process, arguments, timeoutMs, environment);
}

// A process that drops to another user before it runs its program, so that
// file permissions hold for a test run as root.
class ProcessAsUser : public QProcess {
public:
    ProcessAsUser(uid_t givenUser, gid_t givenGroup) : user(givenUser), group(givenGroup) {}

protected:
    void setupChildProcess() override
    {
        if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0)
            _exit(127);
    }

private:
    uid_t user;
    gid_t group;
};

// The tool run as the unprivileged user "nobody" when the test runs as root,
// else as the test's own user.
inline ToolRun runToolUnprivileged(const QStringList& arguments, int timeoutMs = 60000,
                                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    if (geteuid() != 0)
        return runTool(arguments, timeoutMs, environment);
    const struct passwd* nobody = getpwnam("nobody");
    ProcessAsUser process(nobody ? nobody->pw_uid : 65534, nobody ? nobody->pw_gid : 65534);
    return runToolProcess(process, arguments, timeoutMs, environment);
}
