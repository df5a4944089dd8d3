#include "ScriptWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/WindowSettings.h"
#include "app/services/ToolWindowRoles.h"
#include "base/HException.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/q3/Q3WidgetStack.h"
#include "script/engine/ESNatives.h"
#include "script/engine/ESObject.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QVBoxLayout>

bool MyESContext2::poll()
{
    ++totalPolls;
    if (pollLimit && totalPolls >= pollLimit)
        running = 0;
    if (pollCount++ == 10) {
        QCoreApplication::processEvents();
        pollCount = 0;
    }
    return running != 0;
}

JavaScriptConsole::JavaScriptConsole(QWidget* parent)
    : ConsoleWidget(parent, windowSetting(QStringLiteral("Environment/JavaScript/Console History")), nullptr)
{
    setObjectName(QStringLiteral("JavaScriptConsole"));
    connect(this, &ConsoleWidget::inputReady, this, &JavaScriptConsole::process);
    startInput(QStringLiteral(">"));
}

JavaScriptConsole::~JavaScriptConsole()
{
    if (javaScriptConsole == this)
        javaScriptConsole = nullptr;
    deleteContext();
}

void JavaScriptConsole::append(const QString& text)
{
    TextLogWidget::append(text);
}

QString JavaScriptConsole::safeText(const ESValue& value)
{
    try {
        return context->toString(value);
    } catch (const ESException&) {
        return QStringLiteral("undefined");
    }
}

QString JavaScriptConsole::thrownText(const ESValue& thrown)
{
    if (!ESContext::isInstanceOf(context->errorClass->prototypeObject(), thrown))
        return QStringLiteral("Uncaught exception: ") + safeText(thrown) + QLatin1Char('\n');
    ESObject* error = thrown.object;
    auto property = [&](const char* name) {
        return error->esClass->get(context, error, internAtom(QString::fromLatin1(name)));
    };
    int32_t line = 0;
    try {
        line = context->toInt32(property("lineNumber"));
    } catch (const ESException&) {
    }
    return safeText(property("message")) + QLatin1Char('\n') + safeText(property("fileName")) + QLatin1Char(':') +
           QString::number(line) + QLatin1Char('\n');
}

void JavaScriptConsole::process(const QString& line)
{
    try {
        if (!context) {
            auto* made = new MyESContext2;
            made->pollLimit = pollLimit;
            try {
                ESContext::initialize(made);
                if (g_rezovoWindow)
                    g_rezovoWindow->initializeScriptContext(made);
            } catch (...) {
                delete made;
                throw;
            }
            context = made;
        }
        context->running = 1;
        context->totalPolls = 0;
        try {
            const ESCompletion completion = context->evaluate(QString(), line);
            if (completion.kind == ESCompletion::Normal) {
                if (!completion.value.isUndefined())
                    append(safeText(completion.value) + QLatin1Char('\n'));
            } else {
                append(thrownText(completion.value));
            }
        } catch (const ESException& exception) {
            append(thrownText(exception.value));
        }
    } catch (const HException& exception) {
        append(QString::fromStdString(exception.message) + QLatin1Char('\n'));
    } catch (const ESFatalError& error) {
        append(error.message + QLatin1Char('\n'));
    }
    if (context)
        context->running = 0;
    startInput(QStringLiteral(">"));
}

void JavaScriptConsole::stop()
{
    if (context)
        context->running = 0;
}

void JavaScriptConsole::deleteContext()
{
    delete context;
    context = nullptr;
}

void JavaScriptConsole::contextMenuEvent(QContextMenuEvent* event)
{
    RezovoPopupMenu menu(this);
    addContextMenuItems(&menu);
    if (isRunning()) {
        menu.insertSeparator();
        menu.insertItem(QStringLiteral("Stop"), this, SLOT(stop()));
    } else if (!history().isEmpty()) {
        menu.insertSeparator();
        addHistoryMenu(&menu);
    }
    clearMenuShortcuts(&menu);
    execPopupMenu(&menu, event->globalPos(), -1);
    event->accept();
}

ScriptWindow::ScriptWindow(const QString& caption, QWidget* parent, const char* name, unsigned flags)
    : RezovoDockWindow(caption, QIcon(), caption, parent, name, flags)
{
    pages = new Q3WidgetStack(this, "pages");
    boxLayout()->addWidget(pages, 100);
    m_console = new JavaScriptConsole(pages);
    javaScriptConsole = m_console;
    pages->addWidget(m_console, m_nextPageId++);
    // The stack takes no keys itself: focusing the window reaches the page.
    pages->setFocusProxy(m_console);
    setFocusProxy(pages);
}

ScriptWindow::~ScriptWindow() = default;

QString ScriptWindow::defaultDockSite(const QString& perspective)
{
    (void)perspective;
    return QStringLiteral("DockBottom");
}

void ScriptWindow::raiseWidget(int id)
{
    pages->raiseWidget(id);
    if (QWidget* visible = pages->visibleWidget()) {
        pages->setFocusProxy(visible);
        visible->setFocus(Qt::OtherFocusReason);
    }
}

void installScriptConsole(RezovoWindow* window)
{
    const QString role = QString::fromLatin1(ToolWindowRoles::Script);
    if (window->toolWindow(role))
        return;
    auto* script = new ScriptWindow(QStringLiteral("Script Console"), window, "ScriptWindow");
    window->registerToolWindow(role, script);
    QObject::connect(window, &RezovoWindow::onConnect, script->console(), &JavaScriptConsole::deleteContext);
}
