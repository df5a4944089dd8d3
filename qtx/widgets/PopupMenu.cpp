/*
 * Passes parent and name to Q3PopupMenu and adds no behaviour.
 */
#include "PopupMenu.h"

namespace QTx {

PopupMenu::PopupMenu(QWidget* parent, const char* name) : Q3PopupMenu(parent, name) {}

PopupMenu::~PopupMenu() = default;

} // namespace QTx
