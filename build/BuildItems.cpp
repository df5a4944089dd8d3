/*
 * Turns a request to build a solution, project, folder or single file into one flat, ordered list
 * of build items and passes it to runProjectBuilds. A project is listed after its dependencies as
 * a begin item, its files and an end item; barriers between items mark where earlier work has to
 * finish before later work starts. The list doubles as the record of what is already planned, so a
 * project reached by several paths is listed once per configuration. Cancellation and failure
 * travel through two flags on the project system, which are cleared at the start of a request and
 * decide its result.
 */
#include "BuildItems.h"

#include "project/builder/Builder.h"
#include "project/builder/Idler.h"
#include "project/environment/PunctuationProvider.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ConfigurationSets.h"
#include "project/options/OptionRegistry.h"

#include <QPair>
#include <QVector>

namespace {

const QString kNo = QStringLiteral("No");

using Walk = QVector<QPair<ProjectElement*, QString>>;

QString quoted(const QString& text)
{
    return g_punctuationProvider.singleQuoted(text);
}

// Element and configuration must both match, so a project listed for one configuration can still
// be added for another.
bool hasItemFor(const BuildItemList& items, ProjectElement* element, const QString& configuration)
{
    for (const BuildItem& item : items)
        if (item.element == element && item.configuration == configuration)
            return true;
    return false;
}

// A barrier follows the last item of (element, configuration).
bool isFenced(const BuildItemList& items, ProjectElement* element, const QString& configuration)
{
    // Searching from the back, whichever comes first decides. For A, the list A, barrier, B meets
    // the barrier first and gives true; the list barrier, A meets A first and gives false.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        if (item->isBarrier())
            return true;
        if (item->element == element && item->configuration == configuration)
            return false;
    }
    return false;
}

void appendItem(BuildItemList& items, ProjectElement* element, const QString& configuration, int flags,
                const QString& title = QString())
{
    items.push_back(BuildItem{element, configuration, flags, title});
}

void appendBarrier(BuildItemList& items)
{
    // A default-constructed item is the barrier; isFenced recognises it through isBarrier.
    items.push_back(BuildItem());
}

// An explicit setting wins. With Default the project type decides, and Staging and Combining
// projects do not run beside others. A value other than Default or Yes counts as no.
bool canBuildInParallel(ProjectSystem* system, ProjectElement* project, const QString& configuration)
{
    const QString value =
        system->inheritedPropertyValue(project, system->builtin.project_can_build_in_parallel, configuration);
    if (value == QLatin1String("Default")) {
        const QString type = system->inheritedPropertyValue(project, system->builtin.project_type, configuration);
        return type != QLatin1String("Staging") && type != QLatin1String("Combining");
    }
    return value == QLatin1String("Yes");
}

// The begin item carries the expected step total in its high bits.
BuildItem beginItem(ProjectSystem* system, ProjectElement* element, const QString& configuration, int flags)
{
    const int total = system->buildStepCount(element, configuration, flags);
    // The flags are cut to their low 16 bits to keep the high ones free for the total. The shift
    // is done on an unsigned value, since a large total could reach the sign bit.
    return BuildItem{element, configuration,
                     (flags & 0xffff) | BuildFlag::BeginItem | int(unsigned(total) << BuildStepTotalShift),
                     composeBuildTitle(element, configuration, flags)};
}

// Reports of one element's dependency list, in one group opened on the first.
class DependencyReports {
public:
    DependencyReports(Builder* builder, ProjectElement* element, const QString& configuration)
        : m_builder(builder), m_element(element), m_configuration(configuration)
    {
    }
    // Closes the group on every way out of the dependency loop, including the early return after a
    // cancel. The group opens only with a builder present, so m_open also vouches for the pointer.
    ~DependencyReports()
    {
        if (m_open)
            m_builder->endGroup(nullptr, m_configuration);
    }

    void warning(const QString& text)
    {
        if (!m_builder)
            return;
        // The group is opened by the first warning, so a dependency list without problems leaves
        // no empty group in the output.
        if (!m_open)
            m_builder->beginGroup(
                m_element, QStringLiteral("Dependency error detected in ") + quoted(ProjectElement::name(m_element)),
                m_configuration, 0);
        m_open = true;
        m_builder->warning(text);
    }

private:
    Builder* m_builder;
    ProjectElement* m_element;
    QString m_configuration;
    bool m_open = false;
};

