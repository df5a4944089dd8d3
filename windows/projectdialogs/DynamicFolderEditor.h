#pragma once

// DynamicFolderEditor: the source directory, filter, exclusion and
// recursion of a dynamic folder. It stores them itself through the
// explorer and always ends rejected, so the editor protocol stores nothing.

#include "gui/properties/PropertyEditor.h"

class FileSelectorComboBox;
class QCheckBox;
class RezovoLineEdit;

class DynamicFolderEditor : public PropertyEditor {
    Q_OBJECT
public:
    DynamicFolderEditor(PropertyValue* value, QWidget* parent = nullptr, const char* name = nullptr);

    void loadValue(PropertyValue* value) override;
    QString storeValue() override { return QStringLiteral("THIS_SHOULD_NOT_HAPPEN"); }

    FileSelectorComboBox* sourceFolder = nullptr;
    RezovoLineEdit* filterEdit = nullptr;
    RezovoLineEdit* excludeEdit = nullptr;
    QCheckBox* recurseBox = nullptr;

public slots:
    void accept() override;
};
