/*
 * Shows how full the memory segments of the active object file are, as text and as gauges.
 * MemoryUsageWindow::update() collects the segments, places the sections in them and passes the
 * summaries to fill(), which builds a row for each segment with child rows for its sections. The
 * rows keep bars in address units and paintMeter() scales them when painting. A hidden window is
 * only marked as out of date and rebuilds its rows when next shown. A separate summary item paints
 * the same kind of data side by side in a single row.
 */
#include "MemoryUsage.h"

#include "RezovoGlobals.h"
#include "RezovoWindow.h"
#include "WindowSettings.h"
#include "app/services/Services.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/style/RezovoLinearGradient.h"
#include "gui/widgets/RezovoProgressBar.h"
#include "images/Pixmaps.h"
#include "objfile/ObjectFileInterface.h"
#include "objfile/SymbolInformation.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/model/ProjectSystem.h"
#include "qtx/NumberText.h"
#include "qtx/q3/Q3ListView.h"

#include "base/MemoryRange.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Style 0 counts in decimal millions, the others in units of 1048576, and style 2 also writes "Mi"
// for "M". Values below one unit go to formatByteSize(). The tenths are cut off, not rounded:
// 1990000 in style 0 gives "1.9 MB", and 1572864 in style 1 gives "1.5 MB".
QString formatMemorySize(uint32_t value, int style, bool byteWords)
{
    const uint32_t divisor = style == 0 ? 1000000u : 1048576u;
    const QString unit = style == 2 ? QStringLiteral("Mi") : QStringLiteral("M");
    if (value < divisor)
        return formatByteSize(value, style, QString(), QStringLiteral("B"), true, byteWords);
    const uint32_t whole = value / divisor;
    const uint32_t tenths = uint32_t((uint64_t(value % divisor) * 10) / divisor);
    if (tenths == 0)
        return QStringLiteral("%1 %2B").arg(formatGroupedNumber(long(whole), false), unit);
    return QStringLiteral("%1.%2 %3B").arg(whole).arg(tenths).arg(unit);
}

// Both ends are inclusive: address 0x20000000 with size 0x400 gives "20000000-200003ff". An empty
// range has no last address, so only its start is written.
QString formatAddressRange(uint32_t address, uint32_t size)
{
    const QString first = QStringLiteral("%1").arg(address, 8, 16, QLatin1Char('0'));
    if (size == 0)
        return first;
    const uint32_t last = uint32_t(uint64_t(address) + size - 1);
    return first + QLatin1Char('-') + QStringLiteral("%1").arg(last, 8, 16, QLatin1Char('0'));
}

QString formatSegmentUsage(const MemorySegmentSummary& segment, int style)
{
    // Tested first so that neither subtraction goes below zero: 1200 used of 1000 is reported as
    // 200 over, 800 used as 200 free.
    if (segment.used > segment.size)
        return formatMemorySize(uint32_t(segment.used - segment.size), style, true) + QStringLiteral(" over ") +
               formatMemorySize(segment.size, style, true);
    return formatMemorySize(uint32_t(segment.size - segment.used), style, true) + QStringLiteral(" free of ") +
           formatMemorySize(segment.size, style, true);
}

// Splits a range at the limit into a green part inside and a red part beyond it. Offset 900,
// length 300 and limit 1000 give green 900 to 1000 and red 1000 to 1200. A range that starts at or
// past the limit is all red.
void addUsageBars(QList<MeterBar>& bars, uint64_t offset, uint64_t length, uint64_t limit)
{
    if (limit > offset) {
        const uint64_t inside = offset + length <= limit ? length : limit - offset;
        bars.append({offset, inside, Qt::green});
        offset += inside;
        length -= inside;
    }
    if (length != 0)
        bars.append({offset, length, Qt::red});
}

// Fills the list with segments in address order, one for each start address. False means only that
// there is no object file; the list can be empty when the result is true.
bool collectSegments(ObjectFileInterface* objectFile, ProjectElement* project, const QString& configuration,
                     std::vector<std::unique_ptr<SegmentInformation>>& list)
{
    if (!objectFile)
        return false;
    objectFile->segments(list);
    // An object file without segments falls back to the memory ranges of the project's
    // configuration.
    if (list.empty() && g_projectSystem && project) {
        MemoryRangeList ranges;
        if (g_projectSystem->memorySegments(project, configuration, ranges)) {
            for (int i = 0; i < ranges.count(); ++i) {
                const MemoryRange* range = ranges.at(i);
                list.push_back(
                    std::make_unique<SegmentInformation>(QString::fromLatin1(range->name() ? range->name() : ""),
                                                         QString(), range->low(), uint32_t(range->size()), 0));
            }
        }
    }
    // For equal starts the smaller segment comes first, and it is the one that the loop below
    // keeps: of sizes 0x400 and 0x100 at one start, 0x100 stays.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a->start() != b->start() ? a->start() < b->start() : a->size() < b->size();
    });
    for (size_t i = 1; i < list.size();) {
        // After an erase the next segment has moved to index i, so i must not advance.
        if (list[i]->start() == list[i - 1]->start())
            list.erase(list.begin() + long(i));
        else
            ++i;
    }
    return true;
}

