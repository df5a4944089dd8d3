/*
 * Turns the rows of a list view into padded text lines, which then go to a printer, a text editor
 * or the clipboard. One pass over the tree finds the column widths and the greatest depth, and a
 * second builds the lines from them. Printing works on a snapshot: beginPrint stores the lines,
 * paginate counts the pages, printPage draws one page and endPrint drops the lines, so the calls
 * must come in that order.
 */
#include "ListViewPrinter.h"

#include "gui/core/DisplayHelpers.h"
#include "gui/core/PrintContext.h"
#include "gui/core/ToolkitHooks.h"
#include "qtx/q3/Q3ListView.h"

#include <QClipboard>
#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>

namespace {

// Calls visit(item, level) for every row below first in tree order.
template <class Visit> void visitListRows(Q3ListViewItem* first, int level, Visit&& visit)
{
    for (Q3ListViewItem* item = first; item; item = item->nextSibling()) {
        visit(item, level);
        visitListRows(item->firstChild(), level + 1, visit);
    }
}

const QString listPrinterGap = QStringLiteral("    ");

} // namespace

ListViewPrinter::ListViewPrinter()
{
    printFont = monospaceFont(10);
    printFont.setPointSize(8);
}

ListViewPrinter::~ListViewPrinter() = default;

void ListViewPrinter::setListView(Q3ListView* lv)
{
    list = lv;
}

Q3ListView* ListViewPrinter::listView() const
{
    return list;
}

int ListViewPrinter::columnCount() const
{
    return list ? qBound(0, list->columns(), maxColumns) : 0;
}

int ListViewPrinter::columnWidth(int column) const
{
    return column >= 0 && column < maxColumns ? widths[column] : 0;
}

void ListViewPrinter::measure()
{
    std::fill(std::begin(widths), std::end(widths), 0);
    deepest = 0;
    if (!list)
        return;
    const int columns = columnCount();
    visitListRows(list->firstChild(), 0, [&](Q3ListViewItem* item, int level) {
        deepest = qMax(deepest, level);
        for (int c = 0; c < columns; ++c)
            widths[c] = qMax(widths[c], int(item->text(c).size()));
    });
}

// At level 1 with a deepest level of 2, a column 0 cell "ab" in a width of 5 gives 4 + 2 + 3 + 4 +
// 4 = 17 characters. The other levels also come to 17, so column 1 starts at the same offset in
// each line.
QString ListViewPrinter::rowText(Q3ListViewItem* item, int level) const
{
    QString line;
    if (!item)
        return line;
    const int columns = columnCount();
    for (int c = 0; c < columns; ++c) {
        const QString cell = item->text(c);
        if (c == 0)
            line += listPrinterGap.repeated(level);
        line += cell;
        // A cell that has grown since the last measure gets no padding instead of a negative
        // count.
        line += QString(qMax(0, widths[c] - int(cell.size())), QLatin1Char(' '));
        if (c == 0)
            line += listPrinterGap.repeated(qMax(0, deepest - level));
        line += listPrinterGap;
    }
    return line;
}

QStringList ListViewPrinter::lines()
{
    measure();
    QStringList result;
    if (list)
        visitListRows(list->firstChild(), 0, [&](Q3ListViewItem* item, int level) { result << rowText(item, level); });
    return result;
}

QWidget* ListViewPrinter::exportAsText()
{
    const QStringList text = lines();
    const QString name = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("dd-MMM-yy hh-mm-ss")) +
                         QStringLiteral(".txt");
    return newTextEditor(name, text);
}

void ListViewPrinter::copyToClipboard()
{
    QString text;
    for (const QString& line : lines())
        text += line + QLatin1Char('\n');
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text, QClipboard::Clipboard);
}

void ListViewPrinter::beginPrint(PrintContext* context)
{
    printing = context;
    printLines = lines();
    pages = 0;
}

void ListViewPrinter::paginate(PrintContext* context)
{
    printing = context;
    // The printable area's x runs down the page, so its width is the height.
    const int pageHeight = context ? context->deviceRect.width() : 0;
    const int lineHeight = context && context->device() ? QFontMetrics(printFont, context->device()).lineSpacing() : 0;
    // At least one line per page, which also keeps the next line from dividing by zero.
    linesPerPage = lineHeight > 0 ? qMax(1, pageHeight / lineHeight) : 1;
    // Rounds up: 130 lines at 60 per page give 189 / 60 = 3 pages.
    pages = printLines.isEmpty() ? 0 : int((printLines.size() + linesPerPage - 1) / linesPerPage);
}

int ListViewPrinter::pageCount()
{
    return pages;
}

void ListViewPrinter::printPage(int page)
{
    if (!printing || !printing->painter || page < 0 || page >= pages)
        return;
    QPainter* painter = printing->painter;
    painter->save();
    painter->setFont(printFont);
    painter->setPen(Qt::black);
    const QFontMetrics metrics(printFont, painter->device());
    // The axes are swapped as in paginate: the rectangle's top is the text's left edge, and its
    // left is where the lines start. The ascent is added because drawText takes a baseline.
    const int left = printing->deviceRect.top();
    int y = printing->deviceRect.left() + metrics.ascent();
    const int first = page * linesPerPage;
    for (int i = first; i < printLines.size() && i < first + linesPerPage; ++i) {
        painter->drawText(left, y, printLines[i]);
        y += metrics.lineSpacing();
    }
    painter->restore();
}

void ListViewPrinter::endPrint()
{
    printing = nullptr;
    printLines.clear();
    pages = 0;
}
