/*
 * Keeps a list of expressions to watch, each row with its own file, line and display choices, and
 * an empty row at the end for typing a new one. update refreshes the rows in the current frame,
 * while the timer refreshes them without a frame when the program is not stopped. m_renaming marks
 * the row being edited, so that addWatch refills it instead of adding another. reset and the
 * session methods rebuild rows from their saved fields, not their values, so watches outlast a
 * debug session.
 */
#include "WatchWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "base/HException.h"
#include "dwarf/expression/ParserException.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "windows/debug/variables/VariableValueText.h"
#include "windows/debug/variables/WatchVariableView.h"

#include <QDir>
#include <QDomDocument>
#include <QPointer>

namespace {

// Shared by the watch windows; it turns null by itself when the window it points to is destroyed.
QPointer<WatchWindow> g_activeWatchWindow;

const char* const frequencyTexts[] = {"Never",         "Twice a Second", "Each Second", "Two Seconds",
                                      "Three Seconds", "Four Seconds",   "Five Seconds"};
// Milliseconds, parallel to frequencyTexts: index 1 is "Twice a Second" and 500. The 0 at index 0
// means no timer, so both tables must grow together.
const int frequencyPeriods[] = {0, 500, 1000, 2000, 3000, 4000, 5000};

// What a rebuild keeps of a row.
struct WatchRecord {
    Path file;
    int line = 0;
    QString name;
    QString expression;
    int radix = -1;
    // The fields below hold something worth restoring when this is true; otherwise they are left
    // at their defaults.
    bool hasMode = false;
    bool isPointer = false;
    bool isArray = false;
    int displayMode = 0;
    int elementCount = 0;
    QString listNextField;
};

// Marks the whole subtree but deletes nothing. Removal is left to a later sweep, such as the one
// that ends WatchVariableView::refresh.
void markStale(VariableViewItem* row)
{
    row->markUnused();
    for (int i = 0; i < row->childCount(); ++i)
        if (auto* child = dynamic_cast<VariableViewItem*>(row->child(i)))
            markStale(child);
}

} // namespace

WatchWindow::WatchWindow(const QString& caption, const QString& windowName, QWidget* parent, const char* name)
    : VariableWindow(caption, QIcon(), windowName, parent, name)
{
    auto* view = new WatchVariableView(this);
    setView(view, QString(), kindIndex(windowName));
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("watch-window-update-timer"));
    connect(m_timer, SIGNAL(timeout()), this, SLOT(timerUpdate()));
    connect(view, SIGNAL(itemRenamed(Q3ListViewItem*, int, const QString&)), this,
            SLOT(renamedItem(Q3ListViewItem*, int, const QString&)));
    connect(view, SIGNAL(clicked(Q3ListViewItem*, const QPoint&, int)), this,
            SLOT(clickedItem(Q3ListViewItem*, const QPoint&, int)));
    view->addPlaceholderRow();
    view->setSorting(5, true);
}

WatchWindow* WatchWindow::activeWatchWindow()
{
    return g_activeWatchWindow.data();
}

void WatchWindow::setActiveWatchWindow(WatchWindow* window)
{
    g_activeWatchWindow = window;
}

// "Watch1Window" to "Watch4Window" give 3 to 6, and other names give 0.
int WatchWindow::kindIndex(const QString& windowName)
{
    for (int n = 1; n <= 4; ++n)
        if (windowName == QStringLiteral("Watch%1Window").arg(n))
            return n + 2;
    return 0;
}

// An index outside the table, such as the -1 of a box without a choice, gives 0, which startTimer
// takes as off.
int WatchWindow::updatePeriod(int index)
{
    return index >= 0 && index < int(sizeof frequencyPeriods / sizeof frequencyPeriods[0]) ? frequencyPeriods[index]
                                                                                           : 0;
}

// The static cast holds because the constructor passes a WatchVariableView to setView.
WatchVariableView* WatchWindow::watchView() const
{
    return static_cast<WatchVariableView*>(view());
}

VariableViewItem* WatchWindow::topLevelRow(int index) const
{
    return dynamic_cast<VariableViewItem*>(view()->topLevelItem(index));
}

