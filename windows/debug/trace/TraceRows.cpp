/*
 * Supplies the trace list's rows and the exception timing drawn from them. While the list is
 * filled, TraceDurations::step() takes each entry in trace order, sets durations on rows and
 * gathers statistics per exception name. buildStatisticsTable() turns those into a menu table
 * whose buttons lead back to the shortest and longest entries. As rows can be deleted while a
 * button still points to them, a button keeps a serial number with its pointer and asks the table
 * of live rows before using it.
 */
#include "TraceRows.h"

#include "dwarf/SymbolicDebuggerInterface.h"
#include "gui/style/RezovoLinearGradient.h"
#include "images/Pixmaps.h"
#include "project/environment/EnvironmentHelpers.h"
#include "qtx/NumberText.h"
#include "qtx/widgets/SingleWidgetAction.h"
#include "windows/debug/DisplayWindow.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>

#include <cmath>

// The bits are sums of TraceEntryKind values: 0x60 is call 32 plus return 64, 0x118 is exception
// entry 8, exit 16 and other 256, and 0x1800 is both data trace kinds. TraceInterval belongs to no
// group.
const TraceKindGroup traceKindGroups[7] = {
    {"Show Calls", 0x60},
    {"Show Exceptions", 0x118},
    {"Show Sleep", 0x80},
    {"Show Data Trace", 0x1800},
    {"Show Execution Trace", 0x1},
    {"Show Errors", 0x2},
    {"Show Instrumentation", 0x200},
};

namespace {

// Holds only rows on which watch() was called, so the many other rows of a trace cost nothing
// here.
QHash<TListViewItem*, quint64>& liveRows()
{
    static QHash<TListViewItem*, quint64> rows;
    return rows;
}

// Serials start at 1, which leaves 0 to mean "not watched", and are not reused, so a new row at a
// deleted row's address cannot pass for the old one.
quint64 nextSerial()
{
    static quint64 serial = 0;
    return ++serial;
}

} // namespace

// ---------------------------------------------------------------------------
// TListViewItem

TListViewItem::TListViewItem(int kind, Q3ListView* list, TListViewItem* after, quint32 entryNumber,
                             const QString& timestamp, quint32 address, const QString& description)
    : RezovoListViewItem(list, after), entryKind(kind), number(entryNumber), entryAddress(address), previous(after),
      stampText(timestamp), descriptionText(description)
{
    setAlternateFont(true);
}

TListViewItem::~TListViewItem()
{
    if (serialNumber)
        liveRows().remove(this);
}

// Repeated calls return the same serial, as happens when one row is both the shortest and the
// longest.
quint64 TListViewItem::watch()
{
    if (!serialNumber) {
        serialNumber = nextSerial();
        liveRows().insert(this, serialNumber);
    }
    return serialNumber;
}

// The pointer serves only as a hash key and is not dereferenced, so it may belong to a deleted
// row. Null is never in the table and gives null.
TListViewItem* TListViewItem::live(TListViewItem* row, quint64 serial)
{
    const auto it = liveRows().constFind(row);
    return it != liveRows().constEnd() && it.value() == serial ? row : nullptr;
}

TListViewItem* TListViewItem::nextEntry() const
{
    return dynamic_cast<TListViewItem*>(nextSibling());
}

// Symbol lookups are put off until a cell needs them, and the results are kept in the mutable
// fields. Without a debugger nothing is stored, so a later call tries again.
void TListViewItem::computeTexts() const
{
    if (!addressText.isEmpty() || entryAddress == NoAddress)
        return;
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (!debugger)
        return;
    QString name;
    quint32 value = 0;
    if (entryKind == TraceDataTraceA || entryKind == TraceDataTraceB) {
        debugger->dataSymbolAtAddress(entryAddress, name, value);
        symbolText = name;
        // A data entry shows no address text, so that text cannot mark the lookup as done;
        // dropping the address does. From here on address() returns NoAddress for this row.
        entryAddress = NoAddress;
        return;
    }
    debugger->symbolAtAddress(entryAddress, name, value);
    symbolText = name;
    addressText = debugger->callAddressText(entryAddress);
}

