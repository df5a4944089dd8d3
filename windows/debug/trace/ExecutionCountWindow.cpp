/*
 * Fills a two-level list from the debugger's execution samples and keeps the two figures that
 * function rows need for their percentages and bars. update() does the whole job: it empties the
 * list, stores the sample total, then walks the debugger's counts, making a function row when a
 * name first appears and an address row beneath it. Function rows read the total and the highest
 * sum back through the global window pointer, so the total must be stored before rows are added. A
 * timer repeats update() while the target is not stopped and the window is visible.
 */
#include "ExecutionCountWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "gui/lists/RezovoListView.h"
#include "gui/style/RezovoLinearGradient.h"
#include "qtx/NumberText.h"

#include <QBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QTimer>

namespace {

ExecutionCountWindow* g_executionCountWindow = nullptr;

} // namespace

// The percentage is cut, not rounded: 1234 of 10000 samples is 12.34 and gives "1,234 (12%)",
// while 1 of 200 is 0.5 and gives the number alone. A total of zero or less returns before the
// division.
QString executionCountText(int total, double totalSamples)
{
    const QString number = formatGroupedNumber(long(total), false);
    if (totalSamples <= 0)
        return number;
    const qint64 percent = qint64(double(total) / totalSamples * 100.0);
    if (percent == 0)
        return number;
    return number + QStringLiteral(" (") + QString::number(percent) + QStringLiteral("%)");
}

// ---------------------------------------------------------------------------
// TopLevelCountItem

TopLevelCountItem::TopLevelCountItem(Q3ListView* list, const QString& function) : RezovoListViewItem(list)
{
    setText(2, function);
    setAlternateFont(true);
}

TopLevelCountItem::~TopLevelCountItem() = default;

// Rewrites the Samples text on each addition, so it is final once the function's last address has
// been added. Without a window the total counts as 0 and the text has no percentage.
int TopLevelCountItem::addCount(int n)
{
    sum += n;
    ExecutionCountWindow* window = ExecutionCountWindow::instance();
    setText(0, executionCountText(sum, window ? window->totalSamples() : 0));
    return sum;
}

// Function rows compare by their sum as a number, whatever the column, because the grouped text
// with its percentage would not sort by size.
int TopLevelCountItem::compare(Q3ListViewItem* other, int column, bool ascending) const
{
    auto* row = dynamic_cast<TopLevelCountItem*>(other);
    if (!row)
        return RezovoListViewItem::compare(other, column, ascending);
    return sum < row->sum ? -1 : (sum > row->sum ? 1 : 0);
}

// Scales the sum to the cell width less 4 pixels: 50 samples against a highest of 200 in a cell
// 104 wide give 25. The minimum of 1 keeps rarely hit functions visible. The highest sum is read
// at each call, so rows made early in a fill are still drawn against the final one.
int TopLevelCountItem::barWidth(int cellWidth) const
{
    ExecutionCountWindow* window = ExecutionCountWindow::instance();
    const int highest = window ? qMax(1, window->highestFunctionTotal()) : 1;
    const int width = int(float(sum) / float(highest) * float(cellWidth - 4));
    return qMax(1, width);
}

void TopLevelCountItem::paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment)
{
    if (column != 1) {
        RezovoListViewItem::paintCell(p, cg, column, width, alignment);
        return;
    }
    // The base class paints nothing for this column, so the background has to be filled before the
    // bar is drawn.
    p->fillRect(0, 0, width, height(), cg.brush(QPalette::Base));
    RezovoLinearGradient bar(3894);
    bar.setEdgeColor(0xF00, QColor(163, 163, 163));
    bar.paint(p, QRectF(2, 2, barWidth(width), height() - 2), true, 0);
}

// ---------------------------------------------------------------------------
// EListViewItem

EListViewItem::EListViewItem(TopLevelCountItem* function, Q3ListViewItem* after, quint32 address, int count,
                             const QString& details)
    : RezovoListViewItem(function, after), samples(count), at(address)
{
    setText(0, formatGroupedNumber(long(count), false));
    setText(1, details);
    setAlternateFont(true);
}

EListViewItem::~EListViewItem() = default;

// The function text is looked up when first asked for and then kept, which spares the lookup for
// rows that are never shown. Without a debugger it stays empty and the next call tries again.
QString EListViewItem::text(int column) const
{
    if (column != 2)
        return RezovoListViewItem::text(column);
    if (functionText.isEmpty())
        if (SymbolicDebuggerInterface* debugger = DisplayWindow::debugger())
            functionText = debugger->callAddressText(at);
    return functionText;
}

// The result is reversed on purpose: a lower address counts as greater, so the descending order
// set in the window's constructor lists a function's addresses from low to high.
int EListViewItem::compare(Q3ListViewItem* other, int column, bool ascending) const
{
    auto* row = dynamic_cast<EListViewItem*>(other);
    if (!row)
        return RezovoListViewItem::compare(other, column, ascending);
    return at < row->at ? 1 : (at > row->at ? -1 : 0);
}

// ---------------------------------------------------------------------------
// ExecutionCountWindow

