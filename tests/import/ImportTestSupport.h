// Files, project trees and forked children for the importer tests.
#pragma once

#include "TestSupport.h"
#include "import/ProjectCreation.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "toolchains/ARMProjectSystem.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

// Writes a file, creating its directory.
inline bool writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A file's bytes; empty when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies a directory tree, hidden files included; symbolic links are left out.
inline bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    QDir().mkpath(to);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            continue;
        if (info.isDir() ? !QDir().mkpath(target) : !QFile::copy(path, target))
            return false;
    }
    return true;
}

// Points $(RezovoDir) of the system macros at the staged installation.
inline void defineRezovoDir()
{
    if (!systemMacroTable)
        systemMacroTable = new MacroTable;
    systemMacroTable->defineMacro(QStringLiteral("RezovoDir"), QString::fromStdString(ZQ_REZOVO_DIR), QString());
}

// An ARM project system over the installed templates, the current project
// system while the test runs, and a temporary directory.
struct ArmImportTest : ::testing::Test {
    static void SetUpTestSuite() { defineRezovoDir(); }

    ArmImportTest() { g_projectSystem = &system; }
    ~ArmImportTest() override
    {
        if (system.hasSolution())
            system.closeSolution();
        g_projectSystem = nullptr;
        commandLineDeviceName = nullptr;
        importProjectChooser = nullptr;
    }

    // Opens the saved solution and returns its first project.
    ProjectElement* reopen(const QString& solutionFile)
    {
        system.openSolution(solutionFile, nullptr, nullptr, nullptr);
        EXPECT_TRUE(system.hasSolution());
        if (!system.hasSolution())
            return nullptr;
        for (ProjectElement* child : system.solution()->childElements()) {
            if (child->isProject())
                return child;
        }
        return nullptr;
    }

    ARMProjectSystem system{QStringLiteral("$(RezovoDir)/targets/project_templates.xml"), QStringList(), false};
    QTemporaryDir dir;
};

// The probe library stays loaded for the rest of a process: whatever may load
// it runs in a forked child, so other tests start from a process without it.
// Failures and exceptions in the child fail the calling test.
inline void inChild(const std::function<void()>& body, unsigned timeoutSeconds = 120)
{
    const int status = waitChild(forkChild([&] {
        alarm(timeoutSeconds);
        try {
            body();
        } catch (const HException& e) {
            ADD_FAILURE() << "HException: " << e.message;
        } catch (...) {
            ADD_FAILURE() << "unexpected exception";
        }
        return ::testing::Test::HasFailure() ? 1 : 0;
    }));
    EXPECT_EQ(status, 0) << "failures are reported above";
}

// One Eclipse tool chain's configuration as the fixtures below write it.
struct CdtDialect {
    const char* name;
    const char* toolChain;
    // The tool chain's own options, the compiler tool's name and the linker tool.
    const char* options;
    const char* compiler;
    const char* linker;
    // The device the tool must be given; none when the project names it.
    const char* device;
};

inline void PrintTo(const CdtDialect& dialect, std::ostream* stream)
{
    *stream << dialect.name;
}

inline const std::vector<CdtDialect>& cdtDialects()
{
    static const std::vector<CdtDialect> dialects = {
        {"Ac6", "Ac6 STM32 MCU GCC", R"x(<option name="Mcu" value="STM32F030R8Tx"/>)x", "MCU GCC Compiler",
         R"x(<tool name="MCU GCC Linker"><option name="Linker Script (-T)" value="../flash.ld"/></tool>)x", nullptr},
        {"Atollic", "Atollic ARM Tools", "", "C Compiler",
         R"x(<tool name="C Linker"><option name="Linker script" value="../flash.ld"/>)x"
         R"x(<option name="Microcontroller" value="STM32F030R8"/></tool>)x",
         nullptr},
        {"CrossArmGcc", "Cross ARM GCC", "", "Cross ARM C Compiler",
         R"x(<tool name="Cross ARM C Linker"><option superClass="ilg.gnuarmeclipse.managedbuild.cross.option.c.)x"
         R"x(linker.scriptfile"><listOptionValue value="../flash.ld"/></option></tool>)x",
         "STM32F030R8"},
        // The vendor's IDE writes the script into each configuration's folder.
        {"Nxp", "NXP MCU Tools", "", "MCU C Compiler",
         R"x(<tool name="MCU Linker"><option superClass="com.crt.advproject.link.script" value="flash.ld"/></tool>)x",
         "STM32F030R8"},
    };
    return dialects;
}

// Copies tests/data/duvurov/rootfolder to directory as a project of that
// dialect whose one source entry is the project folder itself: configuration
// A leaves out example/b and common/only_b.c, B leaves out example/a. Stale
// sources that do not compile lie in the output folders and in a hidden
// folder. Returns the ".project" path.
inline QString writeRootFolderProject(const QString& directory, const CdtDialect& dialect)
{
    copyTree(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/duvurov/rootfolder"), directory);
    QByteArray cproject = "<?xml version=\"1.0\"?>\n<cproject>\n";
    for (const auto& configuration :
         {std::make_pair("A", "example/b|common/only_b.c"), std::make_pair("B", "example/a")}) {
        cproject += QStringLiteral(R"(<storageModule moduleId="cdtBuildSystem">
  <configuration name="%1" buildArtefactType="x.exe" artifactName="${ProjName}" artifactExtension="elf">
    <folderInfo><toolChain name="%2">%3
      <builder buildPath="${workspace_loc:/rootfolder}/%1"/>
      <tool name="%4"><option valueType="includePath"><listOptionValue value="../common"/></option></tool>
      %5
    </toolChain></folderInfo>
    <sourceEntries><entry excluding="%6" flags="VALUE_WORKSPACE_PATH|RESOLVED" kind="sourcePath" name=""/></sourceEntries>
  </configuration>
</storageModule>
)")
                        .arg(QLatin1String(configuration.first), QLatin1String(dialect.toolChain),
                             QLatin1String(dialect.options), QLatin1String(dialect.compiler),
                             QLatin1String(dialect.linker), QLatin1String(configuration.second))
                        .toUtf8();
        if (QLatin1String(dialect.name) == QLatin1String("Nxp")) {
            QDir().mkpath(directory + "/" + configuration.first);
            QFile::copy(directory + "/flash.ld", directory + "/" + configuration.first + "/flash.ld");
        }
    }
    writeFile(directory + "/.cproject", cproject + "</cproject>\n");
    for (const char* folder : {"A", "A Internal", ".hidden"})
        writeFile(directory + "/" + folder + "/stale.c", "#error a stale source\n");
    return directory + "/.project";
}
