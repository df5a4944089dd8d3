#pragma once

// Qt 3 list view over QTreeWidget. Items paint their own cells (paintCell with
// the painter at the cell's top left, through one delegate), a row takes the
// height its item reports (height() after setup()), compare() is the sort, a
// new view sorts by column 0 ascending until setSorting(-1), a new item without
// "after" becomes the first child, and the Qt 3 signals keep their signatures.
// Mouse handlers work in contents coordinates.

#include <QBasicTimer>
#include <QPalette>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QTreeWidget>

class QLineEdit;
class QMimeData;
class Q3ListView;

class Q3ListViewItem : public QTreeWidgetItem {
public:
    // The QTreeWidgetItem type of every item of this layer.
    enum { ItemType = QTreeWidgetItem::UserType + 0x3300 };

    explicit Q3ListViewItem(Q3ListView* parent);
    explicit Q3ListViewItem(Q3ListViewItem* parent);
    Q3ListViewItem(Q3ListView* parent, Q3ListViewItem* after);
    Q3ListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after);
    Q3ListViewItem(Q3ListView* parent, const QString& l1, const QString& l2 = QString(), const QString& l3 = QString(),
                   const QString& l4 = QString(), const QString& l5 = QString(), const QString& l6 = QString(),
                   const QString& l7 = QString(), const QString& l8 = QString());
    Q3ListViewItem(Q3ListViewItem* parent, const QString& l1, const QString& l2 = QString(),
                   const QString& l3 = QString(), const QString& l4 = QString(), const QString& l5 = QString(),
                   const QString& l6 = QString(), const QString& l7 = QString(), const QString& l8 = QString());
    Q3ListViewItem(Q3ListView* parent, Q3ListViewItem* after, const QString& l1, const QString& l2 = QString(),
                   const QString& l3 = QString(), const QString& l4 = QString(), const QString& l5 = QString(),
                   const QString& l6 = QString(), const QString& l7 = QString(), const QString& l8 = QString());
    Q3ListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, const QString& l1, const QString& l2 = QString(),
                   const QString& l3 = QString(), const QString& l4 = QString(), const QString& l5 = QString(),
                   const QString& l6 = QString(), const QString& l7 = QString(), const QString& l8 = QString());
    ~Q3ListViewItem() override;

    virtual void insertItem(Q3ListViewItem* item);
    virtual void takeItem(Q3ListViewItem* item);

    // The row height: setup() runs first when it has not run since the last
    // invalidateHeight(); a hidden item has height 0.
    int height() const;
    virtual void invalidateHeight();
    virtual int width(const QFontMetrics& fm, const Q3ListView* lv, int column) const;
    void widthChanged(int column = -1) const;
    int depth() const;

    virtual void setText(int column, const QString& text);
    virtual QString text(int column) const;
    virtual void setPixmap(int column, const QPixmap& pixmap);
    virtual const QPixmap* pixmap(int column) const;

    virtual QString key(int column, bool ascending) const;
    // Negative, zero or positive as this item sorts before, with or after i.
    virtual int compare(Q3ListViewItem* i, int column, bool ascending) const;
    virtual void sortChildItems(int column, bool ascending);

    bool isOpen() const { return isExpanded(); }
    virtual void setOpen(bool open);
    virtual void setup();
    virtual void setSelected(bool selected);
    virtual void paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment);
    virtual void paintFocus(QPainter* p, const QPalette& cg, const QRect& r);

    Q3ListViewItem* firstChild() const;
    // The first of the rows made so far below this one; deferred rows stay
    // deferred.
    Q3ListViewItem* firstMadeChild() const;
    Q3ListViewItem* nextSibling() const;
    Q3ListViewItem* parent() const;
    Q3ListViewItem* itemAbove() const;
    Q3ListViewItem* itemBelow() const;
    Q3ListView* listView() const;

    virtual void setSelectable(bool enable);
    bool isSelectable() const;
    virtual void setExpandable(bool expandable);
    bool isExpandable() const;
    // Rows below this one made when first needed: by firstChild(), by
    // opening the row, or when the view opens it. Meanwhile the row shows
    // that it can open.
    void setChildrenDeferred(bool deferred);
    bool childrenDeferred() const { return deferredChildren; }
    // Makes the deferred rows now, when there are any.
    void makeDeferredChildrenNow() const;
    void repaint() const;
    virtual void sort();
    void moveItem(Q3ListViewItem* after);
    virtual void setDragEnabled(bool allow);
    virtual void setDropEnabled(bool allow);
    bool dragEnabled() const;
    bool dropEnabled() const;
    // Whether a drop of the data on this item is taken; by default when
    // drops are enabled on it.
    virtual bool acceptDrop(const QMimeData* data) const;
    void setVisible(bool visible);
    bool isVisible() const;
    virtual void setRenameEnabled(int column, bool enabled);
    bool renameEnabled(int column) const;
    virtual void startRename(int column);
    virtual void setEnabled(bool enabled);
    bool isEnabled() const;
    virtual int rtti() const;

    QVariant data(int column, int role) const override;
    bool operator<(const QTreeWidgetItem& other) const override;

