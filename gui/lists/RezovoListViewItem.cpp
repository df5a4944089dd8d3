/*
 * Holds the look of one list row and paints it cell by cell. Setters store a property, then report
 * a changed width or height and ask for a repaint, mostly only when the value really changes.
 * Heights are worked out lazily: invalidateHeight marks the row, and setup or the next paintCell
 * calls updateHeight. paintCell then picks one of four painters by heading style and by whether
 * the list shows focus in all columns. The widths in width(), the line breaks in updateHeight and
 * the offsets in the painters describe the same layout, so they have to be changed together.
 */
#include "RezovoListViewItem.h"

#include "RezovoListView.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/GuiUtilities.h"
#include "gui/style/RezovoLinearGradient.h"
#include "images/Pixmaps.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

// The width of a word and the blank after it in the font. Rows of a log
// share most of their words ("warning:", "unused", "variable"): each is
// shaped once per font, not once per row.
int wordWidth(const QString& fontKey, const QFontMetrics& metrics, const QString& word)
{
    // Holds one font at a time: a different key empties the table, as does growing past 8192
    // words. The static table has no lock, so it belongs to the GUI thread.
    static QString cachedFont;
    static QHash<QString, int> widths;
    if (fontKey != cachedFont || widths.size() > 8192) {
        widths.clear();
        cachedFont = fontKey;
    }
    auto found = widths.constFind(word);
    if (found != widths.constEnd())
        return *found;
    const int w = metrics.horizontalAdvance(word + QLatin1Char(' '));
    widths.insert(word, w);
    return w;
}

const QColor headingShadowColour(229, 229, 229);
const QColor headingTextColour(117, 117, 117);
const QColor plainSelectionOutline(255, 189, 105);
const QColor plainSelectionFill(255, 231, 162);
const QColor groupHeaderLineColour(224, 224, 224);

// Style of the row under the mouse: its top and bottom edges only.
const int listHoverFill = 27;

QFont listBadgeFont(const Q3ListView* lv)
{
    // Nine tenths of the list's font, rounded down: 10 points give 9. A font set in pixels reports
    // a point size of -1, hence the second branch, and the lower bound of 1 keeps the size valid
    // for tiny fonts.
    QFont font = lv->font();
    if (font.pointSize() > 0)
        font.setPointSize(qMax(1, int(font.pointSize() * 0.9)));
    else if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, int(font.pixelSize() * 0.9)));
    return font;
}

QColor listViewTextColour(const Q3ListView* lv)
{
    return lv->palette().color(QPalette::Text);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

RezovoListViewItem::RezovoListViewItem(Q3ListView* parent, Q3ListViewItem* after) : QTx::ListViewItem(parent, after) {}

RezovoListViewItem::RezovoListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after) : QTx::ListViewItem(parent, after)
{
}

RezovoListViewItem::RezovoListViewItem(Q3ListView* parent, Q3ListViewItem* after, const QString& l1, const QString& l2,
                                       const QString& l3, const QString& l4, const QString& l5, const QString& l6,
                                       const QString& l7, const QString& l8)
    : QTx::ListViewItem(parent, after, l1, l2, l3, l4, l5, l6, l7, l8)
{
}

RezovoListViewItem::RezovoListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, const QString& l1,
                                       const QString& l2, const QString& l3, const QString& l4, const QString& l5,
                                       const QString& l6, const QString& l7, const QString& l8)
    : QTx::ListViewItem(parent, after, l1, l2, l3, l4, l5, l6, l7, l8)
{
}

RezovoListViewItem::~RezovoListViewItem() = default;

RezovoListView* RezovoListViewItem::rezovoListView() const
{
    // Null when the row is in no list or in a list of another class; the callers test for it and
    // fall back to plain behaviour.
    return qobject_cast<RezovoListView*>(listView());
}

// ---------------------------------------------------------------------------
// Data

void RezovoListViewItem::setDecorationPixmap(const QPixmap& pixmap)
{
    // Only column 0 shows the decoration, so only its width is reported as changed.
    decoration = pixmap;
    widthChanged(0);
    repaint();
}

QPixmap RezovoListViewItem::decorationPixmap() const
{
    return decoration;
}

