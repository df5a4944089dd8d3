#include "ProjectTemplateEntry.h"

#include "gui/widgets/RezovoCheckedFile.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/model/SolutionFile.h"
#include "project/options/ConfigurationSets.h"
#include "project/options/OptionLookup.h"
#include "project/standard/ProjectTemplates.h"
#include "qtx/FileHelpers.h"
#include "script/host/BuildESClass.h"
#include "toolchains/ARMProjectSystem.h"

#include "base/XMLData.h"
#include "base/XMLElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

QString attribute(const XMLElement* element, const char* name)
{
    return QString::fromUtf8(element->attribute(name));
}

bool named(const XMLElement* element, const char* name)
{
    return element->name() && strcmp(element->name(), name) == 0;
}

XMLElement* nextElement(XMLNode* node)
{
    for (; node; node = node->nextSibling()) {
        if (auto* element = dynamic_cast<XMLElement*>(node))
            return element;
    }
    return nullptr;
}

XMLElement* firstChildElement(const XMLElement* element)
{
    return element ? nextElement(element->firstChild()) : nullptr;
}

bool isYes(const QString& text)
{
    return text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

bool isNo(const QString& text)
{
    return text.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0;
}

QString common()
{
    return commonConfigurationName();
}

QString systemDirectory(const char* macro)
{
    return g_projectSystem->expandMacros(nullptr, QString::fromLatin1(macro), QString());
}

} // namespace

bool pathIsInside(const QString& path, const QString& directory)
{
    if (directory.isEmpty())
        return false;
    const QString cleanPath = QDir::cleanPath(path);
    const QString cleanDirectory = QDir::cleanPath(directory);
    if (cleanPath == cleanDirectory)
        return true;
    const QString prefix =
        cleanDirectory.endsWith(QLatin1Char('/')) ? cleanDirectory : cleanDirectory + QLatin1Char('/');
    return cleanPath.startsWith(prefix);
}

ProjectTemplateEntry::ProjectTemplateEntry(const QString& givenCpuName, const QString& givenCpuManufacturer,
                                           const QString& givenBoardName, const QString& givenBoardManufacturer,
                                           const QString& givenType, const QString& givenDescription,
                                           XMLElement* givenElement, int givenRank, ProjectTemplates* givenTemplates)
    : cpuName(givenCpuName), cpuManufacturer(givenCpuManufacturer), boardName(givenBoardName),
      boardManufacturer(givenBoardManufacturer), type(givenType), description(givenDescription), element(givenElement),
      rank(givenRank), templates(givenTemplates)
{
    if (rank == -1)
        rank = rankOfType(type);
}

int ProjectTemplateEntry::rankOfType(const QString& type)
{
    static const char* const types[] = {
        "Executable", "Externally Built Executable", "Library", "Object file", "Staging", "Combining"};
    for (int i = 0; i < int(sizeof types / sizeof types[0]); ++i) {
        if (type == QLatin1String(types[i]))
            return i;
    }
    return -1;
}

int ProjectTemplateEntry::readOrder(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return int(strtol(bytes.constData(), nullptr, 0));
}

QString ProjectTemplateEntry::boardDisplayName(const QString& boardName)
{
    QString text = boardName;
    return text.replace(QLatin1String("_EK"), QLatin1String("-EK"));
}

bool ProjectTemplateEntry::selectsTargetDevice() const
{
    return element && isYes(attribute(element, "target_select"));
}

bool ProjectTemplateEntry::copyUserIncludes() const
{
    return element && !isNo(attribute(element, "copy_user_includes"));
}

bool ProjectTemplateEntry::createRelativeDirectories() const
{
    return element && !isNo(attribute(element, "create_relative_directories"));
}

QString ProjectTemplateEntry::noCopyFilter() const
{
    return element ? attribute(element, "no_copy_filter") : QString();
}

ProjectElement* ProjectTemplateEntry::createProject(ProjectElement* solution, const QString& name,
                                                    const QString& location)
{
    settings.clear();
    files.clear();
    createdFolders.clear();
    configurations.clear();
    if (!element) {
        g_projectSystem->updateSolution(nullptr);
        return nullptr;
    }
    ProjectElement* project = g_projectSystem->createProject(solution, name, location, type);
    readTemplateElements(solution, project, firstChildElement(element));
    return project;
}

