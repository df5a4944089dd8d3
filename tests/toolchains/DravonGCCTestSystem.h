/*
 * Provides a constructible edition toolchain system, a small project tree on disk and helpers that
 * run external programs. DravonTestSystem answers the target hooks with fixed results, so composed
 * command lines carry recognisable markers in place of real target options. DravonTestTree owns
 * the temporary directory and the system and sets up the project; a test then adds nodes with
 * file(), values with set() and real files with write(). The compiler lookups are built on
 * runProgram and return an empty string when no usable program is found.
 */
#pragma once

// The edition toolchain layer with its target operations answered by marker
// arguments, and a solution in a temporary directory to build trees in.

#include "project/model/ProjectElement.h"
#include "toolchains/DravonGCCProjectSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

class DravonTestSystem : public DravonGCCProjectSystem {
public:
    // The global is set once the base class is constructed, so the system made last is the current
    // one.
    DravonTestSystem() : DravonGCCProjectSystem(QString(), {}) { g_projectSystem = this; }
    ~DravonTestSystem() override
    {
        // Clears the global only while it still points here; otherwise destroying an older system
        // would unset a newer one.
        if (g_projectSystem == this)
            g_projectSystem = nullptr;
    }

    void addTargetMacros(ProjectElement*, const QString&, MacroMap&) override {}
    bool checkTargetOptions(ProjectElement*, const QString&, BuildKind, QStringList&, Builder*) override
    {
        return true;
    }
    bool debugIoLibrary(ProjectElement*, const QString&, const QString&, QStringList&, Builder*) override
    {
        return true;
    }
    bool targetOptionsUnchanged(ProjectElement*, const QString&, const QDateTime&, Builder*) override { return true; }
    QStringList linkerSymbolDefinitions(ProjectElement*, const QString&) override { return {}; }
    void linkerOptions(ProjectElement*, const QString&, QStringList&) override {}
    void codeGenerationOptions(bool, ProjectElement*, const QString&, QStringList&) override {}
    void extraCompilerOptions(bool, ProjectElement*, const QString&, QStringList&) override {}
    void architectureOptions(bool, ProjectElement*, const QString&, QStringList&) override {}
    // Appends the public list below, which a test can replace to look for other markers.
    void predefinedMacros(ProjectElement*, const QString&, QStringList& arguments) override { arguments += predefined; }
    void floatAbiOptions(bool, ProjectElement*, const QString&, QStringList&) override {}
    void targetTripleOptions(ProjectElement*, const QString&, QStringList& arguments) override { arguments += triple; }

    // What the target operations append.
    QStringList predefined{QStringLiteral("-D__TARGET__")};
    QStringList triple{QStringLiteral("-target"), QStringLiteral("arm-none-eabi")};
};

// One solution with an executable project "app" in a fresh directory.
struct DravonTestTree {
    // The update comes last so that it sees both the solution and the project. Nodes added later
    // with file() are not followed by another update here.
    DravonTestTree()
    {
        solution = system.createSolution(QStringLiteral("sol"), dir.path());
        project = system.createProject(solution, QStringLiteral("app"), dir.path() + QStringLiteral("/app"),
                                       QStringLiteral("Executable"));
        system.updateSolution(nullptr);
    }

    // Adds a node below the project and writes nothing to disk; a test that needs content also
    // calls write().
    ProjectElement* file(const QString& name)
    {
        ProjectElement* created = new ProjectElement(QStringLiteral("file"));
        created->setFileName(name);
        project->appendChild(created);
        return created;
    }
    // Stores the value in "Common".
    void set(ProjectElement* element, const PropertyClass* option, const QString& value)
    {
        system.setProperty(element, option->name(), QStringLiteral("Common"), value);
    }
    // Takes a path relative to the project directory and makes missing directories. The path is
    // returned even when the file could not be opened.
    QString write(const QString& relative, const QByteArray& text)
    {
        const QString path = dir.path() + QStringLiteral("/app/") + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(text);
        return path;
    }
    QString projectDirectory() const { return dir.path() + QStringLiteral("/app"); }

    // Declared before the system and therefore destroyed after it, so the directory still exists
    // while the system is torn down.
    QTemporaryDir dir;
    DravonTestSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
};

// Runs a program; its exit code, or -1 when it did not start or finish.
inline int runProgram(const QString& program, const QStringList& arguments, const QString& directory,
                      QString* output = nullptr)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Allows 10 seconds to start and 60 to finish. After a timeout the QProcess destructor kills
    // the program.
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000))
        return -1;
    // Filled after a crash or a non-zero exit as well, but left untouched by the return above.
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The compiler proper of Debian's cross toolchain; empty when not installed.
inline QString crossCc1()
{
    QString path;
    if (runProgram(QStringLiteral("arm-none-eabi-gcc"), {QStringLiteral("-print-prog-name=cc1")}, QDir::tempPath(),
                   &path) != 0)
        return QString();
    path = path.trimmed();
    // GCC prints the bare name cc1 and still succeeds when it cannot find the program, so the exit
    // code alone is not enough.
    return QFileInfo(path).isExecutable() ? path : QString();
}

// Debian's clang driver; empty when not installed.
inline QString clangProgram()
{
    // The versioned name is preferred. The result is the name to run through the search path, not
    // a full path.
    for (const char* name : {"clang-14", "clang"}) {
        if (runProgram(QString::fromLatin1(name), {QStringLiteral("--version")}, QDir::tempPath()) == 0)
            return QString::fromLatin1(name);
    }
    return QString();
}