QColor RezovoListViewItem::columnBrush(int column) const
{
    // Gives the colour of the column's text. Columns skipped over by setColumnColour hold an
    // invalid QColor and so take the list's palette colour; a row without a list gets black.
    if (column >= 0 && column < colours.size() && colours[column].isValid())
        return colours[column];
    const Q3ListView* lv = listView();
    return lv ? listViewTextColour(lv) : QColor(Qt::black);
}

int RezovoListViewItem::clearColumnBrush(int column) const
{
    // Reads the fill code set by setColumnBrush and changes nothing; 0 means the column has no
    // fill of its own.
    return column >= 0 && column < fills.size() ? fills[column] : 0;
}

void RezovoListViewItem::setBold(bool on)
{
    if (on == bold)
        return;
    bold = on;
    widthChanged();
    repaint();
}

void RezovoListViewItem::setUnderline(bool on)
{
    if (on == underline)
        return;
    underline = on;
    widthChanged();
    invalidateHeight();
    repaint();
}

void RezovoListViewItem::setAlternateFont(bool on)
{
    if (on == altFont)
        return;
    altFont = on;
    widthChanged();
    invalidateHeight();
    repaint();
}

void RezovoListViewItem::setHeadingStyle(int style)
{
    // Style 4 is replaced by one that follows from the row's depth: 1 at top level, 2 for a child
    // of a top-level row, 0 further down. This happens once, at the call, so moving the row later
    // does not change its heading.
    if (style == 4) {
        const Q3ListViewItem* up = parent();
        style = !up ? 1 : !up->parent() ? 2 : 0;
    }
    heading = style;
    // Headings cannot be selected; of the resolved styles only 0 and 5 can.
    setSelectable(style == 0 || style == 5);
    widthChanged();
    invalidateHeight();
    repaint();
}

QString RezovoListViewItem::badgeText(int, int) const
{
    // No badge by default. An override is asked with the column and an index from 0 to 2, and
    // width() and paintDetailedCell use the first answer that is not empty.
    return QString();
}

void RezovoListViewItem::setWordWrap(bool wrap)
{
    if (wrap == wrapping)
        return;
    wrapping = wrap;
    invalidateHeight();
    widthChanged();
}

bool RezovoListViewItem::isHovered() const
{
    const RezovoListView* lv = rezovoListView();
    // The list keeps the hovered row, so moving the mouse needs no state in the rows.
    return lv && lv->hoveredItem() == this;
}

void RezovoListViewItem::setMarkedRange(int start, int length, const QColor& colour)
{
    if (start == markStart && length == markLength && colour == markColour)
        return;
    // The range counts characters of column 0. It shows only with a start of 0 or more and a
    // length of at least 1, so any other pair, such as -1 and 0, turns it off.
    markStart = start;
    markLength = length;
    markColour = colour;
    repaint();
}

void RezovoListViewItem::setCheckable(bool on)
{
    if (on == checkable)
        return;
    checkable = on;
    // The box takes checkBoxSize plus 9 pixels of column 0, which width() adds only for a
    // checkable row.
    widthChanged(0);
    repaint();
}

void RezovoListViewItem::setChecked(bool on)
{
    if (on == ticked)
        return;
    ticked = on;
    widthChanged(0);
    repaint();
}

void RezovoListViewItem::setColumnColour(int column, const QColor& colour)
{
    if (column < 0)
        return;
    if (column >= colours.size())
        colours.resize(column + 1);
    colours[column] = colour;
    repaint();
}

void RezovoListViewItem::setColumnBrush(int column, int code)
{
    if (column < 0) {
        const Q3ListView* lv = listView();
        // A negative column sets them all. The table grows to the list's column count and keeps at
        // least one entry: a table of 1 in a list of 3 columns becomes 3.
        const int count = qMax(lv ? lv->columns() : 0, qMax(fills.size(), 1));
        // Growing counts as a change in itself, so the row repaints even if the new entries
        // already equal the code.
        bool changed = fills.size() < count;
        fills.resize(count);
        for (int& fill : fills) {
            changed = changed || fill != code;
            fill = code;
        }
        if (changed)
            repaint();
        return;
    }
    // Columns in between get 0, which means no fill.
    if (column >= fills.size())
        fills.resize(column + 1);
    if (fills[column] == code)
        return;
    fills[column] = code;
    repaint();
}

