/*
 * Keeps ribbon panel buttons and a Q3Action in step in both directions. addTo() makes a button for
 * a panel and records it; changes of icon, tool tip, checked or enabled state go to the base class
 * first and then to the recorded buttons through updateButtons(). Back from a button, clicked()
 * leads to activate() for plain actions and toggled() to setOn() for toggle actions. Alternate
 * keys are items of one shared accelerator, known to each action by an id. A shift target has to
 * be set before addTo() to reach the new button.
 */
#include "FluentAction.h"

#include "FluentToolButton.h"
#include "gui/style/FluentRibbon.h"

#include "qtx/q3/Q3Accel.h"

namespace {

// Passes an empty or one-stroke sequence through; a longer one such as Ctrl+K, Ctrl+C has a count
// of 2 and becomes empty. Only constructors use it; setAccel() passes its sequence on as it is.
QKeySequence fluentOneStrokeKey(const QKeySequence& key)
{
    return key.count() < 2 ? key : QKeySequence();
}

QPointer<Q3Accel>& fluentSharedAccel()
{
    // The guarded pointer turns null when the accelerator is deleted, for instance with its parent
    // widget, and fluentAccel() then makes another.
    static QPointer<Q3Accel> accel;
    return accel;
}

// The accelerator of all fluent actions, made with the action's nearest
// widget as its parent; null when the action has none.
Q3Accel* fluentAccel(QObject* near)
{
    QPointer<Q3Accel>& accel = fluentSharedAccel();
    if (accel)
        return accel;
    for (QObject* object = near; object; object = object->parent()) {
        if (auto* widget = qobject_cast<QWidget*>(object)) {
            accel = new Q3Accel(widget, "fluent-action accel");
            break;
        }
    }
    return accel;
}

} // namespace

FluentAction::FluentAction(QObject* parent, const char* name, bool toggle) : Q3Action(parent, name)
{
    initialise(QString(), QKeySequence(), toggle);
}

FluentAction::FluentAction(const QIcon& icon, QObject* parent, const char* name, bool toggle) : Q3Action(parent, name)
{
    initialise(QString(), QKeySequence(), toggle);
    setIconSet(icon);
}

FluentAction::FluentAction(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& key,
                           QObject* parent, const char* name, bool toggle)
    : FluentAction(text, icon, menuText, key, QKeySequence(), parent, name, toggle)
{
}

FluentAction::FluentAction(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& key,
                           const QKeySequence& alternateKey, QObject* parent, const char* name, bool toggle)
    : Q3Action(icon, QString(), fluentOneStrokeKey(key), parent, name)
{
    Q3Action::setText(text);
    initialise(menuText, alternateKey, toggle);
}

FluentAction::FluentAction(const QString& text, const QString& menuText, const QKeySequence& key, QObject* parent,
                           const char* name, bool toggle)
    : FluentAction(text, menuText, key, QKeySequence(), parent, name, toggle)
{
}

FluentAction::FluentAction(const QString& text, const QString& menuText, const QKeySequence& key,
                           const QKeySequence& alternateKey, QObject* parent, const char* name, bool toggle)
    : Q3Action(QString(), fluentOneStrokeKey(key), parent, name)
{
    Q3Action::setText(text);
    initialise(menuText, alternateKey, toggle);
}

FluentAction::~FluentAction()
{
    if (m_alternateAccelId != 0)
        if (Q3Accel* accel = fluentSharedAccel())
            accel->removeItem(m_alternateAccelId);
    for (QToolButton* button : buttons())
        disconnect(button, &QObject::destroyed, this, nullptr);
}

QList<QToolButton*> FluentAction::buttons() const
{
    QList<QToolButton*> live;
    for (const auto& button : m_buttons)
        live.append(button.second);
    return live;
}

void FluentAction::initialise(const QString& menuText, const QKeySequence& alternateKey, bool toggle)
{
    setToggleAction(toggle);
    if (!menuText.isEmpty())
        setMenuText(menuText);
    if (!alternateKey.isEmpty())
        setAlternateAccel(alternateKey);
}

// The argument brings its own leading space, so the template needs none before "%1": "Undo%1" with
// "Typing" gives "Undo Typing", and with no argument just "Undo".
QString FluentAction::expandedMenuText() const
{
    if (!m_menuTextTemplate.contains(QLatin1String("%1")))
        return m_menuTextTemplate;
    QString text = m_menuTextTemplate;
    return text.replace(QLatin1String("%1"), m_argument.isEmpty() ? QString() : QLatin1Char(' ') + m_argument);
}

