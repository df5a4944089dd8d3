/*
 * Shows the calculator in a dock window, with a painted display above a console. Lines typed in
 * the console run through processLine and buttons through process; either way apply carries out
 * the effect on the widgets and then hands the state to the display, which paints from its own
 * copy. Failure texts go to the console.
 */
#include "RadozurWindow.h"

#include "app/mainwindow/WindowSettings.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/lists/ConsoleWidget.h"
#include "gui/style/RezovoLinearGradient.h"
#include "project/environment/EnvironmentPropertyValue.h"

#include <QBoxLayout>
#include <QPainter>
#include <QVariant>

#include <algorithm>

namespace {

const QString Prompt = QStringLiteral("> ");

QString modeText(int radix)
{
    switch (radix) {
    case 1:
        return QStringLiteral("FLT");
    case 2:
        return QStringLiteral("BIN");
    case 10:
        return QStringLiteral("DEC");
    default:
        return QStringLiteral("HEX");
    }
}

} // namespace

RadozurDisplay::RadozurDisplay(QWidget* parent) : QWidget(parent) {}

void RadozurDisplay::setState(const RadozurState& state)
{
    m_state = state;
    update();
}

void RadozurDisplay::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    RezovoLinearGradient(817).paint(&painter, QRectF(rect()), true, 0);

    const RezovoLinearGradient badgeStyle(50);
    const QRect area(10, 5, width(), height());
    const QRect mode = paintRoundedBadge(badgeStyle, &painter, modeText(m_state.radix), font(), area,
                                         Qt::AlignLeft | Qt::AlignTop, -1, 5, 0, 7, 0);
    // The offset of 15 is the 10 at which the first badge's area starts plus a gap of 5.
    paintRoundedBadge(badgeStyle, &painter, QString::number(m_state.width), font(),
                      QRect(mode.width() + 15, 5, width(), height()), Qt::AlignLeft | Qt::AlignTop, -1, 5, 0, 7, 0);

    const QFont stackFont = monospaceFont(15);
    painter.setFont(stackFont);
    painter.setPen(QColor(26, 75, 104));
    const int h = QFontMetrics(stackFont).lineSpacing();
    // Guards the division by the line height below.
    if (h <= 0)
        return;
    const int n = height() / h;
    // The top of the lowest line, with the spare height split between top and bottom. At height
    // 100 and line height 18 there are 5 lines and 10 pixels to spare, so y0 is 77 and the highest
    // line starts at 5.
    const int y0 = height() - h - (height() - n * h) / 2;
    // The top of the stack is drawn lowest, and values that find no room are left out.
    const int lines = std::min(int(m_state.stack.size()), n);
    for (int i = 0; i < lines; ++i) {
        const QRect line(0, y0 - i * h, width() - 10, h);
        painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, m_state.valueText(m_state.stack[size_t(i)]));
    }
}

RadozurWindow::RadozurWindow(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent,
                             const char* name, unsigned flags)
    : RezovoDockWindow(caption, icon, windowName, parent, name, flags)
{
    m_display = new RadozurDisplay(this);
    m_display->setFixedHeight(100);
    boxLayout()->addWidget(m_display, 0);
    m_console = new ConsoleWidget(this, windowSetting(QStringLiteral("Environment/Radozur/Console History")), nullptr);
    boxLayout()->addWidget(m_console, 100);
    // Focus given to the window goes to the console, so typing works at once.
    setFocusProxy(m_console);
    connect(m_console, &ConsoleWidget::inputReady, this, &RadozurWindow::inputReady);
    m_console->startInput(Prompt);
}

RadozurWindow::~RadozurWindow() = default;

QString RadozurWindow::defaultDockSite(const QString& perspective)
{
    (void)perspective;
    return QStringLiteral("DockRightTop");
}

void RadozurWindow::apply(RadozurState::Effect effect)
{
    switch (effect) {
    case RadozurState::HideDisplay:
        m_display->hide();
        break;
    case RadozurState::ShowDisplay:
        m_display->show();
        break;
    case RadozurState::ClearConsole:
        m_console->clear();
        break;
    case RadozurState::NoEffect:
        break;
    }
    // Done for every effect, NoEffect included, because most commands change only the state.
    m_display->setState(m_state);
}

void RadozurWindow::process(const QString& token)
{
    apply(m_state.process(token));
}

void RadozurWindow::inputReady(const QString& line)
{
    QString failure;
    if (!m_state.processLine(line, &failure, [this](RadozurState::Effect effect) { apply(effect); })) {
        m_console->append(failure + QLatin1Char('\n'));
        // The display still shows the last token that succeeded, while processLine has put the
        // state back to before the line.
        m_display->setState(m_state);
    }
    // Needed after success and failure alike, or the console would take no further line.
    m_console->startInput(Prompt);
}

void RadozurWindow::buttonClicked()
{
    QObject* button = sender();
    // The sender is null when the slot is called directly and not by a signal.
    if (!button)
        return;
    try {
        // The property is run as one token, not split at blanks as a console line is. The failure
        // is caught here because an exception must not leave a slot and run into Qt's event loop.
        process(button->property("command").toString());
    } catch (const QString& text) {
        m_console->append(text + QLatin1Char('\n'));
    }
}