void ProjectTemplateEntry::readTemplateElements(ProjectElement* solution, ProjectElement* parent, XMLElement* first)
{
    // Folders nest as deep as the file does: an explicit stack, not recursion.
    std::vector<std::pair<ProjectElement*, XMLElement*>> pending;
    if (first)
        pending.emplace_back(parent, first);
    while (!pending.empty()) {
        const auto next = pending.back();
        pending.pop_back();
        readElement(solution, next.first, next.second, pending);
    }
}

// Reads element and its following siblings until a plain folder, whose
// contents are read before the siblings after it.
void ProjectTemplateEntry::readElement(ProjectElement* solution, ProjectElement* parent, XMLElement* node,
                                       std::vector<std::pair<ProjectElement*, XMLElement*>>& pending)
{
    for (; node; node = nextElement(node->nextSibling())) {
        if (named(node, "folder")) {
            const QString name = attribute(node, "name");
            if (!staysInProject(parent, name, "folder"))
                continue;
            if (!node->hasAttribute("path")) {
                ProjectElement* folder = g_projectSystem->addFolder(parent, name, attribute(node, "filter"));
                createdFolders.push_front(folder);
                if (XMLElement* sibling = nextElement(node->nextSibling()))
                    pending.emplace_back(parent, sibling);
                if (XMLElement* child = firstChildElement(node))
                    pending.emplace_back(folder, child);
                return;
            }
            if (!readsFromAllowedPlace(parent, attribute(node, "path"), "path"))
                continue;
            if (node->hasAttribute("choose")) {
                TemplateFileRecord record;
                record.name = name;
                record.element = node;
                record.parent = parent;
                record.kind = TemplateFileRecord::DynamicFolder;
                files.push_back(record);
                continue;
            }
            ProjectElement* folder = g_projectSystem->addFolder(parent, name, QString());
            g_projectSystem->setDynamicFolderProperties(folder, attribute(node, "path"), attribute(node, "filter"),
                                                        node->hasAttribute("recurse"), attribute(node, "exclude"));
        } else if (named(node, "file")) {
            TemplateFileRecord record;
            record.name = attribute(node, "name");
            if (isYes(attribute(node, "expand")))
                record.name = g_projectSystem->expandMacros(parent, record.name, common());
            // A file the template writes stays in the project; one it only
            // refers to may also lie in the installation or the packages.
            const bool written = node->hasAttribute("source");
            if (written ? !staysInProject(parent, record.name, "file")
                        : !readsFromAllowedPlace(parent, record.name, "file"))
                continue;
            record.element = node;
            record.parent = parent;
            if (written) {
                record.kind = TemplateFileRecord::SourceFile;
                record.source = g_projectSystem->libraryDirectory(QByteArray(node->attribute("source")));
                if (!record.source.isEmpty() && !readsFromAllowedPlace(parent, record.source, "source"))
                    continue;
            }
            record.open = attribute(node, "action") == QLatin1String("open");
            files.push_back(record);
        } else if (named(node, "property") || named(node, "solutionproperty")) {
            if (!node->hasAttribute("name"))
                continue;
            const QString name = attribute(node, "name");
            QString configuration = attribute(node, "configuration");
            if (configuration.isEmpty())
                configuration = common();
            ProjectElement* target = named(node, "solutionproperty") ? solution : parent;
            QString value = attribute(node, "value");
            if (isYes(attribute(node, "expand")))
                value = g_projectSystem->expandMacros(target, value, common());
            if (!value.isEmpty())
                g_projectSystem->setProperty(target, name, configuration, value);
            if (value.isEmpty() || node->hasAttribute("choose"))
                settings.push_back(TemplateSettingRecord{false, name, configuration});
        } else if (named(node, "propertygroup")) {
            const QString name = attribute(node, "name");
            QString configuration = attribute(node, "configuration");
            if (configuration.isEmpty())
                configuration = common();
            PropertyValueGroupClass* group = findPropertyGroup(parent, configuration, name);
            if (!group)
                continue;
            const QString value = attribute(node, "value");
            // An empty value chooses the group's default entry, when it has one.
            setPropertyGroupValue(parent, configuration, group, value);
            if (value.isEmpty() || node->hasAttribute("choose"))
                settings.push_back(TemplateSettingRecord{true, name, configuration});
        } else if (named(node, "configuration")) {
            configurations.push_back(TemplateConfigurationRecord{true, node});
        } else if (named(node, "import")) {
            const QString name = attribute(node, "name");
            if (readsFromAllowedPlace(solution, name, "import"))
                g_projectSystem->importSolutionFile(solution, name, nullptr, nullptr);
        }
    }
}