// walk holds the (project, configuration) pairs whose dependencies are being
// resolved, so that a cycle ends where it closes.
void resolve(ProjectSystem* system, ProjectElement* element, const QString& configuration, int flags, bool batch,
             const QString& batchSpecification, Builder* builder, Idler* idler, bool whole, bool withDependencies,
             BuildItemList& items, Walk& walk)
{
    const QStringList configurations =
        batch ? expandBatchBuildConfigurations(system, element, batchSpecification) : QStringList{configuration};
    for (const QString& c : configurations) {
        // Anything but an exact No excludes the element, an empty value included. Its dependencies
        // are then not looked at either.
        if (system->inheritedPropertyValue(element, system->builtin.build_exclude_from_build, c) != kNo)
            continue;
        // Pushed before the dependencies and removed after them, so walk holds exactly the chain
        // being resolved. A cancel returns without removing the pair; the callers up the chain
        // then return too, and the walk is discarded.
        walk.append(qMakePair(element, c));
        int expanded = 0;
        bool awaitsListed = false;
        if (withDependencies) {
            // Lives until the dependency loop ends, so a dependency resolved meanwhile may open
            // its own group inside this one.
            DependencyReports reports(builder, element, configuration);
            const QStringList names =
                system->inheritedPropertyValue(element, system->builtin.project_dependencies, configuration)
                    .split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (const QString& name : names) {
                if (idler)
                    idler->idle();
                // Tested right after idling, so that a cancel arriving during the idle call takes
                // effect before the next project is looked up.
                if (system->buildCancelled)
                    return;
                ProjectElement* project = system->findProject(element, name);
                if (!project) {
                    reports.warning(QStringLiteral("Can't find project ") + quoted(name));
                    continue;
                }
                if (!system->configurationExists(project, c)) {
                    reports.warning(QStringLiteral("Configuration ") + quoted(c) +
                                    QStringLiteral(" doesn't apply to dependent project ") +
                                    quoted(ProjectElement::name(project)));
                    continue;
                }
                // If A needs B and B needs A, resolving A reaches B, which finds A here, warns and
                // goes on; B is then listed before A. This test precedes the one for listed items
                // because a project still being resolved normally has no items yet.
                if (walk.contains(qMakePair(project, c))) {
                    reports.warning(QStringLiteral("Circular dependency on project ") +
                                    quoted(ProjectElement::name(project)) + QStringLiteral(" ignored"));
                    continue;
                }
                // A dependency listed before still has to finish first,
                // unless a barrier already follows its items.
                if (hasItemFor(items, project, c)) {
                    if (!isFenced(items, project, c))
                        awaitsListed = true;
                    continue;
                }
                // A project that may not run in parallel gets a barrier on each side: the first
                // lets earlier items finish, the second keeps later ones waiting for it.
                const bool fenced = !canBuildInParallel(system, project, c);
                if (fenced)
                    appendBarrier(items);
                resolve(system, project, c, flags, batch, batchSpecification, builder, idler, whole, withDependencies,
                        items, walk);
                if (system->buildCancelled)
                    return;
                if (fenced)
                    appendBarrier(items);
                // Counts dependencies expanded here, even one that added no items because it is
                // excluded from the build.
                ++expanded;
            }
        }
        walk.removeLast();
        // Looked up only now, because in a batch build with a cycle the dependencies may have
        // listed this element themselves. A solution walk also comes back to projects that an
        // earlier one pulled in.
        const bool listed = hasItemFor(items, element, c);
        // Makes the element wait for its dependencies. Say A needs B and C, and both need D, with
        // whole projects: the list becomes D, barrier, B, C, barrier, A. C adds no barrier of its
        // own, as one already follows D, so B and C can run side by side.
        if (expanded > 0 || (awaitsListed && !listed))
            appendBarrier(items);
        if (listed)
            continue;
        items.push_back(beginItem(system, element, c, flags));
        if (whole) {
            appendItem(items, element, c, flags | BuildFlag::EndItem);
        } else {
            // With files a.c and b.c the list gets begin, a.c, b.c, barrier, end. The barrier
            // holds the end item back until the files are done, and ElementOnly marks that they
            // had items of their own.
            collectFileItems(system, element, c, flags, items);
            appendBarrier(items);
            appendItem(items, element, c, flags | BuildFlag::EndItem | BuildFlag::ElementOnly);
        }
    }
}

QString nameOrEmpty(ProjectElement* element)
{
    return element ? ProjectElement::name(element) : QString();
}

} // namespace

