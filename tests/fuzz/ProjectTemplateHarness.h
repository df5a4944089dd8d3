#pragma once

// Project-template files as packages bring them, through the new project
// wizard's reading of "project" elements and the creation of each listed
// template into a temporary directory: nothing may be written outside the
// project directory and every run ends in bounded time.

#include "gui/widgets/RezovoMessageBox.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/standard/ProjectTemplates.h"
#include "toolchains/ARMProjectSystem.h"
#include "windows/projectdialogs/ProjectTemplateEntry.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

inline ProjectSystem* projectTemplateHarnessSystem()
{
    static std::unique_ptr<MacroTable> table;
    static std::unique_ptr<ProjectSystem> system;
    if (!system) {
        if (!systemMacroTable) {
            table = std::make_unique<MacroTable>();
            systemMacroTable = table.get();
        }
        system.reset(createArmProjectSystem(QString(), QStringList(), 0));
        // Replacing a file asks; the harness always declines.
        setMessageBoxTestHook([](const QString&, const QString&) { return 0; });
    }
    g_projectSystem = system.get();
    return system.get();
}

// False when a file appeared outside the project directory.
inline bool runProjectTemplateInput(const QByteArray& input)
{
    ProjectSystem* system = projectTemplateHarnessSystem();
    QTemporaryDir root;
    if (!root.isValid())
        return true;
    const QString templates = root.path() + "/templates.xml";
    {
        QFile file(templates);
        if (!file.open(QIODevice::WriteOnly))
            return true;
        file.write(input);
    }
    const QString installation = root.path() + "/installation";
    QDir().mkpath(installation);
    systemMacroTable->systemMacros.insert(QStringLiteral("RezovoDir"), installation);
    systemMacroTable->systemMacros.insert(QStringLiteral("PackagesDir"), root.path() + "/packages");
    ProjectTemplates set(templates);
    ProjectTemplateEntryList entries = loadTemplateEntries(&set);
    const QString work = root.path() + "/work";
    int created = 0;
    for (auto& entry : entries) {
        if (++created > 8)
            break;
        ProjectElement* solution = system->createSolution(QStringLiteral("S"), work);
        ProjectElement* project = entry->createProject(solution, QStringLiteral("P"), work + "/P");
        if (project) {
            for (TemplateFileRecord& record : entry->files)
                record.checked = (record.name.size() % 3) != 0;
            entry->instantiate(solution, project);
        }
        system->closeSolution();
    }
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path != templates && !pathIsInside(path, work + "/P"))
            return false;
    }
    return true;
}
