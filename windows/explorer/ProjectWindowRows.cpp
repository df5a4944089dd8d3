/*
 * Builds and removes the rows the explorer generates below an element's row: output files, link
 * dependencies and options set on the element. markOutputsForUpdate() and setProjectFileOption()
 * only request work; updateOutputRows() and updateOptionRows() carry it out, marking it complete
 * first. A rebuild reads the display settings, clears what an earlier pass left and builds again
 * from the project system, so it can be repeated. The commands at the end store a file's name in
 * an option of its enclosing project, whose row then gets new option rows.
 */
#include "ProjectWindow.h"

#include "ExplorerRules.h"
#include "gui/core/EnvironmentSettings.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ProjectPropertyValue.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValueList.h"

#include <QFileInfo>

#include <memory>

namespace {

// The position of a choice setting's value among its words; the store's
// own answer for a value that is not one of them.
int settingChoice(EnvironmentPropertyValue* EnvironmentSettings::*field, const QStringList& words)
{
    // The result is 0, the callers' "None", when the store or the setting is missing. With the
    // words None, Flat, Grouped the value "Grouped" gives 2.
    EnvironmentSettings* store = environmentSettings();
    if (!store || !(store->*field))
        return 0;
    const int position = words.indexOf((store->*field)->value());
    return position >= 0 ? position : (store->*field)->intValue();
}

// The rows below item that exist: the generated rows sought here are never
// deferred, and a search for them makes no rows.
QList<ProjectItem*> childRows(ProjectItem* item)
{
    // Collecting first lets callers delete rows while they loop; deleting during a sibling walk
    // would read nextSibling() from a destroyed row.
    QList<ProjectItem*> children;
    for (Q3ListViewItem* child = item->firstMadeChild(); child; child = child->nextSibling())
        if (auto* row = dynamic_cast<ProjectItem*>(child))
            children << row;
    return children;
}

// Serves as the row to insert after, so that new rows are appended; null when there are none yet.
// The cast expects the last made child to be a ProjectItem.
ProjectItem* lastChild(ProjectItem* item)
{
    Q3ListViewItem* last = nullptr;
    for (Q3ListViewItem* child = item->firstMadeChild(); child; child = child->nextSibling())
        last = child;
    return static_cast<ProjectItem*>(last);
}

} // namespace

ProjectItem* ProjectWindow::findChildRowByText(ProjectItem* parent, const QString& text)
{
    if (!parent)
        return nullptr;
    for (ProjectItem* child : childRows(parent))
        if (child->text(0) == text)
            return child;
    return nullptr;
}

// Covers both layouts, whatever the setting is now: path rows directly below the item for Flat,
// the Dependencies row with its children for Grouped. Path rows under Output Files are not direct
// children and stay.
void ProjectWindow::removeDependencyRows(ProjectItem* item)
{
    for (ProjectItem* child : childRows(item))
        if (child->kind() == ProjectItem::PathRow || child->text(0) == QLatin1String("Dependencies"))
            delete child;
}

// Deeper option rows need no search, since deleting a group row deletes its children.
void ProjectWindow::removeGeneratedChildRows(ProjectItem* item)
{
    for (ProjectItem* child : childRows(item))
        if (child->kind() == ProjectItem::OptionRow || child->kind() == ProjectItem::OptionsGroup ||
            child->kind() == ProjectItem::ConfigurationGroup)
            delete child;
}

void ProjectWindow::markOutputsForUpdate(ProjectElement* element, bool recursive)
{
    if (!element)
        return;
    requestItemWork(element->explorerItem(), ProjectItem::UpdateOutputs);
    if (recursive)
        for (ProjectElement* child : element->childElements())
            markOutputsForUpdate(child, true);
}

// Option rows are left alone. The recursion goes by project elements, not rows, so children are
// reached even if this element has no row.
void ProjectWindow::clearGeneratedRows(ProjectElement* element, bool recursive)
{
    if (!element)
        return;
    if (ProjectItem* item = element->explorerItem()) {
        item->setOutputFile(QString());
        delete findChildRowByText(item, QStringLiteral("Output Files"));
        removeDependencyRows(item);
    }
    if (recursive)
        for (ProjectElement* child : element->childElements())
            clearGeneratedRows(child, true);
}

