/*
 * Builds a tool window's frame in the constructor and then keeps two things in step: the tool
 * strip with its stored setting, and the toggle action with the window's visibility. Setting
 * changes come from this window through the value's changed signal and from elsewhere through the
 * settings store; both end in applyToolbarSetting. The actions go out by window name to the focus,
 * show, hide and toggle functions, and the show and hide events bring the result back. Living
 * windows are kept in one process-wide list that the constructor and destructor maintain.
 */
#include "RezovoDockWindow.h"

#include "gui/commands/RezovoAction.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/ToolkitHooks.h"
#include "gui/style/RezovoFrame.h"
#include "gui/style/WidgetStrip.h"

#include "project/options/PropertyClass.h"

#include <QBoxLayout>
#include <QEvent>

namespace {

QList<RezovoDockWindow*>* dockWindowList = nullptr;

// A tool strip that asks for no minimum width: a dock narrower than its tools
// clips them at the right, laid out at their own minimum, instead of widening
// the main window past the screen.
class DockToolStrip : public WidgetStrip {
public:
    using WidgetStrip::WidgetStrip;
    // The width alone drops to zero; the height stays the base class's, so the strip keeps its
    // full row.
    QSize minimumSizeHint() const override { return QSize(0, WidgetStrip::minimumSizeHint().height()); }

protected:
    bool event(QEvent* event) override
    {
        // The layout has already been given the strip's own rectangle.
        const bool handled = WidgetStrip::event(event);
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize || type == QEvent::LayoutRequest || type == QEvent::Show) {
            QLayout* tools = layout();
            const int width = tools ? tools->minimumSize().width() : 0;
            // Runs after the base class has laid the tools out at the strip's width. With tools
            // that need 300 pixels in a strip 200 wide, the layout is widened to 300 and the last
            // 100 are clipped; in a strip of 300 or more nothing is overridden.
            if (width > this->width())
                tools->setGeometry(QRect(0, 0, width, height()));
        }
        return handled;
    }
};

} // namespace

RezovoDockWindow::RezovoDockWindow(const QString& caption, const QIcon& icon, const QString& windowName,
                                   QWidget* parent, const char* name, unsigned flags)
    : QWidget(parent), m_windowName(windowName)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    applyToolkitWindowFlags(this, flags);
    setWindowTitle(caption);
    if (!icon.isNull())
        setWindowIcon(icon);

    m_boxLayout = new QVBoxLayout(this);
    m_boxLayout->setContentsMargins(0, 0, 0, 0);
    m_boxLayout->setSpacing(0);

    // The plain caption goes into the setting's key, so windows whose captions differ just in "&"
    // share one toolbar setting. The action names come from the window name instead: "Output"
    // gives "FocusOutput" and "ToggleOutput".
    QString plainCaption = caption;
    plainCaption.remove(QLatin1Char('&'));
    const QByteArray focusName = QStringLiteral("Focus%1").arg(windowName).toUtf8();
    const QByteArray showName = QStringLiteral("Show%1").arg(windowName).toUtf8();
    const QByteArray hideName = QStringLiteral("Hide%1").arg(windowName).toUtf8();
    const QByteArray toggleName = QStringLiteral("Toggle%1").arg(windowName).toUtf8();
    m_focusAction = new RezovoAction(plainCaption, caption, QKeySequence(), this, focusName.constData());
    m_showAction = new RezovoAction(plainCaption, caption, QKeySequence(), this, showName.constData());
    m_hideAction = new RezovoAction(plainCaption, caption, QKeySequence(), this, hideName.constData());
    m_toggleAction = new RezovoAction(plainCaption, caption, QKeySequence(), this, toggleName.constData(), true);
    connect(m_focusAction, &RezovoAction::activated, this, &RezovoDockWindow::focusTriggered);
    connect(m_showAction, &RezovoAction::activated, this, &RezovoDockWindow::showTriggered);
    connect(m_hideAction, &RezovoAction::activated, this, &RezovoDockWindow::hideTriggered);
    // A toggle action emits no activated(); a user's trigger flips it.
    connect(m_toggleAction, &QAction::triggered, this, &RezovoDockWindow::toggleTriggered);

    const QString internal = QStringLiteral("(Internal)");
    m_toolbarClass = new PropertyClass(QStringLiteral("Environment/%1/Dock Toolbar").arg(plainCaption), internal,
                                       internal, QStringLiteral("Show Toolbar"), internal, true, 0);
    m_toolbarSetting = new EnvironmentPropertyValue(m_toolbarClass, 1);
    connect(m_toolbarSetting, &EnvironmentPropertyValue::changed, this, &RezovoDockWindow::applyToolbarSetting);
    if (EnvironmentSettings* settings = environmentSettings())
        connect(settings, &EnvironmentSettings::settingChanged, this, &RezovoDockWindow::storedSettingChanged);

    if (!dockWindowList)
        dockWindowList = new QList<RezovoDockWindow*>;
    dockWindowList->append(this);
}