// Runs inside setView, during construction, so the frequency box exists before start() reads it.
// It is placed ahead of the common actions, which the base method adds last.
void WatchWindow::addToolbarItems()
{
    WidgetStrip* strip = dockToolbar();
    m_frequency = new RezovoComboBoxQt4(strip, "watch-window-update-frequency-combo:flat");
    m_frequency->setToolTip(QStringLiteral("Real time update frequency"));
    for (const char* text : frequencyTexts)
        m_frequency->addItem(QString::fromLatin1(text));
    m_frequency->setCurrentIndex(0);
    strip->addWidget(m_frequency, 0);
    // Qt sends activated for a choice made by the user, not for setCurrentIndex. A frequency
    // restored from a session therefore takes effect when start() reads the box.
    connect(m_frequency, SIGNAL(activated(int)), this, SLOT(comboActivated(int)));
    strip->addSeparator();
    VariableWindow::addToolbarItems();
}

QString WatchWindow::defaultDockSite(const QString& perspective)
{
    return windowTitle() == QLatin1String("Watch 1") && perspective == QLatin1String("Debug")
               ? QStringLiteral("*DockRightMiddle")
               : QStringLiteral("DockRightMiddle");
}

// Stopping first makes "Never" work: its period is 0, so no new timer is started.
void WatchWindow::startTimer(int index)
{
    m_timer->stop();
    if (const int period = updatePeriod(index))
        m_timer->start(period);
}

void WatchWindow::start(ProjectElement* project, const QString& configuration)
{
    DisplayWindow::start(project, configuration);
    startTimer(m_frequency->currentIndex());
}

void WatchWindow::comboActivated(int index)
{
    startTimer(index);
}

// Polls while the program is not stopped; in the stopped state update() does the work with a real
// frame. A busy target, a hidden window or a cell being edited skips this tick, and the next one
// tries again.
void WatchWindow::timerUpdate()
{
    RezovoWindow* window = mainWindow();
    if (window && window->state() == RezovoWindow::Stopped)
        return;
    if (!isVisible() || (window && window->targetBusy()) || view()->isRenaming())
        return;
    watchView()->refresh(nullptr);
}

// Evaluates just in the running and stopped states. The window that was updated last becomes the
// active one.
void WatchWindow::update()
{
    RezovoWindow* window = mainWindow();
    if (!window || (window->state() != RezovoWindow::Running && window->state() != RezovoWindow::Stopped) ||
        window->targetBusy())
        return;
    watchView()->refresh(VariableView::currentFrame());
    setActiveWatchWindow(this);
}

void WatchWindow::reset()
{
    DisplayWindow::reset();
    m_timer->stop();
    VariableView* rows = view();
    // Sorting first makes the indices follow the displayed order, which the rebuilt list then
    // keeps.
    rows->sort();
    std::vector<WatchRecord> records;
    for (int i = 0; i < rows->topLevelItemCount(); ++i) {
        VariableViewItem* row = topLevelRow(i);
        if (!row || row->text(0).isEmpty())
            continue;
        WatchRecord record;
        record.file = row->file;
        record.line = row->line;
        record.name = row->text(0);
        record.expression = row->expression;
        record.radix = row->radix;
        // Both flags are needed. Without them hasMode stays false and the new row keeps its own
        // display defaults.
        if (row->modeChosen && row->displayChosen) {
            record.hasMode = true;
            record.isPointer = row->isPointer;
            record.isArray = row->isArray;
            record.displayMode = row->displayMode;
            record.elementCount = row->elementCount;
            record.listNextField = row->listNextField;
        }
        records.push_back(record);
    }
    // clear() deletes the row this may point to, so it has to be dropped first.
    m_renaming = nullptr;
    rows->clear();
    rows->updateDataActions(nullptr);
    VariableViewItem* after = nullptr;
    for (const WatchRecord& record : records) {
        // Each row is placed after the one before it, which keeps the recorded order. The value is
        // empty, because the old one belongs to the session that has ended.
        auto* row = new VariableViewItem(rows, after, record.file, record.line, record.name, record.expression,
                                         QString(), record.radix);
        if (record.hasMode) {
            row->isPointer = record.isPointer;
            row->isArray = record.isArray;
            row->displayMode = record.displayMode;
            row->elementCount = record.elementCount;
            row->setListNextField(record.listNextField);
            row->modeChosen = true;
        }
        row->setRenameEnabled(0, true);
        after = row;
    }
    rows->addPlaceholderRow();
}

