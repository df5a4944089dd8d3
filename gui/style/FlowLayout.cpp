/*
 * Arranges child items in rows that wrap at the right edge. The constructors attach the layout to
 * a widget, to a parent layout or to nothing, and items then arrive through addItem(). Both
 * heightForWidth() and setGeometry() run the same pass, doLayout(), once as a dry run that
 * measures and once to place the items, so the promised height matches the drawn rows. The order
 * of the items list is the order on screen, which is why moving a widget comes down to moving its
 * item within that list.
 */
#include "FlowLayout.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent, int margin, int spacing, const char* name) : QLayout(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setContentsMargins(margin, margin, margin, margin);
    setSpacing(spacing);
}

// The parent is not handed to QLayout, because a nested layout has to be added in the way its
// parent's kind expects. A box appends it, a grid gives it a new row below the existing ones in
// column 0, and other layouts take it as a plain item. A null parent leaves it unattached.
FlowLayout::FlowLayout(QLayout* parentLayout, int spacing, const char* name)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setSpacing(spacing);
    if (auto* box = qobject_cast<QBoxLayout*>(parentLayout))
        box->addLayout(this);
    else if (auto* grid = qobject_cast<QGridLayout*>(parentLayout))
        grid->addLayout(this, grid->rowCount(), 0);
    else if (parentLayout)
        parentLayout->addItem(this);
}

FlowLayout::FlowLayout(int spacing, const char* name)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setSpacing(spacing);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items and deletes them here. A widget item does not delete the widget it
    // wraps, which belongs to its parent widget.
    qDeleteAll(items);
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items.append(item);
}

int FlowLayout::count() const
{
    return items.size();
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

// The caller takes ownership of the returned item. Null for an index out of range is what ends
// Qt's usual loop of takeAt(0) calls.
QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
}

QSize FlowLayout::minimumSize() const
{
    // The widest and the tallest item set the two sides independently: items of 80 x 10 and 20 x
    // 30 give 80 x 30, enough for whichever item stands alone in a row.
    QSize size(0, 0);
    for (const QLayoutItem* item : items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    if (width == cachedWidth)
        return cachedHeight;
    // The height of the rectangle passed in plays no part, since doLayout() reads only its
    // position and right edge.
    cachedHeight = doLayout(QRect(0, 0, width, 0), true);
    cachedWidth = width;
    return cachedHeight;
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

int FlowLayout::doLayout(const QRect& rect, bool testOnly) const
{
    // Without any spacing (no parent to ask) items are put side by side.
    const int s = std::max(0, spacing());
    const int left = rect.x();
    const int right = rect.right();
    int x = left;
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem* item : items) {
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + s;
        // nextX includes the spacing after the item, so it is taken off before the comparison. In
        // a rect at x 0 and 100 wide, right is 99; with spacing 5 and items 40 wide, the second
        // ends at 85 and stays, while the third would end at 130 and wraps. Requiring a row height
        // above 0 keeps an item that is wider than the rect from leaving an empty row before it.
        if (nextX - s > right && lineHeight > 0) {
            x = left;
            y += lineHeight + s;
            nextX = x + hint.width() + s;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // The last row has not been added to y yet, so its height is added here; without items the
    // answer is 0.
    return y + lineHeight - rect.y();
}

QLayoutItem* FlowLayout::itemForWidget(QWidget* widget) const
{
    // Spacers and nested layouts answer null from widget(), so a null argument would otherwise
    // match the first of them.
    if (!widget)
        return nullptr;
    for (QLayoutItem* item : items)
        if (item->widget() == widget)
            return item;
    return nullptr;
}

void FlowLayout::moveItem(QLayoutItem* item, QLayoutItem* target)
{
    if (!item || !target || item == target)
        return;
    // The index is taken before the item is removed, which gives the two directions their
    // different results. In A B C, moving A to C inserts at 2 and gives B C A; moving C to A
    // inserts at 0 and gives C A B.
    const int index = items.indexOf(target);
    // A target or an item outside the layout would leave the item out of
    // the list or make the layout own a foreign item.
    if (index < 0 || !items.contains(item))
        return;
    items.removeAll(item);
    items.insert(std::min(index, items.size()), item);
    invalidate();
}

void FlowLayout::moveWidget(QWidget* widget, QWidget* target)
{
    QLayoutItem* item = itemForWidget(widget);
    QLayoutItem* targetItem = itemForWidget(target);
    if (item && targetItem)
        moveItem(item, targetItem);
}