// Gives each section to the first segment that has its tag and contains its start address, so no
// section is counted in two segments. Segments that receive no section are left out of the result.
QList<MemorySegmentSummary> placeSections(const std::vector<std::unique_ptr<SegmentInformation>>& segments,
                                          const std::vector<std::unique_ptr<SectionInformation>>& sections)
{
    QList<MemorySegmentSummary> usages;
    std::vector<bool> taken(sections.size(), false);
    for (const auto& segment : segments) {
        MemorySegmentSummary usage;
        usage.name = segment->name();
        usage.start = segment->start();
        usage.size = segment->size();
        // The extent reaches past the size when the segment is overfilled, so that sections placed
        // beyond its end are still found and the gauge has room for them.
        usage.extent = std::max(segment->size(), segment->used());
        for (size_t i = 0; i < sections.size(); ++i) {
            const SectionInformation& section = *sections[i];
            // The test against the start comes before the subtraction, which would wrap for a
            // lower address. Only the section's start has to lie inside the extent; its end may
            // lie beyond.
            if (taken[i] || section.tag() != segment->tag() || section.address() < usage.start ||
                uint64_t(section.address() - usage.start) >= usage.extent)
                continue;
            taken[i] = true;
            usage.sections.append({section.name(), section.address(), section.size()});
        }
        if (usage.sections.isEmpty())
            continue;
        std::stable_sort(usage.sections.begin(), usage.sections.end(),
                         [](const MemorySegmentSummary::Section& a, const MemorySegmentSummary::Section& b) {
                             return a.address < b.address;
                         });
        // The union of the ranges: overlapping sections count once.
        uint64_t coveredTo = 0;
        // Relies on the sort by address. Sections at 0 to 100 and 50 to 150 add 100 and then 50,
        // since the second counts only from 100 on; a section wholly inside the covered part adds
        // nothing.
        for (const MemorySegmentSummary::Section& section : usage.sections) {
            const uint64_t begin = std::max<uint64_t>(section.address, coveredTo);
            const uint64_t end = uint64_t(section.address) + section.size;
            if (end > begin)
                usage.used += end - begin;
            coveredTo = std::max(coveredTo, end);
        }
        usages.append(usage);
    }
    return usages;
}

// Draws a one pixel frame without its corner pixels, a grey bed inside it, and the bars on top.
// The scale is the amount that the full inner width stands for.
void paintMeter(QPainter* painter, int x, int y, int width, int height, uint64_t scale, const QList<MeterBar>& bars)
{
    painter->setPen(QColor(163, 163, 163));
    painter->drawLine(x + 1, y, x + width - 2, y);
    painter->drawLine(x + 1, y + height - 1, x + width - 2, y + height - 1);
    painter->drawLine(x, y + 1, x, y + height - 2);
    painter->drawLine(x + width - 1, y + 1, x + width - 1, y + height - 2);
    paintGaugeBar(painter, QRect(QPoint(x + 1, y + 1), QPoint(x + width - 2, y + height - 2)), Qt::gray);
    const int inner = width - 2;
    const double signedScale = double(int32_t(uint32_t(scale)));
    // Nothing to divide by: an empty scale shows only the frame and the bed.
    if (signedScale == 0)
        return;
    for (const MeterBar& bar : bars) {
        // The start is rounded down and the length up, so that even a tiny section stays visible:
        // with an inner width of 98 and a scale of 1000, a bar at 500 of length 1 gets one pixel
        // at offset 49.
        const int left = int(std::floor(double(bar.start) / signedScale * inner));
        const int span = int(std::ceil(double(bar.length) / signedScale * inner));
        int right = x + left + span;
        if (left + span > inner)
            --right;
        const QRect rect(QPoint(x + 1 + left, y + 1), QPoint(right, y + height - 2));
        if (rect.width() > 0)
            paintGaugeBar(painter, rect, bar.colour);
    }
}

