/*
 * Builds actions from message texts or given ones and keeps the tool buttons that show them up to
 * date. Constructors without a text load texts and keys by the action's name; the others use what
 * they are handed. addTo() puts the action into a menu directly and gives bars, strips and panels
 * a button from createToolButton(), which wires it back to activate() and setOn(). State changes
 * go to the base class first, then to the recorded buttons through updateToolButtons(). The list
 * of suffixed actions, the shortcut display flag and the alternate-key accelerator are shared by
 * the whole process.
 */
#include "RezovoAction.h"

#include "Actions.h"
#include "FluentToolButton.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/GuiUtilities.h"
#include "gui/core/NamedObjects.h"
#include "gui/style/FluentRibbon.h"
#include "gui/style/WidgetStrip.h"
#include "qtx/q3/Q3Accel.h"

#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace {

// Divides an action's text from its suffix within one string. setTextSuffix() cuts at the first
// mark it finds, so a text must not contain one itself.
const QChar kActionSuffixMark(0x21E5);

QList<QPointer<RezovoAction>>& suffixedActionList()
{
    static QList<QPointer<RezovoAction>> list;
    return list;
}

bool& shortcutDisplayFlag()
{
    static bool on = false;
    return on;
}

QKeySequence actionOneStrokeOnly(const QKeySequence& key)
{
    return key.count() < 2 ? key : QKeySequence();
}

QKeySequence actionKeyFromMessage(const QString& text)
{
    return QKeySequence::fromString(text, QKeySequence::PortableText);
}

} // namespace

RezovoAction::RezovoAction(QObject* parent, const char* name, bool toggle) : Q3Action(parent, name)
{
    initialise(toggle);
    registerName();
    loadMessages(objectName());
}

RezovoAction::RezovoAction(const QPixmap& pixmap, QObject* parent, const char* name, bool toggle)
    : RezovoAction(QIcon(pixmap), parent, name, toggle)
{
}

RezovoAction::RezovoAction(const QIcon& icon, QObject* parent, const char* name, bool toggle) : Q3Action(parent, name)
{
    initialise(toggle);
    setIconSet(icon);
    registerName();
    loadMessages(objectName());
}

RezovoAction::RezovoAction(const QString& text, const QString& menuText, const QKeySequence& key, QObject* parent,
                           const char* name, bool toggle)
    : Q3Action(substituteArg(menuText, QString()), actionOneStrokeOnly(key), parent, name)
{
    initialise(toggle);
    // The base already has the menu text with an empty argument; the template is kept for
    // setMenuArgument().
    m_menuTemplate = menuText;
    setText(text);
    registerName();
}

RezovoAction::RezovoAction(const QString& text, const QPixmap& pixmap, const QString& menuText, const QKeySequence& key,
                           QObject* parent, const char* name, bool toggle)
    : RezovoAction(text, QIcon(pixmap), menuText, key, parent, name, toggle)
{
}

RezovoAction::RezovoAction(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& key,
                           QObject* parent, const char* name, bool toggle)
    : RezovoAction(text, menuText, key, parent, name, toggle)
{
    setIconSet(icon);
}

RezovoAction::RezovoAction(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& key,
                           const QKeySequence& alternateKey, QObject* parent, const char* name, bool toggle)
    : RezovoAction(text, icon, menuText, key, parent, name, toggle)
{
    setAlternateAccel(alternateKey);
}

RezovoAction::~RezovoAction()
{
    if (m_alternateAccelId != 0)
        if (Q3Accel* accel = Actions::alternateAccel(nullptr))
            accel->removeItem(m_alternateAccelId);
    suffixedActionList().removeAll(this);
}

void RezovoAction::initialise(bool toggle)
{
    setToggleAction(toggle);
    // Queued, so that the menu or key press that activated the action has
    // been handled (a menu closed) when the deferred signal arrives.
    connect(this, &Q3Action::activated, this, &RezovoAction::deferredActivated, Qt::QueuedConnection);
}

void RezovoAction::registerName()
{
    if (!objectName().isEmpty())
        registerNamedObject(this);
}

