#pragma once

// SimplePropertiesDialog: option values in property grids, one page for
// all of them and, when they fall into several groups, one page per group.
// The grids edit the values in place; the list stays the caller's.

#include "gui/options/PageDialog.h"

class PropertyValueList;

class SimplePropertiesDialog : public PageDialog {
    Q_OBJECT
public:
    SimplePropertiesDialog(const QString& title, QWidget* parent, PropertyValueList* values);
};
