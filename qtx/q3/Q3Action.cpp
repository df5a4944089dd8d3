/*
 * Provides Qt 3 style actions and action groups on top of QAction. An action keeps its text, menu
 * text and tool tip itself and passes the resulting ones to QAction whenever one changes. A group
 * is an action as well: its member list decides what is put into a widget and in what order, while
 * an inner QActionGroup handles exclusivity and reports triggers.
 */
#include "Q3Action.h"

#include <QMenu>
#include <QWidget>

Q3Action::Q3Action(QObject* parent, const char* name) : QAction(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    connect(this, &QAction::triggered, this, [this] { emit activated(); });
}

Q3Action::Q3Action(const QString& menuText, const QKeySequence& accel, QObject* parent, const char* name)
    : Q3Action(parent, name)
{
    // Only the menu text is set here, so text() stays empty and the tool tip is derived from the
    // menu text.
    ownMenuText = menuText;
    showMenuText();
    setShortcut(accel);
}

Q3Action::Q3Action(const QIcon& icon, const QString& menuText, const QKeySequence& accel, QObject* parent,
                   const char* name)
    : Q3Action(menuText, accel, parent, name)
{
    setIcon(icon);
}

Q3Action::~Q3Action() = default;

// Must run after either text changes, since QAction holds only the result. A tool tip given by the
// caller is left in place.
void Q3Action::showMenuText()
{
    QAction::setText(menuText());
    if (ownToolTip.isEmpty())
        QAction::setToolTip(toolTip());
}

void Q3Action::setIconSet(const QIcon& icon)
{
    setIcon(icon);
}

void Q3Action::setText(const QString& text)
{
    plainText = text;
    showMenuText();
}

void Q3Action::setMenuText(const QString& text)
{
    ownMenuText = text;
    showMenuText();
}

QString Q3Action::menuText() const
{
    // Plain text has no mnemonics, so "Save & Close" becomes "Save && Close" to show its
    // ampersand. The test is for null: a menu text that is empty but not null is used as it is.
    if (ownMenuText.isNull()) {
        QString t = plainText;
        return t.replace(QLatin1Char('&'), QLatin1String("&&"));
    }
    return ownMenuText;
}

void Q3Action::setToolTip(const QString& text)
{
    ownToolTip = text;
    // Setting an empty tip brings the derived one back.
    QAction::setToolTip(toolTip());
}

// The tool tip set, else the text without its mnemonic marks.
QString Q3Action::toolTip() const
{
    if (!ownToolTip.isEmpty())
        return ownToolTip;
    QString t = plainText.isEmpty() ? ownMenuText : plainText;
    // Doubled ampersands are parked as \x01 while the single ones are removed: "&Save && Close"
    // ends as "Save & Close".
    t.replace(QLatin1String("&&"), QLatin1String("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

void Q3Action::setStatusTip(const QString& text)
{
    QAction::setStatusTip(text);
}

void Q3Action::setWhatsThis(const QString& text)
{
    QAction::setWhatsThis(text);
}

void Q3Action::setAccel(const QKeySequence& key)
{
    setShortcut(key);
}

void Q3Action::setToggleAction(bool toggle)
{
    setCheckable(toggle);
}

void Q3Action::setOn(bool on)
{
    // Calls made before setToggleAction(true) are dropped, so the toggle mode has to be set first.
    if (!isCheckable())
        return;
    setChecked(on);
}

void Q3Action::setEnabled(bool enabled)
{
    QAction::setEnabled(enabled);
}

void Q3Action::setVisible(bool visible)
{
    QAction::setVisible(visible);
}

void Q3Action::activate()
{
    trigger();
}

void Q3Action::toggle()
{
    if (isCheckable())
        setOn(!isOn());
}

bool Q3Action::addTo(QWidget* widget)
{
    if (!widget)
        return false;
    widget->addAction(this);
    return true;
}

bool Q3Action::removeFrom(QWidget* widget)
{
    if (!widget || !widget->actions().contains(this))
        return false;
    widget->removeAction(this);
    return true;
}

Q3ActionGroup::Q3ActionGroup(QObject* parent, const char* name, bool exclusive)
    : Q3Action(parent, name), group(new QActionGroup(this))
{
    group->setExclusive(exclusive);
    connect(group, &QActionGroup::triggered, this, [this](QAction* action) {
        if (auto* q3 = qobject_cast<Q3Action*>(action))
            emit selected(q3);
    });
}

Q3ActionGroup::~Q3ActionGroup()
{
    // Members that are children of the group go after it.
    for (QAction* action : qAsConst(members))
        disconnect(action, &QObject::destroyed, this, nullptr);
}

void Q3ActionGroup::add(Q3Action* action)
{
    if (!action || members.contains(action))
        return;
    members.append(action);
    group->addAction(action);
    // The action is already being destroyed when this runs, so its pointer is only compared, not
    // used.
    connect(action, &QObject::destroyed, this, [this, action] { members.removeAll(action); });
}

void Q3ActionGroup::addSeparator()
{
    // The separator keeps its place in the member list but stays out of the QActionGroup, so
    // exclusivity and the group's enabling do not reach it.
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    members.append(separator);
}

void Q3ActionGroup::setExclusive(bool exclusive)
{
    group->setExclusive(exclusive);
}

bool Q3ActionGroup::addTo(QWidget* widget)
{
    if (!widget)
        return false;
    if (dropDown) {
        // Each call builds a new menu owned by the widget. It holds the members present now; later
        // additions do not appear in it.
        auto* menu = new QMenu(menuText(), widget);
        menu->setObjectName(objectName());
        menu->addActions(members);
        widget->addAction(menu->menuAction());
        return true;
    }
    widget->addActions(members);
    return true;
}

bool Q3ActionGroup::removeFrom(QWidget* widget)
{
    if (!widget)
        return false;
    for (QAction* action : members)
        widget->removeAction(action);
    return true;
}

void Q3ActionGroup::setEnabled(bool enabled)
{
    // The first call changes the group's own action, the second its members.
    Q3Action::setEnabled(enabled);
    group->setEnabled(enabled);
}

void Q3ActionGroup::setVisible(bool visible)
{
    Q3Action::setVisible(visible);
    group->setVisible(visible);
}
