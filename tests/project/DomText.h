#pragma once

// Canonical text of a DOM tree for comparisons: attributes in name order,
// since the toolkit's serialiser writes them in hash order.

#include "QtTestSupport.h"
#include <QDomDocument>
#include <QStringList>

#include <ostream>

inline QString domText(const QDomNode& node)
{
    QString text;
    if (node.isElement()) {
        const QDomElement element = node.toElement();
        const QDomNamedNodeMap map = element.attributes();
        QStringList attributes;
        for (int i = 0; i < map.count(); ++i)
            attributes << map.item(i).nodeName() + "=\"" + map.item(i).nodeValue() + "\"";
        attributes.sort();
        text = "<" + element.tagName();
        for (const QString& attribute : attributes)
            text += " " + attribute;
        if (!node.hasChildNodes())
            return text + "/>";
        text += ">";
    } else if (node.isText() || node.isCDATASection()) {
        return node.nodeValue();
    } else if (node.isComment()) {
        return "<!--" + node.nodeValue() + "-->";
    } else if (node.isEntityReference()) {
        return "&" + node.nodeName() + ";";
    }
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        text += domText(child);
    if (node.isElement())
        text += "</" + node.toElement().tagName() + ">";
    return text;
}

// The canonical text of a well-formed XML text.
inline QString domText(const QString& xml)
{
    QDomDocument document;
    document.setContent(xml, false);
    return domText(document);
}
