#include "ExplorerRules.h"

#include "qtx/NumberText.h"

#include "project/environment/PunctuationProvider.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

#include <QFileInfo>
#include <QRegExp>

namespace ExplorerRules {

QString defaultDockSite(const QString& perspective)
{
    if (perspective == QLatin1String("Standard") || perspective == QLatin1String("Debug") ||
        perspective == QLatin1String("Properties"))
        return QStringLiteral("^DockLeftTop");
    return QStringLiteral("DockLeftTop");
}

QString solutionToOpen(const QStringList& localFiles)
{
    for (const QString& file : localFiles) {
        const int dot = file.lastIndexOf(QLatin1Char('.'));
        const QString suffix = dot < 0 ? QString() : file.mid(dot + 1);
        if (suffix == QLatin1String("qvProject") || (suffix == QLatin1String("wqp") && QFileInfo::exists(file)))
            return file;
    }
    return QString();
}

QStringList splitEscapedList(const QString& text)
{
    QStringList list;
    QString entry;
    bool any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        any = true;
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            entry += text.at(++i);
        } else if (c == QLatin1Char(';')) {
            list << entry;
            entry.clear();
        } else {
            entry += c;
        }
    }
    if (any)
        list << entry;
    return list;
}

bool isStarred(const QString& text, const QStringList& patterns)
{
    for (const QString& pattern : patterns) {
        if (pattern.isEmpty())
            continue;
        const QRegExp wildcard(pattern, Qt::CaseSensitive, QRegExp::Wildcard);
        if (wildcard.indexIn(text) >= 0)
            return true;
    }
    return false;
}

QString title(int kind, const QString& name, const PunctuationProvider& punctuation)
{
    QString pattern;
    if (kind == Solution)
        pattern = QStringLiteral("Solution %1%2%3");
    else if (kind == Project)
        pattern = QStringLiteral("Project %1%2%3");
    else
        return name;
    return pattern.arg(punctuation.openSingleQuote(), name, punctuation.closeSingleQuote());
}

QString projectCount(int projects)
{
    if (projects <= 0)
        return QString();
    return projects == 1 ? QStringLiteral("1 project") : QStringLiteral("%1 projects").arg(projects);
}

QString folderSummary(int files, bool modifiedOptions)
{
    QString text;
    if (files == 1)
        text = QStringLiteral("1 file");
    else if (files > 1)
        text = QStringLiteral("%1 files").arg(files);
    if (modifiedOptions)
        text += text.isEmpty() ? QStringLiteral("modified options") : QStringLiteral(", modified options");
    return text;
}

QColor columnZeroColour(int kind, bool excluded, bool colourNodes)
{
    const QColor grey(128, 128, 128);
    switch (kind) {
    case Solution:
    case Folder:
        return excluded ? grey : colourNodes ? QColor(0, 0, 160) : QColor();
    case Project:
        return excluded ? grey : colourNodes ? QColor(160, 0, 0) : QColor();
    case File:
        return excluded ? grey : QColor();
    case OptionRow:
    case OptionsGroup:
    case DependenciesGroup:
    case ConfigurationGroup:
    case OutputFilesGroup:
        return colourNodes ? QColor(0, 128, 0) : QColor();
    default:
        return QColor();
    }
}

bool modifiableUpToSolution(ProjectElement* element)
{
    if (!element || !element->canModify())
        return false;
    ProjectElement* solution = ProjectSystem::enclosingSolution(element);
    return solution && solution->canModify();
}

QString optionDisplayText(const QString& value, int type, const QString& suffix, const QString& specialValueText)
{
    if (type < 1 || type > 3)
        return value;
    bool ok = false;
    const qlonglong number = value.trimmed().toLongLong(&ok, 0);
    if (!ok)
        return value;
    if (number == 0 && !specialValueText.isEmpty())
        return specialValueText;
    if (type == 2)
        return value;
    QString text = formatGroupedNumber(static_cast<long>(number), false);
    if (!suffix.isEmpty())
        text += QLatin1Char(' ') + suffix;
    return text;
}

} // namespace ExplorerRules
