/*
 * Takes jobs from the front of a list and runs them one at a time, handing their output line by
 * line to a text pane or a build log. runJobs loops through copies and failed starts, and leaves
 * the loop once a process has started; processExited then drains that process's output, reports
 * its status and calls runJobs again. m_process is set only while a started process is current,
 * and m_starting covers the time inside the loop, so together they keep start from nesting. When
 * the list runs dry, allJobsDone is emitted and the log group closed.
 */
#include "JobQueue.h"

#include "gui/core/GuiUtilities.h"
#include "gui/lists/TextLogWidget.h"
#include "project/builder/BuildLogInterface.h"
#include "qtx/Path.h"
#include "qtx/TextFileHelpers.h"

#include <QDir>
#include <QProcess>

namespace {

// A line longer than this without a line end is written in pieces, so a
// program that never ends its line cannot grow the buffer without bound.
constexpr qint64 kJobQueueMaxLine = 64 * 1024;

// Removes one line end, either "\n" or "\r\n", so "ab\r\n" gives "ab"; other trailing blanks stay.
QString jobQueueLineText(QByteArray bytes)
{
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    // The size form: the QByteArray one stops at a NUL byte.
    return QString::fromUtf8(bytes.constData(), bytes.size());
}

} // namespace

QString Job::commandText() const
{
    if (m_arguments.isEmpty())
        return QString();
    // Both paths go into a single arg call, so a "%2" inside the first path is not taken for a
    // placeholder. A missing path shows as empty quotes.
    if (m_arguments.first() == QLatin1String("cp")) {
        return QStringLiteral("copy \"%1\" \"%2\"")
            .arg(Path::normalised(m_arguments.value(1)), Path::normalised(m_arguments.value(2)));
    }
    QString text = Path::normalised(m_arguments.first());
    for (int i = 1; i < m_arguments.size(); ++i)
        text += QLatin1Char(' ') + quoteIfBlank(m_arguments.at(i));
    return text;
}

JobQueue::JobQueue(QObject* parent, TextLogWidget* textOutput, bool showCommandLines)
    : QObject(parent), m_textOutput(textOutput), m_showCommandLines(showCommandLines)
{
}

JobQueue::JobQueue(QObject* parent, BuildLogInterface* buildLog, bool showCommandLines)
    : QObject(parent), m_buildLog(buildLog), m_showCommandLines(showCommandLines)
{
}

