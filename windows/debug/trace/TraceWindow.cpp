/*
 * Shows one page of the debugger's trace, and nearly every control leads back to update(). That
 * method reads source, filter, start and count from the toolbar, sends the choices to the
 * debugger, seeks, and then pulls entries one by one into rows. The slider handler, the kind
 * groups and the source box change a setting first and then call update(), so the toolbar fields
 * are the state of the page. The stepping buttons need a selected row to start from and move the
 * selection while the main window follows the address. The collection switch works apart from
 * this: it changes the debugger and the saved session value without a reload.
 */
#include "TraceWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "gui/commands/DropdownAction.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/lists/RezovoListView.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "images/Icons.h"
#include "images/Pixmaps.h"
#include "project/environment/EnvironmentHelpers.h"
#include "qtx/Path.h"

#include <QBoxLayout>
#include <QDomDocument>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSlider>

namespace {

// Set by the constructor and returned by instance(). The window built last wins, and it is null
// while no window is registered.
TraceWindow* g_traceWindow = nullptr;

enum ContextIds { EnabledId = 1, ResetId = 2 };

void addSpacing(WidgetStrip* strip, int pixels)
{
    // A strip without a current row gets no spacing.
    if (QBoxLayout* row = strip->currentRow())
        row->addSpacing(pixels);
}

QLabel* addLabel(WidgetStrip* strip, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, strip);
    // The buddy has to exist before its label, but the label joins the strip first, so callers
    // create the field, call addLabel() and only then add the field.
    label->setBuddy(buddy);
    strip->addWidget(label);
    return label;
}

} // namespace