protected:
    virtual void setHeight(int height);
    // A click on the item; the place of the click, from the top left of the
    // item's column-0 cell, is given by activatedPos() during the call.
    virtual void activate();
    bool activatedPos(QPoint& pos) const;
    virtual void okRename(int column);
    virtual void cancelRename(int column);
    // Makes the deferred rows below this one; runs once, after the deferral
    // has ended.
    virtual void makeDeferredChildren();

private:
    friend class Q3ListView;
    void place(Q3ListView* view, Q3ListViewItem* parentItem, Q3ListViewItem* after, bool hasAfter);
    void setTexts(const QString* texts, int count);

    // Column 0's image in the item, the others' (from column 1) apart: most
    // rows show one image, and a vector for it costs each row an allocation.
    QPixmap firstPixmap;
    QVector<QPixmap> laterPixmaps;
    unsigned renameColumns = 0;
    int ownHeight = 0;
    bool configured = false;
    bool settingUp = false;
    bool selectable = true;
    bool deferredChildren = false;
};

// A check box or radio button in column 0 that toggles on a click.
class Q3CheckListItem : public Q3ListViewItem {
public:
    enum Type { RadioButton, CheckBox, RadioButtonController, CheckBoxController, Controller };
    enum ToggleState { Off, NoChange, On };

    Q3CheckListItem(Q3ListView* parent, const QString& text, Type type = RadioButtonController);
    Q3CheckListItem(Q3ListViewItem* parent, const QString& text, Type type = RadioButtonController);
    Q3CheckListItem(Q3ListView* parent, Q3ListViewItem* after, const QString& text, Type type = RadioButtonController);
    Q3CheckListItem(Q3ListViewItem* parent, Q3ListViewItem* after, const QString& text,
                    Type type = RadioButtonController);

    Type type() const { return checkType; }
    bool isOn() const { return on; }
    virtual void setOn(bool on);
    ToggleState state() const { return on ? On : Off; }
    void setState(ToggleState state) { setOn(state == On); }
    int rtti() const override;
    void paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment) override;
    int width(const QFontMetrics& fm, const Q3ListView* lv, int column) const override;
    void setup() override;

protected:
    void activate() override;
    virtual void stateChange(bool on);

private:
    bool hasIndicator() const { return checkType == RadioButton || checkType == CheckBox; }
    int indicatorWidth() const;

    Type checkType;
    bool on = false;
};

class Q3ListView : public QTreeWidget {
    Q_OBJECT
public:
    enum ResizeMode { NoColumn, AllColumns, LastColumn };
    enum WidthMode { Manual, Maximum };