ExecutionCountWindow::ExecutionCountWindow(const QString& caption, QWidget* parent, const char* name)
    : DisplayWindow(caption, QIcon(), QStringLiteral("ExecutionCountWindow"), parent, name, 0, true)
{
    g_executionCountWindow = this;
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("execution-count-update-timer"));
    connect(m_timer, &QTimer::timeout, this, &ExecutionCountWindow::timerUpdate);

    m_list = new RezovoListView(this, "ExecutionCountList");
    m_list->addColumn(QStringLiteral("Samples"));
    m_list->addColumn(QStringLiteral("Details"));
    m_list->addColumn(QStringLiteral("Function"));
    m_list->setColumnAlignment(0, Qt::AlignRight);
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_list->setSorting(0, false);
    m_list->setAllColumnsShowFocus(true);
    boxLayout()->addWidget(m_list);
    connect(m_list, qOverload<Q3ListViewItem*>(&Q3ListView::doubleClicked), this, &ExecutionCountWindow::gotoSource);
    connect(m_list, qOverload<Q3ListViewItem*>(&Q3ListView::returnPressed), this, &ExecutionCountWindow::gotoSource);
    setFocusProxy(m_list);
    setMessageView(m_list, QStringLiteral("No trace data"));
}

ExecutionCountWindow::~ExecutionCountWindow()
{
    // A newer window may have taken over the pointer, which must then stay as it is.
    if (g_executionCountWindow == this)
        g_executionCountWindow = nullptr;
}

ExecutionCountWindow* ExecutionCountWindow::instance()
{
    return g_executionCountWindow;
}

QString ExecutionCountWindow::defaultDockSite(const QString& perspective)
{
    (void)perspective;
    return QStringLiteral("DockBottom");
}

void ExecutionCountWindow::saveSession(QDomDocument& document, QDomElement& element, const QString& directory)
{
    (void)document;
    (void)element;
    (void)directory;
}

void ExecutionCountWindow::restoreSession(QDomDocument& document, QDomElement& element, const QString& directory)
{
    (void)document;
    (void)element;
    (void)directory;
}

void ExecutionCountWindow::update()
{
    m_list->clear();
    updateMessage();
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (!debugger)
        return;
    if (!debugger->traceEnabled()) {
        m_list->setMessage(QStringLiteral("Trace disabled"), 3873);
        return;
    }
    debugger->prepareExecutionCounts();
    m_totalSamples = double(debugger->executionCountTotal());
    m_highest = 1;
    // The sums grow during the loop, so sorting waits for resumeSorting(). A return added in
    // between would leave it suspended.
    m_list->suspendSorting();
    quint32 address = 0;
    quint64 count = 0;
    int further = 0;
    QString details;
    QHash<QString, TopLevelCountItem*> functions;
    QHash<TopLevelCountItem*, Q3ListViewItem*> lastRows;
    while (debugger->nextExecutionCount(address, count, further, details)) {
        m_list->setRootIsDecorated(true);
        QString name;
        quint32 value = 0;
        // An address without a symbol is grouped under its address text instead of an empty name.
        debugger->symbolAtAddress(address, name, value);
        if (name.isEmpty())
            name = debugger->callAddressText(address);
        // The list was emptied above, so every function row is one made
        // here; the hash finds it without walking the list.
        TopLevelCountItem*& function = functions[name];
        if (!function)
            function = new TopLevelCountItem(m_list, name);
        // Each address row goes after the function's previous one; for the first row the hash
        // yields null.
        lastRows[function] = new EListViewItem(function, lastRows.value(function), address, int(count), details);
        const int total = function->addCount(int(count));
        if (total > m_highest)
            m_highest = total;
    }
    m_list->resumeSorting();
}

void ExecutionCountWindow::timerUpdate()
{
    RezovoWindow* window = mainWindow();
    if (window && window->state() != RezovoWindow::Stopped && isVisible())
        update();
}

// The timer runs only if auto refresh was chosen earlier; reset() stops it but keeps that choice
// for the next start.
void ExecutionCountWindow::start(ProjectElement* project, const QString& configuration)
{
    (void)project;
    (void)configuration;
    if (m_autoRefresh)
        m_timer->start(1000);
}

void ExecutionCountWindow::reset()
{
    m_timer->stop();
    m_list->clear();
}

void ExecutionCountWindow::switched(ProjectElement* project, const QString& configuration)
{
    (void)project;
    (void)configuration;
    m_list->clear();
}

// Function rows fail the cast and are ignored, since they stand for no single address.
void ExecutionCountWindow::gotoSource(Q3ListViewItem* item)
{
    auto* row = dynamic_cast<EListViewItem*>(item);
    if (!row)
        return;
    if (RezovoWindow* window = mainWindow())
        window->locateToPC(row->address());
    m_list->setSelected(row, true);
}

void ExecutionCountWindow::autoRefresh()
{
    m_autoRefresh = !m_autoRefresh;
    if (m_autoRefresh)
        m_timer->start(1000);
    else
        m_timer->stop();
}

// The debugger's counts are cleared too, otherwise the next update() would list them again.
void ExecutionCountWindow::clear()
{
    m_list->clear();
    if (SymbolicDebuggerInterface* debugger = DisplayWindow::debugger())
        debugger->clearExecutionCounts();
}

void ExecutionCountWindow::addContextMenuItems(QMenu* menu)
{
    QAction* automatic = menu->addAction(QStringLiteral("&Auto Refresh"));
    automatic->setCheckable(true);
    automatic->setChecked(m_autoRefresh);
    connect(automatic, &QAction::triggered, this, &ExecutionCountWindow::autoRefresh);
    connect(menu->addAction(QStringLiteral("Clear")), &QAction::triggered, this, &ExecutionCountWindow::clear);
}
