/*
 * Turns an outline of register descriptions into laid-out rows and paints them as tables of bit
 * cells. setContents walks the outline with one running y position; for a Register row,
 * layoutRegister works out cell size, spans and name widths, appends them as an entry and stores
 * the row's position in the outline item. drawContents paints from the stored entries, so a
 * changed outline needs another setContents before it shows. scrollToItem reads the stored
 * position and therefore belongs after the layout.
 */
#include "DatasheetPane.h"

#include "gui/style/RezovoLinearGradient.h"
#include "windows/outline/XMLOutlineListViewItem.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// Bits of a register when its size gives none: as many as an address has.
constexpr int defaultBitCount = 32;

// Elements searched for registers inside them. "Register" is not one of them, because its children
// are fields, which layoutRegister reads itself.
bool isContainer(const QString& name)
{
    return name == QLatin1String("Root") || name == QLatin1String("RegisterGroup") ||
           name == QLatin1String("MemorySegment") || name == QLatin1String("Processor");
}

} // namespace

DatasheetPane::DatasheetPane(QWidget* parent) : Q3ScrollView(parent)
{
    setFrameStyle(0);
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    viewport()->setBackgroundRole(QPalette::Base);
    setVScrollBarMode(AlwaysOn);
    setHScrollBarMode(AlwaysOn);
    numberFont = font();
    numberFont.setPointSize(6);
    cellFont = QFont(QStringLiteral("Arial,helvetica,Courier New,courier"), 9);
    titleFont = QFont(QStringLiteral("Arial,helvetica"), 10);
}

void DatasheetPane::setContents(XMLOutlineListViewItem* root)
{
    const int lineSpacing = QFontMetrics(titleFont).lineSpacing();
    // Offsets the gap that layoutRegister adds before a register, twice the line spacing plus 20,
    // so that the first title box starts at y = 10.
    int y = -(2 * lineSpacing + 10);
    registers.clear();
    layoutRegisters(root, y);
    resizeContents(1000, y + 40);
    updateScrollBars();
}

void DatasheetPane::clear()
{
    registers.clear();
    resizeContents(1000, 0);
}

void DatasheetPane::scrollToItem(XMLOutlineListViewItem* item)
{
    if (item)
        verticalScrollBar()->setValue(item->datasheetTop - 10);
}

// Walks item and its later siblings depth first. y is passed by reference so that registers in
// nested groups continue below those already placed; other elements are skipped together with
// their children.
void DatasheetPane::layoutRegisters(XMLOutlineListViewItem* item, int& y)
{
    for (; item; item = item->nextOutlineSibling()) {
        if (isContainer(item->elementName())) {
            if (XMLOutlineListViewItem* child = item->firstOutlineChild())
                layoutRegisters(child, y);
        } else if (item->elementName() == QLatin1String("Register")) {
            layoutRegister(item, y);
        }
    }
}

