#pragma once

// The edition layer with settable target arguments, a solution in a temporary
// directory, a system-macro table that points the compiler macros at Debian's
// cross toolchain, and a recording builder that can fail or cancel a command.

#include "DravonGCCTestSystem.h"
#include "GCCTestSystem.h"
#include "project/macros/MacroTable.h"

class CompileTestSystem : public DravonTestSystem {
public:
    void codeGenerationOptions(bool gccStyle, ProjectElement*, const QString&, QStringList& arguments) override
    {
        arguments += gccStyle ? gccCodeGeneration : clangCodeGeneration;
    }
    void extraCompilerOptions(bool gccStyle, ProjectElement*, const QString&, QStringList& arguments) override
    {
        arguments += gccStyle ? gccExtra : clangExtra;
    }

    QStringList gccCodeGeneration;
    QStringList clangCodeGeneration;
    QStringList gccExtra;
    QStringList clangExtra;
};

// The directory of a GNU cross tool, or empty when it is not installed.
inline QString crossToolDirectory(const char* tool)
{
    QString path;
    if (runProgram(QStringLiteral("arm-none-eabi-gcc"), {QStringLiteral("-print-prog-name=") + QLatin1String(tool)},
                   QDir::tempPath(), &path) != 0)
        return QString();
    const QFileInfo info(path.trimmed());
    return info.isExecutable() ? info.canonicalPath() : QString();
}

// The tool locations, looked up once per process.
struct CrossTools {
    static const CrossTools& get()
    {
        static const CrossTools tools;
        return tools;
    }
    const QString cc1 = crossCc1();
    const QString clang = clangProgram();
    const QString asDirectory = crossToolDirectory("as");
};

// Replaces the process's system-macro table while it lives.
struct ScopedMacroTable {
    ScopedMacroTable() : saved(systemMacroTable) { systemMacroTable = &table; }
    ~ScopedMacroTable() { systemMacroTable = saved; }
    void define(const char* name, const QString& value) { table.defineMacro(QLatin1String(name), value, QString()); }

    MacroTable table;
    MacroTable* saved;
};

// An executable project "app" with intermediate files in "obj", the GNU
// toolchain directory of Debian's cross tools, and CC1/CC1PLUS/CLANG set.
struct CompileTree {
    CompileTree()
    {
        macros.define("RezovoDir", QStringLiteral("/opt/rezovo"));
        const QString cc1 = CrossTools::get().cc1;
        if (!cc1.isEmpty()) {
            macros.define("CC1", cc1);
            macros.define("CC1PLUS", QFileInfo(cc1).path() + QStringLiteral("/cc1plus"));
        }
        const QString clang = CrossTools::get().clang;
        if (!clang.isEmpty())
            macros.define("CLANG", clang);
        toolchainDirectory = CrossTools::get().asDirectory;
        solution = system.createSolution(QStringLiteral("sol"), dir.path());
        project =
            system.createProject(solution, QStringLiteral("app"), projectDirectory(), QStringLiteral("Executable"));
        system.updateSolution(nullptr);
        set(project, system.builtin.build_intermediate_directory, QStringLiteral("obj"));
        set(project, system.builtin.build_toolchain_directory, toolchainDirectory);
    }

    ProjectElement* file(const QString& name, ProjectElement* parent = nullptr)
    {
        ProjectElement* created = new ProjectElement(QStringLiteral("file"));
        created->setFileName(name);
        (parent ? parent : project)->appendChild(created);
        return created;
    }
    void set(ProjectElement* element, const PropertyClass* option, const QString& value)
    {
        system.setProperty(element, option->name(), QStringLiteral("Common"), value);
    }
    QString write(const QString& relative, const QByteArray& text)
    {
        const QString path = projectDirectory() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(text);
        return path;
    }
    QString projectDirectory() const { return dir.path() + QStringLiteral("/app"); }
    QString intermediate(const QString& name) const { return projectDirectory() + QStringLiteral("/obj/") + name; }

    QTemporaryDir dir;
    ScopedMacroTable macros;
    CompileTestSystem system;
    QString toolchainDirectory;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
};

// Records like GCCRecordingBuilder (running the commands when given the
// system) and sets the failed or cancelled flag after the command numbered failAt.
class StepBuilder : public GCCRecordingBuilder {
public:
    StepBuilder(ProjectSystem* givenFlags, bool execute)
        : GCCRecordingBuilder(execute ? givenFlags : nullptr), flags(givenFlags)
    {
    }

    void runCommand(const QString& directory, const QStringList& arguments, const QString& output) override
    {
        GCCRecordingBuilder::runCommand(directory, arguments, output);
        if (commands.size() - 1 != failAt)
            return;
        if (cancel)
            flags->buildCancelled = true;
        else
            flags->buildFailed = true;
    }

    int failAt = -1;
    bool cancel = false;

private:
    ProjectSystem* flags;
};
