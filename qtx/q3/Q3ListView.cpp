/*
 * Implements a tree view whose items draw, measure, compare and rename themselves, on top of
 * QTreeWidget. Changes to rows are only noted at first: zero-interval timers later sort, widen
 * columns and repaint, so a loop over many rows pays once. Functions that depend on the order call
 * enforceSortOrder() first, so callers see sorted rows before the timer fires. Mouse, menu and
 * drop events are shifted to contents coordinates and handed to virtual contents handlers. Raw
 * item pointers held by the view are dropped through forgetItem() or forgetAllItems() before the
 * items leave.
 */
#include "Q3ListView.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTimerEvent>

#include <utility>

// Paints every cell of a Q3ListViewItem through its paintCell, with the
// painter at the cell's top left and clipped to the cell; the row height is
// the item's height().
class Q3ListViewDelegate : public QStyledItemDelegate {
public:
    explicit Q3ListViewDelegate(Q3ListView* owner) : QStyledItemDelegate(owner), view(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        Q3ListViewItem* item = view->itemOf(view->itemFromIndex(index));
        if (!item) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QPalette palette = option.palette;
        // paintCell() fills with the Base brush, so swapping that brush is enough to give
        // alternate rows their colour.
        if (option.features & QStyleOptionViewItem::Alternate)
            palette.setBrush(QPalette::Base, palette.brush(QPalette::AlternateBase));
        const QRect& r = option.rect;
        painter->save();
        painter->translate(r.topLeft());
        painter->setClipRect(0, 0, r.width(), r.height());
        painter->setFont(option.font);
        const int column = index.column();
        item->paintCell(painter, palette, column, r.width(), view->columnAlignment(column));
        // Drawn after the cell, in the first column's rectangle only. paintCell() must therefore
        // leave the painter's origin where it found it.
        if (column == 0 && (option.state & QStyle::State_HasFocus) && view->hasFocus())
            item->paintFocus(painter, palette, QRect(0, 0, r.width(), r.height()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        Q3ListViewItem* item = view->itemOf(view->itemFromIndex(index));
        if (!item)
            return QStyledItemDelegate::sizeHint(option, index);
        // Laying out rows needs the height alone. Measuring text for each of them would be wasted,
        // so the width is 0 unless sizeHintForColumn() is running.
        const int width = view->measuringColumns ? item->width(view->fontMetrics(), view, index.column()) : 0;
        return QSize(width, item->height());
    }

private:
    Q3ListView* view;
};

// ---------------------------------------------------------------------------
// Q3ListViewItem

Q3ListViewItem::Q3ListViewItem(Q3ListView* parent) : QTreeWidgetItem(ItemType)
{
    // Without a predecessor the item goes first: creating A and then B gives B, A until the view
    // sorts.
    place(parent, nullptr, nullptr, false);
}

Q3ListViewItem::Q3ListViewItem(Q3ListViewItem* parent) : QTreeWidgetItem(ItemType)
{
    place(nullptr, parent, nullptr, false);
}

Q3ListViewItem::Q3ListViewItem(Q3ListView* parent, Q3ListViewItem* after) : QTreeWidgetItem(ItemType)
{
    // A null predecessor means the first place, as in the constructors without one.
    place(parent, nullptr, after, true);
}

Q3ListViewItem::Q3ListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after) : QTreeWidgetItem(ItemType)
{
    place(nullptr, parent, after, true);
}

Q3ListViewItem::Q3ListViewItem(Q3ListView* parent, const QString& l1, const QString& l2, const QString& l3,
                               const QString& l4, const QString& l5, const QString& l6, const QString& l7,
                               const QString& l8)
    : QTreeWidgetItem(ItemType)
{
    const QString texts[] = {l1, l2, l3, l4, l5, l6, l7, l8};
    // The texts are set while the item is in no view, so they cause no change notices, and the
    // item is complete when it is inserted.
    setTexts(texts, 8);
    place(parent, nullptr, nullptr, false);
}

Q3ListViewItem::Q3ListViewItem(Q3ListViewItem* parent, const QString& l1, const QString& l2, const QString& l3,
                               const QString& l4, const QString& l5, const QString& l6, const QString& l7,
                               const QString& l8)
    : QTreeWidgetItem(ItemType)
{
    const QString texts[] = {l1, l2, l3, l4, l5, l6, l7, l8};
    setTexts(texts, 8);
    place(nullptr, parent, nullptr, false);
}

Q3ListViewItem::Q3ListViewItem(Q3ListView* parent, Q3ListViewItem* after, const QString& l1, const QString& l2,
                               const QString& l3, const QString& l4, const QString& l5, const QString& l6,
                               const QString& l7, const QString& l8)
    : QTreeWidgetItem(ItemType)
{
    const QString texts[] = {l1, l2, l3, l4, l5, l6, l7, l8};
    setTexts(texts, 8);
    place(parent, nullptr, after, true);
}

Q3ListViewItem::Q3ListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, const QString& l1, const QString& l2,
                               const QString& l3, const QString& l4, const QString& l5, const QString& l6,
                               const QString& l7, const QString& l8)
    : QTreeWidgetItem(ItemType)
{
    const QString texts[] = {l1, l2, l3, l4, l5, l6, l7, l8};
    setTexts(texts, 8);
    place(nullptr, parent, after, true);
}

Q3ListViewItem::~Q3ListViewItem()
{
    // An item outside a view has nothing to be forgotten by; the base destructor does the rest.
    Q3ListView* lv = listView();
    if (!lv)
        return;
    // Comes before the unlinking, because forgetItem() recognises descendants by walking up their
    // parents.
    lv->forgetItem(this);
    // Leave the view while this is still a Q3ListViewItem: the view asks
    // its items for their sizes while it removes one.
    if (QTreeWidgetItem* p = QTreeWidgetItem::parent())
        p->removeChild(this);
    else
        lv->takeTopLevelItem(lv->indexOfTopLevelItem(this));
}

void Q3ListViewItem::setTexts(const QString* texts, int count)
{
    // Trailing null strings are trimmed so that unused columns get no data: with the first and
    // third of eight given, the count falls to 3 and columns 0 to 2 are set. An empty string that
    // is not null still counts.
    while (count > 0 && texts[count - 1].isNull())
        --count;
    for (int i = 0; i < count; ++i)
        QTreeWidgetItem::setText(i, texts[i]);
}

// After `after` when it is a sibling, else first.
void Q3ListViewItem::place(Q3ListView* lv, Q3ListViewItem* parentItem, Q3ListViewItem* after, bool hasAfter)
{
    // Stays 0, the first place, when there is no predecessor or it is not found among the
    // siblings.
    int index = 0;
    if (hasAfter && after) {
        // Rows are mostly appended after the last one: that needs no search.
        const int count = parentItem ? parentItem->childCount() : lv ? lv->topLevelItemCount() : 0;
        const QTreeWidgetItem* last = count == 0   ? nullptr
                                      : parentItem ? parentItem->child(count - 1)
                                                   : lv->topLevelItem(count - 1);
        // With three rows and the last one as predecessor, the position is 2 at once and the new
        // index 3. Any other predecessor is searched for.
        const int at = last == after ? count - 1
                       : parentItem  ? parentItem->indexOfChild(after)
                       : lv          ? lv->indexOfTopLevelItem(after)
                                     : -1;
        if (at >= 0)
            index = at + 1;
    }
    // With neither a parent nor a view the item stays free and belongs to its creator.
    if (parentItem)
        parentItem->QTreeWidgetItem::insertChild(index, this);
    else if (lv)
        lv->insertTopLevelItem(index, this);
}

