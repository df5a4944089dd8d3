/*
 * Constructing a BenchProject sets up a solution with one project, stores the compile and link
 * commands as project properties, then writes each generated source to disk and adds it to the
 * project. BenchSystem fills in the overrides with fixed or empty answers, so the compiler flags
 * come from the command strings here. It also makes itself the global project system, so code that
 * goes through that global needs the BenchProject alive.
 */
#pragma once

// A project of 200 small C files (4 in a smoke run) built with Debian's
// arm-none-eabi-gcc through the standard layer's external compile and link
// commands.

#include "BenchSupport.h"
#include "project/standard/StandardProjectSystem.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

namespace bench {

const QString kConfiguration = QStringLiteral("Debug");
const int kFiles = fullOrSmoke(200, 4);
// -MD writes a dependency file beside the object, and -MP gives each header an empty rule of its
// own. The constructor appends the file names.
const char kCompile[] = "arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -O1 -c -MD -MP";
// Ends in -o, so the output path must be the next word. Without the start files there is no
// start-up entry point, hence main is named as the entry.
const char kLink[] = "arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -nostartfiles -specs=nosys.specs "
                     "-Wl,--entry=main -o";

class BenchSystem : public StandardProjectSystem {
public:
    BenchSystem() : StandardProjectSystem(QString(), {}, QString()) { g_projectSystem = this; }
    QString objectFileExtension() override { return QStringLiteral(".o"); }
    QString preprocessFile(ProjectElement*, const QString&, Builder*) override { return QString(); }
    QStringList compilerFlagList(ProjectElement*, const QString&) override { return {}; }
    void addTargetMacros(ProjectElement*, const QString&, MacroMap&) override {}
};

// The text of source number i; number 0 holds main.
inline QByteArray benchPlainSource(int i)
{
    // arg() replaces both %1 marks: number 3 gives "int f3(int x) { return x * 3 + 1; }". The
    // differing names keep the link free of duplicate symbols.
    return i == 0 ? QByteArray("int main(void) { return 0; }\n")
                  : QStringLiteral("int f%1(int x) { return x * %1 + 1; }\n").arg(i).toLatin1();
}

// The solution "bench" with the project "app" of kFiles sources (or count
// sources made by source, compiled with extraFlags too) in a temporary
// directory.
struct BenchProject {
    BenchProject() : BenchProject(kFiles, QString(), benchPlainSource) {}
    // source is called once for each number from 0 to count - 1; one of the texts must define
    // main, the link's entry.
    BenchProject(int count, const QString& extraFlags, QByteArray (*source)(int))
    {
        solution = system.createSolution(QStringLiteral("bench"), dir.path());
        project = system.createProject(solution, QStringLiteral("app"), dir.filePath(QStringLiteral("app")),
                                       QStringLiteral("Executable"));
        system.updateSolution(nullptr);
        // QFile does not create directories, so this one must exist before the sources are
        // written.
        QDir().mkpath(dir.filePath(QStringLiteral("app")));
        const auto set = [this](const PropertyClass* option, const QString& value) {
            system.setProperty(project, option->name(), QStringLiteral("Common"), value);
        };
        set(system.external_c_compile_command,
            QLatin1String(kCompile) + (extraFlags.isEmpty() ? QString() : QLatin1Char(' ') + extraFlags) +
                QStringLiteral(" -MF $(DependencyPath) -o $(TargetPath) $(InputPath)"));
        set(system.external_link_command, QLatin1String(kLink) + QStringLiteral(" $(TargetPath) $(Objects)"));
        set(system.linker_output_format, QStringLiteral("None"));
        set(system.linker_map_file, QStringLiteral("No"));

        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("f%1.c").arg(i);
            QFile file(dir.filePath(QStringLiteral("app/") + name));
            file.open(QIODevice::WriteOnly);
            file.write(source(i));
            files.append(system.addFile(project, name));
        }
    }

    // Declared before system so that it is destroyed after it: the files outlast the project
    // system that refers to them.
    QTemporaryDir dir;
    BenchSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
    QList<ProjectElement*> files;
};

} // namespace bench
