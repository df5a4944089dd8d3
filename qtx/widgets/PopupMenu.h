#pragma once

// QTx::PopupMenu: the base of the framework's popup menus.

#include "qtx/q3/Q3PopupMenu.h"

namespace QTx {

class PopupMenu : public Q3PopupMenu {
    Q_OBJECT
public:
    // The name becomes the object name (Latin-1).
    explicit PopupMenu(QWidget* parent = nullptr, const char* name = nullptr);
    ~PopupMenu() override;
};

} // namespace QTx