void Q3ListViewItem::insertItem(Q3ListViewItem* item)
{
    // The item becomes the first child and is owned by this one from then on.
    if (item)
        QTreeWidgetItem::insertChild(0, item);
}

void Q3ListViewItem::takeItem(Q3ListViewItem* item)
{
    if (!item)
        return;
    // The view lets go of a rename, press or hover inside the subtree while the parent links still
    // exist. The item itself survives and belongs to the caller.
    if (Q3ListView* lv = listView())
        lv->forgetItem(item);
    QTreeWidgetItem::removeChild(item);
}

int Q3ListViewItem::height() const
{
    // setup() runs on the first request for the height, not at creation. The flag is set before
    // the call because an override may ask for height() itself, as Q3CheckListItem does, and would
    // otherwise recurse.
    if (!configured) {
        auto* self = const_cast<Q3ListViewItem*>(this);
        self->configured = true;
        // While this is set, setHeight() only stores the value: the view is asking for it right
        // now and needs no notice.
        self->settingUp = true;
        self->setup();
        self->settingUp = false;
    }
    // A hidden item reports 0 but keeps its own height for when it is shown again.
    return isHidden() ? 0 : ownHeight;
}

void Q3ListViewItem::setHeight(int height)
{
    if (ownHeight == height)
        return;
    ownHeight = height;
    if (settingUp)
        return;
    if (Q3ListView* lv = listView()) {
        // The data change makes the tree ask for the row's size again. heightChanging tells the
        // view's own handler that no text changed, so the rows are not marked for sorting.
        lv->heightChanging = true;
        emitDataChanged();
        lv->heightChanging = false;
    }
}

void Q3ListViewItem::invalidateHeight()
{
    // Not set up since the last change: the view was told then, and has
    // no height of this row to forget.
    if (!configured)
        return;
    // Cleared before the notice, so that the height() call it provokes runs setup() afresh.
    configured = false;
    if (Q3ListView* lv = listView()) {
        lv->heightChanging = true;
        emitDataChanged();
        lv->heightChanging = false;
    }
}

void Q3ListViewItem::setup()
{
    // The first setup also reports the width, which is why setText() stays quiet about it until
    // then.
    widthChanged();
    Q3ListView* lv = listView();
    if (!lv)
        return;
    int pixmapHeight = firstPixmap.height();
    for (const QPixmap& pm : laterPixmaps)
        pixmapHeight = qMax(pixmapHeight, pm.height());
    // With a font height of 17, no larger pixmap and a margin of 1 this is 19, rounded up below to
    // 20. Heights set here are even.
    int h = qMax(lv->fontMetrics().height(), pixmapHeight) + 2 * lv->itemMargin();
    h = qMax(h, QApplication::globalStrut().height());
    if (h % 2)
        ++h;
    setHeight(h);
}

int Q3ListViewItem::width(const QFontMetrics& fm, const Q3ListView* lv, int column) const
{
    const int margin = lv ? lv->itemMargin() : 1;
    // Mirrors the layout of paintCell(): a text of 50 and an icon of 16 with a margin of 1 need 50
    // + 2 + 16 + 1 = 69 pixels. A change to one has to be made in the other.
    int w = fm.horizontalAdvance(text(column)) + 2 * margin;
    if (const QPixmap* pm = pixmap(column))
        w += pm->width() + margin;
    return qMax(w, QApplication::globalStrut().width());
}

// The column is not used: the timer started here measures all columns that follow their contents
// in one go.
void Q3ListViewItem::widthChanged(int) const
{
    if (Q3ListView* lv = listView())
        lv->scheduleColumnWidths();
}

int Q3ListViewItem::depth() const
{
    int levels = 0;
    // Counts the ancestors, so a top-level item has depth 0.
    for (QTreeWidgetItem* p = QTreeWidgetItem::parent(); p; p = p->parent())
        ++levels;
    return levels;
}

void Q3ListViewItem::setText(int column, const QString& text)
{
    if (column < 0)
        return;
    QTreeWidgetItem::setText(column, text);
    // Before the first setup() nobody has measured the item, and setup() reports the width itself.
    if (configured)
        widthChanged(column);
}

QString Q3ListViewItem::text(int column) const
{
    // Goes to the base class's data() because the override below calls text() for this role.
    return QTreeWidgetItem::data(column, Qt::DisplayRole).toString();
}

void Q3ListViewItem::setPixmap(int column, const QPixmap& pixmap)
{
    if (column < 0)
        return;
    // Column 0 has its own member and column n sits at n - 1: a pixmap for column 3 needs a size
    // of 3 and goes to position 2. The resize comes first, since it would invalidate the reference
    // taken next.
    if (column > 0 && column > laterPixmaps.size())
        laterPixmaps.resize(column);
    QPixmap& held = column == 0 ? firstPixmap : laterPixmaps[column - 1];
    // The same image again (a null one included) changes nothing on screen.
    if (held.cacheKey() == pixmap.cacheKey())
        return;
    const int oldHeight = held.height();
    held = pixmap;
    // A pixmap of another height can change the row's height, so that is computed again. An item
    // not yet configured gets there through height() anyway.
    if (configured && oldHeight != pixmap.height())
        setup();
    else
        repaint();
}

const QPixmap* Q3ListViewItem::pixmap(int column) const
{
    // A null pixmap is reported as a null pointer, so callers need one test only. For later
    // columns the pointer goes into the vector and does not outlive a setPixmap() that grows it.
    if (column == 0)
        return firstPixmap.isNull() ? nullptr : &firstPixmap;
    if (column < 0 || column > laterPixmaps.size() || laterPixmaps[column - 1].isNull())
        return nullptr;
    return &laterPixmaps[column - 1];
}

QString Q3ListViewItem::key(int column, bool) const
{
    // The sort key is the text. A subclass overrides this to sort by something else, or compare()
    // to avoid strings altogether.
    return text(column);
}

int Q3ListViewItem::compare(Q3ListViewItem* i, int column, bool ascending) const
{
    // Negative when this item comes before the other, zero when they tie; the comparison follows
    // the user's locale.
    return key(column, ascending).localeAwareCompare(i->key(column, ascending));
}

bool Q3ListViewItem::operator<(const QTreeWidgetItem& other) const
{
    // The tree's sorting calls this operator, which leads it to the virtual compare(). An item of
    // another type has no key() and is compared by the base class.
    if (other.type() != ItemType)
        return QTreeWidgetItem::operator<(other);
    const Q3ListView* lv = listView();
    const int column = lv ? lv->sortColumn() : 0;
    const bool ascending = !lv || lv->sortOrder() == Qt::AscendingOrder;
    // With sorting off the column is negative, and the first column is compared instead.
    return compare(const_cast<Q3ListViewItem*>(static_cast<const Q3ListViewItem*>(&other)), qMax(column, 0),
                   ascending) < 0;
}

QVariant Q3ListViewItem::data(int column, int role) const
{
    // Searches through the model see the same text as painting does, including one computed by an
    // override.
    if (role == Qt::DisplayRole)
        return text(column);
    return QTreeWidgetItem::data(column, role);
}

