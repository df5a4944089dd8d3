#pragma once

// NewFolderDialog: the name of a new project folder and, in its extension
// panel, the source directory, filter, exclusion and recursion that make it
// a dynamic folder.

#include "gui/widgets/RezovoDialog.h"

class FileSelectorComboBox;
class QCheckBox;
class RezovoLineEdit;

class NewFolderDialog : public RezovoDialog {
public:
    explicit NewFolderDialog(QWidget* parent);

    RezovoLineEdit* nameEdit = nullptr;
    FileSelectorComboBox* sourceFolder = nullptr;
    RezovoLineEdit* filterEdit = nullptr;
    RezovoLineEdit* excludeEdit = nullptr;
    QCheckBox* recurseBox = nullptr;
};
