#pragma once

// ConfigurationListViewItem: a row of the configuration editor's list that
// names one build configuration and is renamed in place. A row made without a
// name stands for a configuration still to be created.

#include "gui/lists/RezovoListViewItem.h"

#include <QPointer>
#include <QString>

class QObject;

class ConfigurationListViewItem : public RezovoListViewItem {
public:
    // The last child of parent, named name. The editor is the configuration
    // editor; a finished rename calls its configurationRenamed(
    // ConfigurationListViewItem*) slot.
    ConfigurationListViewItem(Q3ListViewItem* parent, const QString& name, QObject* editor);

    QString originalName() const { return original; }
    QObject* editor() const { return owner; }

    void okRename(int column) override;
    void cancelRename(int column) override;

private:
    QPointer<QObject> owner;
    QString original;
};