void Q3ListViewItem::sortChildItems(int column, bool ascending)
{
    QTreeWidgetItem::sortChildren(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void Q3ListViewItem::sort()
{
    if (Q3ListView* lv = listView())
        sortChildItems(lv->sortColumn(), lv->sortOrder() == Qt::AscendingOrder);
}

void Q3ListViewItem::setOpen(bool open)
{
    // Made before the expansion so that the rows exist when the item opens. The itemExpanded
    // handler asks again and finds nothing deferred.
    if (open)
        makeDeferredChildrenNow();
    setExpanded(open);
}

void Q3ListViewItem::setSelected(bool selected)
{
    // Refuses to select an unselectable item, but unselecting always goes through.
    if (selected && !selectable)
        return;
    QTreeWidgetItem::setSelected(selected);
}

void Q3ListViewItem::paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment)
{
    Q3ListView* lv = listView();
    const int h = height();
    const int margin = lv ? lv->itemMargin() : 1;
    p->fillRect(0, 0, width, h, cg.brush(QPalette::Base));
    // The selection covers the first column only, unless the view shows the focus over all
    // columns.
    const bool showSelected = isSelected() && (column == 0 || (lv && lv->allColumnsShowFocus()));
    const QPalette::ColorGroup group = isEnabled() ? cg.currentColorGroup() : QPalette::Disabled;
    if (showSelected) {
        p->fillRect(0, 0, width, h, cg.brush(QPalette::Highlight));
        p->setPen(cg.color(group, QPalette::HighlightedText));
    } else {
        p->setPen(cg.color(group, QPalette::Text));
    }
    int x = margin;
    if (const QPixmap* icon = pixmap(column)) {
        p->drawPixmap(x, (h - icon->height()) / 2, *icon);
        x += icon->width() + margin;
    }
    const QString t = text(column);
    if (!t.isEmpty()) {
        // Column alignments usually name a horizontal side only; without a vertical one the text
        // would stick to the top.
        if (!(alignment & (Qt::AlignTop | Qt::AlignBottom)))
            alignment |= Qt::AlignVCenter;
        // In a cell 100 wide with a margin of 1 and an icon of 16, x is 18 and the text gets 100 -
        // 1 - 18 = 81 pixels.
        p->drawText(x, 0, width - margin - x, h, alignment, t);
    }
}

void Q3ListViewItem::paintFocus(QPainter* p, const QPalette& cg, const QRect& r)
{
    Q3ListView* lv = listView();
    if (!lv)
        return;
    QStyleOptionFocusRect option;
    option.initFrom(lv);
    option.rect = r;
    option.palette = cg;
    // The style is told the colour beneath, so that it can choose a visible line on a selected row
    // too.
    option.backgroundColor = isSelected() ? cg.color(QPalette::Highlight) : cg.color(QPalette::Base);
    lv->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, p, lv);
}

Q3ListViewItem* Q3ListViewItem::firstChild() const
{
    // Asking for the first child creates deferred children; firstMadeChild() looks only at those
    // that exist.
    makeDeferredChildrenNow();
    return firstMadeChild();
}

Q3ListViewItem* Q3ListViewItem::firstMadeChild() const
{
    // The pending order is settled first, since the first child may be another one after sorting.
    if (Q3ListView* lv = listView())
        lv->enforceSortOrder();
    return childCount() ? static_cast<Q3ListViewItem*>(child(0)) : nullptr;
}

Q3ListViewItem* Q3ListViewItem::nextSibling() const
{
    Q3ListView* lv = listView();
    // Settled before the position is looked up, because sorting would move this item. The last
    // sibling gives null.
    if (lv)
        lv->enforceSortOrder();
    if (QTreeWidgetItem* p = QTreeWidgetItem::parent()) {
        const int at = p->indexOfChild(const_cast<Q3ListViewItem*>(this));
        return at + 1 < p->childCount() ? lv->itemOf(p->child(at + 1)) : nullptr;
    }
    if (!lv)
        return nullptr;
    const int at = lv->indexOfTopLevelItem(const_cast<Q3ListViewItem*>(this));
    return at + 1 < lv->topLevelItemCount() ? lv->itemOf(lv->topLevelItem(at + 1)) : nullptr;
}

Q3ListViewItem* Q3ListViewItem::parent() const
{
    QTreeWidgetItem* p = QTreeWidgetItem::parent();
    return p && p->type() == ItemType ? static_cast<Q3ListViewItem*>(p) : nullptr;
}

Q3ListViewItem* Q3ListViewItem::itemAbove() const
{
    Q3ListView* lv = listView();
    if (!lv)
        return nullptr;
    // Above and below refer to the rows as displayed, so the pending order has to be settled
    // first.
    lv->enforceSortOrder();
    return lv->itemOf(lv->itemAbove(const_cast<Q3ListViewItem*>(this)));
}

Q3ListViewItem* Q3ListViewItem::itemBelow() const
{
    Q3ListView* lv = listView();
    if (!lv)
        return nullptr;
    lv->enforceSortOrder();
    return lv->itemOf(lv->itemBelow(const_cast<Q3ListViewItem*>(this)));
}

Q3ListView* Q3ListViewItem::listView() const
{
    return qobject_cast<Q3ListView*>(treeWidget());
}

namespace {

// Setting the flags tells the view even when nothing changed; a list of
// thousands of new rows would be told thousands of times.
void setFlagBit(QTreeWidgetItem* item, Qt::ItemFlag flag, bool on)
{
    const Qt::ItemFlags wanted = on ? item->flags() | flag : item->flags() & ~flag;
    if (wanted != item->flags())
        item->setFlags(wanted);
}

} // namespace

void Q3ListViewItem::setSelectable(bool enable)
{
    // Kept beside the item flag because setSelected() and isSelectable() read this one.
    selectable = enable;
    setFlagBit(this, Qt::ItemIsSelectable, enable);
}

bool Q3ListViewItem::isSelectable() const
{
    return selectable;
}