    explicit Q3ListView(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});
    ~Q3ListView() override;

    virtual int addColumn(const QString& label, int width = -1);
    virtual void removeColumn(int index);
    virtual void setColumnText(int column, const QString& label);
    QString columnText(int column) const;
    int columns() const { return columnCount(); }
    virtual void setColumnWidth(int column, int width);
    virtual void setColumnWidthMode(int column, WidthMode mode);
    WidthMode columnWidthMode(int column) const;
    virtual void setColumnAlignment(int column, int alignment);
    int columnAlignment(int column) const;
    virtual void setResizeMode(ResizeMode mode);
    ResizeMode resizeMode() const { return resizing; }
    // Fits the stretching columns of the resize mode to the viewport again.
    void adjustHeaderSize();

    // column -1 keeps the insertion order.
    virtual void setSorting(int column, bool ascending = true);
    // Sets the order without sorting: for a caller that put its rows in
    // order itself.
    void restoreSorting(int column, bool ascending);
    int sortColumn() const { return sorting; }
    Qt::SortOrder sortOrder() const { return ascendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder; }
    virtual void sort();

    virtual void setItemMargin(int margin);
    int itemMargin() const { return margin; }
    virtual void setTreeStepSize(int size) { setIndentation(size); }
    int treeStepSize() const { return indentation(); }

    virtual void insertItem(Q3ListViewItem* item);
    virtual void takeItem(Q3ListViewItem* item);
    Q3ListViewItem* firstChild() const;
    Q3ListViewItem* lastItem() const;
    int childCount() const { return topLevelItemCount(); }

    // Viewport coordinates.
    Q3ListViewItem* itemAt(const QPoint& viewportPos) const;
    QRect itemRect(const Q3ListViewItem* item) const;
    // The item's top in contents coordinates.
    int itemPos(const Q3ListViewItem* item) const;
    Q3ListViewItem* currentItem() const;
    virtual void setCurrentItem(Q3ListViewItem* item);
    Q3ListViewItem* selectedItem() const;
    virtual void setSelected(Q3ListViewItem* item, bool selected);
    bool isSelected(const Q3ListViewItem* item) const;
    virtual void setOpen(Q3ListViewItem* item, bool open);
    bool isOpen(const Q3ListViewItem* item) const;
    void ensureItemVisible(const Q3ListViewItem* item);
    Q3ListViewItem* findItem(const QString& text, int column,
                             Qt::MatchFlags flags = Qt::MatchExactly | Qt::MatchCaseSensitive) const;
    void repaintItem(const Q3ListViewItem* item) const;
    void triggerUpdate();
    // Clears the note of rows that came or went.
    void doItemsLayout() override;
    bool isRenaming() const;
    // Ends an in-place edit without taking its text.
    void cancelRenaming() { endRenaming(false); }
    // What an in-place edit that loses the focus does; Accept unless set.
    enum RenameAction { Reject, Accept };
    virtual void setDefaultRenameAction(RenameAction action) { focusOutRename = action; }
    RenameAction defaultRenameAction() const { return focusOutRename; }

    int contentsX() const;
    int contentsY() const;
    QPoint viewportToContents(const QPoint& pos) const;
    QPoint contentsToViewport(const QPoint& pos) const;

    // Empties the view as clear() does, handing the rows (outside any view)
    // to the caller instead of deleting them.
    virtual QList<QTreeWidgetItem*> takeAllItems();

public slots:
    virtual void clear();
    void invertSelection();

