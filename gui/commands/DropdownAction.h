#pragma once

// DropdownAction: an action with a menu. On a tool bar or strip it is a tool
// button carrying the menu, which a click pops up when pop-up-on-click is
// set; in a popup menu it is a submenu under its menu text.

#include "RezovoAction.h"

class QMenu;

class DropdownAction : public RezovoAction {
    Q_OBJECT
public:
    // Texts from the message scheme by name.
    DropdownAction(QObject* parent, QMenu* menu, const char* name, bool toggle = false, bool popupOnClick = false,
                   int popupDelay = -1);
    // Texts as given.
    DropdownAction(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& key,
                   QObject* parent, QMenu* menu, const char* name, bool toggle = false, int popupDelay = -1);
    ~DropdownAction() override;

    QMenu* menu() const { return m_menu; }
    // Also hands the menu to every tool button that shows the action.
    void setMenu(QMenu* menu);
    bool popupOnClick() const { return m_popupOnClick; }
    void setPopupOnClick(bool on);
    int popupDelay() const { return m_popupDelay; }

    QToolButton* createToolButton(QWidget* parent, bool large = false) override;
    bool addTo(QWidget* widget) override;

private:
    void applyMenu(QToolButton* button) const;

    QPointer<QMenu> m_menu;
    bool m_popupOnClick = false;
    int m_popupDelay = -1;
};
