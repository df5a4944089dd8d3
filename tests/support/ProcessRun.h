#pragma once

// A child process run to its end with a time limit.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

struct ProcessRun {
    // The exit code; -1 when the child could not start, took too long or died
    // of a signal.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Starts program in process (set up by the caller, not yet started) and waits
// up to timeoutMs for it to end; a child that takes longer is killed.
inline ProcessRun runProcess(QProcess& process, const QString& program, const QStringList& arguments, int timeoutMs)
{
    process.start(program, arguments);
    ProcessRun run;
    if (!process.waitForStarted(10000))
        return run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