void RezovoListViewItem::setColumnHighlight(int column, int style)
{
    if (column < 0)
        return;
    if (column >= highlights.size())
        highlights.resize(column + 1);
    if (highlights[column] == style)
        return;
    highlights[column] = style;
    repaint();
}

int RezovoListViewItem::columnHighlight(int column) const
{
    return column >= 0 && column < highlights.size() ? highlights[column] : 0;
}

int RezovoListViewItem::checkBoxSize(const Q3ListView* lv, int rowHeight)
{
    const QStyle* style = lv ? lv->style() : QApplication::style();
    // The style's indicator width, cut down to the row height so that the box fits: 13 in a row of
    // 20, but 10 in a row of 10. The list's click test calls this too, which keeps the drawn box
    // and the click zone the same.
    return qMin(style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, lv), rowHeight);
}

QFont RezovoListViewItem::fixedFont(const Q3ListView* lv)
{
    // Looked up once: the lookup asks the font system for several families.
    static const QFont fixed = monospaceFont();
    QFont font = fixed;
    // Works on a copy, so the shared font keeps its size. The list's size is taken over in the
    // unit it was set in, since Qt reports -1 for the other one.
    if (lv) {
        const QFont base = lv->font();
        if (base.pointSizeF() > 0)
            font.setPointSizeF(base.pointSizeF());
        else if (base.pixelSize() > 0)
            font.setPixelSize(base.pixelSize());
    }
    return font;
}

QFont RezovoListViewItem::cellFont(const Q3ListView* lv, int column, bool bold, bool underline, bool alternate)
{
    const QFont base = lv ? lv->font() : QApplication::font();
    // Bold and underline apply to column 0 only, unless the alternate font is on, in which case
    // all columns take them.
    if (column > 0 && !alternate)
        return base;
    QFont font = alternate ? fixedFont(lv) : base;
    // 75 and 50 are the QFont weights for bold and normal.
    font.setWeight(bold ? 75 : 50);
    font.setUnderline(underline);
    return font;
}

QColor RezovoListViewItem::backgroundColor(int) const
{
    const RezovoListView* lv = rezovoListView();
    if (!lv)
        return listView() ? listView()->palette().color(QPalette::Base) : QColor(Qt::white);
    // The colour follows the row's place on screen, not its place among its siblings, so opening
    // or closing a row above can change it.
    if (lv->gridLines() & RezovoListView::AlternatingRows)
        return RezovoListView::alternateRowColor(visibleRowIndex());
    return lv->palette().color(QPalette::Base);
}

int RezovoListViewItem::visibleRowIndex() const
{
    int index = 0;
    // Walks up to the first row, so the cost grows with the row's position; the topmost row has
    // index 0.
    for (const Q3ListViewItem* above = itemAbove(); above; above = above->itemAbove())
        ++index;
    return index;
}

int RezovoListViewItem::compare(Q3ListViewItem* other, int column, bool ascending) const
{
    if (const auto* framework = dynamic_cast<const RezovoListViewItem*>(other)) {
        // The rank comes before the column's text, and only rows of equal rank go on to the base
        // comparison.
        if (framework->sortRankValue != sortRankValue) {
            const int order = sortRankValue < framework->sortRankValue ? -1 : 1;
            // The view reverses the order of a descending sort; ranks keep theirs.
            return ascending ? order : -order;
        }
    }
    return QTx::ListViewItem::compare(other, column, ascending);
}

int RezovoListViewItem::width(const QFontMetrics& fm, const Q3ListView* lv, int column) const
{
    if (!lv)
        return QTx::ListViewItem::width(fm, lv, column);
    // The row's own font is measured, not the metrics passed in, because bold or fixed-pitch text
    // has another width than the list's font.
    const QFontMetrics metrics(cellFont(lv, column, bold, underline, altFont));
    // With margin 0, a 16-pixel icon and 50 pixels of text this comes to 4 + 21 + 54 = 79.
    int w = lv->itemMargin() + 4;
    if (column == 0 && checkable)
        w += checkBoxSize(lv, height()) + 9;
    const QPixmap* icon = pixmap(column);
    const bool hasIcon = icon && !icon->isNull();
    if (column == 0 && !decoration.isNull())
        w += decoration.width() + 2;
    if (hasIcon)
        w += qMax(16, icon->width()) + 5;
    w += metrics.horizontalAdvance(text(column)) + 4;
    for (int i = 0; i < 3; ++i) {
        const QString badge = badgeText(column, i);
        if (!badge.isEmpty()) {
            // 8 is the gap that the painters leave between text and badge, and 10 is the badge's
            // padding of 5 on each side.
            w += 8 + QFontMetrics(listBadgeFont(lv)).horizontalAdvance(badge) + 10;
            break;
        }
    }
    return qMax(w, QApplication::globalStrut().width());
}