void ProjectWindow::updateOutputRows(ProjectItem* item)
{
    // Done before the early returns, so that a row without an element does not keep the request.
    completeItemWork(item, ProjectItem::UpdateOutputs);
    ProjectElement* element = item ? item->element() : nullptr;
    if (!element || !g_projectSystem)
        return;
    const QString configuration = buildConfiguration();
    ProjectItem* outputs = findChildRowByText(item, QStringLiteral("Output Files"));
    // Dependency rows go before the later returns, so a setting of None or a lost output file
    // leaves none behind.
    removeDependencyRows(item);
    const bool showOutputs = environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerShowOutputFiles);
    const int dependencies = settingChoice(&EnvironmentSettings::environmentProjectExplorerDependenciesDisplay,
                                           {QStringLiteral("None"), QStringLiteral("Flat"), QStringLiteral("Grouped")});
    bool produces = element->isProject() || element->isFile();
    if (element->isFolder()) {
        const PropertyClass* unity = g_projectSystem->findPropertyClass(QStringLiteral("unity_build_file_name"));
        // A folder counts as producing only when a unity build file name is set on it or
        // inherited.
        produces = unity && !g_projectSystem->inheritedPropertyValue(element, unity, configuration).isEmpty();
    }
    if (produces) {
        const QString name = g_projectSystem->outputFileName(element, configuration, true);
        if (g_projectSystem->hasOwnBuildStep(element, configuration)) {
            const int properties =
                settingChoice(&EnvironmentSettings::environmentProjectExplorerPropertiesDisplay,
                              {QStringLiteral("None"), QStringLiteral("Modified"), QStringLiteral("All")});
            // With all three displays off no generated row can appear below a file, so its row is
            // closed.
            if (!showOutputs && dependencies <= 0 && properties <= 0 && element->isFile())
                item->setOpen(false);
            item->repaint();
        }
        item->setOutputFile(name);
    }
    const QString output = item->outputFile();
    // Without a readable file on disk, as before a first build, neither output nor dependency rows
    // are shown; the return skips both.
    if (!produces || output.isEmpty() || !QFileInfo(output).isReadable()) {
        delete outputs;
        return;
    }
    if (showOutputs) {
        // An existing group is emptied and reused, which keeps its open or closed state.
        if (outputs) {
            for (ProjectItem* child : childRows(outputs))
                delete child;
        } else {
            outputs =
                new ProjectItem(item, lastChild(item), QStringLiteral("Output Files"), ProjectItem::OutputFilesGroup);
            outputs->setSortGroup(99);
        }
        QStringList files;
        g_projectSystem->collectOutputFiles(element, configuration, files);
        for (const QString& file : files)
            new ProjectItem(outputs, lastChild(outputs), file, ProjectItem::PathRow);
    } else {
        delete outputs;
    }
    if (dependencies > 0 && !element->isProject()) {
        QStringList inputs;
        g_projectSystem->collectLinkInputs(
            element, configuration, 1, environmentSettingOn(&EnvironmentSettings::environmentBuildDisableUnityBuild), 0,
            inputs);
        if (inputs.isEmpty())
            return;
        // Rows appear in text order and once each: b.o, a.o, b.o becomes a.o, b.o.
        inputs.sort();
        inputs.removeDuplicates();
        ProjectItem* parent = item;
        if (dependencies == 2)
            parent =
                new ProjectItem(item, lastChild(item), QStringLiteral("Dependencies"), ProjectItem::DependenciesGroup);
        for (const QString& input : inputs)
            new ProjectItem(parent, lastChild(parent), input, ProjectItem::PathRow);
    }
}

