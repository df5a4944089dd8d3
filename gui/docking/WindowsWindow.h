#pragma once

// WindowsWindow: the tool window that lists the open documents, flat and
// sorted by name or in folders by file type, with optional line-count and
// size columns, and saves, closes or activates the selected ones.

#include "RezovoDockWindow.h"
#include "gui/lists/RezovoListViewItem.h"

#include "qtx/widgets/ToolTip.h"

#include <QList>
#include <QPointer>

class Edit;
class Q3ActionGroup;
class Q3ListViewItem;
class RezovoAction;
class RezovoListView;

class WindowListViewItem : public RezovoListViewItem {
public:
    WindowListViewItem(Q3ListView* parent, Q3ListViewItem* after, Edit* edit);
    WindowListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, Edit* edit);
    ~WindowListViewItem() override;

    // Null once the document's widget is gone.
    Edit* edit() const { return widget || !hadWidget ? document : nullptr; }
    // Line counts in column 1 and byte counts in column 2 compare as numbers.
    int compare(Q3ListViewItem* other, int column, bool ascending) const override;

private:
    Edit* document;
    QPointer<QWidget> widget;
    bool hadWidget;
};

// A folder row; a heading folder cannot be selected or closed.
class SimpleFolderItem : public RezovoListViewItem {
public:
    SimpleFolderItem(Q3ListView* parent, Q3ListViewItem* after, const QString& text, bool heading);
    ~SimpleFolderItem() override;

    bool isHeading() const { return heading; }
    void setOpen(bool open) override;
    const QPixmap* pixmap(int column) const override;

private:
    bool heading;
};

// The full path of the document under the mouse.
class WindowListToolTip : public QTx::ToolTip {
    Q_OBJECT
public:
    explicit WindowListToolTip(QWidget* viewport, RezovoListView* listView);
    ~WindowListToolTip() override;

protected:
    void maybeTip(const QPoint& pos) override;

private:
    RezovoListView* list;
};

class WindowsWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    WindowsWindow(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent = nullptr,
                  const char* name = nullptr, unsigned flags = 0);
    ~WindowsWindow() override;

    QString defaultDockSite(const QString& perspective) override;

    RezovoListView* listView() const { return list; }
    int isGrouped() const { return grouped; }
    // Top-level items in order, each after its children.
    QList<Edit*> selectedEdits() const;
    // Depth-first from item through its siblings and their children.
    static WindowListViewItem* findItem(Q3ListViewItem* first, Edit* edit);
    void refreshList(int grouped, bool headingFolders);

public slots:
    void refresh();
    void sortAlphabetically(bool on);
    void groupByType(bool on);
    void close();
    void save();
    void print();
    void activate();
    void selectionChanged();
    void settingChanged(const QString& name);

private:
    int grouped = 0;
    RezovoListView* list = nullptr;
    RezovoAction* activateAction = nullptr;
    RezovoAction* saveAction = nullptr;
    RezovoAction* closeAction = nullptr;
    Q3ActionGroup* viewGroup = nullptr;
    RezovoAction* groupByTypeAction = nullptr;
    RezovoAction* alphabeticalAction = nullptr;
    WindowListToolTip* toolTip = nullptr;
};
