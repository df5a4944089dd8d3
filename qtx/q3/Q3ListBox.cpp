/*
 * Implements a list whose rows measure and draw themselves. The delegate installed by the list's
 * constructor turns paint and size requests into calls on the row's item, which it finds through
 * itemOf(). The input handlers work out the item concerned and emit the Qt 3 signals, often with a
 * null item for empty space. pressedItem and hoveredItem keep raw pointers from one event to the
 * next, so removeItem() and clear() reset them before the items are deleted. An item belongs to
 * the list once inserted.
 */
#include "Q3ListBox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

// Paints a Q3ListBoxItem through its paint() on the selection or base fill,
// with the painter at the item's top left; its size is the item's width and
// height.
class Q3ListBoxDelegate : public QStyledItemDelegate {
public:
    explicit Q3ListBoxDelegate(Q3ListBox* owner) : QStyledItemDelegate(owner), box(owner) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Null for a row whose item is not of this layer; the stock delegate then draws it.
        Q3ListBoxItem* item = box->itemOf(box->itemFromIndex(index));
        if (!item) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QRect& r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        // A disabled item takes its colours from the disabled group, even in an active window.
        const QPalette::ColorGroup group =
            item->flags() & Qt::ItemIsEnabled ? option.palette.currentColorGroup() : QPalette::Disabled;
        painter->save();
        painter->fillRect(r, option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));
        painter->translate(r.topLeft());
        // The clip is set after the translation, so it is in item coordinates and keeps an item
        // that draws too far off its neighbours.
        painter->setClipRect(0, 0, r.width(), r.height());
        painter->setFont(option.font);
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        item->paint(painter);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        Q3ListBoxItem* item = box->itemOf(box->itemFromIndex(index));
        if (!item)
            return QStyledItemDelegate::sizeHint(option, index);
        return QSize(item->width(box), item->height(box));
    }

private:
    Q3ListBox* box;
};

// ---------------------------------------------------------------------------
// Items

Q3ListBoxItem::Q3ListBoxItem(Q3ListBox* listbox) : QListWidgetItem(nullptr, ItemType)
{
    // Appends. During this constructor the virtual calls still reach the base versions, whose
    // height and width are 0.
    if (listbox)
        listbox->QListWidget::addItem(this);
}

Q3ListBoxItem::Q3ListBoxItem(Q3ListBox* listbox, Q3ListBoxItem* after) : QListWidgetItem(nullptr, ItemType)
{
    if (listbox)
        listbox->insertItem(this, after);
}

Q3ListBoxItem::~Q3ListBoxItem()
{
    // Leave the list box while this is still a Q3ListBoxItem: the list box
    // asks its items for their sizes while it removes one.
    if (QListWidget* box = listWidget())
        box->takeItem(box->row(this));
}

QString Q3ListBoxItem::text() const
{
    // Asks the base class's data(), not the override below: that one calls text() for this role
    // and the two would recurse without end.
    return QListWidgetItem::data(Qt::DisplayRole).toString();
}

void Q3ListBoxItem::setText(const QString& text)
{
    QListWidgetItem::setText(text);
}

QVariant Q3ListBoxItem::data(int role) const
{
    // The display role goes through the virtual text(), so a subclass that computes its text is
    // also searched by that text in findItem().
    if (role == Qt::DisplayRole)
        return text();
    return QListWidgetItem::data(role);
}

const QPixmap* Q3ListBoxItem::pixmap() const
{
    return nullptr;
}

int Q3ListBoxItem::height(const Q3ListBox*) const
{
    return 0;
}

int Q3ListBoxItem::width(const Q3ListBox*) const
{
    return 0;
}

int Q3ListBoxItem::rtti() const
{
    return 0;
}

void Q3ListBoxItem::setSelectable(bool enable)
{
    setFlags(enable ? flags() | Qt::ItemIsSelectable : flags() & ~Qt::ItemIsSelectable);
}

bool Q3ListBoxItem::isSelectable() const
{
    return flags() & Qt::ItemIsSelectable;
}

bool Q3ListBoxItem::isCurrent() const
{
    Q3ListBox* box = listBox();
    return box && box->QListWidget::currentItem() == this;
}

Q3ListBox* Q3ListBoxItem::listBox() const
{
    return qobject_cast<Q3ListBox*>(listWidget());
}

Q3ListBoxItem* Q3ListBoxItem::prev() const
{
    Q3ListBox* box = listBox();
    // For the first row this asks for row -1, which gives null; next() ends the same way past the
    // last row.
    return box ? box->item(box->row(this) - 1) : nullptr;
}

Q3ListBoxItem* Q3ListBoxItem::next() const
{
    Q3ListBox* box = listBox();
    return box ? box->item(box->row(this) + 1) : nullptr;
}