void ProjectWindow::updateOptionRows(ProjectItem* item)
{
    completeItemWork(item, ProjectItem::UpdateProperties);
    ProjectElement* element = item ? item->element() : nullptr;
    // An element that fails the modifiable test returns here and keeps the option rows it has.
    if (!element || !g_projectSystem || !ExplorerRules::modifiableUpToSolution(element))
        return;
    const int display = settingChoice(&EnvironmentSettings::environmentProjectExplorerPropertiesDisplay,
                                      {QStringLiteral("None"), QStringLiteral("Modified"), QStringLiteral("All")});
    const auto removeRows = [item] { removeGeneratedChildRows(item); };
    if (display == 0) {
        removeRows();
        return;
    }
    // Open states are read before the removal below destroys the rows. Configuration rows sit
    // below the group for All but directly below the item for Modified, hence the choice of
    // parent; their names carry the state across a change of display.
    ProjectItem* oldGroup = nullptr;
    for (ProjectItem* child : childRows(item))
        if (child->kind() == ProjectItem::OptionsGroup)
            oldGroup = child;
    const bool groupOpen = oldGroup && oldGroup->isOpen();
    QStringList openConfigurations;
    for (ProjectItem* child : childRows(oldGroup ? oldGroup : item))
        if (child->kind() == ProjectItem::ConfigurationGroup && child->isOpen())
            openConfigurations << child->text(0);
    removeRows();
    if (element->configurationCount() == 0)
        return;
    ProjectItem* parent = item;
    ProjectItem* group = nullptr;
    if (display == 2) {
        static const char* const words[] = {"Solution", "Configuration", "Project", "Folder", "File"};
        const int kind = element->kind();
        // Kind 4 gives "File Options"; a kind outside the table leaves " Options", which trimming
        // turns into "Options".
        const QString word = kind >= 0 && kind <= 4 ? QLatin1String(words[kind]) : QString();
        group = new ProjectItem(item, lastChild(item), (word + QStringLiteral(" Options")).trimmed(),
                                ProjectItem::OptionsGroup);
        group->setSortGroup(-99);
        parent = group;
    }
    const bool showCommon =
        environmentSettingOn(&EnvironmentSettings::environmentProjectExplorerCommonPropertiesDisplay);
    const QMap<QString, ProjectElement*>& configurations = element->configurationMap();
    for (auto it = configurations.begin(); it != configurations.end(); ++it) {
        const QString& name = it.key();
        ProjectItem* configurationRow = nullptr;
        // Common without its display setting gets no row of its own, and its options go directly
        // under the parent.
        if (name != QLatin1String("Common") || showCommon) {
            configurationRow = new ProjectItem(parent, lastChild(parent), name, ProjectItem::ConfigurationGroup);
            configurationRow->setSortGroup(name == QLatin1String("Common") ? -2 : -1);
            configurationRow->setOpen(openConfigurations.contains(name));
        }
        ProjectItem* rowParent = configurationRow ? configurationRow : parent;
        const QStringList own = it.value()->propertyNames();
        if (!own.isEmpty()) {
            // The list can also hold values not set in this configuration, so own filters it. It
            // is destroyed at the end of the block with the values it owns, so each row gets a
            // clone.
            std::unique_ptr<PropertyValueList> values(g_projectSystem->elementPropertyList(element, name));
            if (values) {
                for (PropertyValue* value : *values) {
                    if (!value || !value->propertyClass() || !own.contains(value->propertyClass()->name()) ||
                        !dynamic_cast<ProjectPropertyValue*>(value))
                        continue;
                    auto* row = new ProjectItem(rowParent, lastChild(rowParent), element, value->clone());
                    row->setText(0, value->propertyClass()->title() + QStringLiteral(": ") + value->value());
                    row->setSortGroup(-2);
                }
            }
        }
        // A configuration with nothing to show leaves no empty row; the options group is treated
        // the same way below.
        if (configurationRow && !configurationRow->firstChild())
            delete configurationRow;
    }
    if (group) {
        if (!group->firstChild())
            delete group;
        else
            group->setOpen(groupOpen);
    }
}

// The option is stored on the element's enclosing project, and that project's row gets the update.
// No project, no project system or an unknown option name means nothing is changed.
void ProjectWindow::setProjectFileOption(ProjectElement* element, const QString& option, const QString& configuration,
                                         const QString& value)
{
    ProjectElement* project = ProjectSystem::enclosingProject(element);
    const PropertyClass* definition = g_projectSystem ? g_projectSystem->findPropertyClass(option) : nullptr;
    if (!project || !definition)
        return;
    g_projectSystem->setPropertyValue(project, definition, configuration, value);
    requestItemWork(project->explorerItem(), ProjectItem::UpdateProperties);
}

namespace {

// The file-role commands: (option, value) pairs set in order; an empty value
// stands for the file's stored name.
void setFileRole(ProjectWindow* window, const QList<QPair<const char*, const char*>>& steps)
{
    ProjectElement* element = window->currentElement();
    if (!element)
        return;
    const QString configuration = ProjectWindow::buildConfiguration();
    // The file name stands in for a null pointer only; a "" in a step would be stored as an empty
    // value.
    for (const auto& step : steps)
        window->setProjectFileOption(element, QLatin1String(step.first), configuration,
                                     step.second ? QLatin1String(step.second) : element->fileName());
}

} // namespace

// Turns the linker script switch off, while useForLinkerScript() turns it on, so the command used
// last decides. A script name stored earlier is not erased.
void ProjectWindow::useForSectionPlacement()
{
    setFileRole(this, {{"link_use_linker_script_file", "No"}, {"linker_section_placement_file", nullptr}});
}

void ProjectWindow::useForMemoryMap()
{
    setFileRole(this, {{"linker_memory_map_file", nullptr}});
}

void ProjectWindow::useForLinkerScript()
{
    setFileRole(this, {{"link_use_linker_script_file", "Yes"}, {"link_linker_script_file", nullptr}});
}

// A single step with no switch to set: the file name alone is stored, for the active build
// configuration.
void ProjectWindow::useForRegisterDefinitions()
{
    setFileRole(this, {{"debug_register_definition_file", nullptr}});
}

void ProjectWindow::useForTargetScript()
{
    setFileRole(this, {{"target_script_file", nullptr}});
}

void ProjectWindow::useForThreadsScript()
{
    setFileRole(this, {{"debug_threads_script", nullptr}});
}
