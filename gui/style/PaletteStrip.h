#pragma once

// PaletteStrip: a widget strip of colour buttons, one per named flag colour,
// shown in a popup to pick a bookmark or flag colour.

#include "RezovoLinearGradient.h"
#include "WidgetStrip.h"

class PaletteStrip : public WidgetStrip {
    Q_OBJECT
public:
    // Kind 1: the 20 bookmark colours, ten to a row; any other kind: the 25
    // flag colours, five to a row. withClear adds a row with "Clear".
    PaletteStrip(QWidget* parent, const char* name, int kind, bool withClear);

signals:
    // A colour button's fill (0 for "Clear"), then its text.
    void selected(RezovoLinearGradient::Fill fill);
    void selected(const QString& text);

private slots:
    void clicked();
};
