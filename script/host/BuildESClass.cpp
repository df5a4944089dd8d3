/*
 * Lets scripts drive builds, the build configuration, the active project and its target choice.
 * Installation registers one host method for each table row, and call later picks the action from
 * the row's index, which comes back as methodId. Ids 0 to 11 go straight to the main window, 12 to
 * 15 deal with the configuration and the active project, and 16 to 19 work on the active project's
 * target group. Results return to the script in arguments[0]. The free functions at the end do the
 * group and project lookups that call relies on.
 */
#include "BuildESClass.h"

#include "ScriptEnvironment.h"

#include "project/model/ProjectSystem.h"
#include "project/standard/ProjectTemplates.h"
#include "project/standard/PropertyValueGroupClass.h"
#include "project/standard/PropertyValueGroupValue.h"
#include "script/engine/ESContext.h"

namespace {

// A row has no id field because its position in the table is its id. Inserting a row in the middle
// shifts all later ids, so BuildMethodId and buildKinds have to change with it.
struct BuildMethod {
    const char* name;
    const char* qualifiedName;
    int argumentCount;
    const char* help;
};

// In method-id order.
const BuildMethod buildMethods[] = {
    {"buildSolution", "Build.prototype.buildSolution", 0, "<b>Build.buildSolution()</b> builds the current solution."},
    {"cleanSolution", "Build.prototype.cleanSolution", 0, "<b>Build.cleanSolution()</b> cleans the current solution."},
    {"rebuildSolution", "Build.prototype.rebuildSolution", 0,
     "<b>Build.rebuildSolution()</b> rebuilds the current solution."},
    {"batchBuildSolution", "Build.prototype.batchBuildSolution", 0,
     "<b>Build.batchBuildSolution()</b> batch builds the current solution."},
    {"batchCleanSolution", "Build.prototype.batchCleanSolution", 0,
     "<b>Build.batchCleanSolution()</b> batch cleans the current solution."},
    {"batchRebuildSolution", "Build.prototype.batchRebuildSolution", 0,
     "<b>Build.batchRebuildSolution()</b> batch rebuilds the current solution."},
    {"buildActiveProject", "Build.prototype.buildActiveProject", 0,
     "<b>Build.buildActiveProject()</b> builds the current active project."},
    {"cleanActiveProject", "Build.prototype.cleanActiveProject", 0,
     "<b>Build.cleanActiveProject()</b> cleans the current active project."},
    {"rebuildActiveProject", "Build.prototype.rebuildActiveProject", 0,
     "<b>Build.rebuildActiveProject()</b> rebuilds the current active project."},
    {"batchBuildActiveProject", "Build.prototype.batchBuildActiveProject", 0,
     "<b>Build.batchBuildActiveProject()</b> batch builds the current active project."},
    {"batchCleanActiveProject", "Build.prototype.batchCleanActiveProject", 0,
     "<b>Build.batchCleanActiveProject()</b> batch cleans the current active project."},
    {"batchRebuildActiveProject", "Build.prototype.batchRebuildActiveProject", 0,
     "<b>Build.batchRebuildActiveProject()</b> batch rebuilds the current active project."},
    {"buildConfiguration", "Build.prototype.buildConfiguration", 0,
     "<b>Build.buildConfiguration()</b> returns the current build configuration."},
    {"setBuildConfiguration", "Build.prototype.setBuildConfiguration", 1,
     "<b>Build.setBuildConfiguration(configuration)</b> sets the current build configuration to "
     "<i>configuration</i>."},
    {"activeProject", "Build.prototype.activeProject", 0,
     "<b>Build.activeProject(project)</b> returns the active project."},
    {"setActiveProject", "Build.prototype.setActiveProject", 1,
     "<b>Build.setActiveProject(project)</b> sets the active project to <i>project</i>."},
    {"listTargetProcessors", "Build.prototype.listTargetProcessors", 0,
     "<b>Build.listTargetProcessors()</b> returns a list of all the possible target processors for the current "
     "active project."},
    {"targetProcessor", "Build.prototype.targetProcessor", 1,
     "<b>Build.targetProcessor()</b> returns the target processor selected for the current active project."},
    {"setTargetProcessor", "Build.prototype.setTargetProcessor", 1,
     "<b>Build.setTargetProcessor(target)</b> sets the target processor for the current active project to "
     "<i>target</i>."},
    {"buildActiveProjectAllTargets", "Build.prototype.buildActiveProjectAllTargets", 0,
     "<b>Build.buildActiveProjectAllTargets()</b> builds the current active project for all target processors."},
};

// The build kind of methods 0 to 11.
const int buildKinds[] = {0, 2, 1, 3, 5, 4, 7, 9, 8, 10, 12, 11};

// Each value is the index of the method's row in buildMethods: buildConfiguration follows twelve
// build rows, so it is 12. The lower ids need no names, since call looks them up in buildKinds.
enum BuildMethodId {
    BuildBuildConfiguration = 12,
    BuildSetBuildConfiguration = 13,
    BuildActiveProject = 14,
    BuildSetActiveProject = 15,
    BuildListTargetProcessors = 16,
    BuildTargetProcessor = 17,
    BuildSetTargetProcessor = 18,
    BuildAllTargets = 19,
};

// The target group is found, read and written under this one configuration name, so the value
// restored after building all targets lands where it was read.
const QString buildCommon = QStringLiteral("Common");

// Yields false when there is no main window, so a script sees the same result as for a build that
// did not succeed.
bool buildRun(int kind)
{
    return scriptMainWindow && scriptMainWindow->build(kind, true, false);
}

ProjectElement* buildActiveElement()
{
    return scriptProjectExplorer ? scriptProjectExplorer->activeProject() : nullptr;
}

// A null element gives a null group, so callers need to test only the group before using both.
PropertyValueGroupClass* buildTargetGroup(ProjectElement* element)
{
    return element ? findPropertyGroup(element, buildCommon, QStringLiteral("Target")) : nullptr;
}

// Builds the active project once for every target, then chooses the
// target it had again, also when a build throws.
bool buildAllTargets(ProjectElement* element, PropertyValueGroupClass* group)
{
    // Has to be read before the loop, which overwrites the group's choice with each target in
    // turn.
    const QString previous = propertyGroupValue(element, buildCommon, group);
    bool built = true;
    try {
        const QStringList targets = group->choices();
        for (const QString& target : targets) {
            setPropertyGroupValue(element, buildCommon, group, target);
            // Kind 7 is what buildKinds holds for id 6, buildActiveProject. The first failure ends
            // the loop: with targets A, B and C and a failing B, C is not built, the earlier
            // choice comes back and the result is false.
            if (!buildRun(7)) {
                built = false;
                break;
            }
        }
    } catch (...) {
        // A second exception while restoring is swallowed here so that the one from the build is
        // what reaches the caller.
        try {
            setPropertyGroupValue(element, buildCommon, group, previous);
        } catch (...) {
        }
        throw;
    }
    // Reached after a full run and after the break alike, so a failed build also gives the project
    // its earlier target back.
    setPropertyGroupValue(element, buildCommon, group, previous);
    return built;
}

} // namespace