void Q3ListViewItem::setExpandable(bool expandable)
{
    // When forced, the indicator shows even without children; otherwise it appears as soon as
    // there are some.
    setChildIndicatorPolicy(expandable ? QTreeWidgetItem::ShowIndicator
                                       : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool Q3ListViewItem::isExpandable() const
{
    return childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

void Q3ListViewItem::setChildrenDeferred(bool deferred)
{
    if (deferred == deferredChildren)
        return;
    deferredChildren = deferred;
    // A deferred item shows the indicator although it has no children yet, so the user can open
    // it. Switching this off leaves the indicator to the children that really exist.
    setExpandable(deferred);
}

// Hook for subclasses that create their children on demand; makeDeferredChildrenNow() calls it.
void Q3ListViewItem::makeDeferredChildren() {}

void Q3ListViewItem::makeDeferredChildrenNow() const
{
    if (!deferredChildren)
        return;
    auto* self = const_cast<Q3ListViewItem*>(this);
    // Switched off before the hook runs: the hook may call firstChild() on this item, which would
    // come back here, and the children are to be made once.
    self->setChildrenDeferred(false);
    self->makeDeferredChildren();
}

void Q3ListViewItem::repaint() const
{
    if (Q3ListView* lv = listView())
        lv->repaintItem(this);
}

void Q3ListViewItem::moveItem(Q3ListViewItem* after)
{
    if (!after || after == this)
        return;
    QTreeWidgetItem* oldParent = QTreeWidgetItem::parent();
    Q3ListView* lv = listView();
    if (!lv)
        return;
    // Taken out before the new position is computed, since the removal shifts the rows. Moving A
    // behind C in A, B, C leaves B, C with C at 1, so A goes in at 2.
    if (oldParent)
        oldParent->removeChild(this);
    else
        lv->takeTopLevelItem(lv->indexOfTopLevelItem(this));
    // The item takes the parent of its predecessor, so a move can also change the level.
    QTreeWidgetItem* newParent = after->QTreeWidgetItem::parent();
    if (newParent)
        newParent->insertChild(newParent->indexOfChild(after) + 1, this);
    else
        lv->insertTopLevelItem(lv->indexOfTopLevelItem(after) + 1, this);
}

void Q3ListViewItem::setDragEnabled(bool allow)
{
    setFlagBit(this, Qt::ItemIsDragEnabled, allow);
}

void Q3ListViewItem::setDropEnabled(bool allow)
{
    setFlagBit(this, Qt::ItemIsDropEnabled, allow);
}

bool Q3ListViewItem::dragEnabled() const
{
    return flags() & Qt::ItemIsDragEnabled;
}

bool Q3ListViewItem::dropEnabled() const
{
    return flags() & Qt::ItemIsDropEnabled;
}

bool Q3ListViewItem::acceptDrop(const QMimeData* data) const
{
    (void)data;
    return dropEnabled();
}

void Q3ListViewItem::setVisible(bool visible)
{
    setHidden(!visible);
}

bool Q3ListViewItem::isVisible() const
{
    return !isHidden();
}

void Q3ListViewItem::setRenameEnabled(int column, bool enabled)
{
    // One bit per column in a 32-bit word: column 5 is the bit 1u << 5, and a shift by 32 or more
    // would be undefined. Later columns cannot be renamed.
    if (column < 0 || column >= 32)
        return;
    if (enabled)
        renameColumns |= 1u << column;
    else
        renameColumns &= ~(1u << column);
}

bool Q3ListViewItem::renameEnabled(int column) const
{
    return column >= 0 && column < 32 && (renameColumns & (1u << column));
}

void Q3ListViewItem::startRename(int column)
{
    if (!renameEnabled(column))
        return;
    if (Q3ListView* lv = listView())
        lv->startRenaming(this, column);
}

void Q3ListViewItem::okRename(int column)
{
    Q3ListView* lv = listView();
    if (!lv || !lv->renameEditor)
        return;
    // endRenaming() calls this after hiding the editor, which still holds the typed text. An
    // override can check or change the text before storing it.
    setText(column, lv->renameEditor->text());
}

void Q3ListViewItem::cancelRename(int) {}

void Q3ListViewItem::setEnabled(bool enabled)
{
    setDisabled(!enabled);
}

bool Q3ListViewItem::isEnabled() const
{
    return !isDisabled();
}

int Q3ListViewItem::rtti() const
{
    return 0;
}

// Hook called for a left press on an enabled item; the space key reaches it only for items whose
// rtti() is 1.
void Q3ListViewItem::activate() {}

namespace {

// The place of the click that activate() answers, in item coordinates.
const QPoint* q3ActivatedPos = nullptr;

} // namespace

bool Q3ListViewItem::activatedPos(QPoint& pos) const
{
    // The position exists only while contentsMousePressEvent() runs activate(). In a keyboard
    // activation this returns false and leaves pos untouched.
    if (!q3ActivatedPos)
        return false;
    pos = *q3ActivatedPos;
    return true;
}

// ---------------------------------------------------------------------------
// Q3CheckListItem

Q3CheckListItem::Q3CheckListItem(Q3ListView* parent, const QString& text, Type type)
    : Q3ListViewItem(parent, text), checkType(type)
{
}

Q3CheckListItem::Q3CheckListItem(Q3ListViewItem* parent, const QString& text, Type type)
    : Q3ListViewItem(parent, text), checkType(type)
{
}

Q3CheckListItem::Q3CheckListItem(Q3ListView* parent, Q3ListViewItem* after, const QString& text, Type type)
    : Q3ListViewItem(parent, after, text), checkType(type)
{
}

Q3CheckListItem::Q3CheckListItem(Q3ListViewItem* parent, Q3ListViewItem* after, const QString& text, Type type)
    : Q3ListViewItem(parent, after, text), checkType(type)
{
}

void Q3CheckListItem::setOn(bool value)
{
    // Ends here when nothing changes, so stateChange() is called for real changes only.
    if (!hasIndicator() || value == on)
        return;
    if (checkType == RadioButton && value) {
        // Radio buttons exclude their siblings.
        QTreeWidgetItem* p = QTreeWidgetItem::parent();
        // The group of a radio button is the children of the same parent, or the top-level items
        // when there is none.
        const int count = p ? p->childCount() : treeWidget() ? treeWidget()->topLevelItemCount() : 0;
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem* sibling = p ? p->child(i) : treeWidget()->topLevelItem(i);
            if (sibling != this && sibling->type() == ItemType) {
                auto* item = static_cast<Q3ListViewItem*>(sibling);
                // The value 1 stands in for a type check before the cast below.
                if (item->rtti() == 1) {
                    auto* check = static_cast<Q3CheckListItem*>(item);
                    if (check->checkType == RadioButton && check->on) {
                        // Written directly, not through setOn(), but with the same notice and
                        // repaint. The siblings go off before this button goes on, so two are not
                        // on at the same time.
                        check->on = false;
                        check->stateChange(false);
                        check->repaint();
                    }
                }
            }
        }
    }
    on = value;
    stateChange(on);
    repaint();
}

void Q3CheckListItem::stateChange(bool) {}

int Q3CheckListItem::rtti() const
{
    // setOn() casts to Q3CheckListItem on this value, so a class that returns 1 must derive from
    // it.
    return 1;
}

int Q3CheckListItem::indicatorWidth() const
{
    Q3ListView* lv = listView();
    if (!lv || !hasIndicator())
        return 0;
    const QStyle::PixelMetric metric =
        checkType == CheckBox ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth;
    // An indicator of 13 pixels and a margin of 1 give a strip of 15. Without a view or an
    // indicator the width is 0, which paintCell() takes to mean a plain cell.
    return lv->style()->pixelMetric(metric, nullptr, lv) + 2 * lv->itemMargin();
}

void Q3CheckListItem::activate()
{
    QPoint pos;
    // A press counts only inside the indicator strip, here 0 to 14 for a width of 15. With the
    // keyboard there is no position, and the item toggles.
    if (activatedPos(pos) && (pos.x() < 0 || pos.x() >= indicatorWidth()))
        return;
    if (checkType == CheckBox)
        setOn(!on);
    else if (checkType == RadioButton)
        setOn(true);
}

void Q3CheckListItem::paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment)
{
    const int box = column == 0 ? indicatorWidth() : 0;
    if (!box) {
        Q3ListViewItem::paintCell(p, cg, column, width, alignment);
        return;
    }
    Q3ListView* lv = listView();
    p->fillRect(0, 0, box, height(), cg.brush(QPalette::Base));
    QStyleOptionButton option;
    option.initFrom(lv);
    option.palette = cg;
    // Takes the margins out again to get the indicator's own size: 15 - 2 = 13. In a row 20 high
    // it is drawn at y 3.
    const int side = box - 2 * lv->itemMargin();
    option.rect = QRect(lv->itemMargin(), (height() - side) / 2, side, side);
    option.state = QStyle::State_Enabled;
    if (!isEnabled())
        option.state &= ~QStyle::State_Enabled;
    option.state |= on ? QStyle::State_On : QStyle::State_Off;
    lv->style()->drawPrimitive(checkType == CheckBox ? QStyle::PE_IndicatorCheckBox : QStyle::PE_IndicatorRadioButton,
                               &option, p, lv);
    // The base class draws the rest of the cell as if it were a whole one: of 100 pixels it gets
    // the 85 right of the strip. The origin is moved back because the delegate draws the focus
    // next.
    p->translate(box, 0);
    Q3ListViewItem::paintCell(p, cg, column, width - box, alignment);
    p->translate(-box, 0);
}

int Q3CheckListItem::width(const QFontMetrics& fm, const Q3ListView* lv, int column) const
{
    return Q3ListViewItem::width(fm, lv, column) + (column == 0 ? indicatorWidth() : 0);
}

void Q3CheckListItem::setup()
{
    Q3ListViewItem::setup();
    if (Q3ListView* lv = listView()) {
        const int h = lv->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, lv) + 2 * lv->itemMargin();
        // The base has stored its height already, and this only raises it. An indicator of 13 with
        // margins needs 15, rounded up to 16 to keep the height even.
        if (hasIndicator() && h > height())
            setHeight(h + (h % 2));
    }
}

