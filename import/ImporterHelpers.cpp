#include "ImporterHelpers.h"

#include "HException.h"

#include <QFile>

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw HException(message.toLocal8Bit().toStdString());
}

} // namespace

QDomDocument loadDomDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot open ") + path + QStringLiteral(" for reading"));
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    const bool parsed = document.setContent(&file, false, &error, &line, &column);
    file.close();
    // The reader's own text has no file name; an import of many projects
    // needs it to tell which file is broken.
    if (!parsed)
        fail(path + QStringLiteral(": ") + error + QStringLiteral(" line: ") + QString::number(line) +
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