void RezovoListViewItem::setup()
{
    // The base sets its height first and updateHeight replaces it where this row needs another, so
    // the order matters.
    QTx::ListViewItem::setup();
    updateHeight();
    heightStale = false;
}

void RezovoListViewItem::invalidateHeight()
{
    // Only a mark: setup or the next painted cell does the work. Several changes in a row thus
    // cost one calculation.
    heightStale = true;
    QTx::ListViewItem::invalidateHeight();
}

// ---------------------------------------------------------------------------
// Heights

void RezovoListViewItem::updateHeight()
{
    // In a list of another class the row keeps the height from the base.
    const RezovoListView* lv = rezovoListView();
    if (!lv)
        return;
    const int fontHeight = QFontMetrics(lv->font()).height();
    if (heading == 2 || heading == 3) {
        setHeight(fontHeight + 2);
        return;
    }
    if (heading == 1) {
        // Group headers leave space above their title: a font height of 16 gives a row of 40.
        setHeight(int(fontHeight * 2.5));
        return;
    }
    // A plain row keeps the height it has, which during setup is the one the base has just set.
    if (!bold && !underline && !altFont && heading == 0 && !wrapping)
        return;
    QFont font = altFont ? fixedFont(lv) : lv->font();
    font.setWeight(bold ? 75 : 50);
    font.setUnderline(underline);
    const QFontMetrics metrics(font);
    const QPixmap* icon = pixmap(0);
    const int iconHeight = icon ? icon->height() : 0;
    int h = qMax(iconHeight, metrics.height());
    if (wrapping) {
        const int indent = icon && !icon->isNull() ? qMax(16, icon->width()) + 7 : lv->itemMargin() + 4;
        // With a 200-pixel column, margin 0 and no icon the indent is 4 and 186 pixels are
        // available. Words of 60 pixels then go three to a line, since 180 + 4 is below 186, and a
        // fourth starts a new line. The row grows by one font height for it.
        const int available = lv->columnWidth(0) - indent - 10;
        int lineWidth = 0;
        const QStringList words = text(0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString fontKey = font.key();
        for (const QString& word : words) {
            const int w = wordWidth(fontKey, metrics, word);
            // The first word is taken whatever its width. Otherwise a word wider than the column
            // would leave an empty line before it.
            if (lineWidth == 0 || lineWidth + w + indent < available) {
                lineWidth += w;
            } else {
                h += metrics.height();
                lineWidth = w;
            }
        }
    }
    h += 2 * lv->itemMargin();
    setHeight(qMax(h, QApplication::globalStrut().height()));
}

// ---------------------------------------------------------------------------
// Painting

void RezovoListViewItem::paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment)
{
    // The flag is cleared at the first cell, so the other cells of the row find the height already
    // worked out.
    if (heightStale) {
        heightStale = false;
        updateHeight();
    }
    if (!listView())
        return;
    // Styles 2 and 3 are headings, 1 is a group header, and all other styles are painted as
    // ordinary cells.
    if (heading == 2 || heading == 3)
        paintHeadingRow(p, column, width);
    else if (heading == 1)
        paintGroupHeaderRow(p, cg, column, width);
    else if (listView()->allColumnsShowFocus())
        paintDetailedCell(p, cg, column, width, alignment);
    else
        paintPlainCell(p, cg, column, width, alignment);
}

void RezovoListViewItem::paintHeadingRow(QPainter* p, int column, int width)
{
    const int h = height();
    p->save();
    QFont font = p->font();
    font.setWeight(75);
    p->setFont(font);
    paintHeadingBackground(p, QRect(0, 0, width, h));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // The text is drawn twice: first a light copy one pixel lower, then the real one over it,
    // which gives an engraved look. The other order would put the light copy on top.
    p->setPen(headingShadowColour);
    p->drawText(QRect(QPoint(13, 1), QPoint(width - 1, h)), flags, text(column));
    p->setPen(headingTextColour);
    p->drawText(QRect(QPoint(13, 0), QPoint(width - 1, h - 1)), flags, text(column));
    p->restore();
}

