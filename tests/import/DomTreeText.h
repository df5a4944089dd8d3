#pragma once

// A DOM tree as text: every node's type, name and value, and each element's
// attributes in the order the element keeps them, one line a node. Two
// documents read alike when their texts and serialisations are equal.

#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QString>

inline QString domTreeText(const QDomNode& node, int depth = 0)
{
    QString text;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        text += QString(depth, QLatin1Char(' ')) + QString::number(child.nodeType()) + QLatin1Char(' ') +
                child.nodeName() + QLatin1Char('=') + child.nodeValue() + QLatin1Char('\n');
        const QDomNamedNodeMap attributes = child.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomAttr attribute = attributes.item(i).toAttr();
            text += QString(depth, QLatin1Char(' ')) + QLatin1Char('@') + attribute.name() + QLatin1Char('=') +
                    attribute.value() + QLatin1Char('\n');
        }
        text += domTreeText(child, depth + 1);
    }
    return text;
}

inline bool sameDomDocuments(const QDomDocument& a, const QDomDocument& b)
{
    return domTreeText(a) == domTreeText(b) && a.toByteArray() == b.toByteArray() &&
           a.toByteArray(-1) == b.toByteArray(-1) && a.doctype().name() == b.doctype().name();
}