// Returns 3 when cancelled, 2 when failed, otherwise 1 or 0 for whether runProjectBuilds reported
// a build. With a slot count of zero no builder is passed on, and dependency warnings are dropped.
int buildSolutionItem(ProjectSystem* system, ProjectElement* element, const QString& configuration, int slotCount,
                      Builder** builders, Idler* idler, int flags, bool withDependencies, bool batch)
{
    // Cleared before any list is made, since resolving stops as soon as it sees the cancel flag; a
    // leftover from the last request would cut the new list short.
    system->buildCancelled = false;
    system->buildFailed = false;
    bool built;
    if (element && (element->isProject() || element->isFolder())) {
        built = buildProjectOrFolder(system, element, configuration, slotCount, builders, idler, flags, batch,
                                     configuration, withDependencies);
    } else if (element && element->isSolution()) {
        BuildItemList items;
        collectSolutionItems(system, element, configuration, flags, batch, slotCount > 0 ? builders[0] : nullptr, idler,
                             slotCount == 1 || (flags & BuildFlag::WholeProjects), items);
        built = runProjectBuilds(system, items, slotCount, builders, idler);
    } else {
        // Reached for a single file, and also for a null element. The pair of items is one piece
        // of work, so at most one slot is used.
        BuildItemList items{beginItem(system, element, configuration, flags),
                            BuildItem{element, configuration, flags | BuildFlag::EndItem, QString()}};
        built = runProjectBuilds(system, items, slotCount > 0 ? 1 : 0, builders, idler);
    }
    // Cancelling is tested first and therefore wins when a build was both cancelled and failed.
    if (system->buildCancelled)
        return 3;
    if (system->buildFailed)
        return 2;
    return built ? 1 : 0;
}

bool buildProjectOrFolder(ProjectSystem* system, ProjectElement* element, const QString& configuration, int slotCount,
                          Builder** builders, Idler* idler, int flags, bool batch, const QString& batchSpecification,
                          bool withDependencies)
{
    // A whole project is listed as a begin and an end item without its files. One slot could not
    // run files side by side anyway; the cases below add unity build folders and Staging projects
    // whose expanded post-build command is not empty.
    bool whole = slotCount == 1 || (flags & (BuildFlag::ElementOnly | BuildFlag::WholeProjects));
    if (!whole && element->isFolder())
        whole = system->isUnityBuildFolder(element, configuration, flags);
    if (!whole && element->isProject())
        whole = system->inheritedPropertyValue(element, system->builtin.project_type, configuration) ==
                    QLatin1String("Staging") &&
                !expandedPropertyValue(element, system->builtin.stage_post_build_command, configuration).isEmpty();
    BuildItemList items;
    resolveProjectDependencies(system, element, configuration, flags, batch, batchSpecification,
                               slotCount > 0 ? builders[0] : nullptr, idler, whole, withDependencies, items);
    return runProjectBuilds(system, items, slotCount, builders, idler);
}

// Descends through nested solutions and folders in child order. All projects append to the same
// list, which is how one already added as a dependency is recognised and not listed again.
void collectSolutionItems(ProjectSystem* system, ProjectElement* element, const QString& configuration, int flags,
                          bool batch, Builder* builder, Idler* idler, bool whole, BuildItemList& items)
{
    for (ProjectElement* child : element->childElements()) {
        if (child->isSolution() || child->isFolder())
            collectSolutionItems(system, child, configuration, flags, batch, builder, idler, whole, items);
        else if (child->isProject())
            resolveProjectDependencies(system, child, configuration, flags, batch, configuration, builder, idler, whole,
                                       true, items);
    }
}

void resolveProjectDependencies(ProjectSystem* system, ProjectElement* element, const QString& configuration, int flags,
                                bool batch, const QString& batchSpecification, Builder* builder, Idler* idler,
                                bool whole, bool withDependencies, BuildItemList& items)
{
    // Each starting project gets an empty walk, so cycles are detected within its own chain;
    // repeats between starting projects are caught through items instead.
    Walk walk;
    resolve(system, element, configuration, flags, batch, batchSpecification, builder, idler, whole, withDependencies,
            items, walk);
}

// Flattens nested folders into one run of file items in child order. A unity build folder is the
// exception: it becomes a single item and its files are not listed.
void collectFileItems(ProjectSystem* system, ProjectElement* element, const QString& configuration, int flags,
                      BuildItemList& items)
{
    for (ProjectElement* child : element->childElements()) {
        if (child->isFile())
            appendItem(items, child, configuration, flags);
        else if (child->isFolder() && system->isUnityBuildFolder(child, configuration, flags))
            appendItem(items, child, configuration, flags);
        else if (child->isFolder())
            collectFileItems(system, child, configuration, flags, items);
    }
}

// For a file the title reads like: word 'main.c' from project 'App' from solution 'Demo' in
// configuration 'Debug'. For a project the first name is left out, and a project or solution that
// is not found shows as an empty quoted name.
QString composeBuildTitle(ProjectElement* element, const QString& configuration, int flags)
{
    if (flags & BuildFlag::NoBanner)
        return QString();
    QString title = buildTitleWord(flags) + QLatin1Char(' ');
    if (element && (element->isFolder() || element->isFile()))
        title += quoted(ProjectElement::name(element)) + QStringLiteral(" from project ");
    ProjectElement* project = ProjectSystem::enclosingProject(element);
    ProjectElement* solution = ProjectSystem::enclosingSolution(project);
    title += quoted(nameOrEmpty(project)) + QStringLiteral(" from solution ") + quoted(nameOrEmpty(solution)) +
             QStringLiteral(" in configuration ") + quoted(configuration);
    return title;
}