void RezovoListViewItem::paintBadge(QPainter* p, const QString& badge, int x, int top, int right, int bottom)
{
    const Q3ListView* lv = listView();
    // The badge's colours follow the row's state, so they match the background behind it when the
    // list has focus or the row is selected or hovered.
    const RezovoLinearGradient& style = RezovoLinearGradient::forFill(lv->hasFocus(), isSelected(), isHovered());
    paintRoundedBadge(style, p, badge, listBadgeFont(lv), QRect(QPoint(x, top), QPoint(right, bottom)),
                      Qt::AlignLeft | Qt::AlignVCenter, -1, 5, 0, 7, 0);
}

void RezovoListViewItem::paintGroupHeaderRow(QPainter* p, const QPalette& cg, int column, int width)
{
    const Q3ListView* lv = listView();
    const int h = height();
    p->save();
    // Group headers cannot be selected, so the current row of a focused list takes the selection
    // look instead.
    if (lv->currentItem() == this && lv->hasFocus())
        paintSelectionBackground(this, p, cg, QRect(0, 0, width, h));
    else
        p->fillRect(0, 0, width, h, cg.brush(QPalette::Base));
    int x = 13;
    // The title runs across all columns, yet each cell is painted in its own coordinates. Each one
    // therefore draws the whole title, shifted back: a column starting at 120 has x = 13 - 120 =
    // -107, so its part of the text joins up with the cell before.
    if (column > 0)
        x -= lv->header()->sectionPosition(column);
    if (isExpandable() || childCount()) {
        const QPixmap* branch = isOpen() ? branchExpandedIcon() : branchCollapsedIcon();
        const int lineHeight = QFontMetrics(lv->font()).height();
        if (branch)
            p->drawPixmap(x - 3, h - (lineHeight + 14) / 2 - 2, *branch);
        x += 11;
    }
    const QPixmap* icon = pixmap(0);
    if (icon && !icon->isNull()) {
        const int lineHeight = p->fontMetrics().height();
        p->drawPixmap(x, (h - 4) - (icon->height() + lineHeight) / 2, *icon);
        x += icon->width() + 9;
    }
    QFont font = p->font();
    font.setWeight(75);
    p->setFont(font);
    p->setPen(cg.color(QPalette::Text));
    const QString title = text(0);
    p->drawText(QRect(QPoint(x, 0), QPoint(x + lv->width() - 1, h - 5)),
                Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, title);
    // Only column 0 draws the badge; shifting it through the other cells as well would need the
    // title's position again.
    if (column == 0) {
        const QString badge = badgeText(0, 0);
        if (!badge.isEmpty()) {
            const int textWidth = p->fontMetrics().horizontalAdvance(title);
            // Keeps the badge in the lower half beside the title: a height of 40 gives half = 19
            // and a badge from y 19 to 37.
            const int half = (h - 1) / 2;
            paintBadge(p, badge, x + textWidth + 8, half, width - 5, 2 * half - 1);
        }
    }
    p->setPen(groupHeaderLineColour);
    p->drawLine(0, h - 1, lv->width(), h - 1);
    p->restore();
}

void RezovoListViewItem::paintGridLines(QPainter* p, int column, int width, bool horizontal)
{
    const RezovoListView* lv = rezovoListView();
    if (!lv)
        return;
    const int h = height();
    const int flags = lv->gridLines();
    p->save();
    p->setPen(listSeparatorColor(lv->palette()));
    if (horizontal && (flags & RezovoListView::HorizontalGridLines))
        p->drawLine(-99, h - 1, width - 1, h - 1);
    // Drawn on the left edge of each later column, so column 0 has no line at its outer side.
    if (column > 0 && (flags & RezovoListView::VerticalGridLines))
        p->drawLine(0, 0, 0, h - 1);
    p->restore();
}

