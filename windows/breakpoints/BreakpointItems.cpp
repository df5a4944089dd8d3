/*
 * Keeps each breakpoint or caught exception as a list row that holds its settings and carries
 * state changes to the debugger. A change goes through applyToTarget, which has the debugger set,
 * delete or catch, then either takes the row out of its group or refreshes its icon and text. The
 * current debugger comes from the single breakpoint window; without it a row changes only its own
 * state. Rows pair each debugger object with the debugger that made it, and lookups pick the
 * current debugger's pair. Saving writes a row as XML attributes; restoring reads them and ends by
 * applying the saved state.
 */
#include "BreakpointItems.h"

#include "BreakpointWindow.h"
#include "app/mainwindow/RezovoWindow.h"

#include "base/HException.h"
#include "dwarf/DebuggerBreakpoint.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/VariableListBuilder.h"
#include "images/Pixmaps.h"

#include <QDomDocument>
#include <QDomElement>

namespace {

// Null when there is no breakpoint window as well as when the window has no debugger, so callers
// test one result for both.
SymbolicDebuggerInterface* currentDebugger()
{
    BreakpointWindow* window = BreakpointWindow::instance();
    return window ? window->debugger() : nullptr;
}

// The main window's selected stack frame while the target is stopped: the
// scope of the local names of an expression; null otherwise.
DebuggerCallFrame* currentFrame(SymbolicDebuggerInterface* debugger)
{
    BreakpointWindow* window = BreakpointWindow::instance();
    RezovoWindow* main = window ? window->mainWindow() : nullptr;
    // The tests run in this order so that the state and index are asked only of an existing
    // window, and a negative index never reaches callFrame.
    if (!main || main->state() != RezovoWindow::Stopped || main->currentFrameIndex() < 0)
        return nullptr;
    return debugger->callFrame(main->currentFrameIndex());
}

// The row constructors insert after this item, which puts new rows at the end of the group. The
// type test must come before the static cast; a null or empty parent gives null.
Q3ListViewItem* lastBreakpointChildOf(Q3ListViewItem* parent)
{
    QTreeWidgetItem* last = parent && parent->childCount() ? parent->child(parent->childCount() - 1) : nullptr;
    return last && last->type() == Q3ListViewItem::ItemType ? static_cast<Q3ListViewItem*>(last) : nullptr;
}

// restore() compares with exactly "true", so these words are part of the saved format.
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QList<BreakpointListItem*>& removedBreakpointItems()
{
    static QList<BreakpointListItem*> items;
    return items;
}

// The state starts as enabled through the member's initial value, but no debugger hears of the row
// until applyToTarget runs.
BreakpointListItem::BreakpointListItem(Q3ListViewItem* group, bool breakpoint)
    : RezovoListViewItem(group, lastBreakpointChildOf(group)), isBreakpoint(breakpoint)
{
}

// The state, message, hit mark, permanent flag and debugger pairs are not copied. A copy of a
// disabled row therefore starts enabled, and its first apply makes a new debugger object instead
// of rearming the old one.
BreakpointListItem::BreakpointListItem(BreakpointListItem* item)
    : RezovoListViewItem(item->parent(), lastBreakpointChildOf(item->parent())), isBreakpoint(true),
      counter(item->counter), filename(item->filename), line(item->line), useHWbreakpoint(item->useHWbreakpoint),
      isFunctionBreakpoint(item->isFunctionBreakpoint), expression(item->expression), action(item->action),
      trigger(item->trigger), hardwareBreakpoint(item->hardwareBreakpoint)
{
}

// A row may be deleted while it waits in the shared list of removed rows; taking it out here keeps
// a dangling pointer from staying there.
BreakpointListItem::~BreakpointListItem()
{
    removedBreakpointItems().removeAll(this);
}

void BreakpointListItem::applyToTarget(int newState)
{
    BreakpointWindow* window = BreakpointWindow::instance();
    SymbolicDebuggerInterface* debugger = currentDebugger();
    const bool active = window && window->debuggingActive() && debugger;
    // The range test relies on the order of the enum: BreakpointNone (0) lies below it and is only
    // stored, while 1 to 4 go to the debugger.
    if (active && newState >= BreakpointRemoved && newState <= BreakpointInvalid) {
        if (!isBreakpoint) {
            // While debugging is active, an exception row asked to be removed returns here, with
            // its state unchanged and still in its group.
            if (newState == BreakpointRemoved)
                return;
            const bool caught = newState != BreakpointDisabled;
            try {
                debugger->setExceptionCatch(expression, caught);
            } catch (const HException& e) {
                message = QString::fromStdString(e.message);
            } catch (const DebuggerBreakpointFailure& e) {
                message = e.message;
            }
            // The window's list follows the requested state even if the debugger call threw. The
            // contains test keeps a name from being added twice.
            if (caught) {
                if (!window->caughtExceptions.contains(expression))
                    window->caughtExceptions.append(expression);
            } else {
                window->caughtExceptions.removeAll(expression);
            }
        } else if (newState == BreakpointRemoved || newState == BreakpointDisabled) {
            for (int i = 0; i < debuggerBreakpoints.size(); ++i) {
                if (debuggerBreakpoints[i].first != debugger)
                    continue;
                DebuggerBreakpoint* breakpoint = debuggerBreakpoints[i].second;
                // The pair goes before the delete call, so the row holds no pointer to the object
                // even if that call throws. Failures are swallowed and the state change goes on;
                // pairs of other debuggers stay.
                debuggerBreakpoints.removeAt(i);
                try {
                    debugger->deleteBreakpoint(breakpoint);
                } catch (const HException&) {
                } catch (const DebuggerBreakpointFailure&) {
                }
                break;
            }
        } else {
            setOnTarget(debugger);
            // setOnTarget decides the real outcome in m_state. Without this copy the assignment
            // below would overwrite it: a request for enabled (2) that fails must end as invalid
            // (4).
            newState = m_state;
        }
    }
    m_state = newState;
    if (m_state == BreakpointRemoved) {
        // A row already taken out has no parent. Applying removal to it again still deletes its
        // breakpoint from an active debugger above, but must not touch a group or list it twice.
        Q3ListViewItem* group = parent();
        if (!group)
            return;
        // Tests whether this is the group's only row, which has to happen before takeItem unlinks
        // it. Only the group titled "Breakpoints" is hidden this way.
        if (group->text(0) == QLatin1String("Breakpoints") && group->firstChild() == this && !nextSibling())
            group->setVisible(false);
        group->takeItem(this);
        if (!removedBreakpointItems().contains(this))
            removedBreakpointItems().append(this);
        return;
    }
    // Undoes the hiding done when the group lost its last row.
    if (parent())
        parent()->setVisible(true);
    updateStateIcon();
    updateText();
}

// Rearms the object the current debugger already has, or else makes one, and leaves the outcome in
// m_state and message. Both failure types are caught and turn the row invalid. The breakpoint
// window must exist, as applyToTarget checks before calling.
void BreakpointListItem::setOnTarget(SymbolicDebuggerInterface* debugger)
{
    try {
        DebuggerBreakpoint* breakpoint = currentDebuggerBreakpoint();
        if (breakpoint) {
            breakpoint->rearm();
        } else {
            const QString debugFile =
                filename.isEmpty() ? QString() : BreakpointWindow::instance()->debugFileName(filename);
            // An expression takes precedence over file and line, which then only give its scope.
            // With neither an expression nor a file nothing is made, and the row becomes invalid
            // below.
            if (!expression.isEmpty()) {
                EvaluationContext scope;
                scope.file = Path(debugFile);
                scope.line = line;
                scope.frame = currentFrame(debugger);
                breakpoint = debugger->setExpressionBreakpoint(scope, expression, trigger, counter, useHWbreakpoint,
                                                               false, action, hardwareBreakpoint);
            } else if (!debugFile.isEmpty()) {
                breakpoint = debugger->setSourceBreakpoint(QString(), Path(debugFile), line, counter, useHWbreakpoint,
                                                           false, action, hardwareBreakpoint);
            }
            // The object is kept even if it turns out not to be set, so the next apply rearms it
            // rather than making a second one.
            if (breakpoint) {
                permanent = breakpoint->isPermanent();
                debuggerBreakpoints.append(qMakePair(debugger, breakpoint));
            }
        }
        if (!breakpoint) {
            m_state = BreakpointInvalid;
        } else if (breakpoint->isSet()) {
            message.clear();
            m_state = BreakpointEnabled;
        } else {
            message = breakpoint->failureText();
            m_state = BreakpointInvalid;
        }
    } catch (const DebuggerBreakpointFailure& e) {
        message = e.message;
        m_state = BreakpointInvalid;
    } catch (const HException& e) {
        message = QString::fromStdString(e.message);
        m_state = BreakpointInvalid;
    }
}

// The none and removed states have no icon of their own and leave the previous one in place.
void BreakpointListItem::updateStateIcon()
{
    const bool trace = isTraceAction();
    QPixmap* icon = nullptr;
    switch (m_state) {
    case BreakpointEnabled:
        icon = trace ? tracepointIcon() : breakpointIcon();
        break;
    case BreakpointDisabled:
        icon = trace ? tracepointDisabledIcon() : breakpointDisabledIcon();
        break;
    case BreakpointInvalid:
        icon = trace ? tracepointInvalidIcon() : breakpointInvalidIcon();
        break;
    default:
        return;
    }
    setPixmap(0, *icon);
}

void BreakpointListItem::updateText()
{
    setText(0, locationText());
}

QString BreakpointListItem::locationText() const
{
    QString text;
    if (!expression.isEmpty())
        text = expression;
    else if (filename.isEmpty())
        text = QStringLiteral("disassembly");
    else
        text = QStringLiteral("%1, line %2").arg(filename.fileName()).arg(line);
    if (useHWbreakpoint) {
        if (!action.isEmpty())
            text += QStringLiteral(" - ") + action;
        if (!hardwareBreakpoint.isEmpty())
            text += QStringLiteral(" - ") + hardwareBreakpoint;
    }
    return text;
}

// A case-sensitive substring test: "Start Trace" counts, "trace" does not.
bool BreakpointListItem::isTraceAction() const
{
    return action.contains(QLatin1String("Trace"));
}

// The choice "Default" is stored as an empty trigger, and setOnTarget passes it to the debugger in
// that form.
void BreakpointListItem::setTrigger(const QString& text)
{
    trigger = text == QLatin1String("Default") ? QString() : text;
}

QString BreakpointListItem::typeText() const
{
    return isBreakpoint ? QStringLiteral("Breakpoint") : QStringLiteral("Exception");
}

// Other text, such as a missing attribute in a saved session, leaves the kind given at
// construction.
void BreakpointListItem::setTypeFromText(const QString& text)
{
    if (text == QLatin1String("Breakpoint"))
        isBreakpoint = true;
    else if (text == QLatin1String("Exception"))
        isBreakpoint = false;
}

QString BreakpointListItem::groupName() const
{
    return parent() ? parent()->text(0) : QString();
}

// A wanted line of -1 matches any line of the file.
bool BreakpointListItem::matches(const Path& path, int wanted) const
{
    return filename == path && (wanted == -1 || wanted == line);
}

DebuggerBreakpoint* BreakpointListItem::currentDebuggerBreakpoint() const
{
    SymbolicDebuggerInterface* debugger = currentDebugger();
    for (const auto& pair : debuggerBreakpoints)
        if (pair.first == debugger)
            return pair.second;
    return nullptr;
}

// Prefers the live status of a set breakpoint; otherwise shows the message left by the last
// failure.
QString BreakpointListItem::statusText() const
{
    DebuggerBreakpoint* breakpoint = currentDebuggerBreakpoint();
    return breakpoint && breakpoint->isSet() ? breakpoint->statusText() : message;
}

// Drops only the row's link; unlike disabling through applyToTarget, the debugger is not asked to
// delete anything.
void BreakpointListItem::forgetCurrentDebuggerBreakpoint()
{
    SymbolicDebuggerInterface* debugger = currentDebugger();
    for (int i = 0; i < debuggerBreakpoints.size(); ++i) {
        if (debuggerBreakpoints[i].first == debugger) {
            debuggerBreakpoints.removeAt(i);
            return;
        }
    }
}

// Forgets the objects of all debuggers without deleting them, and ends the bold marking that
// paintCell derives from hit.
void BreakpointListItem::clearDebuggerBreakpoints()
{
    hit = false;
    debuggerBreakpoints.clear();
    updateText();
}

void BreakpointListItem::save(QDomDocument& document, QDomElement& parentElement, const QString& sessionDirectory) const
{
    QDomElement element = document.createElement(QStringLiteral("BreakpointListItem"));
    element.setAttribute(QStringLiteral("counter"), counter);
    element.setAttribute(QStringLiteral("group"), groupName());
    element.setAttribute(QStringLiteral("type"), typeText());
    // Saved as a number, so renumbering the enum would change the meaning of existing sessions.
    element.setAttribute(QStringLiteral("state"), m_state);
    element.setAttribute(QStringLiteral("expression"), expression);
    if (isBreakpoint) {
        element.setAttribute(QStringLiteral("filename"),
                             filename.isEmpty() ? QString()
                                                : relativeOrAbsoluteFilePath(sessionDirectory, filename.toString()));
        element.setAttribute(QStringLiteral("line"), line);
        element.setAttribute(QStringLiteral("useHWbreakpoint"), boolText(useHWbreakpoint));
        element.setAttribute(QStringLiteral("hardwareBreakpoint"), hardwareBreakpoint);
        element.setAttribute(QStringLiteral("isFunctionBreakpoint"), boolText(isFunctionBreakpoint));
        element.setAttribute(QStringLiteral("trigger"), trigger);
        element.setAttribute(QStringLiteral("action"), action);
    }
    parentElement.appendChild(element);
}

// Fills the fields first and applies the state last, because setting the breakpoint reads them.
// Missing attributes read as empty text, giving false flags and zero numbers.
void BreakpointListItem::restore(const QDomElement& element, const QString& sessionDirectory)
{
    action = element.attribute(QStringLiteral("action"));
    bool ok = false;
    counter = element.attribute(QStringLiteral("counter")).toInt(&ok);
    if (!ok || counter < 0)
        counter = 0;
    setTypeFromText(element.attribute(QStringLiteral("type")));
    expression = element.attribute(QStringLiteral("expression"));
    setTrigger(element.attribute(QStringLiteral("trigger")));
    const QString file = element.attribute(QStringLiteral("filename"));
    if (file.isEmpty())
        filename = Path();
    else if (Path(file).isRelative())
        filename = Path(sessionDirectory + QLatin1Char('/') + file);
    else
        filename = Path(file);
    line = element.attribute(QStringLiteral("line")).toInt(&ok);
    if (!ok)
        line = 0;
    useHWbreakpoint = element.attribute(QStringLiteral("useHWbreakpoint")) == QLatin1String("true");
    hardwareBreakpoint = element.attribute(QStringLiteral("hardwareBreakpoint"));
    isFunctionBreakpoint = element.attribute(QStringLiteral("isFunctionBreakpoint")) == QLatin1String("true");
    // An unreadable or out-of-range state, such as 7, becomes none, which is stored without
    // reaching the debugger.
    int state = element.attribute(QStringLiteral("state")).toInt(&ok);
    if (!ok || state < BreakpointNone || state > BreakpointInvalid)
        state = BreakpointNone;
    applyToTarget(state);
    updateText();
}

void BreakpointListItem::paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment)
{
    // Set before the base class paints, so that this pass already uses the right weight.
    setBold(hit);
    RezovoListViewItem::paintCell(p, cg, column, width, alignment);
}

