/*
 * Builds a solution with one executable project from a generator pack's XML. The identifiers of
 * the conditions that suit GCC are gathered first, because every later file entry is filtered
 * against them. Once the device import succeeds, files of the generator and then of the components
 * go into folders of the project. One include list is handed by reference through all these
 * folders and is merged into the project's property at the end, so the device import has to come
 * before the files.
 */
#include "GeneratorPackImport.h"

#include "ImportNames.h"
#include "ImporterHelpers.h"
#include "ProjectCreation.h"
#include "base/HException.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "qtx/Path.h"

#include <QDomElement>

#include <algorithm>

namespace {

using importnames::kCommon;

// The identifiers of the conditions that require or accept the GCC compiler.
QStringList gccConditions(const QDomElement& root)
{
    // Only a rule's own Tcompiler attribute counts, compared exactly with "GCC". A condition with
    // two matching rules is listed twice, which does no harm because the list is only asked
    // whether it contains an identifier.
    QStringList conditions;
    const QDomElement list = findChildElement(root, QStringLiteral("conditions"));
    for (QDomElement condition = list.firstChildElement(); !condition.isNull();
         condition = condition.nextSiblingElement()) {
        // File entries refer to a condition by its id, so one without an id could never be
        // matched.
        if (condition.tagName() != QLatin1String("condition") || !condition.hasAttribute(QStringLiteral("id")))
            continue;
        for (QDomElement rule = condition.firstChildElement(); !rule.isNull(); rule = rule.nextSiblingElement()) {
            const QString tag = rule.tagName();
            if ((tag == QLatin1String("require") || tag == QLatin1String("accept")) &&
                rule.attribute(QStringLiteral("Tcompiler")) == QLatin1String("GCC"))
                conditions.append(condition.attribute(QStringLiteral("id")));
        }
    }
    return conditions;
}

// The name without its last component, "." when it has none. Generators on
// Windows write backslashes.
QString headerDirectory(const QString& name)
{
    // lastIndexOf gives -1 for a missing separator, so the maximum is the last separator of either
    // kind and is negative only when both are missing. "..\Inc\main.h" gives "..\Inc" with its
    // backslash kept, and "main.h" gives ".".
    const int separator = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return separator < 0 ? QStringLiteral(".") : name.left(separator);
}

void addFiles(ProjectSystem* system, ProjectElement* project, const QDomElement& root, QStringList& includes,
              const QStringList& conditions, const QDomElement& generator)
{
    const QDomElement projectFiles = findChildElement(generator, QStringLiteral("project_files"));
    // Without this element no "Source Files" folder is made.
    if (!projectFiles.isNull())
        addGeneratorPackFiles(system->addFolder(project, QStringLiteral("Source Files"), QString()),
                              projectFiles.firstChild(), includes, conditions);
    const QDomElement components = findChildElement(root, QStringLiteral("components"));
    for (QDomElement component = components.firstChildElement(); !component.isNull();
         component = component.nextSiblingElement()) {
        if (component.tagName() != QLatin1String("component"))
            continue;
        ProjectElement* folder = system->addFolder(project, component.attribute(QStringLiteral("Cgroup")), QString());
        // A component without "files" yields a null node here, which ends the loop in the callee
        // at once; its folder stays empty.
        addGeneratorPackFiles(folder, findChildElement(component, QStringLiteral("files")).firstChild(), includes,
                              conditions);
    }

    // Each header adds its directory, so "Inc/a.h" and "Inc/b.h" both put "Inc" in the list. The
    // first occurrence keeps its place.
    includes.removeDuplicates();
    QString directories = includes.join(QLatin1Char(';'));
    if (directories.isEmpty())
        return;
    const QString existing =
        system->propertyValueByName(project, QStringLiteral("c_user_include_directories"), kCommon);
    // Directories already set on the project are kept behind those of the pack; setting the
    // property without them would lose them.
    if (!existing.isEmpty())
        directories += QLatin1Char(';') + existing;
    system->setProperty(project, QStringLiteral("c_user_include_directories"), kCommon, directories);
}

} // namespace

void addGeneratorPackFiles(ProjectElement* folder, const QDomNode& first, QStringList& includeDirectories,
                           const QStringList& gccConditions)
{
    ProjectSystem* system = g_projectSystem;
    for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
        const QDomElement entry = node.toElement();
        // Comments and text between the entries turn into null elements and are passed over.
        if (entry.isNull() || entry.tagName() != QLatin1String("file"))
            continue;
        const QString condition = entry.attribute(QStringLiteral("condition"));
        // An entry without a condition suits every compiler and is taken.
        if (!condition.isEmpty() && !gccConditions.contains(condition))
            continue;
        const QString name = entry.attribute(QStringLiteral("name"));
        // A name already in the folder is skipped before its category is read, so a repeated
        // header adds neither a file nor a directory.
        if (system->findFile(folder, name))
            continue;
        const QString category = entry.attribute(QStringLiteral("category"));
        // Such an entry names a directory rather than a file, so it must leave the loop before
        // addFile.
        if (category == QLatin1String("include")) {
            includeDirectories.append(name);
            continue;
        }
        ProjectElement* file = system->addFile(folder, name);
        // Assembler sources stay visible in the project but are kept out of its build; other
        // categories are added without further settings.
        if (category == QLatin1String("header"))
            includeDirectories.append(headerDirectory(name));
        else if (category == QLatin1String("sourceAsm"))
            system->setPropertyValue(file, system->builtin.build_exclude_from_build, kCommon, QStringLiteral("Yes"));
    }
}

QString importGpdscProject(const QString& path)
{
    resetImportState();
    ProjectSystem* system = importProjectSystem(path);
    const QDomDocument document = loadDomDocument(path);
    const QDomElement root = document.documentElement();
    const Path file(path);
    const QString name = file.baseName(false);
    const QString directory = file.dirPath(false);
    ProjectElement* solution = system->createSolution(name, directory);
    return runImport([&] {
        ProjectElement* project = system->createProject(solution, name, directory, QStringLiteral("Executable"));
        const QStringList conditions = gccConditions(root);
        const QDomElement generator =
            findChildElementByPath(root, {QStringLiteral("generators"), QStringLiteral("generator")});
        // The generator supplies the device name, which importProject needs; without a generator
        // the components are not read either.
        if (!generator.isNull()) {
            QString device = findChildElement(generator, QStringLiteral("select")).attribute(QStringLiteral("Dname"));
            if (importProject(device, solution, project, {kCommon}, QStringLiteral("GNU"))) {
                QStringList includes;
                addFiles(system, project, root, includes, conditions, generator);
            }
        }
        return saveImportedSolution(solution, path);
    });
}