// Adds a watch, or selects the row that already shows the expression. An expression that fails to
// evaluate is still kept, with the message in place of its value.
void WatchWindow::addWatch(const Path& file, int line, const QString& name, const QString& expression)
{
    if (expression.isEmpty())
        return;
    VariableView* rows = view();
    for (int i = 0; i < rows->topLevelItemCount(); ++i) {
        VariableViewItem* row = topLevelRow(i);
        // The row being edited still carries its old expression and is about to be refilled, so it
        // does not count as a duplicate.
        if (row && row != m_renaming && !row->text(0).isEmpty() && row->expression == expression) {
            rows->setCurrentItem(row);
            rows->setSelected(row, true);
            rows->ensureItemVisible(row);
            return;
        }
    }
    bool failed = false;
    QString failure;
    try {
        rows->setCurrentRow(nullptr);
        EvaluationContext context;
        context.frame = VariableView::currentFrame();
        context.file = file;
        context.line = line;
        rows->evaluateExpression(context, name, expression);
        rows->setCurrentRow(nullptr);
        rows->updateDataActions(dynamic_cast<VariableViewItem*>(rows->selectedItem()));
        // The row is found again by its expression, as it may be a new one or the reused one; its
        // name must be editable in both cases.
        for (int i = 0; i < rows->topLevelItemCount(); ++i)
            if (VariableViewItem* row = topLevelRow(i); row && row->expression == expression)
                row->setRenameEnabled(0, true);
    } catch (const ParserException& error) {
        failed = true;
        failure = error.message();
    } catch (const HException& error) {
        // The target link failed: the watch stays with the message.
        failed = true;
        failure = QString::fromStdString(error.message);
    }
    if (failed) {
        rows->setCurrentRow(nullptr);
        // A failed edit stays in the row that was edited; otherwise a row is appended. File, line
        // and expression are stored as well, so the next refresh can try the watch again.
        VariableViewItem* row = m_renaming;
        if (!row) {
            row = new VariableViewItem(rows, rows->lastItem());
            row->setRenameEnabled(0, true);
        }
        row->setText(0, name);
        row->setText(1, failure);
        row->state = VariableViewItem::New;
        row->file = file;
        row->line = line;
        row->expression = expression;
        row->radix = defaultDisplayRadix();
    }
    keepPlaceholderLast();
}

void WatchWindow::keepPlaceholderLast()
{
    // New rows go after the last one: the empty row moves back behind them.
    VariableView* rows = view();
    // The last position is left out because an empty row there needs no move. With rows a, empty,
    // b the loop stops at index 1 and leaves a, b, empty.
    const int last = rows->topLevelItemCount() - 1;
    for (int i = 0; i < last; ++i) {
        VariableViewItem* row = topLevelRow(i);
        if (row && row != m_renaming && row->text(0).isEmpty()) {
            rows->addTopLevelItem(rows->takeTopLevelItem(i));
            return;
        }
    }
}

// Matches the displayed name, while removeWatchExpression matches the expression. Both stop at the
// first hit, since deleting a row shifts the indices after it.
void WatchWindow::removeWatch(const QString& text)
{
    VariableView* rows = view();
    for (int i = 0; i < rows->topLevelItemCount(); ++i) {
        VariableViewItem* row = topLevelRow(i);
        if (row && !row->text(0).isEmpty() && row->text(0) == text) {
            delete row;
            break;
        }
    }
    rows->updateDataActions(dynamic_cast<VariableViewItem*>(rows->selectedItem()));
}

void WatchWindow::removeWatchExpression(const QString& expression)
{
    // The empty last row has an empty expression and would match, so empty text is refused.
    if (expression.isEmpty())
        return;
    VariableView* rows = view();
    for (int i = 0; i < rows->topLevelItemCount(); ++i) {
        VariableViewItem* row = topLevelRow(i);
        // The row being edited is passed over, because m_renaming and the code in renamedItem
        // still point to it.
        if (row && row != m_renaming && row->expression == expression) {
            delete row;
            break;
        }
    }
    rows->updateDataActions(dynamic_cast<VariableViewItem*>(rows->selectedItem()));
}