TraceWindow::TraceWindow(const QString& caption, QWidget* parent, const char* name)
    : DisplayWindow(caption, QIcon(), QStringLiteral("TraceWindow"), parent, name, 0, true)
{
    g_traceWindow = this;
    WidgetStrip* strip = dockToolbar();

    m_statsButton = new RezovoToolButton(strip);
    m_statsButton->setAutoRaise(true);
    m_statsButton->setIcon(QIcon(*sumIcon()));
    m_statsButton->setToolTip(QStringLiteral("Exception Statistics"));
    m_statsMenu = new RezovoPopupMenu(m_statsButton);
    m_statsMenu->addAction(QStringLiteral("(No data)"))->setEnabled(false);
    m_statsButton->setMenu(m_statsMenu);
    m_statsButton->setPopupMode(QToolButton::InstantPopup);
    strip->addWidget(m_statsButton);
    addSpacing(strip, 3);
    strip->addSeparator();
    addSpacing(strip, 3);

    m_sources = new RezovoComboBoxQt4(strip, "TraceSourceCombo:flat");
    // Choosing a source leaves the keyboard focus where it was.
    m_sources->setFocusPolicy(Qt::NoFocus);
    // QComboBox emits activated for a choice by the user, not for changes made in code. update()
    // clears and refills this box, so a signal that also reports those changes would call update()
    // from within itself.
    connect(m_sources, qOverload<int>(&QComboBox::activated), this, &TraceWindow::traceSourceChanged);
    strip->addWidget(m_sources);
    addSpacing(strip, 3);
    strip->addSeparator();
    addSpacing(strip, 3);

    m_slider = new QSlider(Qt::Horizontal, strip);
    m_slider->setMinimumSize(100, 20);
    m_slider->setRange(0, 100);
    m_slider->setPageStep(10);
    m_slider->setValue(0);
    // Without tracking, a drag reports its value once, at release. With tracking, each position on
    // the way would reload the page.
    m_slider->setTracking(false);
    // Stays disabled until update() finds more entries than one page shows.
    m_slider->setEnabled(false);
    m_slider->setToolTip(QStringLiteral("Set The Start Trace Entry Number"));
    connect(m_slider, &QSlider::valueChanged, this, &TraceWindow::sliderValueChanged);
    strip->addWidget(m_slider);

    addSpacing(strip, 10);
    m_startAt = new RezovoLineEdit(QStringLiteral("0"), strip);
    m_startAt->setToolTip(QStringLiteral("Start Trace Entry Number To Display"));
    addLabel(strip, QStringLiteral("Start At: "), m_startAt);
    strip->addWidget(m_startAt);
    connect(m_startAt, &QLineEdit::returnPressed, this, &TraceWindow::update);

    addSpacing(strip, 10);
    m_display = new RezovoLineEdit(QStringLiteral("1000"), strip);
    m_display->setToolTip(QStringLiteral("Number Of Trace Entries To Display"));
    addLabel(strip, QStringLiteral("Display: "), m_display);
    strip->addWidget(m_display);
    connect(m_display, &QLineEdit::returnPressed, this, &TraceWindow::update);

    addSpacing(strip, 10);
    m_countLabel = new QLabel(strip);
    strip->addWidget(m_countLabel);
    addSpacing(strip, 3);
    strip->addSeparator();
    addSpacing(strip, 3);

    struct Navigation {
        QPixmap* (*icon)();
        const char* tip;
        void (TraceWindow::*slot)();
        int spacing;
    };
    // One row for each button, in toolbar order: source line back and forward, then instruction
    // back and forward. The last number is the gap added after the button, where 0 means none.
    const Navigation navigation[4] = {
        {previousSourceEntryIcon, "Locate Previous Source Entry", &TraceWindow::prevPressed, 1},
        {nextSourceEntryIcon, "Locate Next Source Entry", &TraceWindow::nextPressed, 0},
        {previousInstructionEntryIcon, "Locate Previous Instruction Entry", &TraceWindow::prevIPressed, 1},
        {nextInstructionEntryIcon, "Locate Next Instruction Entry", &TraceWindow::nextIPressed, 0},
    };
    for (int i = 0; i < 4; ++i) {
        auto* button = new RezovoToolButton(strip);
        button->setAutoRaise(true);
        button->setIcon(QIcon(*navigation[i].icon()));
        button->setToolTip(QString::fromLatin1(navigation[i].tip));
        connect(button, &QToolButton::pressed, this, navigation[i].slot);
        strip->addWidget(button);
        if (navigation[i].spacing)
            addSpacing(strip, navigation[i].spacing);
        m_navigation[i] = button;
    }

    addSpacing(strip, 10);
    m_filter = new TraceFilterBox(strip, "TraceFilter:flat");
    m_filter->setToolTip(QStringLiteral("Filter By Symbol Name"));
    addLabel(strip, QStringLiteral("Filter: "), m_filter);
    strip->addWidget(m_filter);
    // Typing alone does not filter. The text is read by update(), which runs on Return or when the
    // box reports filterFlipped.
    connect(m_filter->lineEdit(), &QLineEdit::returnPressed, this, &TraceWindow::update);
    connect(m_filter, &TraceFilterBox::filterFlipped, this, &TraceWindow::update);
    if (QBoxLayout* row = strip->currentRow())
        row->addStretch();

    m_copyAction =
        new RezovoAction(QStringLiteral("Copy To Clipboard"), *copyIcon(), QStringLiteral("Copy To Clipboard"),
                         QKeySequence(), this, "RegistersCopyToClipboard");
    m_copyAction->setStatusTip(QStringLiteral("Copies the trace entries shown to the clipboard"));
    // These connections name signal and slot as text, so a renamed slot still compiles and the
    // connection fails at run time. The same holds for the export action and the group slots
    // below.
    connect(m_copyAction, SIGNAL(activated()), this, SLOT(copyToClipboard()));
    m_copyAction->addTo(strip);
    m_exportAction = new RezovoAction(QStringLiteral("Export as Text"), *fileIcon(), QStringLiteral("Export as Text"),
                                      QKeySequence(), this, "RegistersExportAsText");
    m_exportAction->setStatusTip(QStringLiteral("Opens the trace entries shown in a new text editor"));
    connect(m_exportAction, SIGNAL(activated()), this, SLOT(exportAsText()));
    m_exportAction->addTo(strip);
    strip->addSeparator();

    m_optionsMenu = new RezovoPopupMenu(this);
    m_optionsMenu->setCheckable(true);
    // The order has to match traceKindGroups and the indexes that the header's slots pass to
    // toggleGroup(). If one list is reordered alone, a menu item switches the kinds of another
    // group.
    const char* groupSlots[7] = {SLOT(callsActivated()),          SLOT(exceptionActivated()),
                                 SLOT(sleepActivated()),          SLOT(dataTraceActivated()),
                                 SLOT(executionTraceActivated()), SLOT(errorsActivated()),
                                 SLOT(instrumentationActivated())};
    for (int g = 0; g < 7; ++g) {
        const int id = m_optionsMenu->insertItem(QString::fromLatin1(traceKindGroups[g].menuText), this, groupSlots[g]);
        // Checked from the start, in step with m_groups, which begins as all true, and with the
        // full kind mask.
        m_optionsMenu->setItemChecked(id, true);
        m_groupIds[g] = id;
    }
    auto* options = new DropdownAction(QStringLiteral("Options"), *optionsIcon(), QStringLiteral("Options"),
                                       QKeySequence(), this, m_optionsMenu, "TraceOptions");
    options->addTo(strip);

    m_list = new RezovoListView(this, "TraceList");
    m_list->setAllColumnsShowFocus(true);
    m_list->setGridLines(0x800);
    for (const char* title : {"Timestamp", "Description", "Address", "Symbol", "Entry"})
        m_list->addColumn(QString::fromLatin1(title));
    // No column sorts: the rows stand in the order the trace delivers them.
    m_list->setSorting(-1);
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_list->header()->setSectionsClickable(false);
    connect(m_list, qOverload<Q3ListViewItem*>(&Q3ListView::returnPressed), this, &TraceWindow::gotoSource);
    connect(m_list, qOverload<Q3ListViewItem*>(&Q3ListView::doubleClicked), this, &TraceWindow::gotoSource);
    boxLayout()->addWidget(m_list);
    setFocusProxy(m_list);
    setMessageView(m_list, QStringLiteral("No trace data"));
    setListView(m_list);
}