BuildESClass::BuildESClass() : ESClass("Build") {}

ESObject* BuildESClass::install(ESContext* context)
{
    ESObject* object = ESClass::install(context);
    int id = 0;
    for (const BuildMethod& method : buildMethods) {
        // The id counts up with the table, which is what ties a row to its case in call. Passing
        // this as the host class brings the calls back to this object.
        const ESMethodDescriptor descriptor(method.name, method.qualifiedName, method.argumentCount, 0, id++,
                                            method.help);
        context->defineHostMethod(object, descriptor, context->functionPrototype, this);
    }
    return object;
}

void BuildESClass::call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
                        ESValue* arguments)
{
    const int id = function->methodId;
    // Kinds do not follow id order: cleanSolution is id 1 with kind 2, while rebuildSolution is id
    // 2 with kind 1. The bound of 12 must equal the length of buildKinds.
    if (id >= 0 && id < 12) {
        arguments[0] = ESValue::fromBool(buildRun(buildKinds[id]));
        return;
    }
    switch (id) {
    case BuildBuildConfiguration:
        arguments[0] =
            ESValue(context->internString(scriptMainWindow ? scriptMainWindow->buildConfiguration() : QString()));
        return;
    case BuildSetBuildConfiguration: {
        const QString configuration = context->toString(arguments[0]);
        if (scriptMainWindow)
            scriptMainWindow->setBuildConfiguration(configuration);
        arguments[0] = esUndefined;
        return;
    }
    case BuildActiveProject:
        arguments[0] = ESValue(context->internString(activeProjectName(scriptProjectExplorer)));
        return;
    case BuildSetActiveProject:
        setActiveProjectByName(scriptProjectExplorer, context->toString(arguments[0]));
        arguments[0] = esUndefined;
        return;
    default:
        break;
    }
    // Ids 0 to 15 have returned by now, so this passes negative ids and those above 19 to the base
    // class before any project lookup is made.
    if (id < BuildListTargetProcessors || id > BuildAllTargets) {
        ESClass::call(context, function, thisObject, argumentCount, arguments);
        return;
    }

    ProjectElement* element = buildActiveElement();
    PropertyValueGroupClass* group = buildTargetGroup(element);
    // Handled ahead of the missing-group test because this method reports a boolean: without an
    // active project or target group it gives false, where the other three give undefined.
    if (id == BuildAllTargets) {
        arguments[0] = ESValue::fromBool(group && buildAllTargets(element, group));
        return;
    }
    if (!group) {
        arguments[0] = esUndefined;
        return;
    }
    switch (id) {
    case BuildListTargetProcessors:
        arguments[0] = context->newStringArray(group->choices());
        break;
    case BuildTargetProcessor:
        arguments[0] = ESValue(context->internString(propertyGroupValue(element, buildCommon, group)));
        break;
    // Only BuildSetTargetProcessor gets this far, as the range test and the branch for all targets
    // have dealt with every other id.
    default:
        // The call yields the value passed in.
        setPropertyGroupValue(element, buildCommon, group, context->toString(arguments[0]));
        break;
    }
}