void FluentAction::setIconSet(const QIcon& icon)
{
    Q3Action::setIconSet(icon);
    updateButtons();
}

void FluentAction::setMenuText(const QString& text)
{
    m_menuTextTemplate = text;
    if (!text.contains(QLatin1String("%1"))) {
        Q3Action::setMenuText(text);
        return;
    }
    const QString expanded = expandedMenuText();
    if (expanded != menuText())
        Q3Action::setMenuText(expanded);
}

void FluentAction::setMenuTextArgument(const QString& argument)
{
    m_argument = argument;
    Q3Action::setMenuText(expandedMenuText());
}

void FluentAction::setToolTip(const QString& text)
{
    Q3Action::setToolTip(text);
    updateButtons();
}

void FluentAction::setAccel(const QKeySequence& key)
{
    // Read before the base call and put back after it, so that a change of key cannot enable or
    // disable the action.
    const bool enabled = isEnabled();
    Q3Action::setAccel(key);
    setEnabled(enabled);
}

void FluentAction::setAlternateAccel(const QKeySequence& key)
{
    // Clearing a key only looks up the accelerator, so none is made just to unbind.
    Q3Accel* accel = key.isEmpty() ? fluentSharedAccel().data() : fluentAccel(parent());
    if (m_alternateAccelId != 0 && accel)
        accel->removeItem(m_alternateAccelId);
    m_alternateAccelId = 0;
    m_alternateKey = key;
    // An id of 0 means nothing is bound; when no accelerator can be had, the key is remembered but
    // stays unbound.
    if (key.isEmpty() || !accel)
        return;
    m_alternateAccelId = accel->insertItem(key);
    accel->connectItem(m_alternateAccelId, this, SLOT(activate()));
}

bool FluentAction::addTo(QWidget* widget)
{
    auto* panel = qobject_cast<FluentPanel*>(widget);
    if (!panel)
        return Q3Action::addTo(widget);
    // A FluentToolButton, so that a shift-click can reach the shift target.
    auto* button = new FluentToolButton(panel);
    button->setFixedSize(22, 22);
    button->setIcon(iconSet());
    button->QToolButton::setText(text());
    button->setToolTip(text());
    button->setCheckable(isToggleAction());
    button->setEnabled(isEnabled());
    button->setBackgroundRole(QPalette::Window);
    button->setAutoRaise(true);
    connect(button, &QObject::destroyed, this, &FluentAction::objectDestroyed);
    connect(button, &QToolButton::clicked, this, &FluentAction::activate);
    connect(button, &QToolButton::toggled, this, &FluentAction::toolToggled);
    panel->addToolWidget(button);
    m_buttons.append(qMakePair(static_cast<QObject*>(button), static_cast<QToolButton*>(button)));
    // Signal to signal: the target emits activated() directly, without its activate() being
    // called.
    if (m_shiftTarget)
        connect(button, SIGNAL(shiftClicked()), m_shiftTarget, SIGNAL(activated()));
    return true;
}

void FluentAction::updateButtons()
{
    for (QToolButton* button : buttons()) {
        button->setEnabled(isEnabled());
        // A button ignores setChecked() unless it is checkable, so this comes first.
        button->setCheckable(isToggleAction());
        if (isToggleAction())
            button->setChecked(isOn());
        button->setIcon(iconSet());
        button->setToolTip(toolTip());
    }
}

void FluentAction::setOn(bool on)
{
    // Ends the loop between buttons: updateButtons() checks the others, and their toggled() comes
    // back here through toolToggled() with the value already held.
    if (on == isOn())
        return;
    Q3Action::setOn(on);
    updateButtons();
}

void FluentAction::setEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    Q3Action::setEnabled(enabled);
    emit enableChanged();
    updateButtons();
}

void FluentAction::activate()
{
    // A click on a checkable button emits both toggled() and clicked(); toggle actions are left to
    // toolToggled().
    if (isEnabled() && !isToggleAction())
        emit activated();
}

void FluentAction::toolToggled(bool on)
{
    if (isToggleAction())
        setOn(on);
}

void FluentAction::objectDestroyed(QObject* object)
{
    // destroyed() comes from the QObject destructor, when the object is no longer a QToolButton,
    // so it is matched by its stored QObject address. Walking backwards keeps the remaining
    // indexes right after a removal.
    for (int index = m_buttons.size() - 1; index >= 0; --index)
        if (m_buttons.at(index).first == object)
            m_buttons.removeAt(index);
}
