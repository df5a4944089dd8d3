#include "DependencyList.h"

#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

#include <QSet>

QStringList splitDependencyValue(const QString& value)
{
    QString text = value;
    text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

std::vector<DependencyEntry> dependencyEntries(ProjectElement* project, const QString& value,
                                               const QString& configuration)
{
    std::vector<DependencyEntry> entries;
    if (!project || !g_projectSystem)
        return entries;
    const QStringList names = splitDependencyValue(value);
    for (const QString& name : names) {
        if (g_projectSystem->findProject(project, name))
            entries.push_back(DependencyEntry{DependencyEntry::Dependency, name, name, true, true});
    }
    const QSet<QString> stored(names.begin(), names.end());
    if (ProjectElement* solution = g_projectSystem->solution()) {
        const QMap<QString, ProjectElement*>& projects = solution->projects();
        for (auto it = projects.constBegin(); it != projects.constEnd(); ++it) {
            ProjectElement* other = it.value();
            if (other == project)
                continue;
            QList<ProjectElement*> closure;
            g_projectSystem->collectDependencyClosure(other, configuration, closure);
            if (closure.contains(project))
                entries.push_back(DependencyEntry{DependencyEntry::Cycle, it.key(),
                                                  it.key() + QStringLiteral(" (would cause cycle)"), false, false});
            else if (!stored.contains(it.key()))
                entries.push_back(DependencyEntry{DependencyEntry::Candidate, it.key(), it.key(), false, true});
        }
    }
    if (entries.empty())
        entries.push_back(
            DependencyEntry{DependencyEntry::Placeholder, QString(), QStringLiteral("(None)"), false, false});
    return entries;
}

QString storeDependencies(const std::vector<NumberedTick>& rows)
{
    std::vector<QString> byNumber(rows.size());
    for (const NumberedTick& row : rows) {
        if (row.ticked && row.number >= 0 && row.number < int(byNumber.size()))
            byNumber[size_t(row.number)] = row.text;
    }
    QStringList parts;
    for (const QString& slot : byNumber) {
        if (!slot.isEmpty())
            parts.append(slot);
    }
    return parts.join(QLatin1Char(';'));
}