QString propertyGroupValue(ProjectElement* element, const QString& configuration, PropertyValueGroupClass* group)
{
    const PropertyValueGroupValue value(group, configuration, element);
    return value.value();
}

void setPropertyGroupValue(ProjectElement* element, const QString& configuration, PropertyValueGroupClass* group,
                           const QString& text)
{
    PropertyValueGroupValue value(group, configuration, element);
    value.setValue(text);
}

// The name is the key under which the enclosing solution lists the project, so it is found by
// comparing pointers across the map. No explorer, no active project, no solution or no match each
// give an empty text.
QString activeProjectName(ScriptProjectExplorer* explorer)
{
    ProjectElement* active = explorer ? explorer->activeProject() : nullptr;
    if (!active)
        return QString();
    ProjectElement* solution = ProjectSystem::enclosingSolution(active);
    if (!solution)
        return QString();
    const QMap<QString, ProjectElement*>& projects = solution->projects();
    for (auto it = projects.cbegin(); it != projects.cend(); ++it) {
        if (it.value() == active)
            return it.key();
    }
    return QString();
}

void setActiveProjectByName(ScriptProjectExplorer* explorer, const QString& name)
{
    if (!explorer)
        return;
    ProjectSystem* system = g_projectSystem;
    // A failed lookup and a refusal by the explorer both fall through to the first project, so a
    // misspelt name changes the active project instead of leaving it alone.
    if (!name.isEmpty() && system && system->solution()) {
        ProjectElement* project = system->findProject(system->solution(), name);
        if (project && explorer->setActiveProject(project))
            return;
    }
    // With no project to fall back on, the active project stays as it was.
    if (ProjectElement* first = explorer->firstProject())
        explorer->setActiveProject(first);
}