QString TListViewItem::text(int column) const
{
    switch (column) {
    case 2:
        computeTexts();
        return addressText;
    case 3:
        computeTexts();
        return symbolText;
    case 4:
        return formatGroupedNumber(long(number), false) + QLatin1Char(' ');
    case 0:
        return stampText;
    case 1:
        return descriptionText;
    default:
        return RezovoListViewItem::text(column);
    }
}

const QPixmap* TListViewItem::pixmap(int column) const
{
    if (column != 0)
        return nullptr;
    switch (entryKind) {
    case TraceError:
        return exclamationIcon();
    case TraceExceptionEntry:
        return traceExceptionEntryIcon();
    case TraceExceptionExit:
        return traceExceptionExitIcon();
    case TraceCall:
        return traceCallIcon();
    case TraceReturn:
        return traceReturnIcon();
    case TraceSleep:
        return traceSleepIcon();
    case TraceInstrumentation:
        return pinnedIcon();
    case TraceDataTraceA:
        return traceDataTraceAIcon();
    case TraceDataTraceB:
        return traceDataTraceBIcon();
    default:
        return greyDotIcon();
    }
}

// Rows keep trace order whatever column is sorted. A row of another type counts as entry 0.
int TListViewItem::compare(Q3ListViewItem* other, int column, bool ascending) const
{
    (void)column;
    (void)ascending;
    auto* row = dynamic_cast<TListViewItem*>(other);
    const quint32 theirs = row ? row->number : 0;
    return number < theirs ? -1 : (number > theirs ? 1 : 0);
}

QString TListViewItem::badgeText(int column, int index) const
{
    if (column == 1 && index == 0 && ticks != 0)
        return QStringLiteral("%1 ticks").arg(formatUnsignedGrouped(ticks));
    return QString();
}

// ---------------------------------------------------------------------------
// Durations and statistics

quint32 ExceptionStats::standardDeviation() const
{
    if (count == 0 || m2 <= 0)
        return 0;
    return quint32(std::ceil(std::sqrt(double(m2) / double(count))));
}

QString exceptionName(const QString& description)
{
    const int space = description.indexOf(QLatin1Char(' '));
    return space < 0 ? description : description.left(space);
}

// Must be called in trace order, as pairing depends on earlier calls. Kinds outside the mask
// return at once and change neither the pairing nor the statistics. A timestamp of 0 counts as no
// time.
void TraceDurations::step(TListViewItem* row, int kind, quint64 timestamp, const QString& description, quint32 kindMask)
{
    if (!(quint32(kind) & kindMask))
        return;
    switch (kind) {
    case TraceError:
        row->setColumnStyle(-1, 61);
        // Entries seen before an error are forgotten, so no duration is measured across it.
        pending.clear();
        break;
    case TraceExceptionEntry:
        if (timestamp != 0)
            pending.insert(exceptionName(description), quint32(timestamp));
        break;
    case TraceExceptionExit: {
        if (timestamp == 0)
            break;
        const QString name = exceptionName(description);
        const auto entry = pending.constFind(name);
        if (entry == pending.constEnd())
            break;
        // Unsigned subtraction of the low 32 bits survives a wrap: entry 0xFFFFFFF0 and exit
        // 0x100000010 give 0x20, that is 32 ticks.
        const quint32 duration = quint32(timestamp) - entry.value();
        row->setDuration(duration);
        ExceptionStats& s = stats[name];
        // The strict comparisons keep the first of several equal rows. If all durations are 0,
        // maxEntry stays null, which TraceFocusButton accepts.
        if (duration < s.min) {
            s.min = duration;
            s.minEntry = row;
        }
        if (duration > s.max) {
            s.max = duration;
            s.maxEntry = row;
        }
        s.sum += duration;
        s.count += 1;
        // A running mean and deviation without storing the durations. The order matters: delta
        // uses the old mean, the factor in m2 the new one, and count must already include this
        // duration.
        const float delta = float(duration) - s.mean;
        s.mean += delta / float(s.count);
        s.m2 += delta * (float(duration) - s.mean);
        break;
    }
    case TraceInterval:
        if (timestamp == 0)
            break;
        // The first interval entry has nothing to measure from and gets no duration.
        if (previousInterval != 0)
            row->setDuration(quint32(timestamp) - quint32(previousInterval));
        previousInterval = timestamp;
        break;
    default:
        break;
    }
}

