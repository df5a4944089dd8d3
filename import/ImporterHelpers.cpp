#include "ImporterHelpers.h"

#include "HException.h"
#include "ProjectSystem.h"

#include <QFile>

void failImport(const QString& message)
{
    throw HException(message.toLocal8Bit().toStdString());
}

ProjectSystem* importProjectSystem(const QString& importedFile)
{
    if (!g_projectSystem)
        failImport(QStringLiteral("No project system to import ") + importedFile);
    return g_projectSystem;
}

QString saveImportedSolution(ProjectElement* solution, const QString& importedFile)
{
    if (!g_projectSystem->writeSolutionFile(solution))
        failImport(QStringLiteral("Cannot write the solution file of ") + importedFile);
    const QString path = g_projectSystem->absoluteFilePath(solution, QStringLiteral("Common"));
    g_projectSystem->closeSolution();
    return path;
}

QString runImport(const std::function<QString()>& import)
{
    try {
        return import();
    } catch (...) {
        if (g_projectSystem && g_projectSystem->hasSolution())
            g_projectSystem->closeSolution();
        throw;
    }
}

QDomDocument loadDomDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        failImport(QStringLiteral("Cannot open ") + path + QStringLiteral(" for reading"));
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    const bool parsed = document.setContent(&file, false, &error, &line, &column);
    file.close();
    // The reader's own text has no file name; an import of many projects
    // needs it to tell which file is broken.
    if (!parsed)
        failImport(path + QStringLiteral(": ") + error + QStringLiteral(" line: ") + QString::number(line) +
             QStringLiteral(" column: ") + QString::number(column));
    return document;
}

QDomElement findChildElement(const QDomNode& node, const QString& tagName)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement() && child.nodeName() == tagName)
            return child.toElement();
    }
    return QDomElement();
}

QDomElement findChildElementByPath(const QDomNode& node, const QStringList& tagNames)
{
    QDomElement current = node.toElement();
    QDomNode from = node;
    for (const QString& name : tagNames) {
        current = findChildElement(from, name);
        if (current.isNull())
            return current;
        from = current;
    }
    return current;
}

QList<QDomElement> findChildElements(const QDomNode& node, const QString& tagName)
{
    QList<QDomElement> elements;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement() && child.nodeName() == tagName)
            elements.append(child.toElement());
    }
    return elements;
}

QString childElementText(const QDomNode& node, const QString& tagName)
{
    const QDomNode first = findChildElement(node, tagName).firstChild();
    if (first.isText())
        return first.nodeValue();
    return QString();
}

QString& normalizeSlashes(QString& path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}