JobQueue::~JobQueue()
{
    if (m_process) {
        // Signals are blocked first, as waitForFinished could otherwise call processExited on a
        // queue being destroyed and start the next job. The wait ends after one second at the
        // latest.
        m_process->blockSignals(true);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

void JobQueue::append(const Job& job)
{
    m_jobs.append(job);
}

void JobQueue::append(const QList<Job>& jobs)
{
    m_jobs.append(jobs);
}

bool JobQueue::isBusy() const
{
    return !m_jobs.isEmpty() || m_process;
}

void JobQueue::start()
{
    // A second process beside the running one would interleave their output.
    if (m_process || m_starting)
        return;
    runJobs();
}

void JobQueue::clear()
{
    m_jobs.clear();
}

void JobQueue::kill()
{
    if (!isBusy())
        return;
    // The waiting jobs go first, so that when the killed process ends, processExited finds nothing
    // more to run.
    m_jobs.clear();
    if (m_process)
        m_process->kill();
}

void JobQueue::writeLine(const QString& line, bool isError)
{
    if (m_textOutput)
        m_textOutput->append(line + QLatin1Char('\n'));
    if (m_buildLog)
        m_buildLog->processOutput(line, isError);
}

void JobQueue::runJobs()
{
    m_starting = true;
    while (!m_jobs.isEmpty() && !m_process) {
        // Taken off the list as a copy, so a slot that appends or clears jobs cannot disturb the
        // one in hand.
        const Job job = m_jobs.takeFirst();
        if (!job.description().isEmpty())
            writeLine(job.description(), false);
        if (m_showCommandLines) {
            // canonicalPath is empty for a directory that does not exist; the path is then shown
            // as given.
            const QString canonical = QDir(job.workingDirectory()).canonicalPath();
            writeLine(QStringLiteral("cd ") + (canonical.isEmpty() ? job.workingDirectory() : canonical), false);
            writeLine(job.arguments().join(QLatin1Char(' ')), false);
        }
        const QStringList& args = job.arguments();
        if (!args.isEmpty() && args.first() == QLatin1String("cp")) {
            if (!copyFile(args.value(1), args.value(2), false)) {
                writeLine(QStringLiteral("Copy failed"), true);
                emit jobDone(1);
            } else {
                emit jobDone(0);
            }
            // A copy is finished at this point, so the loop goes on without waiting for an exit
            // signal.
            continue;
        }
        const QString program = args.value(0);
        auto* process = new QProcess(this);
        process->setWorkingDirectory(job.workingDirectory());
        if (!job.environment().isEmpty())
            process->setEnvironment(job.environment());
        connect(process, &QProcess::readyReadStandardOutput, this, &JobQueue::readyReadStdout);
        connect(process, &QProcess::readyReadStandardError, this, &JobQueue::readyReadStderr);
        connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, &JobQueue::processExited);
        // A job without arguments skips the start and is reported below as one that cannot start,
        // with status 1.
        if (!program.isEmpty()) {
            process->start(program, args.mid(1));
            if (process->waitForStarted(-1)) {
                // Set only after a successful start, so the reading slots and processExited return
                // early until then. Leaving the loop keeps the other jobs waiting for
                // processExited.
                m_process = process;
                break;
            }
        }
        process->blockSignals(true);
        // Deleted directly, since this process is not the sender of a signal being handled;
        // processExited has to use deleteLater for that reason.
        delete process;
        writeLine(QStringLiteral("Can't start process ") + program, true);
        emit jobDone(1);
    }
    m_starting = false;
    // A running process means the queue is not done yet; processExited comes back here later.
    // Starting an empty queue goes straight to the end signal.
    if (m_process || !m_jobs.isEmpty())
        return;
    emit allJobsDone();
    if (m_buildLog)
        m_buildLog->endGroup();
}

// Writes at most one line or piece and returns whether it did, so callers repeat it until false.
// With 70000 bytes and no line end, 65536 are written at once and the other 4464 wait for more
// data or for flush.
bool JobQueue::writeAvailableLine(bool isError, bool flush)
{
    QProcess* process = m_process;
    process->setReadChannel(isError ? QProcess::StandardError : QProcess::StandardOutput);
    if (process->canReadLine()) {
        writeLine(jobQueueLineText(process->readLine(kJobQueueMaxLine + 1)), isError);
        return true;
    }
    const qint64 available = process->bytesAvailable();
    if (available >= kJobQueueMaxLine || (flush && available > 0)) {
        writeLine(jobQueueLineText(process->read(kJobQueueMaxLine)), isError);
        return true;
    }
    return false;
}

void JobQueue::readyReadStdout()
{
    if (!m_process)
        return;
    // Blocked while reading, so that writing a line cannot bring this slot in again for the same
    // process.
    m_process->blockSignals(true);
    while (writeAvailableLine(false, false)) {
    }
    m_process->blockSignals(false);
}

void JobQueue::readyReadStderr()
{
    if (!m_process)
        return;
    m_process->blockSignals(true);
    while (writeAvailableLine(true, false)) {
    }
    m_process->blockSignals(false);
}

void JobQueue::processExited()
{
    QProcess* process = m_process;
    if (!process)
        return;
    process->blockSignals(true);
    // Error lines first, as they come; then what is left without a line end.
    while (writeAvailableLine(true, false) || writeAvailableLine(false, false)) {
    }
    while (writeAvailableLine(true, true) || writeAvailableLine(false, true)) {
    }
    // A normal exit passes its code on, so 3 stays 3; a crash is reported as -1.
    const int status = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    // Cleared before jobDone, so slots see no running process and may call start; runJobs below
    // then finds the new process and leaves it alone.
    m_process = nullptr;
    process->deleteLater();
    emit jobDone(status);
    runJobs();
}