signals:
    void selectionChanged();
    void selectionChanged(Q3ListViewItem* item);
    void currentChanged(Q3ListViewItem* item);
    void clicked(Q3ListViewItem* item);
    void clicked(Q3ListViewItem* item, const QPoint& pos, int column);
    void pressed(Q3ListViewItem* item);
    void pressed(Q3ListViewItem* item, const QPoint& pos, int column);
    void doubleClicked(Q3ListViewItem* item);
    void doubleClicked(Q3ListViewItem* item, const QPoint& pos, int column);
    void returnPressed(Q3ListViewItem* item);
    void spacePressed(Q3ListViewItem* item);
    void rightButtonClicked(Q3ListViewItem* item, const QPoint& pos, int column);
    void rightButtonPressed(Q3ListViewItem* item, const QPoint& pos, int column);
    void mouseButtonPressed(int button, Q3ListViewItem* item, const QPoint& pos, int column);
    void mouseButtonClicked(int button, Q3ListViewItem* item, const QPoint& pos, int column);
    void contextMenuRequested(Q3ListViewItem* item, const QPoint& pos, int column);
    void onItem(Q3ListViewItem* item);
    void onViewport();
    void expanded(Q3ListViewItem* item);
    void collapsed(Q3ListViewItem* item);
    void itemRenamed(Q3ListViewItem* item, int column, const QString& text);
    void itemRenamed(Q3ListViewItem* item, int column);
    void dropped(QDropEvent* event);

protected:
    using QTreeWidget::currentChanged;
    using QTreeWidget::selectionChanged;
    // While rows that came or went wait for their layout, the view repaints
    // whole instead of laying out every row to find the changed ones.
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

    // Events in contents coordinates; the defaults do the Qt 3 handling.
    virtual void contentsMousePressEvent(QMouseEvent* e);
    virtual void contentsMouseReleaseEvent(QMouseEvent* e);
    virtual void contentsMouseMoveEvent(QMouseEvent* e);
    virtual void contentsMouseDoubleClickEvent(QMouseEvent* e);
    virtual void contentsContextMenuEvent(QContextMenuEvent* e);
    virtual void contentsDropEvent(QDropEvent* e);
    virtual void viewportResizeEvent(QResizeEvent* e);
    // The object a drag of the current item carries (owned by the drag); null
    // starts no drag.
    virtual QMimeData* dragObject();
    virtual void paintEmptyArea(QPainter* p, const QRect& rect);

    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void startDrag(Qt::DropActions supportedActions) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Rows measure their text widths only here: a row's height, which the
    // view asks for far more often, needs none.
    int sizeHintForColumn(int column) const override;

private:
    friend class Q3ListViewItem;
    friend class Q3ListViewDelegate;
    void startRenaming(Q3ListViewItem* item, int column);
    void endRenaming(bool accept);
    void forgetItem(Q3ListViewItem* item);
    // Ends renaming and forgets the pressed, hovered and queued rows before
    // all rows leave.
    void forgetAllItems();
    void markUnsorted();
    void enforceSortOrder() const;
    void scheduleColumnWidths();
    void updateColumnWidths();
    void repaintQueuedItems();
    Q3ListViewItem* itemOf(QTreeWidgetItem* item) const;
    int columnAt(int viewportX) const;
    QMouseEvent toContents(const QMouseEvent* e) const;
    QMouseEvent toViewport(const QMouseEvent* e) const;

    QVector<int> alignments;
    QVector<WidthMode> widthModes;
    ResizeMode resizing = NoColumn;
    int sorting = 0;
    bool ascendingOrder = true;
    int margin = 1;
    Q3ListViewItem* pressedItem = nullptr;
    Q3ListViewItem* hoveredItem = nullptr;
    bool hovering = false;
    QLineEdit* renameEditor = nullptr;
    Q3ListViewItem* renameItem = nullptr;
    int renameColumn = -1;
    RenameAction focusOutRename = Accept;
    bool unsorted = false;
    bool heightChanging = false;
    mutable bool measuringColumns = false;
    // Rows came or went since the last layout: finding one row's place would
    // lay out every row.
    bool layoutPending = false;
    bool destroying = false;
    QBasicTimer sortTimer;
    QBasicTimer widthTimer;
    // Rows whose repaint waits for the event loop, or the whole view.
    static constexpr int kMostQueuedRepaints = 256;
    mutable QList<QPersistentModelIndex> repaintQueue;
    mutable bool repaintingAll = false;
    mutable QBasicTimer repaintTimer;
};

Q_DECLARE_METATYPE(Q3ListViewItem*)
