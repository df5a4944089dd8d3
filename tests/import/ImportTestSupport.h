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

#include <functional>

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
    systemMacroTable->defineMacro(QStringLiteral("RezovoDir"), QStringLiteral(ZQ_REZOVO_DIR), QString());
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
