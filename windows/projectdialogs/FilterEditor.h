#pragma once

// FilterEditor: the editor of a folder's "filter" option, which new files
// the folder receives; it offers the extension lists of the known file
// types.

#include "gui/properties/PropertyEditor.h"

class QLabel;
class RezovoComboBoxQt4;

class FilterEditor : public PropertyEditor {
public:
    FilterEditor(PropertyValue* value, QWidget* parent = nullptr, const char* name = nullptr);

    void loadValue(PropertyValue* value) override;
    QString storeValue() override;

    QLabel* folderLabel = nullptr;
    QLabel* filterLabel = nullptr;
    RezovoComboBoxQt4* filterBox = nullptr;
};
