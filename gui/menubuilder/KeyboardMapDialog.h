#pragma once

// KeyboardMapDialog: lists every command with its menu path, key sequences
// and description; "Report" puts the commands' texts on the clipboard in the
// item format of the GUI definition's message scheme.

#include "gui/widgets/RezovoDialog.h"

class RezovoListView;

class KeyboardMapDialog : public RezovoDialog {
    Q_OBJECT

public:
    explicit KeyboardMapDialog(QWidget* parent = nullptr);
    ~KeyboardMapDialog() override;

    RezovoListView* listView() const { return list; }
    // The text generateReport() puts on the clipboard.
    static QString reportText();

protected slots:
    void generateReport();

private:
    RezovoListView* list;
};
