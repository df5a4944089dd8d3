#include "DependencyFiles.h"

#include "project/standard/StandardProjectSystem.h"

#include "qtx/FileHelpers.h"
#include "qtx/Path.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The number of backslashes that end text before position.
int backslashesBefore(const QString& text, int position)
{
    int count = 0;
    while (position - count > 0 && text.at(position - count - 1) == QLatin1Char('\\'))
        ++count;
    return count;
}

} // namespace

void addDependencyPath(const QString& baseDirectory, QStringList& paths, const QString& name)
{
    // A blank after 2N+1 backslashes stands for N backslashes and the blank;
    // other backslashes stay as they are.
    QString unescaped;
    unescaped.reserve(name.size());
    for (int at = 0; at < name.size(); ++at) {
        const QChar c = name.at(at);
        if (c == QLatin1Char('$') && at + 1 < name.size() && name.at(at + 1) == QLatin1Char('$')) {
            unescaped += c;
            ++at;
        } else if (isBlank(c) && backslashesBefore(name, at) % 2) {
            unescaped.chop(backslashesBefore(name, at) / 2 + 1);
            unescaped += c;
        } else if (c == QLatin1Char('#') && backslashesBefore(name, at)) {
            unescaped.chop(1);
            unescaped += c;
        } else {
            unescaped += c;
        }
    }
    if (!baseDirectory.isEmpty() && QFileInfo(unescaped).isRelative())
        unescaped = baseDirectory + QLatin1Char('/') + unescaped;
    paths.append(Path::normalised(unescaped));
}

QString StandardProjectSystem::dependencyFileName(ProjectElement* element, const QString& configuration,
                                                  const QString& objectFile, bool absolute)
{
    // A file's or unity folder's own path is no directory: its relative names
    // are taken in its project's directory.
    const QString base = !element               ? QString()
                         : element->isProject() ? element->filePath()
                                                : owningProjectDirectory(element);
    const QString fixed = expandedValue(element, build_dependency_file_name, configuration);
    if (!fixed.isEmpty()) {
        // The command line and the reader both use the resolved form.
        QString name = fixed;
        if (element && QFileInfo(fixed).isRelative())
            name = base + QLatin1Char('/') + fixed;
        makeParentDirectory(name);
        return name;
    }
    // Only the last suffix goes: a.o and a.b.o must not share one file.
    const QString name = QFileInfo(objectFile).completeBaseName() + QStringLiteral(".d");
    const QString directory = expandedValue(element, builtin.build_intermediate_directory, configuration);
    if (!absolute)
        return directory.isEmpty() ? name : directory + QLatin1Char('/') + name;
    return intermediateFilePath(element, configuration, name);
}

QStringList StandardProjectSystem::readDependencyFile(ProjectElement* element, const QString& configuration,
                                                      const QString& baseDirectory, const QString& objectFile)
{
    QStringList dependencies;
    QFile file(dependencyFileName(element, configuration, objectFile, true));
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return dependencies;
    const QString text = QString::fromLocal8Bit(file.readAll());
    if (text.isEmpty())
        return dependencies;
    // A line that ends in an odd number of backslashes goes on on the next
    // one; the pieces are joined with a blank.
    QStringList rules;
    QString pending;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (backslashesBefore(line, line.size()) % 2) {
            line.chop(1);
            pending += line + QLatin1Char(' ');
            continue;
        }
        rules.append(pending + line);
        pending.clear();
    }
    if (!pending.isEmpty())
        rules.append(pending);
    for (const QString& rule : rules) {
        // The targets end at the first colon followed by a blank or the end,
        // which passes over drive letters such as "C:\dir".
        int from = -1;
        for (int at = rule.indexOf(QLatin1Char(':')); at >= 0; at = rule.indexOf(QLatin1Char(':'), at + 1)) {
            if (at + 1 == rule.size() || isBlank(rule.at(at + 1))) {
                from = at + 1;
                break;
            }
        }
        if (from < 0) {
            // An indented line without targets holds names only.
            if (rule.isEmpty() || !isBlank(rule.at(0)))
                continue;
            from = 0;
        }
        // Names end at blanks that are not escaped by an odd number of
        // backslashes.
        int start = -1;
        for (int at = from; at <= rule.size(); ++at) {
            if (at == rule.size() || (isBlank(rule.at(at)) && backslashesBefore(rule, at) % 2 == 0)) {
                if (start >= 0)
                    addDependencyPath(baseDirectory, dependencies, rule.mid(start, at - start));
                start = -1;
            } else if (start < 0) {
                start = at;
            }
        }
    }
    // The compiler names the source first.
    if (!dependencies.isEmpty())
        dependencies.removeFirst();
    return dependencies;
}