RezovoDockWindow::~RezovoDockWindow()
{
    // Children destroyed after this may still write settings (a splitter
    // saves its sizes): the slot must not see the deleted toolbar setting.
    if (EnvironmentSettings* settings = environmentSettings())
        disconnect(settings, nullptr, this, nullptr);
    if (dockWindowList)
        dockWindowList->removeAll(this);
    // The value was built on the class object, so it goes first and the class after it.
    delete m_toolbarSetting;
    delete m_toolbarClass;
}

const QList<RezovoDockWindow*>* RezovoDockWindow::toolWindows()
{
    return dockWindowList;
}

QString RezovoDockWindow::dockSiteName(const QString& site)
{
    if (site.startsWith(QLatin1Char('^')) || site.startsWith(QLatin1Char('*')))
        return site.mid(1);
    return site;
}

// The result doubles as an index into the state choices Hide, Show and Active: "^Left" gives 2,
// "*Left" gives 1 and "Left" gives 0.
int RezovoDockWindow::dockState(const QString& site)
{
    if (site.startsWith(QLatin1Char('^')))
        return 2;
    if (site.startsWith(QLatin1Char('*')))
        return 1;
    return 0;
}

QString RezovoDockWindow::defaultDockSiteName(const QString& perspective)
{
    return dockSiteName(defaultDockSite(perspective));
}

int RezovoDockWindow::defaultDockState(const QString& perspective)
{
    return dockState(defaultDockSite(perspective));
}

// A call creates the strip if there is none, so callers that just want to look must ask
// hasDockToolbar() first. The setting is applied at once because applyToolbarSetting does nothing
// while no strip exists.
WidgetStrip* RezovoDockWindow::dockToolbar()
{
    if (!m_dockToolbar) {
        m_dockToolbar = new DockToolStrip(this, "DockToolbar");
        m_dockToolbar->outerLayout()->setSizeConstraint(QLayout::SetNoConstraint);
        m_dockToolbar->setMargin(2);
        m_boxLayout->insertWidget(0, m_dockToolbar);
        applyToolbarSetting();
    }
    return m_dockToolbar;
}

void RezovoDockWindow::showToolbar()
{
    m_toolbarSetting->setValue(1);
}

void RezovoDockWindow::hideToolbar()
{
    m_toolbarSetting->setValue(0);
}

void RezovoDockWindow::applyToolbarSetting()
{
    if (m_dockToolbar)
        m_dockToolbar->setVisible(m_toolbarSetting->boolValue());
}

void RezovoDockWindow::storedSettingChanged(const QString& name)
{
    // Another window of the same caption wrote the key.
    if (name != m_toolbarClass->name())
        return;
    // The stored text changed without this value being written, so its cached reading is discarded
    // before boolValue() is asked again.
    m_toolbarSetting->markUnread();
    applyToolbarSetting();
}

void RezovoDockWindow::focusTriggered()
{
    focusWindow(m_windowName);
}

void RezovoDockWindow::showTriggered()
{
    showWindow(m_windowName);
}

void RezovoDockWindow::hideTriggered()
{
    hideWindow(m_windowName);
}

void RezovoDockWindow::toggleTriggered()
{
    // The user's trigger has already flipped the action's check mark. It is set again from the
    // real visibility afterwards, in case toggleWindow left the window as it was.
    toggleWindow(m_windowName);
    followVisibility();
}

void RezovoDockWindow::followVisibility()
{
    m_toggleAction->setOn(isVisible());
}

void RezovoDockWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followVisibility();
}

void RezovoDockWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    followVisibility();
}
