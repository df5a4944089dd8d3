/*
 * Adds hover tracking, an empty-list badge, nested sorting suspension, check box clicks and stored
 * column widths to the base list. The base's onItem and onViewport signals set the hovered row,
 * which the rows read back while they paint. The hovered and remembered rows are plain pointers,
 * so each path that removes rows clears them first. Column widths go to the settings when a header
 * section is resized and come back on each viewport resize, with a flag that keeps the restoring
 * from saving again.
 */
#include "RezovoListView.h"

#include "ListViewItems.h"
#include "RezovoListViewItem.h"
#include "gui/core/ToolkitHooks.h"
#include "gui/style/RezovoLinearGradient.h"

#include <QDialog>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidgetItemIterator>

namespace {

// Shared by all views. setGridLines copies them into a view's palette when its flag word changes,
// while rows read them afresh through alternateRowColor.
QColor listRowColors[2] = {QColor(255, 255, 255), QColor(240, 240, 240)};

// Padding and radius of the empty-list badge.
const int emptyBadgeHPad = 15;
const int emptyBadgeVPad = 10;
const int emptyBadgeRadius = 8;

} // namespace

RezovoListView::RezovoListView(QWidget* parent, const char* name, Qt::WindowFlags f, int options)
    : QTx::ListView(parent, name, f), optionBits(options)
{
    if (options & PlainBoxFrame) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    setItemMargin(0);
    setFocusPolicy(Qt::ClickFocus);
    header()->setSectionsMovable(false);
    header()->setFixedHeight(fontMetrics().lineSpacing() + 8);
    // Without tracking, the viewport would get mouse moves only while a button is down, and
    // hovering would go unnoticed.
    viewport()->setMouseTracking(true);

    connect(this, &Q3ListView::onItem, this, &RezovoListView::hyperlinkOnItem);
    connect(this, &Q3ListView::onViewport, this, &RezovoListView::hyperlinkOnViewport);
    // Rows leave the model before they are deleted: forget them then.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex& parentIndex, int first, int last) {
                // Only the removed top rows of the range are listed here; forget also covers the
                // rows below them.
                for (int row = first; row <= last; ++row) {
                    QTreeWidgetItem* gone = itemFromIndex(model()->index(row, 0, parentIndex));
                    if (gone)
                        forget(static_cast<Q3ListViewItem*>(gone));
                }
            });
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        hovered = nullptr;
        remembered = nullptr;
    });
    // setColumnWidth in applyHeaderState ends up here too. Saving then would store a mix of
    // restored and old widths after the first column.
    connect(header(), &QHeaderView::sectionResized, this, [this] {
        if (!applyingHeader)
            saveHeaderState();
    });
}

RezovoListView::~RezovoListView()
{
    // The base's destructor clears the rows: this part is gone by then.
    disconnect(model(), nullptr, this, nullptr);
    disconnect(header(), nullptr, this, nullptr);
    hovered = nullptr;
    remembered = nullptr;
}

void RezovoListView::forget(Q3ListViewItem* item)
{
    // Climbs from the kept row towards the root, so deleting an ancestor also clears the pointer.
    // A null pointer falls straight through to false.
    auto inside = [item](QTreeWidgetItem* other) {
        for (; other; other = other->parent())
            if (other == item)
                return true;
        return false;
    };
    if (inside(hovered))
        hovered = nullptr;
    if (inside(remembered))
        remembered = nullptr;
}

void RezovoListView::setGridLines(int flags)
{
    if (flags == styleWord)
        return;
    styleWord = flags;
    if (flags & AlternatingRows) {
        QPalette rows = palette();
        rows.setColor(QPalette::Base, listRowColors[0]);
        rows.setColor(QPalette::AlternateBase, listRowColors[1]);
        setPalette(rows);
    }
    setAlternatingRowColors(flags & AlternatingRows);
    viewport()->update();
}

QColor RezovoListView::alternateRowColor(int index)
{
    // The low bit picks the colour, so a row number can be passed as it is: row 7 gives colour 1,
    // and no index leaves the array.
    return listRowColors[index & 1];
}