bool ProjectTemplateEntry::staysInProject(ProjectElement* parent, const QString& name, const char* what)
{
    ProjectElement* project = ProjectSystem::enclosingProject(parent);
    const QString directory = project ? project->directory() : QString();
    const QString expanded = g_projectSystem->expandMacros(parent, name, common());
    bool inside = !expanded.isEmpty() || !name.isEmpty();
    if (inside && !directory.isEmpty()) {
        const QString path = QDir::isAbsolutePath(expanded) ? expanded : directory + QLatin1Char('/') + expanded;
        inside = pathIsInside(path, directory);
    } else if (inside) {
        inside = !QDir::isAbsolutePath(expanded) && !QDir::cleanPath(expanded).startsWith(QLatin1String(".."));
    }
    if (!inside && refused)
        refused(QStringLiteral("Template %1 \"%2\" refused: it leaves the project directory")
                    .arg(QLatin1String(what), name));
    return inside;
}

bool ProjectTemplateEntry::readsFromAllowedPlace(ProjectElement* parent, const QString& path, const char* what)
{
    ProjectElement* project = ProjectSystem::enclosingProject(parent);
    const QString base = project ? project->directory() : g_projectSystem->elementDirectory(parent, common(), true);
    QString expanded = g_projectSystem->expandMacros(parent, path, common());
    if (!QDir::isAbsolutePath(expanded))
        expanded = base + QLatin1Char('/') + expanded;
    const bool allowed = pathIsInside(expanded, base) || pathIsInside(expanded, systemDirectory("$(RezovoDir)")) ||
                         pathIsInside(expanded, systemDirectory("$(PackagesDir)"));
    if (!allowed && refused)
        refused(QStringLiteral("Template %1 \"%2\" refused: it lies outside the project, installation and packages "
                               "directories")
                    .arg(QLatin1String(what), path));
    return allowed;
}

