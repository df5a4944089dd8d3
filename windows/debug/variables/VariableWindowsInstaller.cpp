/*
 * Answers the program's requests for data tips, locals text and the quick dialogs, and creates the
 * Locals, Globals and Autos windows. The text answers come from letting the debugger evaluate into
 * a TextVariableView and reading back what it gathered. Where there is no debugger, or no frame to
 * work in, they fall back to the base service. One static service object does this work and
 * reaches the Autos window through a guarded pointer.
 */
#include "VariableWindowsInstaller.h"

#include "AutosWindow.h"
#include "LocalsWindows.h"
#include "QuickDialogs.h"
#include "TextVariableView.h"
#include "VariableValueText.h"
#include "VariableView.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/WindowSettings.h"
#include "app/services/DebugViewsService.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "base/HException.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/expression/ParserException.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "windows/debug/DisplayWindow.h"

#include <QPointer>

namespace {

// Falls back to 64 elements when the setting does not exist.
int maximumArrayElements()
{
    EnvironmentPropertyValue* value =
        windowSetting(QStringLiteral("Environment/Debugger/Maximum Array Elements Displayed"));
    return value ? value->intValue() : 64;
}

bool charPtrAsString()
{
    return windowBoolSetting(QStringLiteral("Environment/Debugger/Display Char Ptr As String"), true);
}

class VariableDebugViews : public DebugViewsService {
public:
    QString dataTipText(const QString& expression) override
    {
        SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
        DebuggerCallFrame* frame = VariableView::currentFrame();
        if (!debugger || !frame || expression.trimmed().isEmpty())
            return DebugViewsService::dataTipText(expression);
        // The display arguments are the same as in renderDataTip; change both together, or the two
        // kinds of tip will format one value differently.
        TextVariableView text(defaultDisplayRadix(), maximumArrayElements() + 1, false, false, true, charPtrAsString(),
                              floatFormatSetting(), true, false, false);
        EvaluationContext context;
        context.frame = frame;
        try {
            debugger->evaluate(context, expression, expression, &text);
        } catch (const ParserException&) {
            return QString();
        } catch (const HException&) {
            return QString();
        }
        return text.text();
    }

    void markAutosForRefresh() override
    {
        if (autos)
            autos->keepRows();
        DebugViewsService::markAutosForRefresh();
    }

    void resetAutos() override
    {
        if (autos)
            autos->reset();
        DebugViewsService::resetAutos();
    }

    // The service is static and can outlive the window. A QPointer turns null when the window is
    // destroyed, which is what the checks in markAutosForRefresh and resetAutos rely on.
    QPointer<AutosWindow> autos;

    // A false result means no tip, and text and formatRows are then left as they were, since they
    // are filled after the evaluation has succeeded.
    bool renderDataTip(DebuggerCallFrame* frame, const Path& file, int line, const QString& expression, QString& text,
                       QString& formatRows) override
    {
        SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
        if (!debugger)
            return DebugViewsService::renderDataTip(frame, file, line, expression, text, formatRows);
        TextVariableView view(defaultDisplayRadix(), maximumArrayElements() + 1, false, false, true, charPtrAsString(),
                              floatFormatSetting(), true, false, false);
        EvaluationContext scope;
        scope.frame = frame;
        scope.file = file;
        scope.line = line;
        try {
            if (!debugger->watch(scope, expression, expression, &view))
                return false;
        } catch (const HException&) {
            // Parse errors go to the caller; a failed target read is no tip.
            return false;
        }
        text = view.text();
        // Cleared first, so the caller gets no rows left from an earlier tip when the value is not
        // numeric or the format tips are off.
        formatRows.clear();
        ExpressionValue value;
        if (anyValueFormatTipEnabled() && view.result(value) && value.isNumeric())
            formatRows = valueFormatsToolTip(value);
        return true;
    }

    QString localsText() override
    {
        // The innermost frame of the stopped program, whichever frame the
        // call stack shows.
        SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
        RezovoWindow* window = DisplayWindow::mainWindow();
        const bool stopped = window && window->state() == RezovoWindow::Stopped;
        DebuggerCallFrame* frame = debugger && stopped ? debugger->callFrame(0) : nullptr;
        if (!frame)
            return DebugViewsService::localsText();
        // Radix, element limit and float format are fixed here instead of coming from the user's
        // settings, as they do for the tips.
        TextVariableView text(10, 100, false, true, true, true, QStringLiteral("%g"), true, false, true);
        try {
            // A failure part of the way through is swallowed, and the text gathered up to then is
            // still returned.
            debugger->locals(frame, &text);
        } catch (const ParserException&) {
        } catch (const HException&) {
        }
        return text.text();
    }

    void quickWatch(QWidget* parent, const Path& file, int line, const QString& expression) override
    {
        QuickWatchDialog dialog(parent, file, line);
        if (!expression.trimmed().isEmpty()) {
            // updateExpression takes no argument, so the edit has to hold the text before it is
            // called.
            dialog.expressionEdit()->setText(expression);
            dialog.updateExpression();
        }
        dialog.exec();
    }

    void quickView(QWidget* parent, const Path& file) override
    {
        QuickViewDialog dialog(parent, file);
        dialog.exec();
    }
};

} // namespace

void installVariableWindows(RezovoWindow* window)
{
    // Static because the services keep a pointer to it after this function returns. It is
    // installed even without a main window, so tips and quick dialogs have their service.
    static VariableDebugViews debugViews;
    services().setDebugViews(&debugViews);
    // The windows live in the main window; without one there is nothing to
    // make.
    if (!window)
        return;
    auto* locals = new LocalsWindow(QStringLiteral("Locals"), window, "Locals");
    locals->hide();
    auto* globals = new GlobalsWindow(QStringLiteral("Globals"), window, "Globals");
    globals->hide();
    auto* autos = new AutosWindow(QStringLiteral("Autos"), window, "Autos");
    autos->hide();
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::Autos), autos);
    // Connects markAutosForRefresh and resetAutos to the window; until then they do just the base
    // service's part.
    debugViews.autos = autos;
}