void RezovoListViewItem::paintPlainCell(QPainter* p, const QPalette& cg, int column, int width, int alignment)
{
    const Q3ListView* lv = listView();
    const bool framework = rezovoListView() != nullptr;
    const int h = height();
    // Only in the environment's own list do the row's font settings apply; elsewhere the painter's
    // font stays.
    if (framework)
        p->setFont(cellFont(lv, column, bold, underline, altFont));
    p->fillRect(0, 0, width, h, cg.brush(QPalette::Base));
    p->setPen(cg.color(QPalette::Text));
    int x = 4;
    // x and room always add up to width: a box of 13 in a cell of 120 gives 21 and 99, and an icon
    // of 16 then gives 42 and 78. The text rectangle and the eliding rely on this.
    int room = width - 4;
    if (column == 0 && checkable) {
        const int size = checkBoxSize(lv, h);
        const int top = (h - size) / 2;
        const int margin = lv->itemMargin();
        const QColor colour = isEnabled() && lv->isEnabled() ? cg.color(QPalette::Text)
                                                             : lv->palette().color(QPalette::Disabled, QPalette::Text);
        p->save();
        p->setPen(QPen(colour, 2));
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRect(QPoint(margin + 4, top + 2), QPoint(margin + size, top + size - 2)));
        if (ticked) {
            // The tick is made of seven vertical strokes side by side, each three pixels high.
            // Their tops go down for three strokes and up for the rest.
            static const int strokeTops[7] = {5, 6, 7, 6, 5, 4, 3};
            for (int i = 0; i < 7; ++i) {
                const int sx = margin + 5 + i + 2;
                const int sy = top + strokeTops[i] + 2;
                p->drawLine(sx, sy, sx, sy + 2);
            }
        }
        p->restore();
        x = size + 8;
        room = width - 8 - size;
    }
    const QPixmap* icon = pixmap(column);
    if (icon && !icon->isNull()) {
        p->drawPixmap(x - 2, (h - icon->height()) / 2, *icon);
        x += icon->width() + 5;
        room -= icon->width() + 5;
    }
    QString shown = text(column);
    // Text in the alternate font is not shortened, so it can be longer than the room left.
    if (!altFont)
        shown = elideText(shown, p->fontMetrics(), room);
    const QRect textRect(QPoint(x, 0), QPoint(x + room - 1, h - 1));
    const int align = column == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : (alignment | Qt::AlignVCenter);
    if (column == 0 && isSelected()) {
        // The selection covers just the text of column 0, widened by 2 pixels on each side, not
        // the whole row.
        QRect box = p->fontMetrics().boundingRect(textRect, align, shown);
        box.setLeft(box.left() - 2);
        box.setRight(box.right() + 2);
        box.setBottom(box.top() + h - 1);
        p->save();
        if (lv->hasFocus()) {
            p->setPen(plainSelectionOutline);
            p->setBrush(plainSelectionFill);
            // An outline drawn with a pen reaches one pixel beyond the rectangle at the right and
            // bottom, so the rectangle is made smaller to stay inside the box.
            p->drawRect(box.adjusted(0, 0, -1, -1));
        } else {
            p->fillRect(box, cg.color(QPalette::Midlight));
        }
        p->restore();
    } else if (plainPen == -1 || plainPen == column) {
        p->setPen(listViewTextColour(lv));
    }
    // From here on the text may run past the cell, which matters for text that was not elided.
    p->setClipping(false);
    if (column == 0 && markStart >= 0 && markLength >= 1) {
        // The marked range in its colour, also when the text is elided.
        const QString parts[3] = {shown.left(markStart), shown.mid(markStart, markLength),
                                  shown.mid(markStart + markLength)};
        const QPen normal = p->pen();
        int at = x;
        for (int i = 0; i < 3; ++i) {
            if (parts[i].isEmpty())
                continue;
            p->setPen(i == 1 ? QPen(markColour) : normal);
            p->drawText(QRect(QPoint(at, 0), textRect.bottomRight()), align, parts[i]);
            at += p->fontMetrics().horizontalAdvance(parts[i]);
        }
        p->setPen(normal);
    } else {
        p->drawText(textRect, align, shown);
    }
    if (framework)
        paintGridLines(p, column, width, false);
}

