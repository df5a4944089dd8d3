#pragma once

// RezovoPopupMenu: the popup menu of the environment's menus, context menus
// and drop-down buttons. It shows the tool tips of its items when they say
// more than the item's text, takes its title from the message scheme, and can
// strip the shortcuts from its items each time before it opens.

#include "qtx/widgets/PopupMenu.h"

class RezovoPopupMenu : public QTx::PopupMenu {
    Q_OBJECT
public:
    // With a name, the window title is the message of the name's part before
    // the first ":" followed by ".caption", when that message is not empty.
    explicit RezovoPopupMenu(QWidget* parent = nullptr, const char* name = nullptr);
    ~RezovoPopupMenu() override;

    // Sets the tool tip of the item with that id; nothing for an unknown id.
    virtual void setItemToolTip(int id, const QString& text);
    void setKeepAccels(bool keep) { keepAccels = keep; }
    bool keepsAccels() const { return keepAccels; }

    // The text an item's tool tip is compared with: "..." removed, single "&"
    // removed and "&&" made "&", trimmed.
    static QString plainItemText(const QString& text);

protected:
    // Answers tool-tip events with the tip of the item under the pointer.
    bool event(QEvent* event) override;
    // Holding Control switches the actions' shortcut display on, releasing
    // it switches the display off; Up, Down, Tab and Back-tab step over
    // MenuTitle rows.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

public slots:
    // Gives every item the menu made itself an empty shortcut, unless the menu
    // keeps them.
    void conditionallyRemoveAccels();
    // Shows the items' shortcut keys while the registry's shortcut display is
    // on; a menu of the menu bar always shows them.
    void updateShortcutDisplay();

private:
    void prepareToShow();

    bool itemTips = false;
    bool keepAccels = true;
};

// Runs the menu modally at the screen point with the item of that index (0
// the first) under the pointer; the chosen item's id, -1 when none was
// chosen. A menu without item ids answers with the chosen item's index.
int execPopupMenu(QMenu* menu, const QPoint& globalPosition, int index);