void WatchWindow::clearWatches()
{
    VariableView* rows = view();
    if (!rows->watchMode())
        return;
    m_renaming = nullptr;
    rows->clear();
    rows->addPlaceholderRow();
    rows->updateDataActions(nullptr);
}

// Remembers the name as it was before an edit, so that renamedItem can put it back when the new
// text is already watched.
void WatchWindow::clickedItem(Q3ListViewItem* item, const QPoint&, int)
{
    if (item)
        m_clickedText = item->text(0);
}

// Handles an edited cell: empty text deletes the row, text that is already watched is undone with
// a message, and a new name is evaluated in the same row.
void WatchWindow::renamedItem(Q3ListViewItem* item, int column, const QString& text)
{
    VariableView* rows = view();
    // Trims the ends and joins runs of white space, so "  a   + b " becomes "a + b".
    const QString simplified = text.simplified();
    auto* row = dynamic_cast<VariableViewItem*>(item);
    if (simplified.isEmpty()) {
        if (item == m_renaming)
            m_renaming = nullptr;
        delete item;
    } else {
        for (int i = 0; i < rows->topLevelItemCount(); ++i) {
            VariableViewItem* other = topLevelRow(i);
            if (other && other->expression == text) {
                rows->setCurrentItem(other);
                rows->setSelected(other, true);
                item->setText(0, m_clickedText);
                if (RezovoWindow* window = mainWindow())
                    window->showError(QStringLiteral("'%1' already watched").arg(simplified));
                return;
            }
        }
        if (column == 0 && row) {
            // The children belong to the old expression. They have to go before the row is offered
            // for reuse, or they would stay under the new one.
            for (int i = 0; i < row->childCount(); ++i)
                if (auto* child = dynamic_cast<VariableViewItem*>(row->child(i)))
                    child->markUnused();
            VariableView::deleteUnusedVariableItems(rows, row->firstChild());
            rows->updateDataActions(dynamic_cast<VariableViewItem*>(rows->selectedItem()));
            while (Q3ListViewItem* child = row->firstChild())
                delete child;
            // Lets the evaluation fill this row in place, which keeps its position in the list.
            rows->setReusableRow(row);
            m_renaming = row;
            row->setOpen(false);
            row->setExpandable(false);
            // The destructor resets both pointers however addWatch ends, by an early return or an
            // exception. Left set, they would make later watches overwrite this row.
            struct Clear {
                WatchWindow* window;
                ~Clear()
                {
                    window->view()->setReusableRow(nullptr);
                    window->m_renaming = nullptr;
                }
            } clear{this};
            addWatch(row->file, row->line, simplified, simplified);
        }
    }
    // The edited row may have been the empty one, which is now a watch, so a place for the next
    // has to be provided.
    rows->addPlaceholderRow();
}

void WatchWindow::editorLinesChanged(const Path& file, int line, int delta)
{
    VariableView* rows = view();
    const int count = -delta;
    for (int i = 0; i < rows->topLevelItemCount(); ++i) {
        VariableViewItem* row = topLevelRow(i);
        if (!row || row->text(0).isEmpty() || !(row->file == file))
            continue;
        if (delta > 0) {
            if (row->line >= line)
                row->line += delta;
        } else if (row->line >= line && row->line <= line + count - 1) {
            markStale(row);
        } else if (row->line >= line + count) {
            row->line -= count;
        }
    }
}