void RezovoListViewItem::paintDetailedCell(QPainter* p, const QPalette& cg, int column, int width, int alignment)
{
    const Q3ListView* lv = listView();
    const int h = height();
    const QRect cell(0, 0, width, h);
    const bool selected = isSelected();
    // In a selected row column 0 drops its own fill and shows the selection, while the other
    // columns keep theirs. The order below is fill, selection, hover, then plain background.
    const int fill = column == 0 && selected ? 0 : clearColumnBrush(column);
    if (fill != 0) {
        p->save();
        p->setClipRect(cell, Qt::IntersectClip);
        RezovoLinearGradient(fill).paint(p, cell, true, 0);
        p->restore();
    } else if (selected) {
        paintSelectionBackground(this, p, cg, cell);
    } else if (isHovered()) {
        RezovoLinearGradient hover(listHoverFill);
        // Each cell is painted separately, so side edges would show as vertical lines between the
        // columns of a hovered row.
        hover.setEdgeColor(RezovoLinearGradient::LeftEdge | RezovoLinearGradient::RightEdge, QColor());
        p->save();
        p->setClipRect(cell, Qt::IntersectClip);
        hover.paint(p, cell, true, 0);
        p->restore();
    } else {
        p->fillRect(cell, cg.brush(QPalette::Base));
    }

    const int margin = lv->itemMargin();
    int x = margin;
    int room = width;
    if (column == 0 && checkable) {
        const int size = checkBoxSize(lv, h);
        const int top = (h - size) / 2;
        const int left = 2 * margin + 5;
        const QColor colour = isEnabled() && lv->isEnabled() ? cg.color(QPalette::Text)
                                                             : lv->palette().color(QPalette::Disabled, QPalette::Text);
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(QRectF(left, top + 2, size - 3, size - 3), 3, 3);
        if (ticked) {
            p->setPen(QPen(colour, 2));
            // For a box of 16 in a row of 20 with margin 0, left is 5, top is 2 and third is 5.
            // The tick then runs from (8, 11) down to (10, 14) and up to (14, 7).
            const int third = (size - 3) / 3 + 1;
            const QPointF tick[3] = {QPointF(left + 3, top + size - 2 - third), QPointF(left + third, top + size - 4),
                                     QPointF(left + size - 7, top + 5)};
            p->drawPolyline(tick, 3);
        }
        p->restore();
        // The list's click test ends at this same offset from the cell's left edge; the two must
        // change together.
        x = margin + size + 9;
        room = width - size - 4;
    }
    const QPixmap* icon = pixmap(column);
    const bool hasIcon = icon && !icon->isNull();
    const bool hasDecoration = column == 0 && !decoration.isNull();
    x += hasIcon || hasDecoration ? (column == 0 ? 2 : 8) : 4;
    if (hasDecoration) {
        p->drawPixmap(x, (h - decoration.height()) / 2, decoration);
        x += decoration.width() + 2;
        room -= decoration.width() + 2;
    }
    if (hasIcon) {
        // A narrow icon is set to the right of a 16-pixel slot, so texts below each other line up:
        // a 10-pixel icon is drawn at x + 6 and the text starts at x + 21.
        const int slot = qMax(16, icon->width());
        p->drawPixmap(x + slot - icon->width(), (h - icon->height()) / 2, *icon);
        x += slot + 5;
        room -= slot + 5;
    }

    if (fill != 0) {
        // Text on a filled cell takes the fill's own text colour, and stays
        // readable on it whatever the palette.
        const RezovoLinearGradient style(fill);
        p->setPen(readableTextColor(style, style.textColor().isValid() ? style.textColor() : columnBrush(column)));
    } else {
        p->setPen(columnBrush(column));
    }
    p->setFont(cellFont(lv, column, bold, underline, altFont));
    const QFontMetrics metrics = p->fontMetrics();
    const QString shown = text(column);
    const int textWidth = metrics.horizontalAdvance(shown);

    // The highlight lies behind the text alone, 2 pixels wider on each side and one pixel short of
    // the row's top and bottom. It is painted before the text, and the pen is chosen again because
    // the background under the letters has changed.
    if (const int highlight = columnHighlight(column)) {
        const RezovoLinearGradient style(highlight);
        const QRect box(QPoint(x - 2, 1), QPoint(x + textWidth + 2, h - 2));
        p->save();
        p->setClipRect(box, Qt::IntersectClip);
        style.paint(p, box, true, 0);
        p->restore();
        p->setPen(readableTextColor(style, style.textColor().isValid() ? style.textColor() : p->pen().color()));
    }
    // At most one badge is drawn, the first that has text, which is also the one width() made room
    // for.
    for (int i = 0; i < 3; ++i) {
        const QString badge = badgeText(column, i);
        if (!badge.isEmpty()) {
            paintBadge(p, badge, x + textWidth + 8, 0, room - 1, h - 1);
            break;
        }
    }

    const int leftCentre = Qt::AlignLeft | Qt::AlignVCenter;
    // This test comes first, so column 0 of a right-aligned column is drawn left-aligned on one
    // line, with neither marked range nor wrapping. Right-aligned text ends 4 pixels before the
    // others do.
    if (alignment & Qt::AlignRight) {
        p->drawText(QRect(QPoint(x, 0), QPoint(x + room - 5, h - 1)),
                    column == 0 ? leftCentre : (alignment | Qt::AlignVCenter), shown);
    } else if (column != 0) {
        p->drawText(QRect(QPoint(x, 0), QPoint(x + room - 1, h - 1)), alignment | Qt::AlignVCenter, shown);
    } else if (markStart >= 0 && markLength >= 1) {
        const QString parts[3] = {shown.left(markStart), shown.mid(markStart, markLength),
                                  shown.mid(markStart + markLength)};
        const QPen normal = p->pen();
        int at = x;
        for (int i = 0; i < 3; ++i) {
            if (parts[i].isEmpty())
                continue;
            p->setPen(i == 1 ? QPen(markColour) : normal);
            p->drawText(QRect(QPoint(at, 0), QPoint(x + room - 1, h - 1)), leftCentre, parts[i]);
            at += metrics.horizontalAdvance(parts[i]);
        }
        p->setPen(normal);
    } else if (wrapping) {
        const QStringList words = shown.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const int limit = lv->columnWidth(0);
        // Wrapped text starts at the top of the row and is not centred, since the row's height was
        // made to hold its lines.
        int baseline = metrics.ascent();
        int lineWidth = 0;
        QString line;
        for (int i = 0; i < words.size(); ++i) {
            // The first word is drawn without a width test, as in updateHeight.
            if (i == 0) {
                p->drawText(x, baseline, words[0]);
                line = words[0] + QLatin1Char(' ');
                lineWidth = metrics.horizontalAdvance(line);
                continue;
            }
            const int w = metrics.horizontalAdvance(words[i] + QLatin1Char(' '));
            // Has to break where updateHeight does, or the lines would not fit the row. For a
            // 200-pixel column and x = 4 the limit is again 186.
            if (x + lineWidth + w < limit - 10 - x) {
                p->drawText(x + lineWidth, baseline, words[i]);
                line += words[i] + QLatin1Char(' ');
            } else {
                baseline += metrics.lineSpacing();
                p->drawText(x, baseline, words[i]);
                line = words[i] + QLatin1Char(' ');
            }
            lineWidth = metrics.horizontalAdvance(line);
        }
    } else {
        p->drawText(QRect(QPoint(x, 0), QPoint(x + room - 1, h - 1)), leftCentre, shown);
    }
    // Drawn last, so that the fill, selection or hover background does not cover the lines.
    paintGridLines(p, column, width, true);
}

// ---------------------------------------------------------------------------
// Free helpers

void paintSelectionBackground(const Q3ListViewItem* item, QPainter* painter, const QPalette& palette, const QRect& rect)
{
    // The flat style uses the palette's highlight colour and looks the same with and without
    // focus.
    if (flatStyle) {
        painter->fillRect(rect, palette.brush(QPalette::Highlight));
        return;
    }
    // Without an item or a list the background is the unfocused one.
    const Q3ListView* lv = item ? item->listView() : nullptr;
    const bool focused = lv && lv->hasFocus();
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    RezovoLinearGradient(focused ? 40 : 41).paint(painter, rect, true, 0);
    painter->restore();
}

RezovoListViewItem* lastTopLevelItem(Q3ListView* lv)
{
    // Null for an empty list, and also when the last row is of another class, so callers have to
    // test the result.
    if (!lv || lv->topLevelItemCount() == 0)
        return nullptr;
    return dynamic_cast<RezovoListViewItem*>(lv->topLevelItem(lv->topLevelItemCount() - 1));
}
