#include "ProjectSystem.h"

#include <QSet>

#include <vector>

QStringList ProjectSystem::projectDependencyNames(ProjectElement* project, const QString& configuration, bool ownOnly)
{
    QString text = ownOnly ? ownPropertyValue(project, builtin.project_dependencies, configuration)
                           : inheritedPropertyValue(project, builtin.project_dependencies, configuration);
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\r'));
    if (text.isEmpty())
        return QStringList();
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QList<ProjectElement*> ProjectSystem::projectDependencies(ProjectElement* project, const QString& configuration)
{
    QList<ProjectElement*> projects;
    for (const QString& name : projectDependencyNames(project, configuration, false)) {
        if (ProjectElement* dependency = findProject(project, name))
            projects.append(dependency);
    }
    return projects;
}

QList<ProjectElement*> ProjectSystem::buildOrder(ProjectElement* element, const QString& configuration)
{
    QList<ProjectElement*> order;
    if (!element)
        return order;
    if (element->isProject()) {
        addInBuildOrder(element, configuration, order);
    } else if (element->isSolution()) {
        const QMap<QString, ProjectElement*>& projects = element->projects();
        for (auto it = projects.constBegin(); it != projects.constEnd(); ++it)
            addInBuildOrder(it.value(), configuration, order);
    }
    return order;
}

void ProjectSystem::addInBuildOrder(ProjectElement* project, const QString& configuration,
                                    QList<ProjectElement*>& order)
{
    if (!project || order.contains(project))
        return;
    // Depth first with an explicit stack: a project goes into the order once
    // all its dependencies are in. A dependency that is still on the stack
    // closes a cycle and is passed over, so each project is entered once and
    // the walk ends whatever the dependencies are.
    struct Frame {
        ProjectElement* project;
        QList<ProjectElement*> dependencies;
        int next;
    };
    std::vector<Frame> stack;
    QSet<ProjectElement*> onStack;
    stack.push_back({project, projectDependencies(project, configuration), 0});
    onStack.insert(project);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.dependencies.size()) {
            ProjectElement* dependency = top.dependencies.at(top.next++);
            if (onStack.contains(dependency) || order.contains(dependency))
                continue;
            onStack.insert(dependency);
            stack.push_back({dependency, projectDependencies(dependency, configuration), 0});
        } else {
            order.append(top.project);
            onStack.remove(top.project);
            stack.pop_back();
        }
    }
}

void ProjectSystem::collectDependencyClosure(ProjectElement* project, const QString& configuration,
                                             QList<ProjectElement*>& closure)
{
    // The pending projects in the order a recursive walk would visit them:
    // a project first, then each of its dependencies with everything below it.
    std::vector<ProjectElement*> pending{project};
    while (!pending.empty()) {
        ProjectElement* next = pending.back();
        pending.pop_back();
        if (!next || closure.contains(next))
            continue;
        closure.append(next);
        const QList<ProjectElement*> dependencies = projectDependencies(next, configuration);
        for (int i = dependencies.size() - 1; i >= 0; --i)
            pending.push_back(dependencies.at(i));
    }
}

bool ProjectSystem::canBuildInParallel(ProjectElement* project, const QString& configuration)
{
    const QString value = inheritedPropertyValue(project, builtin.project_can_build_in_parallel, configuration);
    if (value == QLatin1String("Default")) {
        const QString type = inheritedPropertyValue(project, builtin.project_type, configuration);
        return type != QLatin1String("Staging") && type != QLatin1String("Combining");
    }
    return value == QLatin1String("Yes");
}

void ProjectSystem::setBatchBuildConfigurations(ProjectElement* element, const QString& configuration,
                                                const QStringList& names)
{
    setPropertyValue(element, builtin.batch_build_configurations, configuration, names.join(QLatin1Char(';')));
}
