/*
 * Loads template XML files, indexes their project and configuration elements by name, and builds
 * up a project and its solution from a chosen template. The constructor parses the files first and
 * then fills two sorted indexes, which hold plain pointers into the documents kept in m_files.
 * instantiateProject stores the solution and project in members; a recursive walk over the
 * template then creates folders, files and properties through g_projectSystem, which must be set
 * by then. Configuration elements branch off to applyConfigurationOnce, which also follows
 * inherited configurations.
 */
#include "ProjectTemplates.h"

#include "Path.h"
#include "ProjectElement.h"
#include "ProjectSystem.h"
#include "Trace.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <list>

namespace {

const QString kCommon = QStringLiteral("Common");
const QString kConfigurationMacro = QStringLiteral("$(Configuration)");

// One templates file; its preprocessor warnings go to the trace output.
class ProjectTemplateFile : public XMLPP2 {
public:
    // loadFile runs in this body and not in the base constructor, so a virtual call to warning
    // during loading reaches the override below.
    explicit ProjectTemplateFile(const Path& path) : XMLPP2(0) { loadFile(path.toString(), QString(), false); }
    void warning(const QString& text) override
    {
        // The text goes in as an argument of "%s", so percent signs in it are not taken for format
        // codes.
        if (messageMask & 2)
            trace("warning", 1, "%s", text.toLocal8Bit().constData());
    }
};

bool isNamed(const XMLElement* element, const char* name)
{
    return element->name() && strcmp(element->name(), name) == 0;
}

QString attribute(const XMLElement* element, const char* name)
{
    return QString::fromUtf8(element->attribute(name));
}

// The run ends at the first node that is not an element: from a, b, text, c it returns a and b. A
// null first gives an empty list.
QList<XMLElement*> elementRun(XMLNode* first)
{
    QList<XMLElement*> elements;
    for (XMLNode* node = first; node; node = node->nextSibling()) {
        XMLElement* element = dynamic_cast<XMLElement*>(node);
        if (!element)
            break;
        elements.append(element);
    }
    return elements;
}

// Finds or creates, so a caller gets a configuration that is already attached to the solution.
ProjectElement* configurationOf(ProjectElement* solution, const QString& name)
{
    ProjectElement* configuration = solution->configurationChild(name);
    if (!configuration) {
        configuration = new ProjectElement(QStringLiteral("configuration"));
        configuration->setName(name);
        solution->appendChild(configuration);
    }
    return configuration;
}

// The key attribute of each pass: once per configuration when it mentions
// "$(Configuration)", else once as written.
QStringList passKeys(const QString& key, const QStringList& configurations)
{
    if (configurations.isEmpty() || !key.contains(kConfigurationMacro))
        return QStringList{key};
    QStringList keys;
    for (const QString& configuration : configurations) {
        // QString::replace edits in place, so each pass starts from a fresh copy of key. With
        // Debug and Release, "$(Configuration)" yields those two names.
        QString substituted = key;
        keys.append(substituted.replace(kConfigurationMacro, configuration));
    }
    return keys;
}

// Whether the element sets the option for the configuration, one of the
// configurations it inherits or "Common".
bool hasValue(ProjectElement* element, const QString& name, const QString& configuration)
{
    // Receives the value found, which is then ignored; only the success of a lookup counts.
    QString value;
    if (element->findPropertyValue(configuration, name, value, nullptr))
        return true;
    // Without a project system or an enclosing solution, inheritance is left out and only the
    // configuration itself and "Common" are tried.
    ProjectElement* solution = g_projectSystem ? g_projectSystem->enclosingSolution(element) : nullptr;
    if (solution) {
        for (const QString& inherited : solution->inheritedConfigurations(configuration)) {
            if (element->findPropertyValue(inherited, name, value, nullptr))
                return true;
        }
    }
    return element->findPropertyValue(kCommon, name, value, nullptr);
}

} // namespace

ProjectTemplates::ProjectTemplates(const QString& templateFiles)
{
    // One entry can yield several files, and their order matters: of templates with equal names,
    // the one indexed last is found.
    for (const QString& entry : templateFiles.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        std::list<Path> files;
        Path(entry).listFiles(files);
        for (const Path& file : files)
            m_files.emplace_back(new ProjectTemplateFile(file));
    }
    for (const auto& file : m_files) {
        if (file->root())
            addTemplates(file->root());
    }
}

ProjectTemplates::~ProjectTemplates() = default;

// lower_bound returns the first entry not less than name, so a duplicate goes in front of the
// older one. Inserting App from file 1 and then App from file 2 makes find return the second.
void ProjectTemplates::insert(TemplateIndex& index, const QString& name, XMLElement* element)
{
    auto at = std::lower_bound(index.begin(), index.end(), name,
                               [](const QPair<QString, XMLElement*>& node, const QString& key) { return node.first < key; });
    index.insert(at, qMakePair(name, element));
}

