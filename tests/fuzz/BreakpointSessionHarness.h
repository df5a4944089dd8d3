// A breakpoint window's session element from arbitrary bytes: restored, saved,
// and the saved element restored and saved again. The output must be well
// formed and give the same rows again.
#pragma once

#include "windows/breakpoints/BreakpointWindow.h"

#include <QDomDocument>

#include <algorithm>

namespace breakpointsession {

// The row elements of a saved window, in a canonical order: groups are made
// on demand, so rows of the group with the empty name may move.
inline QStringList savedRows(const QDomElement& element)
{
    QStringList rows;
    for (QDomElement child = element.firstChildElement(QStringLiteral("BreakpointListItem")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("BreakpointListItem"))) {
        QStringList attributes;
        const QDomNamedNodeMap map = child.attributes();
        for (int i = 0; i < map.size(); ++i)
            attributes << map.item(i).nodeName() + QLatin1Char('=') + map.item(i).nodeValue();
        attributes.sort();
        rows << attributes.join(QLatin1Char('\n'));
    }
    rows.sort();
    return rows;
}

inline QString saveOf(BreakpointWindow& window)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Breakpoints"));
    document.appendChild(element);
    window.saveSession(document, element, QStringLiteral("/session"));
    return document.toString();
}

inline bool restoreFrom(BreakpointWindow& window, const QString& text)
{
    QDomDocument document;
    if (!document.setContent(text))
        return false;
    QDomElement element = document.documentElement();
    window.clear();
    window.caughtExceptions.clear();
    window.restoreSession(document, element, QStringLiteral("/session"));
    return true;
}

// False when the saved output is not well formed or does not restore to
// the same rows and caught exceptions.
inline bool runBreakpointSession(const QByteArray& bytes)
{
    static BreakpointWindow* window = new BreakpointWindow(nullptr);
    QDomDocument input;
    if (!input.setContent(bytes))
        return true;
    if (!restoreFrom(*window, input.toString()))
        return false;
    const QString first = saveOf(*window);
    const QStringList caught = window->caughtExceptions;
    if (!restoreFrom(*window, first))
        return false;
    const QString second = saveOf(*window);
    QDomDocument a;
    QDomDocument b;
    if (!a.setContent(first) || !b.setContent(second))
        return false;
    return savedRows(a.documentElement()) == savedRows(b.documentElement()) && caught == window->caughtExceptions;
}

} // namespace breakpointsession
