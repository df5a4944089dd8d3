#pragma once

// DTSEditDialog: the compiled device tree as a tree of nodes and
// properties whose values are edited in place; every edit becomes an
// overlay entry. DTSListViewItem is a property row that remembers the value
// it had when an edit began.

#include "DeviceTree.h"

#include "gui/lists/RezovoListViewItem.h"
#include "gui/widgets/RezovoDialog.h"

class QCheckBox;
class RezovoListView;
class SearchBox;

class DTSListViewItem : public RezovoListViewItem {
public:
    DTSListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, const QString& name, const QString& value);
    void startRename(int column) override;

    QString oldText;
};

class DTSEditDialog : public RezovoDialog {
    Q_OBJECT
public:
    DTSEditDialog(QWidget* parent, const QByteArray& deviceTree, const QByteArray& overlay);

    // The entry lines of the overlay file, without the header.
    QString overlayText() const { return m_overlay.text(); }
    const DeviceTreeOverlay& overlay() const { return m_overlay; }
    const QList<DeviceTreeOverlayEntry>& overlayEntries() const { return m_overlay.entries(); }
    RezovoListView* tree() const { return m_tree; }
    SearchBox* searchBox() const { return m_search; }
    QCheckBox* overlayedBox() const { return m_showOverlayed; }

    void setOverlayValue(const QString& node, const QString& property, const QString& value);
    bool hasOverlayValue(const QString& node, const QString& property) const;

public slots:
    void itemRenamed(Q3ListViewItem* item, int column);
    void textChanged(const QString& text);
    void showOverlayedChanged(int state);

private:
    void readDeviceTreeRows(const QByteArray& deviceTree);
    void collapseAll();
    void openWithAncestors(Q3ListViewItem* item);
    // Opens the rows below the row whose name holds the text, with their
    // ancestors; the bold rows likewise.
    void openMatching(Q3ListViewItem* row, const QString& text);
    void openOverlayed(Q3ListViewItem* row);

    DeviceTreeOverlay m_overlay;
    RezovoListView* m_tree = nullptr;
    SearchBox* m_search = nullptr;
    QCheckBox* m_showOverlayed = nullptr;
    // The overlay reference of each node row.
    QHash<Q3ListViewItem*, QString> m_references;
};
