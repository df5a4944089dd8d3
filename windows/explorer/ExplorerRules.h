#pragma once

// The explorer's rules that need no widget: where it docks, which dropped
// file opens as the solution, starred file names, row titles and summaries,
// and the text colour of column 0.

#include <QColor>
#include <QString>
#include <QStringList>

class ProjectElement;
class PunctuationProvider;

namespace ExplorerRules {

// Row kinds of the explorer's tree.
enum Kind {
    Solution = 0,
    Project = 1,
    Folder = 2,
    File = 3,
    OptionRow = 4,
    PathRow = 6,
    OptionsGroup = 7,
    DependenciesGroup = 8,
    ConfigurationGroup = 9,
    OutputFilesGroup = 10
};

QString defaultDockSite(const QString& perspective);

// The first dropped local file that opens as the solution: suffix exactly
// "qvProject", or "wqp" when the file exists; empty when none does.
QString solutionToOpen(const QStringList& localFiles);

// The ";"-separated list with backslash escapes of the starred-names setting.
QStringList splitEscapedList(const QString& text);
// Whether a pattern (case-sensitive wildcards) matches anywhere in the text.
bool isStarred(const QString& text, const QStringList& patterns);

// "Solution ‘S’" and "Project ‘P’" with the provider's quotes; the name for
// other kinds.
QString title(int kind, const QString& name, const PunctuationProvider& punctuation);

// "1 project" / "%1 projects"; empty for none.
QString projectCount(int projects);
// "1 file" / "%1 files", then "modified options" joined with ", ".
QString folderSummary(int files, bool modifiedOptions);

// The text colour of column 0; invalid for the list's own colour.
QColor columnZeroColour(int kind, bool excluded, bool colourNodes);

// True when the element and the solution that holds it may both be changed.
bool modifiableUpToSolution(ProjectElement* element);

// The value text an option row shows: Integer and IntegerRange values
// (types 1 and 3) with "," groups and the class's suffix after a blank; a
// zero of types 1 to 3 is the special-value text when there is one.
QString optionDisplayText(const QString& value, int type, const QString& suffix, const QString& specialValueText);

} // namespace ExplorerRules