// Yields the style number that formatMemorySize() takes. A missing or empty setting counts as 1,
// like "Binary"; any other unknown text gives 2.
int sizeDisplayStyle()
{
    EnvironmentPropertyValue* value = windowSetting(QStringLiteral("Environment/Size Display Unit"));
    const QString text = value ? value->value() : QString();
    if (text.startsWith(QLatin1String("Decimal")))
        return 0;
    if (text.startsWith(QLatin1String("Binary")))
        return 1;
    return text.isEmpty() ? 1 : 2;
}

MeterListViewItem::MeterListViewItem(const QString& title, const QString& address, const QString& usage, uint64_t scale,
                                     Q3ListView* parent, Q3ListViewItem* after)
    : RezovoListViewItem(parent, after), m_title(title), m_address(address), m_usage(usage), m_scale(scale)
{
}

// The same row below another row, as fill() uses it for sections; the constructor above makes the
// segment rows.
MeterListViewItem::MeterListViewItem(const QString& title, const QString& address, const QString& usage, uint64_t scale,
                                     Q3ListViewItem* parent, Q3ListViewItem* after)
    : RezovoListViewItem(parent, after), m_title(title), m_address(address), m_usage(usage), m_scale(scale)
{
}

int MeterListViewItem::width(const QFontMetrics& metrics, const Q3ListView* listView, int column) const
{
    if (column != 0)
        return RezovoListViewItem::width(metrics, listView, column);
    // The left inset plus the meter's width, as paintCell() uses them: in a column of 300 a group
    // row takes 280 and any other row 232.
    return listView->columnWidth(0) - 70 + (m_group ? 50 : 2);
}

// The base class goes first so that the height set here is the one that stays. It follows the
// layout in paintCell(): the meter ends at h + 24 and the usage line at 2h + 26, each with 2
// pixels to spare.
void MeterListViewItem::setup()
{
    RezovoListViewItem::setup();
    const int h = listView() ? listView()->fontMetrics().height() : 12;
    setHeight(m_usage.isEmpty() ? h + 26 : 2 * h + 28);
}

void MeterListViewItem::paintCell(QPainter* painter, const QPalette& group, int column, int width, int alignment)
{
    if (column != 0) {
        RezovoListViewItem::paintCell(painter, group, column, width, alignment);
        return;
    }
    const int h = painter->fontMetrics().height();
    // Group rows leave 50 pixels on the left for the chip and the branch icon.
    const int x0 = m_group ? 50 : 2;
    const bool current = listView() && listView()->currentItem() == this;
    if (!current) {
        painter->fillRect(0, 0, width, height(), group.color(QPalette::Base));
    } else if (flatStyle) {
        painter->fillRect(0, 0, width, height(), group.color(QPalette::Highlight));
    } else {
        // The clip is set for the gradient alone; restoring the painter keeps it from the drawing
        // that follows.
        painter->save();
        painter->setClipRect(0, 0, width, height());
        RezovoLinearGradient(27).paint(painter, QRectF(0, 0, width, height()), true, 0);
        painter->restore();
    }
    if (m_group) {
        if (const QPixmap* chip = memoryChipIcon())
            painter->drawPixmap(8, (height() - chip->height()) / 2, *chip);
        // The list draws no decoration for its top rows, so the row shows its own open or closed
        // mark, and only when there is something to open.
        if (childCount() > 0) {
            if (const QPixmap* branch = isOpen() ? branchExpandedIcon() : branchCollapsedIcon())
                painter->drawPixmap(40, height() - 14, *branch);
        }
    }
    // The highlight takes its own text colour, as everywhere else.
    const QColor text = group.color(current && flatStyle ? QPalette::HighlightedText : QPalette::Text);
    painter->setPen(text);
    painter->drawText(QRect(x0, 2, width - x0, h), Qt::AlignLeft | Qt::AlignTop, m_title);
    // The address and the usage line are dimmed unless the style is flat.
    const QColor detail = flatStyle ? text : group.color(QPalette::Dark);
    painter->setPen(detail);
    if (!m_address.isEmpty())
        painter->drawText(QRect(x0, 2, width - 20 - x0, h), Qt::AlignRight | Qt::AlignTop, m_address);
    // The width comes from the column, not from the cell, so it agrees with width() above.
    paintMeter(painter, x0, h + 4, (listView() ? listView()->columnWidth(0) : width) - 70, 20, m_scale, m_bars);
    painter->setPen(detail);
    painter->drawText(QRect(x0, h + 26, width - x0, h), Qt::AlignLeft | Qt::AlignTop, m_usage);
}

