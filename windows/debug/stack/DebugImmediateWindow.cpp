/*
 * Reads a line from the console, works out its value and prints the result as text. The console
 * hands each finished line to inputReady, which passes it to evaluate; that picks the debugger or
 * the plain integer parser by the main window's state and prints through append. Evaluation errors
 * travel back to inputReady as exceptions and are printed there. Input is then started again, so
 * the console takes one line at a time.
 */
#include "DebugImmediateWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/WindowSettings.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/expression/ExpressionValue.h"
#include "dwarf/expression/ParserException.h"
#include "dwarf/expression/SimpleExpressionParser.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/lists/ConsoleWidget.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "windows/debug/DisplayWindow.h"
#include "windows/debug/variables/TextVariableView.h"
#include "windows/debug/variables/VariableValueText.h"
#include "windows/debug/variables/VariableView.h"

#include <QBoxLayout>
#include <QContextMenuEvent>

#include <exception>

namespace {

const QString Prompt = QStringLiteral(">");

int maximumImmediateArrayElements()
{
    // 64 is used only when the lookup yields no property.
    EnvironmentPropertyValue* value =
        windowSetting(QStringLiteral("Environment/Debugger/Maximum Array Elements Displayed"));
    return value ? value->intValue() : 64;
}

} // namespace

DebugImmediateWindow::DebugImmediateWindow(const QString& caption, QWidget* parent, const char* name)
    : RezovoDockWindow(caption, QIcon(), QStringLiteral("DebugImmediateWindow"), parent, name)
{
    m_console = new ConsoleWidget(
        this, windowSetting(QStringLiteral("Environment/Debug Immediate Window/Console History")), nullptr);
    boxLayout()->addWidget(m_console);
    setFocusProxy(m_console);
    // Connected before input starts, so no finished line can arrive without a receiver.
    connect(m_console, &ConsoleWidget::inputReady, this, &DebugImmediateWindow::inputReady);
    m_console->startInput(Prompt);
}

DebugImmediateWindow::~DebugImmediateWindow()
{
    delete m_console;
}

QString DebugImmediateWindow::defaultDockSite(const QString& perspective)
{
    (void)perspective;
    return QStringLiteral("DockBottom");
}

void DebugImmediateWindow::append(const QString& text)
{
    m_console->append(text);
}

void DebugImmediateWindow::evaluate(const QString& text)
{
    // Both branches below fill this one view, so debugger values and plain integers are printed
    // under the same radix and format settings.
    TextVariableView view(defaultDisplayRadix(), maximumImmediateArrayElements() + 1, false, false, true,
                          windowBoolSetting(QStringLiteral("Environment/Debugger/Display Char Ptr As String"), true),
                          floatFormatSetting(), true, false, true);
    RezovoWindow* window = DisplayWindow::mainWindow();
    const int state = window ? window->state() : RezovoWindow::Idle;
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    // Without a main window the state counts as Idle. That, any state other than these two, or a
    // missing debugger sends the line to the integer parser below.
    if ((state == RezovoWindow::Running || state == RezovoWindow::Stopped) && debugger) {
        EvaluationContext context;
        context.frame = VariableView::currentFrame();
        // A false result prints nothing. The return follows either way, so a line the debugger
        // turns down is not tried again as an integer.
        if (debugger->evaluate(context, text, text, &view))
            append(view.text());
        return;
    }
    bool ok = false;
    const quint64 number = simpleExpressionParser()->evaluateNumber(text, ok);
    if (!ok)
        return;
    view.addValue(QString(), QString(), ExpressionValue(number, 8), QString(), QString());
    append(view.text());
}

void DebugImmediateWindow::inputReady(const QString& text)
{
    // Whatever the evaluation throws ends here: an exception leaving a slot
    // would end the program.
    try {
        evaluate(text);
    } catch (const ParserException& error) {
        // Handlers are tried in order, so the parser's own message has to be asked for before the
        // general handlers get a chance.
        append(error.message());
    } catch (const std::exception& error) {
        append(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        append(QStringLiteral("The expression could not be evaluated."));
    }
    // Reached after success and after each handler, since none of them returns or rethrows.
    // Without it the console would offer no prompt for the next line.
    m_console->startInput(Prompt);
}

void DebugImmediateWindow::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new RezovoPopupMenu(this);
    m_console->addContextMenuItems(menu);
    if (!m_console->history().isEmpty()) {
        menu->insertSeparator();
        m_console->addHistoryMenu(menu);
    }
    // Runs once the console's items and the history are both in the menu, so that it covers them
    // all.
    clearMenuShortcuts(menu);
    execPopupMenu(menu, event->globalPos(), -1);
    delete menu;
}
