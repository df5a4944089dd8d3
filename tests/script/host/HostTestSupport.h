#pragma once
// Helpers of the host-object tests: a console that records its lines while
// it is installed, a context with the host objects, and a Qt application for
// the tests that need an event loop.
#include "tests/script/engine/EngineTestSupport.h"

#include "script/host/BinaryFileESClass.h"
#include "script/host/BuiltinScript.h"
#include "script/host/HSSysESClass.h"
#include "script/host/JavaScriptConsoleInterface.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class RecordingConsole : public JavaScriptConsoleInterface {
public:
    RecordingConsole() : previous(javaScriptConsole) { javaScriptConsole = this; }
    ~RecordingConsole() override { javaScriptConsole = previous; }

    void append(const QString& text) override
    {
        if (!text.isEmpty())
            lines += text.split(QLatin1Char('\n'));
    }

    QStringList lines;

private:
    JavaScriptConsoleInterface* previous;
};

// A context with Script, HSSys and BinaryFile installed, and a temporary
// directory whose path scripts read as the global "dir".
class HostRunner {
public:
    HostRunner() : context(newContext())
    {
        static const char* const argv[] = {"first", "zwei"};
        script.defineScriptObject(context.get(), 2, argv);
        hssys.install(context.get());
        binaryFile.install(context.get());
        context->putProperty(context->globalObject, internAtom(QStringLiteral("dir")),
                             ESValue(internAtom(directory.path())));
    }

    QString run(const QString& text) { return ::run(*context, text); }
    QString path(const QString& name) const { return directory.filePath(name); }
    QByteArray contents(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir directory;
    BuiltinScript script;
    HSSysESClass hssys;
    BinaryFileESClass binaryFile;
    std::unique_ptr<ESContext> context;
};

// The process's QCoreApplication, made on first use.
inline QCoreApplication* testApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "script_host_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }
    return QCoreApplication::instance();
}