MemoryUsageListView::MemoryUsageListView(QWidget* parent) : RezovoListView(parent)
{
    setRootIsDecorated(false);
    setGridLines(0);
    // Turns sorting off, so that rows stay in the order in which fill() inserts them.
    setSorting(-1);
    setTreeStepSize(48);
    connect(this, SIGNAL(mouseButtonPressed(int, Q3ListViewItem*, const QPoint&, int)), this,
            SLOT(mouseButtonPressed(int, Q3ListViewItem*, const QPoint&, int)));
    connect(this, SIGNAL(contextMenuRequested(Q3ListViewItem*, const QPoint&, int)), this,
            SLOT(contextMenuRequested(Q3ListViewItem*, const QPoint&, int)));
}

// A left click anywhere on a row opens or closes it; the item is null for a click below the rows.
void MemoryUsageListView::mouseButtonPressed(int button, Q3ListViewItem* item, const QPoint&, int)
{
    if (button == 1 && item)
        item->setOpen(!item->isOpen());
}

void MemoryUsageListView::contextMenuRequested(Q3ListViewItem* item, const QPoint& point, int)
{
    // The cast gives null for a click outside the rows as well, so one test covers both cases;
    // rows without sections have no menu.
    auto* row = dynamic_cast<MeterListViewItem*>(item);
    if (!row || row->childCount() == 0)
        return;
    RezovoPopupMenu menu(this);
    if (row->isOpen())
        menu.insertItem(QStringLiteral("&Hide Memory Sections"), 1);
    else
        menu.insertItem(QStringLiteral("&Show Memory Sections"), 2);
    // Closing the menu without a choice matches neither number and leaves the row as it is.
    const int chosen = menu.exec(point);
    if (chosen == 2)
        row->setOpen(true);
    else if (chosen == 1)
        row->setOpen(false);
}

MemoryUsageWindow::MemoryUsageWindow(QWidget* parent)
    : RezovoDockWindow(QStringLiteral("M&emory Usage"), QIcon(), QStringLiteral("Memory Usage"), parent,
                       "MemoryUsageWindow"),
      m_list(new MemoryUsageListView(this))
{
    m_list->addColumn(QStringLiteral("Gauge"), -1);
    m_list->header()->hide();
    // The only column stretches with the window, and the meters take their width from it.
    m_list->setResizeMode(Q3ListView::LastColumn);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEmptyText(QStringLiteral("No usage information"), 0xF21, -1);
    boxLayout()->addWidget(m_list, 0);
}

QString MemoryUsageWindow::defaultDockSite(const QString&)
{
    return QStringLiteral("DockRightTop");
}

// Rebuilds all rows but keeps what the user sees: open rows are remembered by title and the scroll
// position by value, because clear() destroys the items. Segments that share a name also share the
// open state.
void MemoryUsageWindow::fill(const QList<MemorySegmentSummary>& segments)
{
    QStringList open;
    for (Q3ListViewItem* item = m_list->firstChild(); item; item = item->nextSibling()) {
        if (auto* row = dynamic_cast<MeterListViewItem*>(item); row && row->isOpen())
            open.append(row->title());
    }
    const int scrolled = m_list->verticalScrollBar()->value();
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    const int style = sizeDisplayStyle();
    MeterListViewItem* previous = nullptr;
    for (const MemorySegmentSummary& segment : segments) {
        // The scale is the extent, not the size, so that an overfilled segment has room for its
        // red part. Passing the previous row keeps the segments in order.
        auto* row = new MeterListViewItem(segment.name, formatAddressRange(segment.start, segment.size),
                                          formatSegmentUsage(segment, style), segment.extent, m_list, previous);
        MeterListViewItem* child = nullptr;
        for (const MemorySegmentSummary::Section& section : segment.sections) {
            // Cannot wrap, because placeSections() accepts no section below the segment's start.
            const uint64_t offset = section.address - segment.start;
            addUsageBars(const_cast<QList<MeterBar>&>(row->bars()), offset, section.size, segment.size);
            row->setGroup(true);
            child = new MeterListViewItem(section.name, formatAddressRange(section.address, section.size),
                                          formatMemorySize(section.size, style, true) + QStringLiteral(" used"),
                                          segment.extent, row, child);
            // The child repeats its section's bar with the same offset and scale, so it lines up
            // with the bar in the segment's row.
            addUsageBars(const_cast<QList<MeterBar>&>(child->bars()), offset, section.size, segment.size);
        }
        if (open.contains(segment.name))
            row->setOpen(true);
        previous = row;
    }
    // Set once the rows are back, since a scroll bar limits its value to the current range.
    m_list->verticalScrollBar()->setValue(scrolled);
    m_list->setUpdatesEnabled(true);
    m_list->viewport()->update();
}

