#pragma once
// A child process that a web page of the environment starts and talks to:
// the page sees the signals and invokable methods of this object.
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

class JavaScriptProcessObject : public QObject {
    Q_OBJECT

public:
    // With inheritEnvironment the child starts from a copy of this process's
    // environment; without, from an empty one once a variable has been set.
    JavaScriptProcessObject(QObject* parent, bool inheritEnvironment);
    ~JavaScriptProcessObject() override;

    Q_INVOKABLE bool start(const QString& program, const QStringList& arguments);
    Q_INVOKABLE bool start(const QString& program);
    Q_INVOKABLE bool isRunning();
    Q_INVOKABLE void kill();
    Q_INVOKABLE QString getEnvironmentVariable(const QString& name, const QString& defaultValue);
    Q_INVOKABLE void setEnvironmentVariable(const QString& name, const QString& value);
    Q_INVOKABLE void removeEnvironmentVariable(const QString& name);
    Q_INVOKABLE void setWorkingDirectory(const QString& directory);
    Q_INVOKABLE QString readStandardOutput();
    Q_INVOKABLE QString readStandardOutputLine();
    Q_INVOKABLE bool canReadStandardOutputLine();
    Q_INVOKABLE QString readStandardError();
    Q_INVOKABLE QString readStandardErrorLine();
    Q_INVOKABLE bool canReadStandardErrorLine();
    Q_INVOKABLE void writeStandardInput(const QString& text);
    Q_INVOKABLE int exitCode();
    Q_INVOKABLE bool normalExit();
    Q_INVOKABLE bool waitForFinished(int msecs);

signals:
    void standardOutputAvailable();
    void standardErrorAvailable();
    void finished();

private:
    QString readLine(QProcess::ProcessChannel channel);

    QProcess* process;
    // Whether the environment was given (inherited or set), so that an
    // emptied one reaches the child empty rather than inherited.
    bool environmentGiven;
};