BreakpointGroupItem::BreakpointGroupItem(Q3ListView* list, const QString& name)
    : RezovoListViewItem(list, lastTopLevelItem(list), name)
{
    setOpen(true);
}

// A pixmap set on the item wins; the default group icon fills in for column 0 only.
const QPixmap* BreakpointGroupItem::pixmap(int column) const
{
    if (const QPixmap* own = RezovoListViewItem::pixmap(column))
        if (!own->isNull())
            return own;
    return column == 0 ? breakpointGroupIcon() : nullptr;
}

// Exception groups compare greater than other groups whatever the column or the ascending flag;
// groups of the same kind use the base comparison.
int BreakpointGroupItem::compare(Q3ListViewItem* other, int column, bool ascending) const
{
    if (other && other->rtti() == RTTI) {
        const bool otherException = static_cast<BreakpointGroupItem*>(other)->isExceptionGroup;
        if (isExceptionGroup != otherException)
            return isExceptionGroup ? 1 : -1;
    }
    return RezovoListViewItem::compare(other, column, ascending);
}

// The result is a separate list of pointers, so a caller can take rows out of the group while
// walking it.
QList<BreakpointListItem*> BreakpointGroupItem::rows() const
{
    // By index: stepping from sibling to sibling looks each one up anew.
    QList<BreakpointListItem*> list;
    const int count = childCount();
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* raw = QTreeWidgetItem::child(i);
        // Children of another item type are skipped before the cast; rtti can be asked only after
        // it.
        if (raw->type() != Q3ListViewItem::ItemType)
            continue;
        auto* child = static_cast<Q3ListViewItem*>(raw);
        if (child->rtti() == BreakpointListItem::RTTI)
            list.append(static_cast<BreakpointListItem*>(child));
    }
    return list;
}
