#pragma once

// The property benchmarks' anchor: option rows under group headings in a
// plain QTreeWidget, filtered as the property grid filters.

#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"

#include <QMap>
#include <QStringList>
#include <QTreeWidget>

// Refills the tree with the values whose title or value holds every word of
// the filter, case-blind, each under its group heading.
inline void fillPropertyTree(QTreeWidget& tree, const PropertyValueList& values, const QString& filter)
{
    tree.clear();
    const QStringList words = filter.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QMap<QString, QTreeWidgetItem*> headings;
    for (PropertyValue* value : values) {
        const PropertyClass* definition = value->propertyClass();
        const QString title = definition->title();
        const QString text = value->value();
        bool all = true;
        for (const QString& word : words) {
            if (!title.toLower().contains(word) && !text.toLower().contains(word)) {
                all = false;
                break;
            }
        }
        if (!all)
            continue;
        const QString group = definition->group().isEmpty() ? QStringLiteral("(Miscellaneous)") : definition->group();
        QTreeWidgetItem*& heading = headings[group];
        if (!heading) {
            heading = new QTreeWidgetItem(&tree, QStringList{group});
            heading->setExpanded(true);
        }
        new QTreeWidgetItem(heading, QStringList{title, text});
    }
}
