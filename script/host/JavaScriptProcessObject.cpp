#include "JavaScriptProcessObject.h"

#include <QProcessEnvironment>

#include <unistd.h>

namespace {

// Bytes from the child as text: one Latin-1 character per byte, up to the
// first NUL.
QString processOutputText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.constData());
}

char* emptyEnvironment[] = {nullptr};

// A process that can start its child with nothing in the environment: QProcess
// passes an empty one on as none, and the child would inherit ours.
class ChildProcess : public QProcess {
public:
    explicit ChildProcess(QObject* parent) : QProcess(parent) {}
    bool clearEnvironment = false;

protected:
    // In the child, just before the program is executed.
    void setupChildProcess() override
    {
        if (clearEnvironment)
            environ = emptyEnvironment;
    }
};

} // namespace

JavaScriptProcessObject::JavaScriptProcessObject(QObject* parent, bool inheritEnvironment)
    : QObject(parent), process(new ChildProcess(this)), environmentGiven(inheritEnvironment)
{
    if (inheritEnvironment)
        process->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    connect(process, &QProcess::readyReadStandardOutput, this, &JavaScriptProcessObject::standardOutputAvailable);
    connect(process, &QProcess::readyReadStandardError, this, &JavaScriptProcessObject::standardErrorAvailable);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this](int, QProcess::ExitStatus) { emit finished(); });
}

JavaScriptProcessObject::~JavaScriptProcessObject() = default;

bool JavaScriptProcessObject::start(const QString& program, const QStringList& arguments)
{
    // The program and its arguments go to exec as they are; no other program
    // reads them first.
    static_cast<ChildProcess*>(process)->clearEnvironment = environmentGiven && process->processEnvironment().isEmpty();
    process->start(program, arguments, QIODevice::ReadWrite);
    if (process->state() != QProcess::NotRunning)
        return true;
    return process->error() != QProcess::FailedToStart;
}

bool JavaScriptProcessObject::start(const QString& program)
{
    return start(program, QStringList());
}

bool JavaScriptProcessObject::isRunning()
{
    return process->state() != QProcess::NotRunning;
}

void JavaScriptProcessObject::kill()
{
    process->kill();
}

QString JavaScriptProcessObject::getEnvironmentVariable(const QString& name, const QString& defaultValue)
{
    return process->processEnvironment().value(name, defaultValue);
}

void JavaScriptProcessObject::setEnvironmentVariable(const QString& name, const QString& value)
{
    QProcessEnvironment environment = process->processEnvironment();
    environment.insert(name, value);
    process->setProcessEnvironment(environment);
    environmentGiven = true;
}

void JavaScriptProcessObject::removeEnvironmentVariable(const QString& name)
{
    QProcessEnvironment environment = process->processEnvironment();
    environment.remove(name);
    process->setProcessEnvironment(environment);
}

void JavaScriptProcessObject::setWorkingDirectory(const QString& directory)
{
    process->setWorkingDirectory(directory);
}

QString JavaScriptProcessObject::readStandardOutput()
{
    return processOutputText(process->readAllStandardOutput());
}

QString JavaScriptProcessObject::readLine(QProcess::ProcessChannel channel)
{
    process->setReadChannel(channel);
    QString line = processOutputText(process->readLine());
    if (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    return line;
}

QString JavaScriptProcessObject::readStandardOutputLine()
{
    return readLine(QProcess::StandardOutput);
}

bool JavaScriptProcessObject::canReadStandardOutputLine()
{
    process->setReadChannel(QProcess::StandardOutput);
    return process->canReadLine();
}

QString JavaScriptProcessObject::readStandardError()
{
    return processOutputText(process->readAllStandardError());
}

QString JavaScriptProcessObject::readStandardErrorLine()
{
    return readLine(QProcess::StandardError);
}

bool JavaScriptProcessObject::canReadStandardErrorLine()
{
    process->setReadChannel(QProcess::StandardError);
    return process->canReadLine();
}

void JavaScriptProcessObject::writeStandardInput(const QString& text)
{
    process->write(text.toUtf8());
}

int JavaScriptProcessObject::exitCode()
{
    return process->exitCode();
}

bool JavaScriptProcessObject::normalExit()
{
    return process->exitStatus() == QProcess::NormalExit;
}

bool JavaScriptProcessObject::waitForFinished(int msecs)
{
    process->waitForFinished(msecs);
    return process->state() == QProcess::NotRunning;
}