TraceWindow::~TraceWindow()
{
    // A window built later may have registered itself already; destroying the older one must not
    // clear that pointer.
    if (g_traceWindow == this)
        g_traceWindow = nullptr;
}

TraceWindow* TraceWindow::instance()
{
    return g_traceWindow;
}

QString TraceWindow::defaultDockSite(const QString& perspective)
{
    (void)perspective;
    return QStringLiteral("DockBottom");
}

QMenu* TraceWindow::statisticsMenu() const
{
    return m_statsMenu;
}

void TraceWindow::update()
{
    // Cleared before the checks below, so that each early return leaves an empty list and not rows
    // of an older trace.
    m_list->clear();
    updateMessage();
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (!debugger)
        return;
    if (!debugger->traceEnabled()) {
        m_list->setMessage(QStringLiteral("Trace disabled"), 3873);
        return;
    }
    const QStringList names = debugger->traceSources();
    // Read before clear(), which empties the current text. The choice survives a refill if the
    // debugger still offers that name; otherwise the box shows its first entry.
    const QString remembered = m_sources->currentText();
    m_sources->clear();
    if (names.isEmpty()) {
        // With no names reported, this entry fills the box and is also the source name sent to the
        // debugger below.
        m_sources->addItem(QStringLiteral("Trace"));
    } else {
        m_sources->addItems(names);
        if (names.contains(remembered))
            selectComboBoxText(m_sources, remembered);
    }
    // Source and filter go to the debugger before the count and the seek, so both are asked for
    // under the current choice.
    debugger->setTraceSource(m_sources->currentText());
    // The filter text is a list parted by semicolons, and empty parts are dropped: "foo;;bar"
    // gives foo and bar, and an empty field gives an empty list.
    debugger->setTraceFilter(m_filter->isIncluding(),
                             m_filter->lineEdit()->text().split(QLatin1Char(';'), Qt::SkipEmptyParts));

    m_total = debugger->traceEntryCount(m_kindMask);
    m_countLabel->setText(QStringLiteral("of %1").arg(m_total));
    bool ok = false;
    // Text that is not a number counts as 0, both here and for the number of rows, where 0 gives
    // an empty page.
    qint64 start = m_startAt->text().toLongLong(&ok, 10);
    if (!ok)
        start = 0;
    quint64 display = m_display->text().toULongLong(&ok, 10);
    if (!ok)
        display = 0;
    // A negative start counts from the end: -100 with 5000 entries becomes 4900, and -6000 is cut
    // to 0. The field is rewritten with the result. A start at or past the end goes back to 0,
    // which also covers a trace without entries.
    if (start < 0) {
        start += m_total;
        if (start < 0)
            start = 0;
        m_startAt->setText(QString::number(start));
    } else if (start >= qint64(m_total)) {
        start = 0;
        m_startAt->setText(QStringLiteral("0"));
    }
    // With 1000 rows asked for, 1000 entries fit on the page and the slider is off; from 1001 on
    // there is something to scroll to.
    m_slider->setEnabled(display < m_total);

    m_list->suspendSorting();
    // The seek sets where nextTraceEntry() begins, and the loop then reads forward. Both calls
    // have to use the same kind mask.
    debugger->seekTrace(m_kindMask, quint32(start));
    // Lives for one update, so durations and statistics cover the entries of this page and know
    // nothing of those before its start.
    TraceDurations durations;
    TListViewItem* last = nullptr;
    // The rows are made outside the list and join it at once: a row that
    // joins alone costs the list a change signal for each of its texts.
    QList<QTreeWidgetItem*> rows;
    // The smaller of the two numbers, so a huge value in the display field does not reserve memory
    // for entries that do not exist.
    rows.reserve(int(qMin<quint64>(display, m_total)));
    for (quint64 n = 0; n < display; ++n) {
        quint32 address = 0, kind = 0, entryNumber = 0;
        quint64 timestamp = 0;
        QString description;
        // The debugger may run out of entries before the page is full.
        if (!debugger->nextTraceEntry(m_kindMask, address, timestamp, description, kind, entryNumber))
            break;
        // A timestamp of 0 leaves the column blank.
        const QString stamp = timestamp ? formatUnsignedGrouped(timestamp) : QString();
        last = new TListViewItem(int(kind), nullptr, last, entryNumber, stamp, address, description);
        rows.append(last);
        durations.step(last, int(kind), timestamp, description, m_kindMask);
    }
    m_list->addTopLevelItems(rows);
    m_list->resumeSorting();
    // Selecting the first row gives the stepping buttons a place to start, as they do nothing
    // without a selection.
    if (Q3ListViewItem* first = m_list->firstChild()) {
        m_list->setSelected(first, true);
        m_list->setCurrentItem(first);
        m_list->ensureItemVisible(first);
    }
    m_stats = durations.statistics();
    buildStatisticsTable(m_statsMenu, m_stats);
}