// Reads the data anew and rebuilds the rows, unlike QWidget::update(), which it hides. Without a
// window or an active object file the list is filled with nothing and shows its empty text.
void MemoryUsageWindow::update()
{
    RezovoWindow* window = g_rezovoWindow;
    QList<MemorySegmentSummary> segments;
    if (window) {
        if (ObjectFileInterface* objectFile = window->activeObjectFile()) {
            std::vector<std::unique_ptr<SegmentInformation>> segmentList;
            std::vector<std::unique_ptr<SectionInformation>> sectionList;
            collectSegments(objectFile, services().projectExplorer()->activeProjectElement(),
                            window->buildConfiguration(), segmentList);
            objectFile->sections(sectionList);
            segments = placeSections(segmentList, sectionList);
        }
    }
    fill(segments);
}

// To be called when the data has changed. A visible window is rebuilt at once; a hidden one only
// loses its flag and catches up in showEvent(), which saves work nobody would see.
void MemoryUsageWindow::invalidate()
{
    m_upToDate = false;
    if (isVisible()) {
        update();
        m_upToDate = true;
    }
}

void MemoryUsageWindow::refreshIfNeeded()
{
    if (!m_upToDate) {
        update();
        m_upToDate = true;
    }
}

void MemoryUsageWindow::showEvent(QShowEvent* event)
{
    RezovoDockWindow::showEvent(event);
    refreshIfNeeded();
}

MemorySummaryListViewItem::MemorySummaryListViewItem(Q3ListView* parent, Q3ListViewItem* after,
                                                     const QList<MemorySegmentSummary>& segments)
    : RezovoListViewItem(parent, after), m_segments(segments)
{
}

int MemorySummaryListViewItem::width(const QFontMetrics& metrics, const Q3ListView* listView, int column) const
{
    // A fixed width, whatever the number of segments; paintCell() shares out the width it is
    // given.
    return column == 0 ? 252 : RezovoListViewItem::width(metrics, listView, column);
}

void MemorySummaryListViewItem::setup()
{
    RezovoListViewItem::setup();
    const int h = listView() ? listView()->fontMetrics().height() : 12;
    // Matches paintCell(): the lower text line starts at h + 34 and is h high, which leaves 3
    // pixels below it.
    setHeight(2 * h + 37);
}

void MemorySummaryListViewItem::paintCell(QPainter* painter, const QPalette& group, int column, int width,
                                          int alignment)
{
    if (column != 0) {
        RezovoListViewItem::paintCell(painter, group, column, width, alignment);
        return;
    }
    painter->fillRect(0, 0, width, height(), group.color(QPalette::Base));
    const int n = m_segments.size();
    // Also keeps the division below from dividing by zero.
    if (n == 0)
        return;
    const int h = painter->fontMetrics().height();
    // Leaves 16 pixels at either side and 10 between slots: a width of 252 with two segments gives
    // slots of 105 at 16 and 131.
    const int slot = (width - 10 * n - 22) / n;
    const int style = sizeDisplayStyle();
    int x = 16;
    for (const MemorySegmentSummary& segment : m_segments) {
        painter->setPen(group.color(QPalette::Text));
        painter->drawText(QRect(x, 3, slot, h), Qt::AlignLeft | Qt::AlignTop, segment.name);
        QList<MeterBar> bars;
        for (const MemorySegmentSummary::Section& section : segment.sections)
            addUsageBars(bars, section.address - segment.start, section.size, segment.size);
        paintMeter(painter, x, h + 6, slot, 25, segment.extent, bars);
        // Set again because paintMeter() changes the pen.
        painter->setPen(group.color(QPalette::Text));
        painter->drawText(QRect(x, h + 34, slot, h), Qt::AlignLeft | Qt::AlignTop,
                          formatMemorySize(uint32_t(segment.used), style, true));
        // Measured against the size, not the extent, so an overfilled segment shows more than 100:
        // 1200 used of 1000 gives 120%. A segment of size zero shows 0%.
        const unsigned percent = segment.size ? unsigned(segment.used * 100 / segment.size) : 0;
        painter->drawText(QRect(x, h + 34, slot, h), Qt::AlignRight | Qt::AlignTop, QStringLiteral("%1%").arg(percent));
        x += slot + 10;
    }
    // A separating line, needed only when another row lies above.
    if (itemAbove()) {
        painter->setPen(group.color(QPalette::Button));
        painter->drawLine(0, 0, width - 1, 0);
    }
}
