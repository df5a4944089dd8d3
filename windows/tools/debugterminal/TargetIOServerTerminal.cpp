/*
 * Shows target output with the unread input below it, and hands that input to the target on
 * request. Keys pass through keyPressEvent to keyInput, which stores and echoes the same text, so
 * the end of the display matches the pending input. writeText relies on this match when it lifts
 * the echo off, adds the output and puts the echo back. The window class holds one terminal and
 * forwards its focus and context menu to it.
 */
#include "TargetIOServerTerminal.h"

#include "app/mainwindow/WindowSettings.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/FileHelpers.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QKeyEvent>

namespace {

const QString UseSystemColorsKey = QStringLiteral("Debug Terminal/Use Window System Colors");
const QString BackscrollKey = QStringLiteral("Debug Terminal/Backscroll Buffer Lines");

} // namespace

TargetIOServerTerminal::TargetIOServerTerminal(QWidget* parent) : TextLogWidget(parent)
{
    setCanPaste(true);
    if (EnvironmentPropertyValue* value = windowSetting(UseSystemColorsKey))
        connect(value, &EnvironmentPropertyValue::changed, this,
                &TargetIOServerTerminal::useWindowSystemColorsSettingChanged);
    if (EnvironmentPropertyValue* value = windowSetting(BackscrollKey))
        connect(value, &EnvironmentPropertyValue::changed, this,
                &TargetIOServerTerminal::backscrollBufferLinesSettingChanged);
    // The signals report later changes only, so both handlers run once here to apply the starting
    // values.
    useWindowSystemColorsSettingChanged();
    backscrollBufferLinesSettingChanged();
}

TargetIOServerTerminal::~TargetIOServerTerminal() = default;

void TargetIOServerTerminal::useWindowSystemColorsSettingChanged()
{
    // System colors are the default when the setting does not exist; an invalid QColor is then
    // passed in place of black and white.
    const bool system = windowBoolSetting(UseSystemColorsKey, true);
    for (int set = 0; set < 2; ++set) {
        setPaletteColor(7, set, system ? QColor() : QColor(Qt::black));
        setPaletteColor(0, set, system ? QColor() : QColor(Qt::white));
    }
    repaintContents();
}

void TargetIOServerTerminal::backscrollBufferLinesSettingChanged()
{
    EnvironmentPropertyValue* value = windowSetting(BackscrollKey);
    setMaximumLines(value ? value->intValue() : 0);
}

void TargetIOServerTerminal::toggleWindowSystemColors()
{
    // Only the setting changes here; its changed signal brings the new colors to the display.
    if (EnvironmentPropertyValue* value = windowSetting(UseSystemColorsKey))
        value->toggle();
}

void TargetIOServerTerminal::writeText(const QString& text)
{
    if (text.isEmpty())
        return;
    if (logFile.isOpen()) {
        logFile.write(text.toUtf8());
        logFile.flush();
    }
    beginUpdate();
    // With "ab" complete and "c" being typed, the display ends in "ab", a line break and "c".
    // Removing one line and then two characters takes off just that echo. Text the target has
    // already read is no longer pending, so it stays above the new output.
    const QStringList& pending = input.entries();
    removeLastLines(pending.size() - 1);
    removeTrailingText(pending.first().size());
    append(text);
    append(input.echo());
    endUpdate();
}

QString TargetIOServerTerminal::readLine()
{
    return input.readLine();
}

void TargetIOServerTerminal::keyInput(const QString& text)
{
    input.type(text);
    append(text);
}

void TargetIOServerTerminal::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // These keys act on the display and are left to the base class; they never become input
    // themselves.
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown || event == QKeySequence::Copy ||
        event == QKeySequence::SelectAll || event == QKeySequence::Paste) {
        TextLogWidget::keyPressEvent(event);
        return;
    }
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        keyInput(QStringLiteral("\n"));
        return;
    case Qt::Key_Backspace:
        // The display loses a character only if the pending line did; otherwise target output
        // would be erased.
        if (input.backspace())
            removeTrailingText(1);
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return;
    // Control characters such as Escape (27) and characters above 255 are dropped.
    const ushort c = text.at(0).unicode();
    if (c >= 32 && c <= 255 && c != 127)
        keyInput(QString(text.at(0)));
}

void TargetIOServerTerminal::clear()
{
    input.clear();
    TextLogWidget::clear();
    // Reopening starts the log from its beginning, so the file is cleared together with the
    // display.
    if (logFile.isOpen()) {
        logFile.close();
        openLog();
    }
}

void TargetIOServerTerminal::addContextMenuItems(Q3PopupMenu* menu)
{
    TextLogWidget::addContextMenuItems(menu);
    menu->addSeparator();
    QAction* systemColors = menu->addAction(QStringLiteral("Use Window System Colors"));
    systemColors->setCheckable(true);
    systemColors->setChecked(windowBoolSetting(UseSystemColorsKey, true));
    connect(systemColors, &QAction::triggered, this, &TargetIOServerTerminal::toggleWindowSystemColors);
}

bool TargetIOServerTerminal::openLog()
{
    // The path comes from a project property.
    return openLogFile(logFile, logPath, true);
}

bool TargetIOServerTerminal::setLogFile(const QString& path)
{
    logFile.close();
    // Stored before opening because openLog reads it, here and again on clear. An empty path just
    // ends logging and counts as success.
    logPath = path;
    if (path.isEmpty())
        return true;
    return openLog();
}

TargetIOServerWindow::TargetIOServerWindow(const QString& caption, const QIcon& icon, const QString& windowName,
                                           QWidget* parent, const char* name, unsigned flags)
    : RezovoDockWindow(caption, icon, windowName, parent, name, flags)
{
    m_terminal = new TargetIOServerTerminal(this);
    boxLayout()->addWidget(m_terminal, 100);
    // Focus given to the window lands on the terminal, so typing reaches it.
    setFocusProxy(m_terminal);
}

TargetIOServerWindow::~TargetIOServerWindow() = default;

QString TargetIOServerWindow::defaultDockSite(const QString& perspective)
{
    return perspective == QLatin1String("Debug") ? QStringLiteral("*DockBottom") : QStringLiteral("DockBottom");
}

void TargetIOServerWindow::contextMenuEvent(QContextMenuEvent* event)
{
    RezovoPopupMenu menu(this);
    m_terminal->addContextMenuItems(&menu);
    menu.exec(event->globalPos());
}