// Looks up each text as the name plus a suffix: an action named "Copy" reads "Copy.text",
// "Copy.menu", "Copy.key" and so on. The menu template is stored unexpanded, so that a later
// argument can replace the current one.
void RezovoAction::loadMessages(const QString& name)
{
    setText(guiMessage(name + QLatin1String(".text")));
    m_menuTemplate = guiMessage(name + QLatin1String(".menu"));
    setMenuText(substituteArg(m_menuTemplate, m_argument));
    m_badge = guiMessage(name + QLatin1String(".badge"));
    setStatusTip(guiMessage(name + QLatin1String(".status")));
    setToolTip(guiMessage(name + QLatin1String(".tip")));
    setAccel(actionKeyFromMessage(guiMessage(name + QLatin1String(".key"))));
    setAlternateAccel(actionKeyFromMessage(guiMessage(name + QLatin1String(".alt"))));
}

void RezovoAction::setAccel(const QKeySequence& key)
{
    const bool enabled = isEnabled();
    Q3Action::setAccel(key);
    setEnabled(enabled);
}

void RezovoAction::setAlternateAccel(const QKeySequence& key)
{
    // Nothing is bound and nothing is to be: returning here avoids making the accelerator for an
    // action that has no alternate key.
    if (key.isEmpty() && m_alternateAccelId == 0) {
        m_alternateKey = key;
        return;
    }
    Q3Accel* accel = Actions::alternateAccel(this);
    if (m_alternateAccelId != 0 && accel)
        accel->removeItem(m_alternateAccelId);
    // The old item goes before the new one is inserted, so the action binds one at a time. An id
    // of 0 stands for no binding, also when there is no accelerator and the key is merely
    // remembered.
    m_alternateAccelId = 0;
    m_alternateKey = key;
    if (key.isEmpty() || !accel)
        return;
    m_alternateAccelId = accel->insertItem(key);
    accel->connectItem(m_alternateAccelId, this, SLOT(activate()));
}

void RezovoAction::setMenuArgument(const QString& argument)
{
    m_argument = argument;
    setMenuText(substituteArg(m_menuTemplate, argument));
}

void RezovoAction::setTextSuffix(const QString& suffix)
{
    m_textSuffix = suffix;
    QList<QPointer<RezovoAction>>& list = suffixedActionList();
    // An action is listed once and stays listed after its suffix is cleared, until it is
    // destroyed.
    if (!list.contains(this))
        list.append(this);
    QString shown = text();
    // An earlier suffix is cut off first, so suffixes do not pile up: "Save", mark, "A" is cut at
    // index 4 to "Save" and, given "B", becomes "Save", mark, "B". An empty suffix leaves just
    // "Save".
    const int mark = shown.indexOf(kActionSuffixMark);
    if (mark >= 0)
        shown.truncate(mark);
    if (!suffix.isEmpty())
        shown += kActionSuffixMark + suffix;
    setText(shown);
    updateToolButtons();
}

QList<RezovoAction*> RezovoAction::suffixedActions()
{
    QList<RezovoAction*> actions;
    for (const QPointer<RezovoAction>& action : qAsConst(suffixedActionList()))
        if (action)
            actions.append(action);
    return actions;
}

// The action does not own the button: entries are guarded pointers, and toolButtons() leaves out
// those whose button is gone.
void RezovoAction::addToolButton(QToolButton* button)
{
    if (button && !m_toolButtons.contains(button))
        m_toolButtons.append(button);
}

QList<QToolButton*> RezovoAction::toolButtons() const
{
    QList<QToolButton*> buttons;
    for (const QPointer<QToolButton>& button : m_toolButtons)
        if (button)
            buttons.append(button);
    return buttons;
}

void RezovoAction::updateToolButtons()
{
    for (QToolButton* button : toolButtons()) {
        button->setCheckable(isToggleAction());
        button->setChecked(isOn());
        button->setIcon(iconSet());
        button->setText(text());
        button->setEnabled(isEnabled());
        button->setToolTip(toolTip());
    }
}