void TraceWindow::reset()
{
    m_list->clear();
}

void TraceWindow::gotoSource(Q3ListViewItem* item)
{
    // The cast gives null for a null item or a row of another type, and both are ignored. Rows
    // without an address have no place to go to.
    auto* row = dynamic_cast<TListViewItem*>(item);
    if (row && row->address() != TListViewItem::NoAddress)
        locateRow(row);
}

void TraceWindow::locateRow(TListViewItem* row)
{
    // Callers check for NoAddress beforehand. The row is selected even without a main window, so
    // stepping goes on from here next time.
    if (RezovoWindow* window = mainWindow())
        window->locateToPC(row->address());
    m_list->setCurrentItem(row);
    m_list->setSelected(row, true);
    m_list->ensureItemVisible(row);
}

void TraceWindow::addContextMenuItems(QMenu* menu)
{
    QAction* enabled = menu->addAction(QStringLiteral("Enabled"));
    enabled->setCheckable(true);
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    // Shows the debugger's state at the moment the menu is built, not the session value in
    // m_enabled.
    enabled->setChecked(debugger && debugger->traceEnabled());
    connect(enabled, &QAction::triggered, this, [this] { activated(EnabledId); });
    menu->addSeparator();
    QAction* reset = menu->addAction(QStringLiteral("Reset"));
    connect(reset, &QAction::triggered, this, [this] { activated(ResetId); });
    // activated() compares against these members, which hold -1 until the first menu is built. The
    // actions fire later than this, so the ids are set in time.
    m_enabledId = EnabledId;
    m_resetId = ResetId;
}

void TraceWindow::activated(int id)
{
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (id == m_enabledId) {
        if (debugger) {
            // Inverts what the debugger reports and keeps the result for the session. Without a
            // debugger the saved value stays as it was, and in both cases the rows are left alone.
            m_enabled = !debugger->traceEnabled();
            debugger->setTraceEnabled(m_enabled);
        }
        return;
    }
    if (id == m_resetId && debugger)
        debugger->resetTrace();
    update();
}

void TraceWindow::applyTraceEnabled()
{
    // Here the saved value overrules the debugger, whereas the menu entry starts from the
    // debugger's own state.
    if (SymbolicDebuggerInterface* debugger = DisplayWindow::debugger())
        debugger->setTraceEnabled(m_enabled);
}

void TraceWindow::traceSourceChanged(int index)
{
    (void)index;
    // The index is not needed, because update() reads the chosen name from the box.
    update();
}

void TraceWindow::sliderValueChanged(int value)
{
    qint64 start = 0;
    // The right end means the last full page: 5000 entries with 1000 shown start at 4000. A plain
    // percentage would give 5000, which update() turns back into 0.
    if (value >= 100) {
        bool ok = false;
        quint64 display = m_display->text().toULongLong(&ok, 10);
        if (!ok)
            display = 0;
        start = qint64(m_total) - qint64(display);
    } else if (value > 0) {
        // Multiplied in 64 bits, since a large entry count times the percentage can exceed 32
        // bits. At 25 of 100 with 4000 entries the page starts at 1000.
        start = qint64(quint64(value) * m_total / 100);
    }
    m_startAt->setText(QString::number(start));
    // Setting the text does not emit returnPressed, so the reload has to be called here.
    update();
}

