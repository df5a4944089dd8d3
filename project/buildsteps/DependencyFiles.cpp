#include "DependencyFiles.h"

#include "project/standard/StandardProjectSystem.h"

#include "qtx/FileHelpers.h"
#include "qtx/Path.h"

#include <QFile>
#include <QFileInfo>

void addDependencyPath(const QString& baseDirectory, QStringList& paths, const QString& name)
{
    QString unescaped = name;
    unescaped.replace(QStringLiteral("$$"), QStringLiteral("$"));
    unescaped.replace(QStringLiteral("\\ "), QStringLiteral(" "));
    unescaped.replace(QStringLiteral("\\#"), QStringLiteral("#"));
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
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        QString rule;
        if (line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t'))) {
            rule = line;
        } else {
            const int colon = line.indexOf(QStringLiteral(": "));
            if (colon < 0)
                continue;
            rule = line.mid(colon + 2);
        }
        if (rule.endsWith(QLatin1Char('\r')))
            rule.chop(1);
        if (rule.endsWith(QLatin1Char('\\')))
            rule.chop(1);
        rule = rule.trimmed();
        int start = 0;
        for (int at = 0; at < rule.size(); ++at) {
            if (rule.at(at) != QLatin1Char(' ') || (at > 0 && rule.at(at - 1) == QLatin1Char('\\')))
                continue;
            // Adjacent blanks leave empty pieces; they name nothing.
            if (at > start)
                addDependencyPath(baseDirectory, dependencies, rule.mid(start, at - start));
            start = at + 1;
        }
        if (start < rule.size())
            addDependencyPath(baseDirectory, dependencies, rule.mid(start));
    }
    // The compiler names the source first.
    if (!dependencies.isEmpty())
        dependencies.removeFirst();
    return dependencies;
}