QToolButton* RezovoAction::createToolButton(QWidget* parent, bool large)
{
    // In a menu the action is its own entry, so there is no button; callers must expect null.
    if (qobject_cast<QMenu*>(parent)) {
        parent->addAction(this);
        return nullptr;
    }
    RezovoToolButton* button = nullptr;
    if (parent && parent->inherits("FluentPanel")) {
        button = new FluentToolButton(parent, objectName().toLatin1().constData());
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    } else {
        button = new RezovoToolButton(parent, objectName().toLatin1().constData());
    }
    if (large)
        button->setIconSize(QSize(32, 32));
    else if (qobject_cast<WidgetStrip*>(parent))
        adoptStripIconSize(button);
    // A click on a checkable button emits both signals; activate() emits nothing for toggle
    // actions, so setOn() alone handles their state.
    connect(button, &QToolButton::clicked, this, &RezovoAction::activate);
    connect(button, &QToolButton::toggled, this, &RezovoAction::setOn);
    connect(button, &RezovoToolButton::shiftClicked, this, [this] {
        if (m_alternateAction)
            m_alternateAction->activate();
    });
    // The button must be in the list first, for updateToolButtons() gives icon, text and state
    // only to listed ones.
    addToolButton(button);
    updateToolButtons();
    return button;
}

bool RezovoAction::addTo(QWidget* widget)
{
    if (!widget)
        return false;
    // Menus first: the common case, and a menu is none of the others.
    if (qobject_cast<QMenu*>(widget))
        return Q3Action::addTo(widget);
    auto* bar = qobject_cast<QToolBar*>(widget);
    auto* strip = qobject_cast<WidgetStrip*>(widget);
    const bool panel = !bar && !strip && qobject_cast<FluentPanel*>(widget);
    if (!bar && !strip && !panel)
        return Q3Action::addTo(widget);
    // Menus have returned above, so a button is made here. The call is virtual, which is how a
    // DropdownAction's button gets its menu.
    QToolButton* button = createToolButton(widget, false);
    if (bar)
        bar->addWidget(button);
    else if (strip)
        strip->addWidget(button);
    else if (auto* fluentPanel = qobject_cast<FluentPanel*>(widget))
        fluentPanel->addToolWidget(button);
    else if (widget->layout())
        widget->layout()->addWidget(button);
    return true;
}

bool RezovoAction::shortcutDisplay()
{
    return shortcutDisplayFlag();
}

void RezovoAction::setShortcutDisplay(bool on)
{
    shortcutDisplayFlag() = on;
}

void RezovoAction::setOn(bool on)
{
    // Stops the echo: with two buttons, a click on one sets the state and checks the other, whose
    // toggled() calls back with the value already held.
    if (on == isOn())
        return;
    Q3Action::setOn(on);
    updateToolButtons();
}

void RezovoAction::setEnabled(bool enabled)
{
    const bool changed = enabled != isEnabled();
    Q3Action::setEnabled(enabled);
    if (!changed)
        return;
    // Buttons are brought up to date before the signal, so its receivers find them in the new
    // state.
    updateToolButtons();
    emit enableChanged();
}

void RezovoAction::activate()
{
    if (!isEnabled())
        return;
    // The focus moves before activated() is emitted, so receivers that go by the focus widget, as
    // ProxyAction does, find the new one. Without a sender that is a widget the loop does not run
    // and the focus stays.
    if (m_focus) {
        for (QWidget* widget = qobject_cast<QWidget*>(sender()); widget; widget = widget->parentWidget()) {
            if (widget->inherits("RezovoDockWindow") || widget->inherits("WindowGroup")) {
                widget->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    if (isToggleAction())
        return;
    emit activated();
}

void escapeMenuText(RezovoAction* action, const QString& text)
{
    if (!action)
        return;
    QString escaped = text;
    // A doubled ampersand shows as one, where a single one would mark a mnemonic: "R&D" becomes
    // "R&&D" and reads "R&D" in the menu. Only the argument is escaped, not the template.
    escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    action->setMenuArgument(escaped);
}