void DatasheetPane::layoutRegister(XMLOutlineListViewItem* item, int& y)
{
    const QFontMetrics cellMetrics(cellFont);
    DatasheetRegister entry;
    y += 2 * QFontMetrics(titleFont).lineSpacing() + 20;
    entry.top = y;
    for (int i = 0; i < 32; ++i) {
        entry.spans[i] = 1;
        entry.textWidths[i] = 1;
    }
    // Sizes come from the document: anything outside 1..4 bytes falls back
    // to what fits the 32 cells.
    const qint64 size = item->size();
    qint64 bitCount = size * 8;
    if (size == 0)
        bitCount = defaultBitCount;
    // A size of 2 gives 16 bits, and 8 gives 64, cut to 32. A negative size ends as 0, which
    // leaves a title without cells.
    entry.bitCount = int(qBound<qint64>(0, bitCount, 32));
    entry.title = item->name();
    entry.access = item->access().isEmpty() ? QStringLiteral("Read/Write") : item->access();

    for (XMLOutlineListViewItem* field = item->firstOutlineChild(); field; field = field->nextOutlineSibling()) {
        if (field->kind() != XMLOutlineListViewItem::Element)
            continue;
        const int width = field->size();
        const int start = field->start();
        if (width <= 0 || start < 0 || start > 31)
            continue;
        const int textWidth = cellMetrics.horizontalAdvance(field->name());
        for (int i = 0; i < width && start + i <= 31; ++i) {
            entry.fieldNames[start + i] = field->name();
            // The whole span and text width go into each cell of the field, because the layout
            // loops below meet a field at its lowest bit and drawContents at its highest.
            entry.spans[start + i] = qMin(width, 32);
            entry.textWidths[start + i] = textWidth;
        }
    }
    // Merges neighbouring unnamed bits from the top down, rewriting the run as it grows. With a
    // field on bits 0..4 of 8, i = 7 sets the spans of 6 and 7 to 2, then i = 6 sets those of 5, 6
    // and 7 to 3.
    for (int i = entry.bitCount - 1; i >= 1; --i) {
        if (entry.fieldNames[i - 1].isEmpty() && entry.fieldNames[i].isEmpty()) {
            const int run = entry.spans[i] + 1;
            for (int k = i - 1; k < entry.bitCount && entry.fieldNames[k].isEmpty(); ++k)
                entry.spans[k] = run;
        }
    }
    // A field wider than the register still only spans the cells it has.
    const auto boxSpan = [&entry](int k) { return qBound(1, entry.spans[k], entry.bitCount - k); };
    // The cells share 960 pixels, the content width of 1000 less 20 at either side: 32 bits get 30
    // pixels each, 16 bits get 60. Registers of up to 8 bits start at 30 and go to 60 when a name
    // plus 10 pixels of padding does not fit.
    if (entry.bitCount > 8) {
        entry.cellWidth = 960 / entry.bitCount;
    } else {
        entry.cellWidth = 30;
        for (int k = 0; k < entry.bitCount; k += boxSpan(k))
            if (entry.textWidths[k] + 10 > entry.spans[k] * 30)
                entry.cellWidth = 60;
    }
    entry.rowHeight = 30;
    // Names that still do not fit are drawn sideways, so the row must be taller than they are
    // long. A one-bit field with a 55-pixel name needs 65 pixels, more than a 60-pixel cell, and
    // raises the row to 83.
    for (int k = 0; k < entry.bitCount; k += boxSpan(k))
        if (entry.textWidths[k] + 10 > entry.spans[k] * entry.cellWidth)
            entry.rowHeight = qMax(entry.rowHeight, entry.textWidths[k] + 28);
    y += entry.rowHeight - 1;
    registers.append(entry);
    item->datasheetTop = entry.top;
}

