/*
 * Gives the tool buttons that RezovoAction makes a menu, and puts the same menu into popup menus
 * as a submenu. RezovoAction::addTo() builds its buttons through the virtual createToolButton(),
 * so they get the menu on the way. Later changes of menu or popup mode go to the buttons listed by
 * toolButtons().
 */
#include "DropdownAction.h"

#include <QMenu>
#include <QToolButton>

DropdownAction::DropdownAction(QObject* parent, QMenu* menu, const char* name, bool toggle, bool popupOnClick,
                               int popupDelay)
    : RezovoAction(parent, name, toggle), m_menu(menu), m_popupOnClick(popupOnClick), m_popupDelay(popupDelay)
{
}

DropdownAction::DropdownAction(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& key,
                               QObject* parent, QMenu* menu, const char* name, bool toggle, int popupDelay)
    : RezovoAction(text, icon, menuText, key, parent, name, toggle), m_menu(menu), m_popupDelay(popupDelay)
{
}

DropdownAction::~DropdownAction() = default;

void DropdownAction::applyMenu(QToolButton* button) const
{
    button->setMenu(m_menu);
    button->setPopupMode(m_popupOnClick ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
}

void DropdownAction::setMenu(QMenu* menu)
{
    m_menu = menu;
    for (QToolButton* button : toolButtons())
        applyMenu(button);
}

void DropdownAction::setPopupOnClick(bool on)
{
    m_popupOnClick = on;
    for (QToolButton* button : toolButtons())
        applyMenu(button);
}

QToolButton* DropdownAction::createToolButton(QWidget* parent, bool large)
{
    QToolButton* button = RezovoAction::createToolButton(parent, large);
    // The base version returns null when the parent is a popup menu, where it adds the action
    // itself.
    if (button)
        applyMenu(button);
    return button;
}

bool DropdownAction::addTo(QWidget* widget)
{
    auto* popup = qobject_cast<QMenu*>(widget);
    // The guarded menu pointer turns null when the menu is deleted; the action then goes in as a
    // plain entry.
    if (!popup || !m_menu)
        return RezovoAction::addTo(widget);
    m_menu->setTitle(menuText());
    m_menu->setIcon(iconSet());
    if (m_menu->objectName().isEmpty())
        m_menu->setObjectName(objectName());
    popup->addMenu(m_menu);
    return true;
}