void TraceWindow::toggleGroup(int group)
{
    const bool was = m_groups[group];
    m_groups[group] = !was;
    // Touches the bits of this group and no others, so kinds that belong to no group stay
    // requested.
    if (was)
        m_kindMask &= ~traceKindGroups[group].bits;
    else
        m_kindMask |= traceKindGroups[group].bits;
    m_optionsMenu->setItemChecked(m_groupIds[group], m_groups[group]);
    update();
}

TListViewItem* TraceWindow::selectedRow() const
{
    // Returns the first selected row, or null if none is selected.
    for (Q3ListViewItem* row = m_list->firstChild(); row; row = row->nextSibling())
        if (row->isSelected())
            return dynamic_cast<TListViewItem*>(row);
    return nullptr;
}

void TraceWindow::sourceStep(bool forward)
{
    TListViewItem* selected = selectedRow();
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (!selected || !debugger)
        return;
    // One walk serves both directions.
    const auto step = [forward](TListViewItem* row) { return forward ? row->nextEntry() : row->previousEntry(); };
    TListViewItem* candidate = step(selected);
    QString fileName;
    Path file;
    int line = 0;
    quint32 start = 0, end = 0;
    // Yields the address range of the source line that the selected row belongs to, with end as
    // the first address after it.
    const bool found = debugger->sourceLineOfAddress(selected->address(), fileName, file, line, start, end);
    // Without a known source line there is no range to leave, so the step goes to the neighbouring
    // entry of whatever kind, provided it has an address.
    if (!found || !candidate) {
        if (candidate && candidate->address() != TListViewItem::NoAddress)
            locateRow(candidate);
        return;
    }
    for (TListViewItem* row = candidate; row; row = step(row)) {
        if (row->kind() != TraceInstruction)
            continue;
        const quint32 address = row->address();
        // Still the same source line. With a range of 0x100 to 0x110, a row at 0x10C is passed
        // over and one at 0x110 ends the search. If no row leaves the range, the selection stays.
        if (address >= start && address < end)
            continue;
        // The first instruction outside the range ends the search even if it has no address; then
        // nothing moves.
        if (address != TListViewItem::NoAddress)
            locateRow(row);
        return;
    }
}

void TraceWindow::instructionStep(bool forward)
{
    TListViewItem* selected = selectedRow();
    if (!selected)
        return;
    // Unlike sourceStep(), this needs no debugger: it takes the nearest instruction row and skips
    // entries of other kinds.
    for (TListViewItem* row = forward ? selected->nextEntry() : selected->previousEntry(); row;
         row = forward ? row->nextEntry() : row->previousEntry()) {
        if (row->kind() != TraceInstruction)
            continue;
        if (row->address() != TListViewItem::NoAddress)
            locateRow(row);
        return;
    }
}

void TraceWindow::prevPressed()
{
    sourceStep(false);
}

void TraceWindow::nextPressed()
{
    sourceStep(true);
}

void TraceWindow::prevIPressed()
{
    instructionStep(false);
}

void TraceWindow::nextIPressed()
{
    instructionStep(true);
}

void TraceWindow::exportAsText()
{
    if (m_list->firstChild())
        ListViewPrinter::exportAsText();
}

void TraceWindow::copyToClipboard()
{
    if (m_list->firstChild())
        ListViewPrinter::copyToClipboard();
}

void TraceWindow::saveSession(QDomDocument& document, QDomElement& element, const QString& directory)
{
    (void)directory;
    QDomElement trace = document.createElement(QStringLiteral("Trace"));
    // Saves the setting, not the debugger's present state, so it works with no debugger running.
    trace.setAttribute(QStringLiteral("enabled"), m_enabled ? QStringLiteral("Yes") : QStringLiteral("No"));
    element.appendChild(trace);
}

void TraceWindow::restoreSession(QDomDocument& document, QDomElement& element, const QString& directory)
{
    (void)document;
    (void)directory;
    if (element.isNull())
        return;
    const QDomElement trace = element.firstChildElement(QStringLiteral("Trace"));
    // A session without the element or attribute keeps the current setting. Any value other than
    // exactly "Yes" switches it off. The debugger learns of it when applyTraceEnabled() runs.
    if (!trace.isNull() && trace.hasAttribute(QStringLiteral("enabled")))
        m_enabled = trace.attribute(QStringLiteral("enabled")) == QLatin1String("Yes");
}
