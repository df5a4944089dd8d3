#pragma once

#include "gui/properties/ConfigurationListViewItem.h"
#include "qtx/q3/Q3ListView.h"

#include <QObject>
#include <QStringList>

// Stands in for the configuration editor: records the rows it is given and,
// like the editor, rebuilds its list from them.
class RenameRecorder : public QObject {
    Q_OBJECT
public:
    explicit RenameRecorder(Q3ListView* list) : lv(list) {}
    QStringList names;
    Q3ListView* lv;

public slots:
    void configurationRenamed(ConfigurationListViewItem* row)
    {
        names.append(row->text(0));
        lv->clear();
    }
};
