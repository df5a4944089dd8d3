#pragma once

// JobQueue: runs command lines one after another as child processes on the
// GUI thread, writing their output lines to a text pane or a build log and
// reporting each finished job; "cp" jobs copy a file inside the program.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class BuildLogInterface;
class QProcess;
class TextLogWidget;

class Job {
public:
    const QString& description() const { return m_description; }
    void setDescription(const QString& text) { m_description = text; }
    const QString& workingDirectory() const { return m_workingDirectory; }
    void setWorkingDirectory(const QString& directory) { m_workingDirectory = directory; }
    // The program first; "cp" first selects the built-in copy (source, target).
    const QStringList& arguments() const { return m_arguments; }
    void setArguments(const QStringList& arguments) { m_arguments = arguments; }
    // "NAME=value" entries; empty keeps the inherited environment.
    const QStringList& environment() const { return m_environment; }
    void setEnvironment(const QStringList& environment) { m_environment = environment; }

    // The command for display: paths normalised, blank-holding arguments quoted.
    QString commandText() const;

private:
    QString m_description;
    QString m_workingDirectory;
    QStringList m_arguments;
    QStringList m_environment;
};

class JobQueue : public QObject {
    Q_OBJECT

public:
    JobQueue(QObject* parent, TextLogWidget* textOutput, bool showCommandLines);
    JobQueue(QObject* parent, BuildLogInterface* buildLog, bool showCommandLines);
    ~JobQueue() override;

    void append(const Job& job);
    void append(const QList<Job>& jobs);
    const QList<Job>& jobs() const { return m_jobs; }
    // Jobs are waiting or one runs.
    bool isBusy() const;
    bool isRunning() const { return m_process != nullptr; }

public slots:
    // Starts the next waiting job; does nothing while one runs.
    void start();
    void clear();
    void kill();
    void setShowCommandLines(bool show) { m_showCommandLines = show; }

signals:
    void jobDone(int status);
    void allJobsDone();

private slots:
    void processExited();
    void readyReadStdout();
    void readyReadStderr();

private:
    void runJobs();
    void writeLine(const QString& line, bool isError);
    // Writes the complete lines of one channel; with flush also a last
    // line that has no line end.
    bool writeAvailableLine(bool isError, bool flush);

    QList<Job> m_jobs;
    QProcess* m_process = nullptr;
    QPointer<TextLogWidget> m_textOutput;
    BuildLogInterface* m_buildLog = nullptr;
    bool m_showCommandLines;
    bool m_starting = false;
};