// ---------------------------------------------------------------------------
// Q3ListView

Q3ListView::Q3ListView(QWidget* parent, const char* name, Qt::WindowFlags f) : QTreeWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    if (f)
        setWindowFlags(f);
    // QTreeWidget starts with one column; Qt 3 callers add theirs with addColumn(), which counts
    // from 0.
    setColumnCount(0);
    qRegisterMetaType<Q3ListViewItem*>();
    setItemDelegate(new Q3ListViewDelegate(this));
    setUniformRowHeights(false);
    // contentsMouseDoubleClickEvent() opens and closes items itself, and the tree doing so as well
    // would undo it.
    setExpandsOnDoubleClick(false);
    setDragEnabled(true);
    setAllColumnsShowFocus(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    viewport()->setMouseTracking(true);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(0, Qt::AscendingOrder);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);

    // A click on the sorted column turns the order round; a click on another sorts that one
    // ascending.
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int section) { setSorting(section, section == sorting ? !ascendingOrder : true); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (!destroying)
            emit currentChanged(itemOf(current));
    });
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (destroying)
            return;
        emit selectionChanged();
        if (selectionMode() == QAbstractItemView::SingleSelection)
            emit selectionChanged(selectedItem());
    });
    // Catches items opened by the tree itself, with a click on the indicator or a key, which do
    // not pass through Q3ListViewItem::setOpen().
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (Q3ListViewItem* i = itemOf(item)) {
            i->makeDeferredChildrenNow();
            emit expanded(i);
        }
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (Q3ListViewItem* i = itemOf(item))
            emit collapsed(i);
    });
    // A new row is inserted where the caller put it and moved to its sorted place later.
    connect(model(), &QAbstractItemModel::rowsInserted, this, &Q3ListView::markUnsorted);
    // From these changes until the next doItemsLayout() the rows' places are out of date, and
    // asking for one would force a layout.
    for (auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model(), change, this, [this] { layoutPending = true; });
    connect(model(), &QAbstractItemModel::layoutChanged, this, [this] { layoutPending = true; });
    connect(this, &QTreeWidget::itemExpanded, this, [this] { layoutPending = true; });
    connect(this, &QTreeWidget::itemCollapsed, this, [this] { layoutPending = true; });
    connect(model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                // Only a change that touches the sorted column can alter the order. Height notices
                // arrive as data changes too and are left out.
                if (!heightChanging && sorting >= topLeft.column() && sorting <= bottomRight.column())
                    markUnsorted();
            });
}

Q3ListView::~Q3ListView()
{
    // The items go while the view can still answer its delegate. Emptying
    // tells no one of a new current item: the receivers may be the view's
    // owners, half destroyed already.
    destroying = true;
    clear();
}

Q3ListViewItem* Q3ListView::itemOf(QTreeWidgetItem* item) const
{
    return item && item->type() == Q3ListViewItem::ItemType ? static_cast<Q3ListViewItem*>(item) : nullptr;
}

int Q3ListView::addColumn(const QString& label, int width)
{
    const int column = columnCount();
    setColumnCount(column + 1);
    headerItem()->setText(column, label);
    alignments.resize(column + 1);
    alignments[column] = Qt::AlignLeft;
    widthModes.resize(column + 1);
    // A negative width means that the column follows its contents and grows; a given width stays
    // as it is.
    widthModes[column] = width < 0 ? Maximum : Manual;
    if (width < 0)
        width = fontMetrics().horizontalAdvance(label) + 2 * margin + 16;
    QTreeView::setColumnWidth(column, width);
    // The header's resize modes are set per section, so the new column needs them applied again.
    if (resizing != NoColumn)
        setResizeMode(resizing);
    return column;
}

void Q3ListView::removeColumn(int index)
{
    if (index < 0 || index >= columnCount())
        return;
    // QTreeWidget has no removal of a column: shift header texts and cells.
    const int last = columnCount() - 1;
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it)
        for (int c = index; c < last; ++c)
            (*it)->setData(c, Qt::DisplayRole, (*it)->QTreeWidgetItem::data(c + 1, Qt::DisplayRole));
    for (int c = index; c < last; ++c)
        headerItem()->setText(c, headerItem()->text(c + 1));
    setColumnCount(last);
    alignments.remove(index);
    widthModes.remove(index);
}

void Q3ListView::setColumnText(int column, const QString& label)
{
    if (column >= 0 && column < columnCount())
        headerItem()->setText(column, label);
}

QString Q3ListView::columnText(int column) const
{
    return column >= 0 && column < columnCount() ? headerItem()->text(column) : QString();
}

void Q3ListView::setColumnWidth(int column, int width)
{
    QTreeView::setColumnWidth(column, width);
}

void Q3ListView::setColumnWidthMode(int column, WidthMode mode)
{
    if (column >= 0 && column < widthModes.size())
        widthModes[column] = mode;
    // The column may be too narrow for rows already shown, so they are measured soon.
    if (mode == Maximum)
        scheduleColumnWidths();
}

Q3ListView::WidthMode Q3ListView::columnWidthMode(int column) const
{
    // Unknown columns count as Manual, so nothing tries to size them.
    return column >= 0 && column < widthModes.size() ? widthModes[column] : Manual;
}

void Q3ListView::setColumnAlignment(int column, int alignment)
{
    if (column < 0 || column >= alignments.size())
        return;
    alignments[column] = alignment;
    headerItem()->setTextAlignment(column, alignment);
    viewport()->update();
}

int Q3ListView::columnAlignment(int column) const
{
    // Used for each cell painted, so an unknown column gets a usable value instead of an error.
    return column >= 0 && column < alignments.size() ? alignments[column] : int(Qt::AlignLeft);
}

void Q3ListView::setResizeMode(ResizeMode mode)
{
    resizing = mode;
    header()->setStretchLastSection(mode == LastColumn);
    for (int c = 0; c < columnCount(); ++c)
        header()->setSectionResizeMode(c, mode == AllColumns ? QHeaderView::Stretch : QHeaderView::Interactive);
}

void Q3ListView::adjustHeaderSize()
{
    if (resizing == NoColumn)
        return;
    header()->resizeSections(QHeaderView::Interactive);
    header()->setStretchLastSection(resizing == LastColumn);
    updateGeometries();
}

void Q3ListView::setSorting(int column, bool ascending)
{
    // Any negative column is stored as -1, which switches sorting off and leaves the rows as they
    // are.
    sorting = column < 0 ? -1 : column;
    ascendingOrder = ascending;
    header()->setSortIndicatorShown(sorting >= 0);
    if (sorting < 0)
        return;
    header()->setSortIndicator(sorting, sortOrder());
    // Sorts at once, not through the timer, so the new order is there when the call returns.
    unsorted = true;
    enforceSortOrder();
}

void Q3ListView::restoreSorting(int column, bool ascending)
{
    // Sets the column, order and indicator without sorting the rows present. A later insertion or
    // text change marks the view as unsorted as usual.
    sorting = column < 0 ? -1 : column;
    ascendingOrder = ascending;
    header()->setSortIndicatorShown(sorting >= 0);
    if (sorting >= 0)
        header()->setSortIndicator(sorting, sortOrder());
}

void Q3ListView::sort()
{
    unsorted = true;
    enforceSortOrder();
}

void Q3ListView::markUnsorted()
{
    if (sorting < 0)
        return;
    unsorted = true;
    // A running timer is left alone, so a thousand insertions in one loop lead to one sort when
    // control returns to the event loop.
    if (!sortTimer.isActive())
        sortTimer.start(0, this);
}