void DatasheetPane::drawContents(QPainter* p, int clipX, int clipY, int clipWidth, int clipHeight)
{
    p->fillRect(QRect(clipX, clipY, clipWidth, clipHeight), palette().brush(QPalette::Base));
    const RezovoLinearGradient fieldFill(0xF1C);
    RezovoLinearGradient reservedFill(0xF21);
    reservedFill.setEdgeColor(0xF00, QColor(150, 150, 150));
    const QColor titleColour(64, 64, 64);
    const int lineSpacing = QFontMetrics(titleFont).lineSpacing();

    for (const DatasheetRegister& entry : registers) {
        // Skips registers outside the clip rectangle. The 40 spare pixels leave room for the title
        // line, which rowHeight does not include.
        if (entry.top < clipY - 40 - entry.rowHeight || entry.top > clipY + clipHeight + 40)
            continue;
        p->setFont(titleFont);
        const QFontMetrics titleMetrics(titleFont);
        const int w = titleMetrics.horizontalAdvance(entry.title);
        const int h = titleMetrics.height();
        const QRect titleBox(20, entry.top, w + 40, h + 2);
        fieldFill.paint(p, titleBox, true, 0);
        p->setPen(titleColour);
        p->drawText(titleBox, Qt::AlignCenter, entry.title);

        if (!entry.access.isEmpty() && entry.access != QLatin1String("ReadWrite") &&
            entry.access != QLatin1String("Read/Write")) {
            QFont badgeFont = p->font();
            badgeFont.setPointSize(qMax(1, int(badgeFont.pointSizeF() * 0.8)));
            const QPixmap badge = textPixmap(0xF01, entry.access, badgeFont, 5, 0, 7);
            p->drawPixmap(w + 70, entry.top + (h - badge.height()) / 2, badge);
        }

        if (entry.bitCount <= 0)
            continue;
        const int T = entry.top + lineSpacing;
        const int B = T + entry.rowHeight - 1;
        const int numberSpacing = QFontMetrics(numberFont).lineSpacing();
        for (int C = 0; C < entry.bitCount;) {
            // C counts columns from the left and D is the bit shown there, highest first. With a
            // field on bits 4..7 of an 8-bit register, C = 0 gives D = 7 and S = 4, and the next
            // box starts at C = 4 with bit 3.
            const int D = entry.bitCount - 1 - C;
            const int S = qBound(1, entry.spans[D], entry.bitCount - C);
            const QRect box(C * entry.cellWidth + 20, T, S * entry.cellWidth + 1, entry.rowHeight);
            const RezovoLinearGradient& fill = entry.fieldNames[D].isEmpty() ? reservedFill : fieldFill;
            fill.paint(p, box, true, 0);
            p->setPen(fill.bottomColor());
            for (int i = C + 1; i <= C + S - 1; ++i)
                p->drawLine(i * entry.cellWidth + 10, T + entry.rowHeight - 5, i * entry.cellWidth + 10, B);
            p->setFont(cellFont);
            p->setPen(fill.textColor());
            if (entry.textWidths[D] + 10 > S * entry.cellWidth) {
                // The painter is turned about the centre of the box, hence the swapped width and
                // height. Without the restore, the bit numbers and later boxes would be turned
                // too.
                p->save();
                p->translate(box.center());
                p->rotate(90);
                const QRect rotated(-box.height() / 2, -box.width() / 2, box.height(), box.width());
                p->drawText(rotated, Qt::AlignCenter, entry.fieldNames[D]);
                p->restore();
            } else {
                p->drawText(box, Qt::AlignCenter, entry.fieldNames[D]);
            }
            p->setFont(numberFont);
            const QRect numbers = box.translated(2, entry.rowHeight - numberSpacing);
            p->drawText(numbers, Qt::AlignLeft | Qt::AlignTop, QString::number(D));
            if (S > 1)
                p->drawText(numbers.translated(-4, 0), Qt::AlignRight | Qt::AlignTop, QString::number(D - S + 1));
            C += S;
        }
    }
}

void DatasheetPane::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Home:
        bar->setValue(bar->minimum());
        break;
    case Qt::Key_End:
        bar->setValue(bar->maximum());
        break;
    case Qt::Key_Up:
        bar->setValue(bar->value() - bar->singleStep());
        break;
    case Qt::Key_Down:
        bar->setValue(bar->value() + bar->singleStep());
        break;
    case Qt::Key_PageUp:
        bar->setValue(bar->value() - bar->pageStep());
        break;
    case Qt::Key_PageDown:
        bar->setValue(bar->value() + bar->pageStep());
        break;
    default:
        break;
    }
    // Keys without a case are accepted as well, so they do not go on to the parent widget. The
    // steps above need no range checks, as setValue clamps to the bar's range.
    event->accept();
}

QPixmap textPixmap(int style, const QString& text, const QFont& font, int mx, int my, int radius)
{
    const QFontMetricsF metrics(font);
    const qreal w = 2 * mx + metrics.horizontalAdvance(text);
    const qreal h = 2 * my + metrics.height() + 1;
    // At least one pixel each way, because a painter cannot begin on a null pixmap.
    QPixmap pixmap(qMax(1, int(w)), qMax(1, int(h)));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const RezovoLinearGradient fill(style);
    fill.paint(&painter, QRectF(0, 0, w, h), true, radius);
    painter.setFont(font);
    painter.setPen(fill.textColor());
    painter.drawText(QPointF(mx, int(metrics.ascent() - 1 + my)), text);
    return pixmap;
}

void DatasheetPane::showRegisters(XMLOutlineListViewItem* first)
{
    setContents(first);
}
