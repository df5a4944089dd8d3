#pragma once

// QuickCodeEdit: the read-only editor of the quick-view dialog. Space closes
// the dialog and a right click shows no menu; everything else is CodeEdit's.

#include "CodeEdit.h"

class QDialog;

class QuickCodeEdit : public CodeEdit {
public:
    QuickCodeEdit(QDialog* ownerDialog, QWidget* parent);

    QDialog* ownerDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