void ProjectTemplateEntry::instantiate(ProjectElement* solution, ProjectElement* project)
{
    for (const TemplateConfigurationRecord& record : configurations) {
        const QString name = attribute(record.element, "name");
        if (!record.checked) {
            deleteConfigurationElements(g_projectSystem, project, name);
            continue;
        }
        try {
            if (templates->addConfiguration(solution, project, name))
                continue;
            const QString inherited = attribute(record.element, "inherited_configurations");
            if (inherited.isEmpty())
                continue;
            ProjectElement* configuration = solution->configurationChild(name);
            if (!configuration)
                configuration = addConfigurationElement(solution, name);
            configuration->setProperty(QStringLiteral("inherited_configurations"), inherited);
            configuration->setModified(true);
            for (const QString& part : inherited.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                templates->addConfiguration(solution, project, part);
        } catch (const SolutionLoadError&) {
            // Templates that inherit in a cycle add what they could.
        }
    }

    for (const TemplateFileRecord& record : files) {
        if (!record.checked)
            continue;
        if (record.kind == TemplateFileRecord::DynamicFolder) {
            ProjectElement* folder = g_projectSystem->addFolder(record.parent, record.name, QString());
            g_projectSystem->setDynamicFolderProperties(
                folder, attribute(record.element, "path"), attribute(record.element, "filter"),
                record.element->hasAttribute("recurse"), attribute(record.element, "exclude"));
            continue;
        }
        ProjectElement* file = g_projectSystem->addFile(record.parent, record.name);
        if (record.kind == TemplateFileRecord::SourceFile)
            writeSourceFile(record, file);
        if (XMLElement* child = firstChildElement(record.element))
            readTemplateElements(solution, file, child);
    }

    removeEmptyCreatedFolders(solution);

    if (auto* arm = dynamic_cast<ARMProjectSystem*>(g_projectSystem))
        arm->targetDeviceChanged(solution);
    g_projectSystem->updateInheritedConfigurations(solution);
}

// The folders the template made that hold no file go again. A folder is
// recorded once for each time the template names it, and a dynamic folder
// filled since may have replaced some of them: only those still in the tree
// are looked at, and one inside another empty one goes with it.
void ProjectTemplateEntry::removeEmptyCreatedFolders(ProjectElement* solution)
{
    QSet<ProjectElement*> inTree;
    const std::function<void(ProjectElement*)> collect = [&](ProjectElement* below) {
        for (ProjectElement* child : below->childElements()) {
            if (child->isFolder())
                inTree.insert(child);
            collect(child);
        }
    };
    collect(solution);
    QSet<ProjectElement*> empty;
    for (ProjectElement* folder : createdFolders)
        if (inTree.contains(folder) && g_projectSystem->countFiles(folder) == 0)
            empty.insert(folder);
    std::vector<ProjectElement*> removed;
    for (ProjectElement* folder : std::as_const(empty)) {
        bool insideAnother = false;
        for (ProjectElement* up = folder->parentElement(); up && !insideAnother; up = up->parentElement())
            insideAnother = empty.contains(up);
        if (!insideAnother)
            removed.push_back(folder);
    }
    for (ProjectElement* folder : removed) {
        if (ProjectElement* parent = folder->parentElement())
            parent->removeChild(folder);
        delete folder;
    }
    createdFolders.clear();
}

void ProjectTemplateEntry::writeSourceFile(const TemplateFileRecord& record, ProjectElement* file)
{
    const QString path = g_projectSystem->elementFilePath(file, common());
    ProjectElement* project = ProjectSystem::enclosingProject(file);
    if (path.isEmpty() || !project || !pathIsInside(path, project->directory())) {
        if (refused)
            refused(QStringLiteral("Template file \"%1\" refused: it leaves the project directory").arg(record.name));
        return;
    }
    XMLCDATASection* section = nullptr;
    if (record.source.isEmpty()) {
        section = dynamic_cast<XMLCDATASection*>(record.element->firstChild());
        if (!section)
            return;
    }
    makeParentDirectory(path);
    if (section) {
        RezovoCheckedFile destination(path);
        if (!destination.open(QIODevice::WriteOnly | QIODevice::Truncate, true))
            return;
        destination.write(section->text() ? section->text() : "");
    } else {
        QFile source(g_projectSystem->expandMacros(nullptr, record.source, QString()));
        if (!source.open(QIODevice::ReadOnly))
            return;
        RezovoCheckedFile destination(path);
        if (!destination.open(QIODevice::WriteOnly | QIODevice::Truncate, true))
            return;
        char buffer[65536];
        for (qint64 n; (n = source.read(buffer, sizeof buffer)) > 0;)
            destination.write(buffer, n);
    }
    if (record.open)
        openFiles.append(path);
}

ProjectTemplateEntryList
loadTemplateEntries(ProjectTemplates* templates,
                    const std::function<bool(const QString&, const QString&, const QString&)>& excluded)
{
    ProjectTemplateEntryList entries;
    if (!templates)
        return entries;
    const QString generic = QStringLiteral("Generic");
    for (const auto& node : templates->projectNodes().nodes()) {
        XMLElement* element = node->element;
        const QString caption = attribute(element, "caption");
        const QString type = attribute(element, "type");
        const QString name = attribute(element, "name");
        const QString templateName = attribute(element, "template_name");
        if ((excluded && excluded(name, type, templateName)) || element->hasAttribute("hidden"))
            continue;
        const QString description = attribute(element, "description");
        const int rank =
            element->hasAttribute("order") ? ProjectTemplateEntry::readOrder(attribute(element, "order")) : -1;
        auto add = [&](const QString& cpu, const QString& maker, const QString& board, const QString& boardMaker) {
            entries.push_back(std::make_unique<ProjectTemplateEntry>(cpu, maker, board, boardMaker, type, description,
                                                                     element, rank, templates));
        };
        if (!caption.isEmpty()) {
            for (int i = 0, parts = caption.split(QLatin1Char(';'), Qt::SkipEmptyParts).size(); i < parts; ++i)
                add(type, generic, QStringLiteral("(Standard Projects)"), generic);
            continue;
        }
        QString cpu = attribute(element, "cpu_name");
        if (cpu.isEmpty())
            cpu = attribute(element, "cpu_generic_name");
        if (cpu.isEmpty())
            continue;
        const QString maker = attribute(element, "cpu_manufacturer");
        const QString board = attribute(element, "board_name");
        if (!board.isEmpty()) {
            QString boardMaker = attribute(element, "board_manufacturer");
            if (boardMaker.isEmpty())
                boardMaker = maker;
            add(cpu, maker, board, boardMaker);
        } else {
            add(cpu, maker, QStringLiteral("Generic ") + cpu, maker);
        }
    }
    return entries;
}

std::unique_ptr<ProjectTemplateEntry> makeEmptySolutionEntry(ProjectTemplates* templates)
{
    return std::make_unique<ProjectTemplateEntry>(QStringLiteral("Empty solution"), QStringLiteral("Generic"),
                                                  QStringLiteral("(Standard Projects)"), QStringLiteral("Generic"),
                                                  QStringLiteral("Solution"), QStringLiteral("An empty solution."),
                                                  nullptr, 0, templates);
}
