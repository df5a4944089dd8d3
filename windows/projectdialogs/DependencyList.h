#pragma once

// DependencyList: the entries of the project dependency editor, without
// widgets: the stored names that name projects (ticked), the solution's
// other projects as candidates, and those that would close a cycle.

#include <QString>
#include <QStringList>

#include <vector>

class ProjectElement;

struct DependencyEntry {
    enum Kind { Dependency, Candidate, Cycle, Placeholder };
    Kind kind = Candidate;
    QString name;
    QString text;
    bool ticked = false;
    bool enabled = true;
};

// Names of a stored value: line breaks removed, split at ";", empty parts
// dropped.
QStringList splitDependencyValue(const QString& value);

// The entries for the project's value in list order (their numbers are
// their indices); a project without other projects gets the "(None)"
// placeholder.
std::vector<DependencyEntry> dependencyEntries(ProjectElement* project, const QString& value,
                                               const QString& configuration);

// The ticked texts in the order of their numbers, joined with ";".
struct NumberedTick {
    int number;
    bool ticked;
    QString text;
};
QString storeDependencies(const std::vector<NumberedTick>& rows);