void Q3ListView::enforceSortOrder() const
{
    if (!unsorted || sorting < 0)
        return;
    auto* self = const_cast<Q3ListView*>(this);
    // Cleared before sorting, because a compare() or key() override may walk the siblings and come
    // back here; it then returns at once.
    self->unsorted = false;
    self->sortTimer.stop();
    // Sorting can be set before the columns are added, and there is nothing to compare until then.
    if (sorting < columnCount())
        self->sortItems(sorting, sortOrder());
}

void Q3ListView::scheduleColumnWidths()
{
    // Without a column that follows its contents there is nothing to measure and no timer is
    // started.
    if (!widthTimer.isActive() && widthModes.contains(Maximum))
        widthTimer.start(0, this);
}

int Q3ListView::sizeHintForColumn(int column) const
{
    // The old value is put back instead of false, so that a nested call does not end the measuring
    // of the outer one.
    const bool measuring = measuringColumns;
    measuringColumns = true;
    const int width = QTreeWidget::sizeHintForColumn(column);
    measuringColumns = measuring;
    return width;
}

// Widens the Maximum columns to the rows shown.
void Q3ListView::updateColumnWidths()
{
    const QFontMetrics fm = fontMetrics();
    const int bottom = viewport()->height();
    // Starts at the top row on screen and stops below the bottom edge, so the cost depends on the
    // size of the window and not of the tree. Rows scrolled to later are not measured here.
    for (QModelIndex index = indexAt(QPoint(0, 0)); index.isValid(); index = indexBelow(index)) {
        Q3ListViewItem* item = itemOf(itemFromIndex(index));
        if (!item)
            continue;
        if (visualRect(index).top() >= bottom)
            break;
        for (int c = 0; c < widthModes.size(); ++c) {
            // The header sizes stretched columns itself.
            if (widthModes[c] != Maximum || header()->sectionResizeMode(c) == QHeaderView::Stretch)
                continue;
            int w = item->width(fm, this, c);
            // The first column also holds the branches: with an indentation of 20, an item at
            // depth 2 in a decorated tree needs 20 * 3 = 60 pixels more.
            if (c == 0)
                w += indentation() * (item->depth() + (rootIsDecorated() ? 1 : 0));
            // Columns only grow, so they do not jump about when a long text goes away.
            if (w > columnWidth(c))
                QTreeView::setColumnWidth(c, w);
        }
    }
}

void Q3ListView::timerEvent(QTimerEvent* e)
{
    if (e->timerId() == sortTimer.timerId()) {
        enforceSortOrder();
        return;
    }
    if (e->timerId() == widthTimer.timerId()) {
        // A QBasicTimer fires again and again until stopped, and the measuring is wanted once per
        // request.
        widthTimer.stop();
        updateColumnWidths();
        return;
    }
    if (e->timerId() == repaintTimer.timerId()) {
        repaintQueuedItems();
        return;
    }
    QTreeWidget::timerEvent(e);
}

void Q3ListView::setItemMargin(int value)
{
    if (margin == value)
        return;
    margin = value;
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it)
        if (Q3ListViewItem* item = itemOf(*it))
            item->invalidateHeight();
}

void Q3ListView::insertItem(Q3ListViewItem* item)
{
    if (item)
        insertTopLevelItem(0, item);
}

void Q3ListView::takeItem(Q3ListViewItem* item)
{
    if (!item)
        return;
    // The view drops its pointers into the subtree first; the caller owns the item afterwards.
    forgetItem(item);
    if (QTreeWidgetItem* p = item->QTreeWidgetItem::parent())
        p->removeChild(item);
    else
        takeTopLevelItem(indexOfTopLevelItem(item));
}

Q3ListViewItem* Q3ListView::firstChild() const
{
    enforceSortOrder();
    return topLevelItemCount() ? itemOf(topLevelItem(0)) : nullptr;
}

Q3ListViewItem* Q3ListView::lastItem() const
{
    enforceSortOrder();
    QTreeWidgetItem* item = topLevelItemCount() ? topLevelItem(topLevelItemCount() - 1) : nullptr;
    // Goes down through the last children as long as they are open, which ends at the lowest row
    // displayed and not at the last top-level one.
    while (item && item->isExpanded() && item->childCount())
        item = item->child(item->childCount() - 1);
    return itemOf(item);
}

Q3ListViewItem* Q3ListView::itemAt(const QPoint& viewportPos) const
{
    return itemOf(QTreeWidget::itemAt(viewportPos));
}

QRect Q3ListView::itemRect(const Q3ListViewItem* item) const
{
    if (!item)
        return QRect();
    QRect r = visualItemRect(item);
    // A row out of sight gives an empty rectangle, so callers can test for visibility with it.
    if (!r.isValid() || !r.intersects(viewport()->rect()))
        return QRect();
    // Widened to the whole viewport, since the tree's own rectangle does not cover the full row.
    r.setLeft(0);
    r.setWidth(viewport()->width());
    return r;
}

int Q3ListView::itemPos(const Q3ListViewItem* item) const
{
    // The position in the whole contents, whatever the scrolling: a row at -40 in a view scrolled
    // by 100 lies at 60.
    return item ? visualItemRect(item).top() + contentsY() : 0;
}

Q3ListViewItem* Q3ListView::currentItem() const
{
    return itemOf(QTreeWidget::currentItem());
}

void Q3ListView::setCurrentItem(Q3ListViewItem* item)
{
    QTreeWidget::setCurrentItem(item);
}

Q3ListViewItem* Q3ListView::selectedItem() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    // Null when several items are selected, as well as when none is.
    return items.size() == 1 ? itemOf(items.first()) : nullptr;
}

void Q3ListView::setSelected(Q3ListViewItem* item, bool selected)
{
    if (!item)
        return;
    // In single selection, selecting a row unselects the one selected before,
    // in the same change of the selection.
    if (selected && selectionMode() == QAbstractItemView::SingleSelection && !item->isSelected()) {
        const QModelIndex index = indexFromItem(item);
        if (index.isValid()) {
            // One call to the selection model, so receivers do not see a state in between with
            // nothing selected.
            selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return;
        }
        clearSelection();
    }
    item->setSelected(selected);
}

bool Q3ListView::isSelected(const Q3ListViewItem* item) const
{
    return item && item->isSelected();
}

void Q3ListView::setOpen(Q3ListViewItem* item, bool open)
{
    if (item)
        item->setOpen(open);
}

bool Q3ListView::isOpen(const Q3ListViewItem* item) const
{
    return item && item->isOpen();
}

void Q3ListView::ensureItemVisible(const Q3ListViewItem* item)
{
    if (item)
        scrollToItem(item);
}

Q3ListViewItem* Q3ListView::findItem(const QString& text, int column, Qt::MatchFlags flags) const
{
    // Sorted first so that the first match is the first in the order displayed. The search goes
    // through all levels, but children still deferred do not exist yet and are not found.
    enforceSortOrder();
    const QList<QTreeWidgetItem*> found = findItems(text, flags | Qt::MatchRecursive, column);
    return found.isEmpty() ? nullptr : itemOf(found.first());
}

