#pragma once

// PathMapEdit: the list editor of a file map (debug-information names to
// local files) as the main window keeps it: a flat list of pairs, a name
// then its local file (an empty local file means the name is ignored). It
// works on its own copy; its context menu deletes one mapping or all.

#include "gui/lists/RezovoListView.h"

#include <QStringList>

class PathMapEdit : public RezovoListView {
    Q_OBJECT
public:
    PathMapEdit(const QStringList& map, QWidget* parent = nullptr, const char* name = nullptr);

    // The map as edited: name, local file, name, local file, ...; a trailing
    // name without a file in the given map is dropped.
    QStringList map() const;

public slots:
    void deleteCurrentMapping();
    void deleteAllMappings();

private slots:
    void showMenu(Q3ListViewItem* item, const QPoint& point, int column);
};
