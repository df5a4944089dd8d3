/*
 * Supplies the composite entries and widgets that menus and menu bars need beyond plain actions. A
 * MultiAction listens to its member actions, copies the look and state of one of them, and passes
 * its own activation on to that one. Environment choices work as a loop: a picked
 * EnvironmentAction writes its choice to the value, and the value's changed signal switches on the
 * matching action in its group. Calls to the base Q3Action::setOn keep that second half from
 * writing the value again.
 */
#include "GUIBuilderWidgets.h"

#include "gui/commands/MenuTitle.h"

#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyClass.h"
#include "qtx/q3/Q3Action.h"

#include <QHBoxLayout>
#include <QMenuBar>

MultiAction::MultiAction(QObject* parent) : RezovoAction(QString(), QString(), QKeySequence(), parent, nullptr)
{
    connect(this, &Q3Action::activated, this, &MultiAction::activateSelected);
}

MultiAction::~MultiAction() = default;

void MultiAction::addAction(RezovoAction* action)
{
    if (!action)
        return;
    actions.append(action);
    connect(action, &RezovoAction::enableChanged, this, &MultiAction::actionEnableChanged);
    // Run at once, since the new action may already be enabled and would then send no signal.
    actionEnableChanged();
}

void MultiAction::setSelectedAction(RezovoAction* action)
{
    selected = action;
    actionEnableChanged();
}

// Destroyed actions stay in the list as null pointers and are skipped here.
QList<RezovoAction*> MultiAction::multiActions() const
{
    QList<RezovoAction*> list;
    for (const QPointer<RezovoAction>& action : actions) {
        if (action)
            list.append(action);
    }
    return list;
}

void MultiAction::activateSelected()
{
    if (current && current->isEnabled())
        current->activate();
}

// Order of adding decides: with the first action disabled and the next two enabled, the second is
// shown. If none is enabled, the entry shows the fallback and becomes disabled with it. With no
// live actions the entry keeps its last look.
void MultiAction::actionEnableChanged()
{
    const QList<RezovoAction*> list = multiActions();
    if (list.isEmpty())
        return;
    RezovoAction* chosen = nullptr;
    for (RezovoAction* action : list) {
        if (action->isEnabled()) {
            chosen = action;
            break;
        }
    }
    if (!chosen)
        chosen = selected ? selected.data() : list.first();
    current = chosen;
    setIconSet(chosen->iconSet());
    setText(chosen->text());
    setMenuText(chosen->menuText());
    setToolTip(chosen->toolTip());
    setStatusTip(chosen->statusTip());
    setWhatsThis(chosen->whatsThis());
    setAccel(chosen->accel());
    setEnabled(chosen->isEnabled());
}

MenuWidget::MenuWidget(QWidget* parent) : QWidget(parent), row(new QHBoxLayout(this))
{
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
}

MenuWidget::~MenuWidget() = default;

void MenuWidget::addWidget(QWidget* widget)
{
    row->addWidget(widget, 0);
}

void addToMenuBarCorner(QMenuBar* menuBar, QWidget* widget)
{
    if (!menuBar || !widget)
        return;
    auto* corner = qobject_cast<MenuWidget*>(menuBar->cornerWidget(Qt::TopRightCorner));
    if (!corner) {
        corner = new MenuWidget();
        // The row is created without a parent; setCornerWidget makes the menu bar its parent.
        menuBar->setCornerWidget(corner, Qt::TopRightCorner);
    }
    corner->addWidget(widget);
}

MenuTitleAction::MenuTitleAction(const QString& text, QWidget* parent)
    : QTx::SingleWidgetAction(new MenuTitle(text, parent), parent)
{
    setSeparator(true);
}

MenuTitleAction::~MenuTitleAction() = default;

EnvironmentAction::EnvironmentAction(EnvironmentPropertyValue* value, const QString& choice, QObject* parent)
    : Q3Action(parent), m_value(value), m_choice(choice)
{
    // A click on a checkable entry toggles QAction's state directly.
    connect(this, &QAction::triggered, this, [this](bool on) { setOn(on); });
}

EnvironmentAction::~EnvironmentAction() = default;

void EnvironmentAction::setOn(bool on)
{
    Q3Action::setOn(on);
    // Only switching on writes. In an exclusive group the previous choice is switched off as well,
    // and that must not overwrite the new one.
    if (on && m_value)
        m_value->setValue(m_choice);
}

Q3ActionGroup* environmentActionGroup(EnvironmentPropertyValue* value)
{
    if (!value)
        return nullptr;
    if (auto* existing = qobject_cast<Q3ActionGroup*>(value->actionGroup()))
        return existing;
    const unsigned type = value->propertyClass() ? value->propertyClass()->type() : 0xFFFFu;
    if (type != PropertyClass::Boolean && type != PropertyClass::Enumeration)
        return nullptr;
    // The value owns the group, so the group goes with it.
    auto* group = new Q3ActionGroup(value, nullptr, true);
    group->setObjectName(QStringLiteral("environment-choices"));
    group->setUsesDropDown(false);
    const QString current = value->value();
    for (const QString& choice : value->propertyClass()->choices()) {
        auto* action = new EnvironmentAction(value, choice, group);
        action->setToggleAction(true);
        // The qualified call bypasses EnvironmentAction::setOn, so marking the current choice
        // while building does not write it back to the value.
        action->Q3Action::setOn(current == choice);
        action->setText(choice);
        group->add(action);
    }
    // With the group as context object, the connection ends when the group is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(value, &EnvironmentPropertyValue::changed, group, [group](EnvironmentPropertyValue* changed) {
        const QString text = changed->value();
        for (QAction* member : group->groupActions()) {
            auto* action = qobject_cast<EnvironmentAction*>(member);
            if (action && action->choice() == text)
                action->Q3Action::setOn(true);
        }
    });
    return group;
}