// The base is built without a list box and the item inserted last, so that the text is set and the
// virtual height() and width() are already this class's when the list asks for them.
Q3ListBoxText::Q3ListBoxText(Q3ListBox* listbox, const QString& text) : Q3ListBoxItem(nullptr)
{
    setText(text);
    if (listbox)
        listbox->insertItem(this);
}

Q3ListBoxText::Q3ListBoxText(const QString& text) : Q3ListBoxItem(nullptr)
{
    setText(text);
}

Q3ListBoxText::Q3ListBoxText(Q3ListBox* listbox, const QString& text, Q3ListBoxItem* after) : Q3ListBoxItem(nullptr)
{
    setText(text);
    if (listbox)
        listbox->insertItem(this, after);
}

void Q3ListBoxText::paint(QPainter* p)
{
    const int h = height(listBox());
    const QFontMetrics fm = p->fontMetrics();
    // drawText wants the baseline: with a height of 20, a font height of 16 and an ascent of 12,
    // it lies at 2 + 12 = 14.
    p->drawText(3, (h - fm.height()) / 2 + fm.ascent(), text());
}

int Q3ListBoxText::height(const Q3ListBox* lb) const
{
    const int h = lb ? lb->fontMetrics().lineSpacing() + 2 : 0;
    return qMax(h, QApplication::globalStrut().height());
}

int Q3ListBoxText::width(const Q3ListBox* lb) const
{
    // The 6 pixels are the 3 that paint() leaves on the left and 3 more on the right.
    const int w = lb ? lb->fontMetrics().horizontalAdvance(text()) + 6 : 0;
    return qMax(w, QApplication::globalStrut().width());
}

int Q3ListBoxText::rtti() const
{
    return 1;
}

Q3ListBoxPixmap::Q3ListBoxPixmap(Q3ListBox* listbox, const QPixmap& pixmap, const QString& text)
    : Q3ListBoxItem(nullptr), pm(pixmap)
{
    setText(text);
    if (listbox)
        listbox->insertItem(this);
}

Q3ListBoxPixmap::Q3ListBoxPixmap(Q3ListBox* listbox, const QPixmap& pixmap, const QString& text, Q3ListBoxItem* after)
    : Q3ListBoxItem(nullptr), pm(pixmap)
{
    setText(text);
    if (listbox)
        listbox->insertItem(this, after);
}

void Q3ListBoxPixmap::paint(QPainter* p)
{
    const int h = height(listBox());
    p->drawPixmap(3, (h - pm.height()) / 2, pm);
    if (!text().isEmpty()) {
        const QFontMetrics fm = p->fontMetrics();
        // With a 16 pixel wide pixmap at x 3, the text starts at 21, 2 pixels after the image. A
        // text 40 wide then ends at 61, inside the width of 62 that width() reports.
        p->drawText(pm.width() + 5, (h - fm.height()) / 2 + fm.ascent(), text());
    }
}

int Q3ListBoxPixmap::height(const Q3ListBox* lb) const
{
    // The font counts only when there is a text to draw and a list box to ask for its font;
    // otherwise the pixmap alone sets the height.
    const int h = text().isEmpty() || !lb ? pm.height() : qMax(pm.height(), lb->fontMetrics().lineSpacing() + 2);
    return qMax(h, QApplication::globalStrut().height());
}

int Q3ListBoxPixmap::width(const Q3ListBox* lb) const
{
    if (text().isEmpty() || !lb)
        return qMax(pm.width() + 6, QApplication::globalStrut().width());
    return qMax(pm.width() + lb->fontMetrics().horizontalAdvance(text()) + 6, QApplication::globalStrut().width());
}

int Q3ListBoxPixmap::rtti() const
{
    return 2;
}

// ---------------------------------------------------------------------------
// Q3ListBox

Q3ListBox::Q3ListBox(QWidget* parent, const char* name, Qt::WindowFlags f) : QListWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    if (f)
        setWindowFlags(f);
    // Registered so that the signals carrying an item pointer can also be delivered through queued
    // connections.
    qRegisterMetaType<Q3ListBoxItem*>();
    setItemDelegate(new Q3ListBoxDelegate(this));
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Without tracking, moves arrive only while a button is down, and onItem and onViewport would
    // not follow a free pointer.
    viewport()->setMouseTracking(true);
    connect(this, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        if (destroying)
            return;
        // currentChanged is sent with null when there is no current item any more; the highlighted
        // signals need an item and are left out then.
        Q3ListBoxItem* item = itemOf(current);
        emit currentChanged(item);
        if (!item)
            return;
        emit highlighted(row(item));
        emit highlighted(item);
        emit highlighted(item->text());
    });
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (destroying)
            return;
        emit selectionChanged();
        // The form with an item is sent in single selection only, with null once nothing is
        // selected.
        if (selectionMode() == QAbstractItemView::SingleSelection)
            emit selectionChanged(selectedItem());
    });
}