namespace {

QLabel* statsLabel(const QString& text, const char* name, Qt::Alignment alignment, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(alignment);
    return label;
}

} // namespace

void buildStatisticsTable(QMenu* menu, const QMap<QString, ExceptionStats>& statistics)
{
    // clear() deletes the menu's own actions; an earlier table goes with
    // them unless its action let go of it.
    menu->clear();
    for (QFrame* old : menu->findChildren<QFrame*>(QStringLiteral("StatisticsTable"), Qt::FindDirectChildrenOnly))
        delete old;
    if (statistics.isEmpty()) {
        menu->addAction(QStringLiteral("(No data)"))->setEnabled(false);
        return;
    }
    auto* frame = new QFrame(menu);
    // The next rebuild finds a leftover table by this name, so both places must use the same one.
    frame->setObjectName(QStringLiteral("StatisticsTable"));
    frame->setAutoFillBackground(true);
    frame->setBackgroundRole(QPalette::Base);
    auto* action = new QTx::SingleWidgetAction(frame, menu);
    menu->addAction(action);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(3, 3, 3, 3);
    grid->setSpacing(3);
    const char* titles[] = {"Name", "Min", "Max", "Entries", "Mean", "SD"};
    for (int c = 0; c < 6; ++c)
        grid->addWidget(statsLabel(QString::fromLatin1(titles[c]), "StatsTitle", Qt::AlignCenter, frame), 0, c);
    auto* line = new QFrame(frame);
    line->setFrameStyle(QFrame::HLine | QFrame::Plain);
    line->setFixedHeight(1);
    grid->addWidget(line, 1, 0, 1, 6);
    int row = 2;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    // Rows start at 2, below the titles and the line, and follow the map's order by exception
    // name.
    for (auto it = statistics.constBegin(); it != statistics.constEnd(); ++it, ++row) {
        const ExceptionStats& s = it.value();
        grid->addWidget(statsLabel(it.key(), "StatsTitle", Qt::AlignLeft | Qt::AlignVCenter, frame), row, 0);
        grid->addWidget(new TraceFocusButton(frame, s.min, s.minEntry), row, 1, right);
        grid->addWidget(new TraceFocusButton(frame, s.max, s.maxEntry), row, 2, right);
        grid->addWidget(statsLabel(formatUnsignedGrouped(s.count), "StatsLabel", right, frame), row, 3);
        grid->addWidget(statsLabel(formatUnsignedGrouped(s.meanValue()), "StatsLabel", right, frame), row, 4);
        grid->addWidget(statsLabel(formatUnsignedGrouped(s.standardDeviation()), "StatsLabel", right, frame), row, 5);
    }
}

// ---------------------------------------------------------------------------
// TraceFocusButton

TraceFocusButton::TraceFocusButton(QWidget* parent, quint32 value, TListViewItem* row)
    : RezovoToolButton(RezovoLinearGradient(33), RezovoLinearGradient(14), formatUnsignedGrouped(value), parent),
      target(row), targetSerial(row ? row->watch() : 0)
{
    connect(this, &QToolButton::clicked, this, &TraceFocusButton::focusItem);
}

TListViewItem* TraceFocusButton::row() const
{
    return TListViewItem::live(target, targetSerial);
}

// Does nothing if the row was deleted or is in no list. The pop-up holding the table is closed
// before the list takes the focus.
void TraceFocusButton::focusItem()
{
    TListViewItem* item = row();
    if (!item || !item->listView())
        return;
    Q3ListView* list = item->listView();
    list->setCurrentItem(item);
    list->ensureItemVisible(item);
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    list->setFocus(Qt::OtherFocusReason);
}