void WatchWindow::saveSession(QDomDocument& document, QDomElement& element, const QString& directory)
{
    QDomElement watches = document.createElement(QStringLiteral("Watches"));
    watches.setAttribute(QStringLiteral("active"),
                         activeWatchWindow() == this ? QStringLiteral("1") : QStringLiteral("0"));
    // Stored as text, not as an index, and looked up by text again in restoreSession.
    watches.setAttribute(QStringLiteral("update"), m_frequency->currentText());
    VariableView* rows = view();
    rows->sort();
    for (int i = 0; i < rows->topLevelItemCount(); ++i) {
        VariableViewItem* row = topLevelRow(i);
        if (!row || row->text(0).isEmpty())
            continue;
        QDomElement watch = document.createElement(QStringLiteral("Watchpoint"));
        // Paths are written with respect to the session's directory where possible; restoreSession
        // joins relative ones to the directory it is given.
        watch.setAttribute(QStringLiteral("filename"),
                           row->file.isEmpty() ? QString()
                                               : relativeOrAbsoluteFilePath(directory, row->file.toString()));
        watch.setAttribute(QStringLiteral("linenumber"), QString::number(row->line));
        watch.setAttribute(QStringLiteral("name"), row->text(0));
        watch.setAttribute(QStringLiteral("expression"), row->expression);
        watch.setAttribute(QStringLiteral("radix"), QString::number(row->radix));
        // Written just for a chosen mode, because restoreSession takes the presence of these
        // attributes as the sign that one was chosen.
        if (row->modeChosen) {
            watch.setAttribute(QStringLiteral("numelements"), QString::number(row->elementCount));
            watch.setAttribute(QStringLiteral("evalMode"), QString::number(row->displayMode));
            watch.setAttribute(QStringLiteral("list"), row->listNextField);
        }
        watches.appendChild(watch);
    }
    element.appendChild(watches);
}

// Replaces the rows by those of the session. Nothing is evaluated here, so values stay empty until
// the next refresh. A null element or one without "Watches" still clears the view and leaves the
// empty row.
void WatchWindow::restoreSession(QDomDocument&, QDomElement& element, const QString& directory)
{
    VariableView* rows = view();
    m_renaming = nullptr;
    rows->clear();
    const QDomElement watches = element.isNull() ? QDomElement() : element.firstChildElement(QStringLiteral("Watches"));
    if (!watches.isNull()) {
        if (watches.attribute(QStringLiteral("active")) == QLatin1String("1"))
            setActiveWatchWindow(this);
        if (watches.hasAttribute(QStringLiteral("update"))) {
            const QString update = watches.attribute(QStringLiteral("update"));
            const int index = m_frequency->findText(update, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0)
                m_frequency->setCurrentIndex(index);
            else
                m_frequency->setItemText(m_frequency->currentIndex(), update);
        }
        VariableViewItem* after = nullptr;
        for (QDomElement watch = watches.firstChildElement(QStringLiteral("Watchpoint")); !watch.isNull();
             watch = watch.nextSiblingElement(QStringLiteral("Watchpoint"))) {
            QString fileName = watch.attribute(QStringLiteral("filename"));
            if (!fileName.isEmpty() && QDir::isRelativePath(fileName))
                fileName = directory + QLatin1Char('/') + fileName;
            const int line = watch.attribute(QStringLiteral("linenumber")).toInt();
            const QString name = watch.attribute(QStringLiteral("name"));
            const QString expression = watch.attribute(QStringLiteral("expression"));
            int radix = watch.attribute(QStringLiteral("radix")).toInt();
            // toInt gives 0 for a missing or unreadable attribute; that becomes -1, the default
            // radix.
            if (radix == 0)
                radix = -1;
            // A watch needs both a name and an expression: without a name it would pass for the
            // empty row, and without an expression refresh would skip it.
            if (name.isEmpty() || expression.isEmpty())
                continue;
            auto* row = new VariableViewItem(rows, after, fileName.isEmpty() ? Path() : Path(fileName), line, name,
                                             expression, QString(), radix);
            const int elements = watch.attribute(QStringLiteral("numelements")).toInt();
            if (elements != 0)
                row->elementCount = elements;
            if (watch.hasAttribute(QStringLiteral("evalMode")))
                row->displayMode = watch.attribute(QStringLiteral("evalMode")).toInt();
            if (watch.hasAttribute(QStringLiteral("list")))
                row->setListNextField(watch.attribute(QStringLiteral("list")));
            // One of the three is enough. The flag makes the next saveSession write the mode out
            // again.
            row->modeChosen = elements != 0 || watch.hasAttribute(QStringLiteral("evalMode")) ||
                              watch.hasAttribute(QStringLiteral("list"));
            row->setRenameEnabled(0, true);
            after = row;
        }
    }
    rows->addPlaceholderRow();
}