void RezovoListView::setAlternateRowColor(int index, const QColor& color)
{
    listRowColors[index & 1] = color;
}

void RezovoListView::setEmptyText(const QString& text, int style, double fraction)
{
    if (text == messageText && style == messageStyle && fraction == messageFraction)
        return;
    messageText = text;
    messageStyle = style;
    messageFraction = fraction;
    // A progress fraction is painted at once, so it shows even while a long task keeps the event
    // loop from running. Other messages can wait for the next paint event.
    if (fraction >= 0 && fraction <= 1)
        viewport()->repaint();
    else
        viewport()->update();
}

bool RezovoListView::hasVisibleRow() const
{
    for (int i = 0, n = topLevelItemCount(); i < n; ++i)
        if (!topLevelItem(i)->isHidden())
            return true;
    return false;
}

QRect RezovoListView::emptyBadgeRect() const
{
    if (messageText.isEmpty() || hasVisibleRow())
        return QRect();
    // No painter is passed, only the returned rectangle is used. The padding and radius must stay
    // the same as in paintEvent, or the rectangle would not match the drawn badge.
    return paintRoundedBadge(RezovoLinearGradient(messageStyle), nullptr, messageText, font(), viewport()->rect(),
                             Qt::AlignCenter, -1, emptyBadgeHPad, emptyBadgeVPad, emptyBadgeRadius, 0);
}

void RezovoListView::paintEvent(QPaintEvent* e)
{
    QTx::ListView::paintEvent(e);
    if (messageText.isEmpty() || hasVisibleRow())
        return;
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    if (messageFraction >= 0 && messageFraction <= 1) {
        paintRoundedBadge(RezovoLinearGradient(33), &painter, messageText, font(), area, Qt::AlignCenter, -1,
                          emptyBadgeHPad, emptyBadgeVPad, emptyBadgeRadius, 0);
        paintRoundedBadge(RezovoLinearGradient(35), &painter, messageText, font(), area, Qt::AlignCenter,
                          messageFraction, emptyBadgeHPad, emptyBadgeVPad, emptyBadgeRadius, 0);
    } else {
        paintRoundedBadge(RezovoLinearGradient(messageStyle), &painter, messageText, font(), area, Qt::AlignCenter, -1,
                          emptyBadgeHPad, emptyBadgeVPad, emptyBadgeRadius, 0);
    }
}

void RezovoListView::setSorting(int column, bool ascending)
{
    // Recorded even while suspended, so that resumeSorting can apply the latest request.
    requestedColumn = column < 0 ? -1 : column;
    requestedOrder = ascending;
    if (suspensions == 0)
        QTx::ListView::setSorting(column, ascending);
}

void RezovoListView::suspendSorting()
{
    // The qualified call goes past the override above, so requestedColumn survives. For example
    // suspend, setSorting(2, false), suspend, resume, resume: only the last call sorts, by column
    // 2 descending.
    if (suspensions++ == 0)
        QTx::ListView::setSorting(-1, requestedOrder);
}

void RezovoListView::resumeSorting()
{
    // An unmatched resume is ignored, so the counter stays at 0 or above.
    if (suspensions == 0)
        return;
    if (--suspensions == 0)
        QTx::ListView::setSorting(requestedColumn, requestedOrder);
}

void RezovoListView::clear()
{
    hovered = nullptr;
    remembered = nullptr;
    QTx::ListView::clear();
}

QList<QTreeWidgetItem*> RezovoListView::takeAllItems()
{
    hovered = nullptr;
    remembered = nullptr;
    return QTx::ListView::takeAllItems();
}

void RezovoListView::expandAll()
{
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (auto* item = dynamic_cast<Q3ListViewItem*>(*it))
            if (item->childCount() || item->isExpandable())
                setOpen(item, true);
}

void RezovoListView::collapseAll()
{
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (auto* item = dynamic_cast<Q3ListViewItem*>(*it))
            if (item->isOpen())
                setOpen(item, false);
}