Q3ListBox::~Q3ListBox()
{
    // The items go while the list box can still answer its delegate, and
    // tell no one: the receivers may be the list box's owners, half
    // destroyed already.
    destroying = true;
    clear();
}

Q3ListBoxItem* Q3ListBox::itemOf(QListWidgetItem* item) const
{
    // The type value is what justifies the static_cast, so a subclass must keep ItemType; other
    // items give null.
    return item && item->type() == Q3ListBoxItem::ItemType ? static_cast<Q3ListBoxItem*>(item) : nullptr;
}

void Q3ListBox::insertItem(const Q3ListBoxItem* item, int index)
{
    if (!item)
        return;
    // The const of the Qt 3 signature is dropped because the list takes the item over and changes
    // it.
    auto* mutableItem = const_cast<Q3ListBoxItem*>(item);
    if (index < 0 || index > count())
        index = count();
    QListWidget::insertItem(index, mutableItem);
}

void Q3ListBox::insertItem(const Q3ListBoxItem* item, const Q3ListBoxItem* after)
{
    // Without a predecessor the item goes first. The same happens for one not in this list: its
    // row is -1, and -1 + 1 is 0.
    insertItem(item, after ? row(after) + 1 : 0);
}

void Q3ListBox::insertItem(const QString& text, int index)
{
    insertItem(new Q3ListBoxText(text), index);
}

void Q3ListBox::insertItem(const QPixmap& pixmap, const QString& text, int index)
{
    insertItem(new Q3ListBoxPixmap(nullptr, pixmap, text), index);
}

void Q3ListBox::insertStringList(const QStringList& list, int index)
{
    // The index is settled once and then counted up, which keeps the order of the strings: "a" and
    // "b" inserted at 1 land at 1 and 2.
    if (index < 0 || index > count())
        index = count();
    for (const QString& text : list)
        insertItem(new Q3ListBoxText(text), index++);
}

void Q3ListBox::removeItem(int index)
{
    QListWidgetItem* gone = QListWidget::item(index);
    if (!gone)
        return;
    // Both pointers are compared before the delete; left as they were, the next mouse event would
    // compare against a freed item.
    if (gone == pressedItem)
        pressedItem = nullptr;
    if (gone == hoveredItem)
        hoveredItem = nullptr;
    // takeItem() hands the ownership back, so the item has to be deleted here.
    delete takeItem(index);
}

void Q3ListBox::changeItem(const QString& text, int index)
{
    Q3ListBoxItem* old = item(index);
    if (!old)
        return;
    // Read before the removal, which moves the current row elsewhere. The row gets a new
    // Q3ListBoxText, so pointers to the old item are dead afterwards.
    const bool wasCurrent = currentItem() == index;
    removeItem(index);
    insertItem(text, index);
    if (wasCurrent)
        setCurrentItem(index);
}

QString Q3ListBox::text(int index) const
{
    Q3ListBoxItem* i = item(index);
    return i ? i->text() : QString();
}

const QPixmap* Q3ListBox::pixmap(int index) const
{
    Q3ListBoxItem* i = item(index);
    return i ? i->pixmap() : nullptr;
}

int Q3ListBox::currentItem() const
{
    return currentRow();
}

void Q3ListBox::setCurrentItem(int index)
{
    setCurrentRow(index);
}

void Q3ListBox::setCurrentItem(Q3ListBoxItem* item)
{
    QListWidget::setCurrentItem(item);
}

Q3ListBoxItem* Q3ListBox::item(int index) const
{
    return itemOf(QListWidget::item(index));
}

int Q3ListBox::index(const Q3ListBoxItem* item) const
{
    return item ? row(item) : -1;
}

Q3ListBoxItem* Q3ListBox::selectedItem() const
{
    const QList<QListWidgetItem*> items = selectedItems();
    // Null when nothing is selected and also when several rows are.
    return items.size() == 1 ? itemOf(items.first()) : nullptr;
}

void Q3ListBox::setSelected(int index, bool select)
{
    setSelected(item(index), select);
}

void Q3ListBox::setSelected(Q3ListBoxItem* item, bool select)
{
    if (!item)
        return;
    // In single selection the selected row becomes the current one too, so currentChanged and
    // highlighted may follow from this call.
    if (select && selectionMode() == QAbstractItemView::SingleSelection)
        QListWidget::setCurrentItem(item);
    item->setSelected(select);
}