void Q3ListView::repaintItem(const Q3ListViewItem* item) const
{
    // A hidden or frozen view repaints whole later; finding the row's place
    // would lay out every row above it. So would it after rows came or went:
    // the whole view repaints once the layout is done.
    if (!item || !updatesEnabled() || !viewport()->isVisible())
        return;
    if (layoutPending) {
        viewport()->update();
        return;
    }
    // Even with the layout done, finding the row's place adds up the heights
    // of the rows above it: that waits for the event loop, which paints
    // anyway, so that a caller changing rows in a loop does not pay it.
    // Past a few screens of rows the whole view repaints instead, so that the
    // queue's search stays short.
    if (repaintingAll)
        return;
    if (!repaintTimer.isActive())
        repaintTimer.start(0, const_cast<Q3ListView*>(this));
    // A full queue is given up and the flag set instead; the timer started above then repaints the
    // whole view.
    if (repaintQueue.size() >= kMostQueuedRepaints) {
        repaintQueue.clear();
        repaintingAll = true;
        return;
    }
    // From the back, against the plain index: a row repainted again is
    // mostly the last one queued, and contains() would make a persistent
    // index of it (the model's table, in and out) for every call.
    const QModelIndex index = indexFromItem(const_cast<Q3ListViewItem*>(item));
    for (auto queued = repaintQueue.crbegin(); queued != repaintQueue.crend(); ++queued)
        if (*queued == index)
            return;
    // Stored as a persistent index, which follows the row if it moves and turns invalid if it is
    // removed before the timer fires.
    repaintQueue.append(index);
}

void Q3ListView::repaintQueuedItems()
{
    repaintTimer.stop();
    // Queue and flag are taken over and reset before anything else, so they are empty again even
    // when the function returns early.
    const QList<QPersistentModelIndex> queued = std::exchange(repaintQueue, {});
    const bool all = std::exchange(repaintingAll, false);
    if (!updatesEnabled() || !viewport()->isVisible())
        return;
    // Row places cannot be had cheaply while a layout is due, so the whole viewport is repainted,
    // as repaintItem() does.
    if (layoutPending || all) {
        viewport()->update();
        return;
    }
    for (const QPersistentModelIndex& index : queued) {
        // A row removed since then has an invalid index and is passed over; the others get a strip
        // over the full width.
        const QRect r = index.isValid() ? visualRect(index) : QRect();
        if (r.isValid())
            viewport()->update(QRect(0, r.top(), viewport()->width(), r.height()));
    }
}

void Q3ListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // The base class works out the area of the changed rows, which would force the pending layout
    // now. Repainting everything avoids that. With accessibility active the base has to run,
    // because it also reports the selection to the assistive tools.
    if (layoutPending && isVisible() && !QAccessible::isActive()) {
        viewport()->update();
        return;
    }
    QTreeWidget::selectionChanged(selected, deselected);
}

void Q3ListView::doItemsLayout()
{
    QTreeWidget::doItemsLayout();
    // Cleared after the base class is done: from here on the rows' places are known.
    layoutPending = false;
}

void Q3ListView::triggerUpdate()
{
    viewport()->update();
}

void Q3ListView::forgetAllItems()
{
    // The rename ends first, while its item still exists, since cancelRename() is called on it.
    endRenaming(false);
    pressedItem = hoveredItem = nullptr;
    repaintQueue.clear();
}

void Q3ListView::clear()
{
    // Must come before the deletion, which would leave the stored pointers dangling.
    forgetAllItems();
    QTreeWidget::clear();
}

QList<QTreeWidgetItem*> Q3ListView::takeAllItems()
{
    forgetAllItems();
    // The selection refers to rows that are about to go. The returned items are alive and belong
    // to the caller.
    selectionModel()->clear();
    return invisibleRootItem()->takeChildren();
}

void Q3ListView::invertSelection()
{
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it)
        (*it)->setSelected(!(*it)->isSelected());
}

// Forgets the item and its descendants before they go.
void Q3ListView::forgetItem(Q3ListViewItem* item)
{
    // Climbs from the given item to the root, so that taking a folder also catches a rename or a
    // hover deep inside it. A null pointer gives false.
    auto inside = [item](QTreeWidgetItem* other) {
        for (; other; other = other->parent())
            if (other == item)
                return true;
        return false;
    };
    if (inside(renameItem))
        endRenaming(false);
    if (inside(pressedItem))
        pressedItem = nullptr;
    if (inside(hoveredItem))
        hoveredItem = nullptr;
}

int Q3ListView::contentsX() const
{
    return horizontalOffset();
}

int Q3ListView::contentsY() const
{
    return verticalOffset();
}

QPoint Q3ListView::viewportToContents(const QPoint& pos) const
{
    // With a view scrolled down by 100, the viewport position y 20 is 120 in the contents.
    return pos + QPoint(contentsX(), contentsY());
}

QPoint Q3ListView::contentsToViewport(const QPoint& pos) const
{
    return pos - QPoint(contentsX(), contentsY());
}

int Q3ListView::columnAt(int viewportX) const
{
    return header()->logicalIndexAt(viewportX);
}

QMouseEvent Q3ListView::toContents(const QMouseEvent* e) const
{
    const QPointF offset(contentsX(), contentsY());
    // Only the local position moves; window and screen positions stay true, so globalPos() is
    // still right in the contents handlers.
    return QMouseEvent(e->type(), e->localPos() + offset, e->windowPos(), e->screenPos(), e->button(), e->buttons(),
                       e->modifiers(), e->source());
}

QMouseEvent Q3ListView::toViewport(const QMouseEvent* e) const
{
    const QPointF offset(contentsX(), contentsY());
    return QMouseEvent(e->type(), e->localPos() - offset, e->windowPos(), e->screenPos(), e->button(), e->buttons(),
                       e->modifiers(), e->source());
}

void Q3ListView::mousePressEvent(QMouseEvent* e)
{
    // The four mouse handlers work alike: the event is copied in contents coordinates, passed to
    // the virtual handler that subclasses override, and the copy's accepted state is carried back
    // to the original.
    QMouseEvent c = toContents(e);
    contentsMousePressEvent(&c);
    e->setAccepted(c.isAccepted());
}

void Q3ListView::mouseReleaseEvent(QMouseEvent* e)
{
    QMouseEvent c = toContents(e);
    contentsMouseReleaseEvent(&c);
    e->setAccepted(c.isAccepted());
}

void Q3ListView::mouseMoveEvent(QMouseEvent* e)
{
    QMouseEvent c = toContents(e);
    contentsMouseMoveEvent(&c);
    e->setAccepted(c.isAccepted());
}

void Q3ListView::mouseDoubleClickEvent(QMouseEvent* e)
{
    QMouseEvent c = toContents(e);
    contentsMouseDoubleClickEvent(&c);
    e->setAccepted(c.isAccepted());
}

void Q3ListView::contentsMousePressEvent(QMouseEvent* e)
{
    // Shifted back because QTreeWidget and itemAt() work in viewport coordinates.
    QMouseEvent v = toViewport(e);
    // A press in the view accepts a rename in progress, before the tree changes the current item.
    endRenaming(true);
    QTreeWidget::mousePressEvent(&v);
    const QPoint vp = v.pos();
    Q3ListViewItem* item = itemAt(vp);
    const int column = columnAt(vp.x());
    pressedItem = item;
    if (item && item->isEnabled() && e->button() == Qt::LeftButton) {
        const QRect cell = visualRect(indexFromItem(item, 0));
        // Relative to the first cell, which starts after the indentation. A press on the branches
        // thus has a negative x and does not toggle a check item.
        const QPoint inItem = vp - cell.topLeft();
        // Points to a local variable, so it has to be reset as soon as activate() returns.
        q3ActivatedPos = &inItem;
        item->activate();
        q3ActivatedPos = nullptr;
    }
    const QPoint global = e->globalPos();
    emit mouseButtonPressed(e->button(), item, global, column);
    if (e->button() == Qt::RightButton)
        emit rightButtonPressed(item, global, column);
    emit pressed(item);
    // This position is in contents coordinates, while the button signals above carry the global
    // one.
    emit pressed(item, e->pos(), column);
}