void RezovoListView::updateAdornments(Q3ListViewItem* item)
{
    // Removing comes first, so a row that already has editors gets fresh ones. A null item only
    // removes.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (auto* adorned = dynamic_cast<AdornedListViewItem*>(*it))
            adorned->removeEditors();
    if (auto* adorned = dynamic_cast<AdornedListViewItem*>(item))
        adorned->createEditors();
}

void RezovoListView::hyperlinkOnItem(Q3ListViewItem* item)
{
    if (item == hovered)
        return;
    Q3ListViewItem* old = hovered;
    hovered = item;
    // The hovered pointer has changed by now, so the old row paints itself without the hover look
    // and the new one with it.
    if (old)
        repaintItem(old);
    if (item)
        repaintItem(item);
}

void RezovoListView::hyperlinkOnViewport()
{
    hyperlinkOnItem(nullptr);
}

void RezovoListView::leaveEvent(QEvent* e)
{
    QTx::ListView::leaveEvent(e);
    hyperlinkOnViewport();
}

void RezovoListView::contentsMousePressEvent(QMouseEvent* e)
{
    const QPoint vp = contentsToViewport(e->pos());
    auto* item = dynamic_cast<RezovoListViewItem*>(itemAt(vp));
    if (item && item->isCheckable() && e->button() == Qt::LeftButton && item->isEnabled()) {
        const QRect cell = visualRect(indexFromItem(item, 0));
        const int local = vp.x() - cell.left();
        const int size = RezovoListViewItem::checkBoxSize(this, item->height());
        // The click zone starts at the cell's left edge and ends where paintDetailedCell begins
        // its icon or text area: margin 0 and a 13-pixel box give 0 to 21. The press still goes on
        // to the base afterwards, so the row is handled as for any other click.
        if (cell.isValid() && local >= 0 && local < itemMargin() + size + 9) {
            item->setChecked(!item->isChecked());
            emit checkboxClicked(item);
        }
    }
    QTx::ListView::contentsMousePressEvent(e);
}

QString RezovoListView::headerSettingKey() const
{
    if (!(optionBits & KeepHeaderState) || objectName().isEmpty())
        return QString();
    QWidget* owner = parentWidget();
    while (owner && !qobject_cast<QDialog*>(owner))
        owner = owner->parentWidget();
    if (!owner)
        owner = window();
    // A list "results" in a dialog "Find" gives "Environment/Find/Headers/results". Outside a
    // dialog the top-level window's name is used.
    return QStringLiteral("Environment/%1/Headers/%2").arg(owner->objectName(), objectName());
}

void RezovoListView::saveHeaderState()
{
    const QString key = headerSettingKey();
    if (key.isEmpty())
        return;
    QStringList widths;
    for (int i = 0; i < columnCount(); ++i)
        widths << QString::number(columnWidth(i));
    setToolkitSetting(key, widths.join(QLatin1Char(',')));
}

void RezovoListView::applyHeaderState()
{
    const QString key = headerSettingKey();
    if (key.isEmpty())
        return;
    // Entries are matched to columns by position. In "120,abc,45" the bad entry is skipped and 45
    // still goes to column 2, but in "120,,45" the empty part is dropped and 45 goes to column 1.
    const QStringList widths = toolkitSetting(key).split(QLatin1Char(','), Qt::SkipEmptyParts);
    applyingHeader = true;
    for (int i = 0; i < widths.size() && i < columnCount(); ++i) {
        bool ok = false;
        const int width = widths[i].trimmed().toInt(&ok);
        if (ok && width >= 0 && width <= 100000)
            setColumnWidth(i, width);
    }
    applyingHeader = false;
}

void RezovoListView::viewportResizeEvent(QResizeEvent* e)
{
    QTx::ListView::viewportResizeEvent(e);
    // Wrapped rows break their text by the width of column 0, so their heights no longer hold. The
    // stored widths come next, and adjustHeaderSize last, since it has to start from them.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (auto* item = dynamic_cast<RezovoListViewItem*>(*it))
            if (item->wordWrap())
                item->invalidateHeight();
    applyHeaderState();
    if (adjustOnResize)
        adjustHeaderSize();
}
