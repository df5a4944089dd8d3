#pragma once

// Small pieces of the editor's context menu that tests and other menus
// share: the word argument of the menu's actions and title rows.

#include <QString>

class QMenu;

// The word simplified, cut to 20 characters and "..." when longer, and put
// between double quotes when not empty.
QString contextMenuArgument(const QString& word);
// A title row with the text on the base colour; nothing for an empty text or
// a menu that is no popup menu.
void addMenuTitle(QMenu* menu, const QString& text);
