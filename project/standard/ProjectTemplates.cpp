/*
 * Reads project template documents, indexes their project and configuration elements by name, and
 * applies a chosen template to a solution and project. The index nodes point into the loaded
 * trees, so the documents must live as long as the indexes. instantiateProject stores the target
 * solution and project that later steps share, then instantiateContents hands each template
 * element to the step for its tag and recurses through folders and files. Property steps look for
 * an existing value first and keep it. Configuration templates are applied together with those
 * they inherit, with a guard against cycles.
 */
#include "ProjectTemplates.h"

#include "PropertyValueGroupClass.h"
#include "PropertyValueGroupFile.h"
#include "PropertyValueGroupValue.h"
#include "base/Trace.h"
#include "project/environment/PunctuationProvider.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/model/SolutionFile.h"
#include "project/options/ConfigurationSets.h"
#include "project/options/OptionLookup.h"
#include "qtx/Path.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <list>

namespace {

const QString kConfigurationMacro = QStringLiteral("$(Configuration)");
const QString kInheritedConfigurations = QStringLiteral("inherited_configurations");

bool isTemplateElementNamed(const XMLElement* element, const char* name)
{
    return element->name() && strcmp(element->name(), name) == 0;
}

QString attribute(const XMLElement* element, const char* name)
{
    // An absent attribute gives a null string, which compares equal to an empty one. Callers that
    // must tell the two apart ask hasAttribute instead.
    return QString::fromUtf8(element->attribute(name));
}

XMLElement* firstElementChild(const XMLElement* element)
{
    for (XMLNode* node = element->firstChild(); node; node = node->nextSibling()) {
        if (XMLElement* child = dynamic_cast<XMLElement*>(node))
            return child;
    }
    return nullptr;
}

// The element and its following siblings, up to the first node that is not
// an element.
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

QStringList splitTemplateList(const QString& text)
{
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// One application of a substituted element: its key attribute and the index
// of the configuration it was made for.
struct Pass {
    QString key;
    int index;
};

// An element whose key mentions "$(Configuration)" is applied once per
// listed configuration; any other, or any with an empty list, once as written.
QList<Pass> passes(const QString& key, const QStringList& configurations)
{
    QList<Pass> result;
    // An empty list still counts as one pass, so the element is applied once; the size test below
    // then keeps at() from being reached.
    const int count = configurations.isEmpty() ? 1 : configurations.size();
    for (int i = 0; i < count; ++i) {
        // With Debug and Release listed, "$(Configuration) Small" gives {"Debug Small", 0} and
        // {"Release Small", 1}, while "Common" gives {"Common", 0} and stops. The index is kept
        // because the substituted key no longer tells which configuration it came from.
        if (key.contains(kConfigurationMacro) && i < configurations.size()) {
            QString substituted = key;
            result.append({substituted.replace(kConfigurationMacro, configurations.at(i)), i});
            continue;
        }
        result.append({key, i});
        break;
    }
    return result;
}

ProjectElement* nearestSolution(ProjectElement* element)
{
    // The search starts at the element itself, so a solution passed as the target of a
    // "solutionproperty" finds itself.
    for (ProjectElement* at = element; at; at = at->parentElement()) {
        if (at->isSolution())
            return at;
    }
    return nullptr;
}

// The configuration, those it inherits (depth first, as the solution's
// configuration elements record them now) and last "Common", each once.
QStringList lookupOrder(ProjectElement* solution, const QString& configuration)
{
    QStringList order;
    // The list is used as a stack: names are taken from the end and inherited ones are pushed in
    // reverse, so the first inherited name is visited next. If A inherits "B;C" and B inherits
    // "D", the order is A, B, D, C, Common.
    QStringList pending{configuration};
    while (!pending.isEmpty()) {
        const QString name = pending.takeLast();
        // Besides removing duplicates, this test ends the loop when configurations inherit each
        // other.
        if (order.contains(name))
            continue;
        order.append(name);
        ProjectElement* element = solution ? solution->configurationChild(name) : nullptr;
        if (!element || !element->hasProperty(kInheritedConfigurations))
            continue;
        const QStringList inherited = splitTemplateList(element->property(kInheritedConfigurations));
        for (auto it = inherited.crbegin(); it != inherited.crend(); ++it)
            pending.append(*it);
    }
    // A "Common" reached through inheritance keeps its earlier place instead of moving to the end.
    if (!order.contains(commonConfigurationName()))
        order.append(commonConfigurationName());
    return order;
}

// The element's own value of the option for the configuration, found
// through its configuration children and the inherited configurations.
bool existingValue(ProjectElement* element, const QString& name, const QString& configuration, QString& value)
{
    // The first hit wins, so the configuration's own value hides an inherited one, and that hides
    // "Common". The output is written only on a hit.
    for (const QString& at : lookupOrder(nearestSolution(element), configuration)) {
        QString found;
        if (element->findPropertyValue(at, name, found, nullptr)) {
            value = found;
            return true;
        }
    }
    return false;
}

ProjectElement* configurationElement(ProjectElement* solution, const QString& name)
{
    ProjectElement* configuration = solution->configurationChild(name);
    return configuration ? configuration : addConfigurationElement(solution, name);
}

void warnIfEnabled(const QString& text)
{
    // The text goes in as an argument, not as the format, so a percent sign in a path is printed
    // as it stands.
    if (messageMask & 2)
        trace("warning", 1, "%s", text.toLocal8Bit().constData());
}

} // namespace

ProjectTemplateNodeList::~ProjectTemplateNodeList() = default;

std::vector<std::unique_ptr<ProjectTemplateNode>>::const_iterator
ProjectTemplateNodeList::lowerBound(const QString& name) const
{
    // The binary search relies on the list being sorted by name, which holds because insert places
    // each node at the position found here.
    return std::lower_bound(
        m_nodes.begin(), m_nodes.end(), name,
        [](const std::unique_ptr<ProjectTemplateNode>& node, const QString& key) { return node->name < key; });
}

void ProjectTemplateNodeList::insert(const QString& name, XMLElement* element)
{
    // The lower bound lies before any node of the same name, so the newest one comes first. With
    // two templates called "App", both stay in the list, but find returns the one indexed last.
    m_nodes.insert(lowerBound(name), std::unique_ptr<ProjectTemplateNode>(new ProjectTemplateNode{name, element}));
}

XMLElement* ProjectTemplateNodeList::find(const QString& name) const
{
    const auto at = lowerBound(name);
    // For a name that is not in the list the lower bound is the next greater one or the end, so
    // both must be ruled out.
    return at != m_nodes.end() && (*at)->name == name ? (*at)->element : nullptr;
}

ProjectTemplateFile::ProjectTemplateFile(const Path& givenPath) : XMLPP2(0), path(givenPath.toString())
{
    if (loadFile(this->path, QString(), false)) {
        // The lenient reader takes truncated text without an error.
        if (!root()) {
            loadError = this->path + QStringLiteral(": no root element");
            warning(loadError);
        }
        return;
    }
    // With a known line the message reads like "path:12: text"; without one, the reader's text
    // stands alone.
    loadError = errorLine() > 0 ? this->path + QLatin1Char(':') + QString::number(errorLine()) + QStringLiteral(": ") +
                                      QString::fromLocal8Bit(errorText())
                                : QString::fromLocal8Bit(errorText());
    // Every failure ends with a non-empty loadError, even when the reader gave no text.
    if (loadError.isEmpty())
        loadError = QStringLiteral("couldn't read ") + this->path;
    // A document that failed part way keeps nothing of what it read.
    delete takeRoot();
    warning(loadError);
}

void ProjectTemplateFile::warning(const QString& text)
{
    warnIfEnabled(text);
}

ProjectTemplates::ProjectTemplates(const QString& templateFiles)
{
    for (const QString& entry : splitTemplateList(templateFiles)) {
        std::list<Path> found;
        Path(entry).listFiles(found);
        for (const Path& file : found) {
            if (!QFileInfo(file.toString()).isDir())
                files.emplace_back(new ProjectTemplateFile(file));
        }
    }
    // Indexing starts after all files are read. A file that failed has no root and is skipped
    // here, but it stays in the list with its loadError. Since a later insert wins, a template in
    // a later file hides one of the same name in an earlier file.
    for (const auto& file : files) {
        if (file->root())
            addTemplates(file->root());
    }
}

ProjectTemplates::~ProjectTemplates() = default;

void ProjectTemplates::addTemplates(XMLElement* element)
{
    if (element)
        addTemplates(element, 0);
}

void ProjectTemplates::addTemplates(XMLElement* element, int depth)
{
    // The limit bounds the recursion on deeply nested documents. The starting element has depth 0,
    // so elements at exactly kMaxDepth are still indexed, and deeper ones are dropped with a
    // warning.
    if (depth > kMaxDepth) {
        warnIfEnabled(QStringLiteral("project templates nested deeper than %1 levels are not indexed").arg(kMaxDepth));
        return;
    }
    if (isTemplateElementNamed(element, "project"))
        projectTemplates.insert(attribute(element, "template_name"), element);
    // A "project" element is indexed at whatever depth it is found, but a configuration template
    // counts only as a direct child of "configurations". There the child's own tag does not
    // matter, just its "name".
    const bool configurations = isTemplateElementNamed(element, "configurations");
    for (XMLNode* node = element->firstChild(); node; node = node->nextSibling()) {
        XMLElement* child = dynamic_cast<XMLElement*>(node);
        if (!child)
            continue;
        addTemplates(child, depth + 1);
        if (configurations)
            configurationTemplates.insert(attribute(child, "name"), child);
    }
}

XMLElement* ProjectTemplates::findProjectTemplate(const QString& name) const
{
    return projectTemplates.find(name);
}

XMLElement* ProjectTemplates::findConfigurationTemplate(const QString& name) const
{
    return configurationTemplates.find(name);
}

QStringList ProjectTemplates::templateNames() const
{
    QStringList names;
    for (const auto& node : projectTemplates.nodes()) {
        // Templates without a name are left out here, while templates() returns them too.
        if (!node->name.isEmpty())
            names.append(node->name);
    }
    return names;
}

QList<QPair<QString, XMLElement*>> ProjectTemplates::templates() const
{
    QList<QPair<QString, XMLElement*>> result;
    for (const auto& node : projectTemplates.nodes())
        result.append(qMakePair(node->name, node->element));
    return result;
}

void ProjectTemplates::instantiateProject(ProjectElement* targetSolution, ProjectElement* targetProject,
                                          XMLElement* projectTemplate, const QStringList& configurations)
{
    // These targets stay set after the call. The "solutionproperty", "configuration" and "import"
    // steps read the solution from here, and instantiateProjectTemplate, which takes no targets,
    // works with the values already stored.
    this->solution = targetSolution;
    this->project = targetProject;
    if (!g_projectSystem || !targetProject || !projectTemplate)
        return;
    // The type is written without looking for an existing value, unlike the properties in the
    // template's contents.
    g_projectSystem->setProperty(targetProject, QStringLiteral("project_type"), commonConfigurationName(),
                                 attribute(projectTemplate, "type"));
    instantiateContents(targetProject, firstElementChild(projectTemplate), configurations, 1);
}

void ProjectTemplates::instantiateProjectTemplate(ProjectElement* parent, XMLElement* first,
                                                  const QStringList& configurations)
{
    // The argument is the first content element, not the template that holds it; the siblings that
    // follow it are applied as well.
    instantiateContents(parent, first, configurations, 1);
}

void ProjectTemplates::instantiateContents(ProjectElement* parent, XMLElement* first, const QStringList& configurations,
                                           int depth)
{
    if (!g_projectSystem || !parent)
        return;
    // Contents start at depth 1, and each folder or file adds a level, so the limit bounds the
    // mutual recursion between this method and those two steps.
    if (depth > kMaxDepth) {
        warnIfEnabled(
            QStringLiteral("project template contents nested deeper than %1 levels are left out").arg(kMaxDepth));
        return;
    }
    // Elements are applied in document order, which matters because each step sees what the
    // earlier ones added: a folder named twice is looked up again, not blindly added. Tags that
    // match no branch are passed over silently.
    for (XMLElement* element : elementRun(first)) {
        if (isTemplateElementNamed(element, "folder"))
            instantiateFolder(parent, element, depth);
        else if (isTemplateElementNamed(element, "file"))
            instantiateFile(parent, element, depth);
        else if (isTemplateElementNamed(element, "property") || isTemplateElementNamed(element, "solutionproperty"))
            instantiateProperty(parent, element, configurations);
        else if (isTemplateElementNamed(element, "propertygroup"))
            instantiatePropertyGroup(parent, element, configurations);
        else if (isTemplateElementNamed(element, "configuration"))
            instantiateConfigurationElement(element, configurations);
        else if (isTemplateElementNamed(element, "import") && solution)
            g_projectSystem->importSolutionFile(solution, attribute(element, "name"), nullptr, nullptr);
    }
}

void ProjectTemplates::instantiateFolder(ProjectElement* parent, XMLElement* element, int depth)
{
    ProjectSystem* system = g_projectSystem;
    const QString name = attribute(element, "name");
    const QString filter = attribute(element, "filter");
    ProjectElement* folder = system->findFolder(parent, name);
    if (folder) {
        QString existing;
        // A folder that already exists keeps its own filter; the template's filter only fills a
        // gap. Its contents are still merged in below.
        if (!folder->findPropertyValue(commonConfigurationName(), QStringLiteral("filter"), existing, nullptr))
            system->setProperty(folder, QStringLiteral("filter"), commonConfigurationName(), filter);
    } else if (element->hasAttribute("path")) {
        if (element->hasAttribute("choose"))
            return;
        // The folder is created with an empty filter because setDynamicFolderProperties passes the
        // filter on together with the path, recursion flag and exclusions.
        folder = system->addFolder(parent, name, QString());
        if (folder)
            system->setDynamicFolderProperties(folder, attribute(element, "path"), filter,
                                               element->hasAttribute("recurse"), attribute(element, "exclude"));
    } else {
        folder = system->addFolder(parent, name, filter);
    }
    // The empty list means that a key with "$(Configuration)" inside a folder is applied once,
    // with the macro left as written, instead of once per configuration. File contents are handled
    // the same way.
    if (folder)
        instantiateContents(folder, firstElementChild(element), QStringList(), depth + 1);
}

void ProjectTemplates::instantiateFile(ProjectElement* parent, XMLElement* element, int depth)
{
    ProjectSystem* system = g_projectSystem;
    QString name = attribute(element, "name");
    // File names are expanded unless "expand" says "no", whereas property values are expanded only
    // when it says "yes". Expansion comes before the search, so findFile compares the final name.
    if (attribute(element, "expand").toLower() != QLatin1String("no") && name.contains(QLatin1Char('$')))
        name = system->expandMacros(parent, name, commonConfigurationName());
    if (element->hasAttribute("source"))
        return;
    ProjectElement* file = system->findFile(parent, name);
    if (!file)
        file = system->addFile(parent, name);
    if (file)
        instantiateContents(file, firstElementChild(element), QStringList(), depth + 1);
}

void ProjectTemplates::instantiateProperty(ProjectElement* parent, XMLElement* element,
                                           const QStringList& configurations)
{
    // Presence is tested, not content, so an empty "value" is a valid setting and is written.
    if (!element->hasAttribute("name") || !element->hasAttribute("value"))
        return;
    ProjectElement* target = isTemplateElementNamed(element, "solutionproperty") ? solution : parent;
    if (!target)
        return;
    ProjectSystem* system = g_projectSystem;
    const QString name = attribute(element, "name");
    const bool expand = attribute(element, "expand").toLower() == QLatin1String("yes");
    for (const Pass& pass : passes(attribute(element, "configuration"), configurations)) {
        const QString configuration = pass.key.isEmpty() ? commonConfigurationName() : pass.key;
        QString existing;
        // The search covers inherited configurations and "Common". A value set only for "Common"
        // therefore also stops the template from writing one for Debug.
        if (existingValue(target, name, configuration, existing))
            continue;
        QString value = attribute(element, "value");
        // Macros are expanded against "Common" even when the value is stored for another
        // configuration.
        if (expand)
            value = system->expandMacros(target, value, commonConfigurationName());
        system->setProperty(target, name, configuration, value);
    }
}

void ProjectTemplates::instantiatePropertyGroup(ProjectElement* parent, XMLElement* element,
                                                const QStringList& configurations)
{
    if (!element->hasAttribute("name"))
        return;
    const QString name = attribute(element, "name");
    for (const Pass& pass : passes(attribute(element, "configuration"), configurations)) {
        const QString configuration = pass.key.isEmpty() ? commonConfigurationName() : pass.key;
        QString choice;
        // An existing choice is not a reason to stop here: it replaces the template's value and is
        // applied again through setValue. The template's own value serves only when no choice is
        // found.
        if (!existingValue(parent, name, configuration, choice))
            choice = attribute(element, "value");
        // The group is looked up in every pass, since the path of the group file is evaluated for
        // the configuration and may differ between them.
        PropertyValueGroupClass* group = findPropertyGroup(parent, configuration, name);
        if (!group)
            continue;
        PropertyValueGroupValue value(group, configuration, parent);
        value.setValue(choice);
    }
}

void ProjectTemplates::instantiateConfigurationElement(XMLElement* element, const QStringList& configurations)
{
    if (!solution)
        return;
    for (const Pass& pass : passes(attribute(element, "name"), configurations)) {
        const QString& name = pass.key;
        // True means that a configuration template of this name exists. The element's own
        // "inherited_configurations" is then ignored and matters only for names without a
        // template.
        if (instantiateConfiguration(solution, project, name))
            continue;
        if (element->hasAttribute("inherited_configurations")) {
            ProjectElement* configuration = configurationElement(solution, name);
            QString inherited = attribute(element, "inherited_configurations");
            // With Debug and Release listed, the name "$(Configuration) Small" and the inherited
            // text "$(Configuration)" make "Release Small" inherit "Release" in the second pass. A
            // name without the macro has index 0, so its inherited text takes the first listed
            // configuration.
            if (pass.index < configurations.size())
                inherited.replace(kConfigurationMacro, configurations.at(pass.index));
            configuration->setProperty(kInheritedConfigurations, inherited);
            configuration->setModified(true);
            for (const QString& base : splitTemplateList(inherited))
                instantiateConfiguration(solution, project, base);
        } else if (!configurations.isEmpty() && !solution->configurationChild(name)) {
            // A configuration the solution already has is reused, never doubled.
            addConfigurationElement(solution, name);
        }
    }
}

bool ProjectTemplates::instantiateConfiguration(ProjectElement* targetSolution, ProjectElement* targetProject,
                                                const QString& name)
{
    // Both collections start empty for each outer call: chain is the path down to the current
    // configuration, and applied is everything reached so far. Here a cycle raises
    // SolutionLoadError, while applyConfiguration ends it quietly.
    QStringList chain;
    QSet<QString> applied;
    return applyConfigurationTemplate(targetSolution, targetProject, name, chain, applied, true);
}

bool ProjectTemplates::applyConfiguration(ProjectElement* targetSolution, ProjectElement* targetProject,
                                          const QString& name)
{
    QStringList chain;
    QSet<QString> applied;
    return applyConfigurationTemplate(targetSolution, targetProject, name, chain, applied, false);
}

// Applying a configuration a second time changes nothing, so each one is
// applied once per call; chain holds the configurations being applied, in
// which a name met again closes a cycle.
bool ProjectTemplates::applyConfigurationTemplate(ProjectElement* targetSolution, ProjectElement* targetProject,
                                                  const QString& name, QStringList& chain, QSet<QString>& applied,
                                                  bool cycleIsError)
{
    XMLElement* configurationTemplate = findConfigurationTemplate(name);
    if (!configurationTemplate)
        return false;
    // This test must come before the one on applied. Every name in chain is also in applied, so in
    // the other order a cycle would look like a finished configuration and never be reported.
    if (chain.contains(name)) {
        if (!cycleIsError)
            return true;
        // Names before the loop are cut off: with the chain Debug, Base, Small and Base met again,
        // the message shows "Base -> Small -> Base".
        QStringList cycle = chain.mid(chain.indexOf(name));
        cycle.append(name);
        const QString file = fileOf(configurationTemplate);
        throw SolutionLoadError(file.isEmpty() ? QStringLiteral("project templates") : file,
                                QStringLiteral(": configuration template ") + g_punctuationProvider.singleQuoted(name) +
                                    QStringLiteral(" inherits itself through inherited_configurations (") +
                                    cycle.join(QStringLiteral(" -> ")) + QLatin1Char(')'));
    }
    // Without a solution nothing is applied, but the result is still true, because it tells
    // whether a template exists.
    if (applied.contains(name) || !targetSolution)
        return true;
    applied.insert(name);
    chain.append(name);
    ProjectElement* configuration = configurationElement(targetSolution, name);
    for (XMLElement* child : elementRun(configurationTemplate->firstChild())) {
        const QString option = attribute(child, "name");
        const QString value = attribute(child, "value");
        if (option.isEmpty() || value.isEmpty())
            continue;
        if (option == kInheritedConfigurations) {
            // The inheritance list replaces what the configuration had, with no check for an
            // existing value, unlike the other options. The bases are applied at once, before the
            // options that follow in this template.
            configuration->setProperty(option, value);
            configuration->setModified(true);
            for (const QString& base : splitTemplateList(value))
                applyConfigurationTemplate(targetSolution, targetProject, base, chain, applied, cycleIsError);
        } else if (!configuration->hasProperty(option)) {
            // An option the configuration lacks is stored on the solution's configuration. If it
            // is there with the same value, nothing happens. If it differs, say 0 there and 1 in
            // the template, the solution keeps 0 and the target project gets 1 for this
            // configuration, so the shared value does not change.
            configuration->setProperty(option, value);
            configuration->setModified(true);
        } else if (configuration->property(option) != value && targetProject && g_projectSystem) {
            g_projectSystem->setProperty(targetProject, option, name, value);
        }
    }
    // Removing the name lets two configurations inherit the same base without that being taken for
    // a cycle; the second visit is stopped by applied instead.
    chain.removeLast();
    return true;
}

QString ProjectTemplates::fileOf(const XMLElement* element) const
{
    const XMLNode* top = element;
    // The owner is found by climbing to the topmost node and comparing it with each file's root.
    // An element handed to addTemplates from another tree matches none and gives a null string.
    while (top->parent())
        top = top->parent();
    for (const auto& file : files) {
        if (file->root() == top)
            return file->path;
    }
    return QString();
}

PropertyValueGroupClass* findPropertyGroup(ProjectElement* element, const QString& configuration, const QString& name)
{
    ProjectSystem* system = g_projectSystem;
    if (!system || !element)
        return nullptr;
    QString path;
    // The path is evaluated for this element and configuration, inheritance and macros included.
    // If the option has no name, the path stays null and is still passed to loadPropertyGroups.
    if (system->builtin.property_groups_file_path)
        path = system->expandMacros(
            element, system->inheritedPropertyValue(element, system->builtin.property_groups_file_path, configuration),
            configuration);
    PropertyValueGroupFile* file = system->loadPropertyGroups(path);
    // Null stands for a missing system, element, file or group alike, so callers must test the
    // result before using it.
    return file ? file->findGroup(name) : nullptr;
}
