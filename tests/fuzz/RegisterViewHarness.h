// The registers window's session records and its groups popup's order from
// arbitrary bytes. A record restored, saved and restored again must give
// the same view; every group name must land in exactly one cluster, in the
// comparison's order, with at most 24 sliders a column.
#pragma once

#include "windows/debug/registers/RegisterGroupRules.h"
#include "windows/debug/registers/RegistersWindow.h"

#include <QDomDocument>

#include <algorithm>

namespace registerview {

// Up to eight attribute texts separated by NUL bytes, restored into the
// first window as one "RegisterWindow" element.
inline bool viewStateRoundTrips(RegistersWindow* first, RegistersWindow* second, const QByteArray& bytes)
{
    const QList<QByteArray> texts = bytes.split('\0');
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Registers"));
    document.appendChild(element);
    QDomElement record = document.createElement(QStringLiteral("RegisterWindow"));
    for (int i = 0; i < 8 && i < texts.size(); ++i)
        record.setAttribute(QString::fromLatin1(registerViewStateAttributes[i]), QString::fromUtf8(texts[i]));
    element.appendChild(record);
    first->resetSession();
    first->restoreSession(document, element, QString());

    QDomDocument saved;
    QDomElement root = saved.createElement(QStringLiteral("Registers"));
    saved.appendChild(root);
    first->saveSession(saved, root, QString());
    if (root.elementsByTagName(QStringLiteral("RegisterWindow")).size() != 1 ||
        root.firstChildElement().attributes().size() != 8)
        return false;
    second->resetSession();
    second->restoreSession(saved, root, QString());
    return first->viewStates().size() == 1 && second->viewStates().size() == 1 &&
           *first->viewStates()[0] == *second->viewStates()[0];
}

// One group name a line.
inline bool clustersHold(const QByteArray& bytes)
{
    const QStringList names = QString::fromUtf8(bytes).split('\n');
    const QStringList sorted = sortRegisterGroups(names);
    if (sorted.size() != names.size() || !std::is_sorted(sorted.begin(), sorted.end(), registerGroupLess))
        return false;
    const QList<QStringList> clusters = clusterRegisterGroups(sorted);
    QStringList joined;
    for (const QStringList& cluster : clusters) {
        if (cluster.isEmpty())
            return false;
        joined += cluster;
    }
    if (joined != sorted)
        return false;
    int sliders = 0;
    for (const RegisterGroupColumn& column : layoutRegisterGroups({}, clusters)) {
        const int count = int(std::count_if(column.entries.begin(), column.entries.end(),
                                            [](const RegisterGroupEntry& entry) { return !entry.separator; }));
        if (count == 0 || count > 24 || !column.separated)
            return false;
        sliders += count;
    }
    return sliders == sorted.size();
}

} // namespace registerview
