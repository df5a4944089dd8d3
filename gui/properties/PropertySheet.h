#pragma once

// PropertySheet: a settings page as a form. Under a green title per option
// group, each option gets a right-aligned label ("Title:  ") and an acceptor
// widget bound to its value; the options dialog makes the acceptors store
// their values.

#include "qtx/q3/Q3Frame.h"

#include <QString>

class PropertyValueList;

class PropertySheet : public Q3Frame {
    Q_OBJECT
public:
    // Built once from the values on the page (every value for an empty page).
    PropertySheet(QWidget* parent, PropertyValueList* values, const QString& page);
    ~PropertySheet() override;

    void buildRows(PropertyValueList* values, const QString& page);
};