bool Q3ListBox::isSelected(int index) const
{
    return isSelected(item(index));
}

bool Q3ListBox::isSelected(const Q3ListBoxItem* item) const
{
    return item && item->isSelected();
}

int Q3ListBox::itemHeight(int index) const
{
    Q3ListBoxItem* i = item(index);
    return i ? i->height(this) : 0;
}

int Q3ListBox::topItem() const
{
    const QModelIndex top = indexAt(QPoint(0, 0));
    // An empty list reports row 0, the same as a list scrolled to its start.
    return top.isValid() ? top.row() : 0;
}

void Q3ListBox::setTopItem(int index)
{
    if (QListWidgetItem* i = QListWidget::item(index))
        scrollToItem(i, QAbstractItemView::PositionAtTop);
}

void Q3ListBox::ensureCurrentVisible()
{
    if (QListWidgetItem* i = QListWidget::currentItem())
        scrollToItem(i);
}

Q3ListBoxItem* Q3ListBox::itemAt(const QPoint& viewportPos) const
{
    return itemOf(QListWidget::itemAt(viewportPos));
}

QRect Q3ListBox::itemRect(Q3ListBoxItem* item) const
{
    return item ? visualItemRect(item) : QRect();
}

Q3ListBoxItem* Q3ListBox::findItem(const QString& text, Qt::MatchFlags flags) const
{
    const QList<QListWidgetItem*> found = findItems(text, flags);
    return found.isEmpty() ? nullptr : itemOf(found.first());
}

void Q3ListBox::triggerUpdate(bool doLayout)
{
    if (doLayout)
        doItemsLayout();
    viewport()->update();
}

void Q3ListBox::clear()
{
    // Reset before the items are deleted, for the same reason as in removeItem().
    pressedItem = hoveredItem = nullptr;
    QListWidget::clear();
}

void Q3ListBox::mousePressEvent(QMouseEvent* e)
{
    // The base class goes first, so the signals for a new current item or selection come before
    // pressed.
    QListWidget::mousePressEvent(e);
    Q3ListBoxItem* i = itemAt(e->pos());
    pressedItem = i;
    emit pressed(i);
    emit pressed(i, e->globalPos());
    if (e->button() == Qt::RightButton)
        emit rightButtonPressed(i, e->globalPos());
}

void Q3ListBox::mouseReleaseEvent(QMouseEvent* e)
{
    QListWidget::mouseReleaseEvent(e);
    Q3ListBoxItem* i = itemAt(e->pos());
    // A click counts for an item only if press and release hit the same one; otherwise the signals
    // carry null.
    if (i != pressedItem)
        i = nullptr;
    pressedItem = nullptr;
    // The right button has its own signal and does not produce clicked; the other buttons do.
    if (e->button() == Qt::RightButton) {
        emit rightButtonClicked(i, e->globalPos());
        return;
    }
    emit clicked(i);
    emit clicked(i, e->globalPos());
}

void Q3ListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    QListWidget::mouseDoubleClickEvent(e);
    Q3ListBoxItem* i = itemAt(e->pos());
    emit doubleClicked(i);
    // doubleClicked is sent even for empty space or a disabled item, while selected needs an
    // enabled one.
    if (!i || !(i->flags() & Qt::ItemIsEnabled))
        return;
    emit selected(row(i));
    emit selected(i);
    emit selected(i->text());
}

void Q3ListBox::mouseMoveEvent(QMouseEvent* e)
{
    Q3ListBoxItem* i = itemAt(e->pos());
    // hovering is false until the first move, so a pointer that enters over empty space still
    // produces onViewport although hoveredItem is null already.
    if (i != hoveredItem || !hovering) {
        hoveredItem = i;
        hovering = true;
        if (i)
            emit onItem(i);
        else
            emit onViewport();
    }
    QListWidget::mouseMoveEvent(e);
}

void Q3ListBox::keyPressEvent(QKeyEvent* e)
{
    // Return and Enter end here and do not reach QListWidget. returnPressed may carry null when
    // there is no current item.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Q3ListBoxItem* i = item(currentItem());
        emit returnPressed(i);
        if (i && (i->flags() & Qt::ItemIsEnabled)) {
            emit selected(row(i));
            emit selected(i);
            emit selected(i->text());
        }
        e->accept();
        return;
    }
    QListWidget::keyPressEvent(e);
}

void Q3ListBox::contextMenuEvent(QContextMenuEvent* e)
{
    // A menu asked for by keyboard concerns the current item, wherever the pointer is.
    Q3ListBoxItem* i = e->reason() == QContextMenuEvent::Keyboard ? item(currentItem()) : itemAt(e->pos());
    emit contextMenuRequested(i, e->globalPos());
}