void Q3ListView::contentsMouseReleaseEvent(QMouseEvent* e)
{
    QMouseEvent v = toViewport(e);
    QTreeWidget::mouseReleaseEvent(&v);
    const QPoint vp = v.pos();
    Q3ListViewItem* item = itemAt(vp);
    // Press and release must hit the same item; if not, the click signals go out with null.
    if (item != pressedItem)
        item = nullptr;
    pressedItem = nullptr;
    const int column = columnAt(vp.x());
    const QPoint global = e->globalPos();
    emit mouseButtonClicked(e->button(), item, global, column);
    if (e->button() == Qt::RightButton)
        emit rightButtonClicked(item, global, column);
    if (e->button() == Qt::LeftButton) {
        emit clicked(item);
        emit clicked(item, e->pos(), column);
    }
}

void Q3ListView::contentsMouseMoveEvent(QMouseEvent* e)
{
    QMouseEvent v = toViewport(e);
    Q3ListViewItem* item = itemAt(v.pos());
    // hovering is false before the first move, which lets a first move over empty space send
    // onViewport too.
    if (item != hoveredItem || !hovering) {
        hoveredItem = item;
        hovering = true;
        if (item)
            emit onItem(item);
        else
            emit onViewport();
    }
    QTreeWidget::mouseMoveEvent(&v);
}

void Q3ListView::contentsMouseDoubleClickEvent(QMouseEvent* e)
{
    QMouseEvent v = toViewport(e);
    QTreeWidget::mouseDoubleClickEvent(&v);
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint vp = v.pos();
    Q3ListViewItem* item = itemAt(vp);
    // Sent for empty space and enabled items, before the item opens or closes; a disabled one gets
    // no signal.
    if (!item || item->isEnabled())
        emit doubleClicked(item, e->pos(), columnAt(vp.x()));
    if (!item || !item->isEnabled())
        return;
    if (!item->isOpen()) {
        // An item without children is opened only if it claims to be expandable, which includes
        // deferred ones.
        if (item->isExpandable() || item->childCount())
            setOpen(item, true);
    } else {
        setOpen(item, false);
    }
    // The short form follows after the toggling, so its receivers find the item in its new state.
    emit doubleClicked(item);
}

void Q3ListView::contextMenuEvent(QContextMenuEvent* e)
{
    QContextMenuEvent c(e->reason(), viewportToContents(e->pos()), e->globalPos(), e->modifiers());
    // Goes through contents coordinates like the mouse events, so subclasses override one kind of
    // handler.
    contentsContextMenuEvent(&c);
    e->setAccepted(c.isAccepted());
}

void Q3ListView::contentsContextMenuEvent(QContextMenuEvent* e)
{
    const QPoint vp = contentsToViewport(e->pos());
    Q3ListViewItem* item = itemAt(vp);
    if (e->reason() == QContextMenuEvent::Keyboard) {
        item = currentItem();
        const QRect r = itemRect(item);
        // From the keyboard the menu belongs to the current item and appears at the middle of its
        // row, or at the viewport's corner when the row is out of sight. Column -1 tells that no
        // column was pointed at.
        emit contextMenuRequested(item, viewport()->mapToGlobal(r.isValid() ? r.center() : QPoint()), -1);
        return;
    }
    emit contextMenuRequested(item, e->globalPos(), columnAt(vp.x()));
}

void Q3ListView::keyPressEvent(QKeyEvent* e)
{
    Q3ListViewItem* item = currentItem();
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit returnPressed(item);
        e->accept();
        return;
    case Qt::Key_Space:
        // The space key toggles an enabled check item, without a click position, and then reports
        // it.
        if (item && item->isEnabled() && item->rtti() == 1) {
            item->activate();
            emit spacePressed(item);
            // The tree would also search for " " and move the current row.
            e->accept();
            return;
        }
        // For other items the signal is sent and the key goes on to the tree.
        emit spacePressed(item);
        break;
    default:
        break;
    }
    QTreeWidget::keyPressEvent(e);
}

void Q3ListView::resizeEvent(QResizeEvent* e)
{
    QTreeWidget::resizeEvent(e);
    // Old and new size are the same here: the hook learns the viewport's current size but not the
    // previous one.
    QResizeEvent viewportEvent(viewport()->size(), viewport()->size());
    viewportResizeEvent(&viewportEvent);
}

void Q3ListView::viewportResizeEvent(QResizeEvent*) {}

void Q3ListView::dropEvent(QDropEvent* e)
{
    // The drop is copied with a contents position. The action and acceptance chosen by the
    // receiver are copied back below, because the drag source reads them from the original event.
    QDropEvent c(viewportToContents(e->pos()), e->possibleActions(), e->mimeData(), e->mouseButtons(),
                 e->keyboardModifiers(), e->type());
    contentsDropEvent(&c);
    e->setDropAction(c.dropAction());
    e->setAccepted(c.isAccepted());
}

void Q3ListView::contentsDropEvent(QDropEvent* e)
{
    emit dropped(e);
}

QMimeData* Q3ListView::dragObject()
{
    // Null means nothing to drag. A subclass returns a new object, which startDrag() gives to the
    // QDrag.
    return nullptr;
}

void Q3ListView::startDrag(Qt::DropActions)
{
    QMimeData* mime = dragObject();
    if (!mime)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // Offers copy and move, with copy as the default; the call returns when the drag is over.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

void Q3ListView::paintEmptyArea(QPainter* p, const QRect& rect)
{
    p->fillRect(rect, palette().brush(QPalette::Base));
}

bool Q3ListView::isRenaming() const
{
    return renameEditor && renameItem;
}

void Q3ListView::startRenaming(Q3ListViewItem* item, int column)
{
    // There is one editor for the whole view, so a rename still open is cancelled first.
    endRenaming(false);
    // Scrolled into sight first, since the editor is placed over the cell's rectangle. If there is
    // none, no rename starts.
    ensureItemVisible(item);
    const QRect cell = visualRect(indexFromItem(item, column));
    if (!cell.isValid())
        return;
    if (!renameEditor) {
        // Created at the first rename and reused after that. As a child of the viewport it shares
        // the coordinates of visualRect().
        renameEditor = new QLineEdit(viewport());
        renameEditor->setFrame(false);
        renameEditor->installEventFilter(this);
    }
    renameItem = item;
    renameColumn = column;
    renameEditor->setText(item->text(column));
    renameEditor->selectAll();
    renameEditor->setGeometry(cell);
    renameEditor->show();
    renameEditor->setFocus();
}

void Q3ListView::endRenaming(bool accept)
{
    if (!renameEditor || !renameItem)
        return;
    Q3ListViewItem* item = renameItem;
    const int column = renameColumn;
    // Cleared before the editor is hidden: hiding takes the focus away, the event filter calls
    // this function again, and the test at the top then ends that call.
    renameItem = nullptr;
    renameColumn = -1;
    renameEditor->hide();
    if (accept) {
        // The item stores the text first, so the signals report what it actually kept, which an
        // override may have changed.
        item->okRename(column);
        emit itemRenamed(item, column, item->text(column));
        emit itemRenamed(item, column);
    } else {
        item->cancelRename(column);
    }
    setFocus();
}

bool Q3ListView::eventFilter(QObject* watched, QEvent* event)
{
    // The filter acts only during a rename; at other times the editor's events pass through.
    if (watched == renameEditor && renameItem) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                endRenaming(true);
                // The key is used up here, so it does not also reach the editor.
                return true;
            }
            if (key == Qt::Key_Escape) {
                endRenaming(false);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // A popup (the editor's own context menu) or another window
            // taking the activation does not end the edit.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                endRenaming(focusOutRename == Accept);
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}