// Relies on the order insert keeps, so both must compare alike. lower_bound may stop at the end or
// at a greater name, hence the two tests before the element is returned; otherwise the result is
// null.
XMLElement* ProjectTemplates::find(const TemplateIndex& index, const QString& name)
{
    auto at = std::lower_bound(index.begin(), index.end(), name,
                               [](const QPair<QString, XMLElement*>& node, const QString& key) { return node.first < key; });
    return at != index.end() && at->first == name ? at->second : nullptr;
}

// Walks the whole tree, so project elements are found at any depth. Nodes that are not elements
// are passed over here, whereas elementRun stops at them.
void ProjectTemplates::addTemplates(XMLElement* element)
{
    if (isNamed(element, "project"))
        insert(m_projectTemplates, attribute(element, "template_name"), element);
    for (XMLNode* node = element->firstChild(); node; node = node->nextSibling()) {
        XMLElement* child = dynamic_cast<XMLElement*>(node);
        if (!child)
            continue;
        addTemplates(child);
        // Under "configurations" each child element counts as a template, whatever its tag.
        if (isNamed(element, "configurations"))
            insert(m_configurationTemplates, attribute(child, "name"), child);
    }
}

XMLElement* ProjectTemplates::findTemplate(const QString& name) const
{
    return find(m_projectTemplates, name);
}

XMLElement* ProjectTemplates::findConfigurationTemplate(const QString& name) const
{
    return find(m_configurationTemplates, name);
}

// Names come in index order, and a name indexed twice is listed twice. Projects without a template
// name are indexed under an empty string and left out here.
QStringList ProjectTemplates::templateNames() const
{
    QStringList names;
    for (const auto& node : m_projectTemplates) {
        if (!node.first.isEmpty())
            names.append(node.first);
    }
    return names;
}

void ProjectTemplates::instantiateProject(ProjectElement* solution, ProjectElement* project,
                                          XMLElement* projectTemplate, const QStringList& configurations)
{
    this->solution = solution;
    this->project = project;
    g_projectSystem->setProperty(project, QStringLiteral("project_type"), kCommon,
                                 attribute(projectTemplate, "type"));
    // elementRun would stop at once on leading text or a comment, so the walk starts at the first
    // real element. A template without elements passes null, which does nothing.
    XMLNode* first = projectTemplate->firstChild();
    while (first && !dynamic_cast<XMLElement*>(first))
        first = first->nextSibling();
    instantiateProjectTemplate(project, dynamic_cast<XMLElement*>(first), configurations);
}

void ProjectTemplates::instantiateProjectTemplate(ProjectElement* parent, XMLElement* first,
                                                  const QStringList& configurations)
{
    ProjectSystem* system = g_projectSystem;
    for (XMLElement* element : elementRun(first)) {
        if (isNamed(element, "folder")) {
            const QString name = attribute(element, "name");
            ProjectElement* folder = system->findFolder(parent, name);
            // An existing folder is reused, and the template's filter fills in only where the
            // folder has none for "Common".
            if (folder) {
                QString existing;
                if (!folder->findPropertyValue(kCommon, QStringLiteral("filter"), existing, nullptr))
                    system->setProperty(folder, QStringLiteral("filter"), kCommon, attribute(element, "filter"));
            } else if (element->hasAttribute("path")) {
                // The continue also skips the folder's children. A folder that already exists took
                // the branch above, so its children are still processed.
                if (element->hasAttribute("choose"))
                    continue;
                folder = system->addFolder(parent, name, QString());
                system->setDynamicFolderProperties(folder, attribute(element, "path"), attribute(element, "filter"),
                                                   element->hasAttribute("recurse"), attribute(element, "exclude"));
            } else {
                folder = system->addFolder(parent, name, attribute(element, "filter"));
            }
            // Nested elements get no configuration list, so passKeys handles their keys once and
            // leaves "$(Configuration)" in them as written.
            instantiateProjectTemplate(folder, dynamic_cast<XMLElement*>(element->firstChild()), QStringList());
        } else if (isNamed(element, "file")) {
            QString name = attribute(element, "name");
            // File names are expanded unless "expand" says no, while property values below are
            // expanded only when it says yes. Expansion comes before findFile so that lookup and
            // creation use the same name.
            if (attribute(element, "expand").toLower() != QLatin1String("no"))
                name = system->expandMacros(parent, name, kCommon);
            if (element->hasAttribute("source"))
                continue;
            ProjectElement* file = system->findFile(parent, name);
            if (!file)
                file = system->addFile(parent, name);
            instantiateProjectTemplate(file, dynamic_cast<XMLElement*>(element->firstChild()), QStringList());
        } else if (isNamed(element, "property") || isNamed(element, "solutionproperty")) {
            // Only presence is tested, so an empty value attribute still sets the property.
            if (!element->hasAttribute("name") || !element->hasAttribute("value"))
                continue;
            ProjectElement* target = isNamed(element, "solutionproperty") ? solution : parent;
            if (!target)
                continue;
            const QString name = attribute(element, "name");
            for (QString configuration : passKeys(attribute(element, "configuration"), configurations)) {
                if (configuration.isEmpty())
                    configuration = kCommon;
                // Existing values win, inherited and "Common" ones included: if "Common" already
                // has the option, a template value for Debug is skipped.
                if (hasValue(target, name, configuration))
                    continue;
                QString value = attribute(element, "value");
                if (attribute(element, "expand").toLower() == QLatin1String("yes"))
                    value = system->expandMacros(target, value, kCommon);
                system->setProperty(target, name, configuration, value);
            }
        } else if (isNamed(element, "configuration")) {
            if (!solution)
                continue;
            for (const QString& name : passKeys(attribute(element, "name"), configurations)) {
                // A configuration template of this name takes precedence; the element's own
                // inheritance list is used only when there is none.
                if (instantiateConfiguration(solution, project, name))
                    continue;
                if (element->hasAttribute("inherited_configurations")) {
                    ProjectElement* configuration = configurationOf(solution, name);
                    QString inherited = attribute(element, "inherited_configurations");
                    // Matches only when the finished name is itself one of the configurations. For
                    // the name "$(Configuration)" on the Debug pass, "Base$(Configuration)"
                    // becomes "BaseDebug"; a name like "MyDebug" that is not in the list gives -1
                    // and the text stays as written.
                    const int pass = configurations.indexOf(name);
                    if (pass >= 0)
                        inherited.replace(kConfigurationMacro, configurations.at(pass));
                    configuration->setProperty(QStringLiteral("inherited_configurations"), inherited);
                    // The result is ignored, so a base without a template stays in the list but
                    // applies nothing.
                    for (const QString& base : inherited.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                        instantiateConfiguration(solution, project, base);
                } else if (!configurations.isEmpty()) {
                    // With neither a template nor a base list, a bare configuration is made, but
                    // only if the caller passed configurations.
                    configurationOf(solution, name);
                }
            }
        } else if (isNamed(element, "import")) {
            if (solution)
                system->importSolutionFile(solution, attribute(element, "name"), nullptr, nullptr);
        }
    }
}

// False means that no configuration template has this name; the caller then falls back on the
// element's own attributes.
bool ProjectTemplates::instantiateConfiguration(ProjectElement* solution, ProjectElement* project,
                                                const QString& name)
{
    return applyConfiguration(solution, project, name);
}

bool ProjectTemplates::applyConfiguration(ProjectElement* solution, ProjectElement* project, const QString& name)
{
    // The set lives for one call, so a later call can apply the same configuration again, for
    // instance to another project.
    QSet<QString> applied;
    return applyConfigurationOnce(solution, project, name, applied);
}

bool ProjectTemplates::applyConfigurationOnce(ProjectElement* solution, ProjectElement* project,
                                              const QString& name, QSet<QString>& applied)
{
    XMLElement* configurationTemplate = findConfigurationTemplate(name);
    if (!configurationTemplate)
        return false;
    // Each configuration is applied once per call: templates that inherit
    // from one another in a cycle end here.
    if (applied.contains(name))
        return true;
    // Must come before the loop below: if A inherits B and B inherits A, the inner visit to A has
    // to find it marked already.
    applied.insert(name);
    ProjectElement* configuration = configurationOf(solution, name);
    for (XMLElement* child : elementRun(configurationTemplate->firstChild())) {
        const QString option = attribute(child, "name");
        const QString value = attribute(child, "value");
        if (option.isEmpty() || value.isEmpty())
            continue;
        if (option == QLatin1String("inherited_configurations")) {
            configuration->setProperty(option, value);
            // Bases are applied to the solution as configurations of their own, and their options
            // are not copied into this one. Unknown bases are skipped.
            for (const QString& base : value.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                applyConfigurationOnce(solution, project, base, applied);
        } else if (configuration->hasProperty(option)) {
            // The solution's value is shared and stays; a differing template value goes to the
            // project for this configuration. If Debug holds 1 and the template says 2, the
            // solution keeps 1 and the project gets 2. With a null project the difference is
            // dropped.
            if (configuration->property(option) != value && project)
                g_projectSystem->setProperty(project, option, name, value);
        } else {
            configuration->setProperty(option, value);
        }
    }
    return true;
}
