#pragma once

// The texts of debugger values shared by the variable views, their tool tip
// and the other value displays: the value column's text in a radix, the
// default display radix, and the HTML rows of a value in several number
// formats.

#include "dwarf/expression/ExpressionValue.h"

#include <QString>

// The radix code of the default display mode setting.
int defaultDisplayRadix();
int displayRadixOfMode(const QString& mode);
// The float format setting's text.
QString floatFormatSetting();

// A value as the value column shows it in the radix code (-1 the default).
QString formatVariableValue(const ExpressionValue& value, int radix);
QString formatVariableValue(const ExpressionValue& value, int radix, int defaultRadix, const QString& floatFormat);

// The number formats a value tip may show, one bit each, in tip order.
enum ValueTipFormat {
    TipDecimal = 0x1,
    TipHexadecimal = 0x2,
    TipBinary = 0x4,
    TipOctal = 0x8,
    TipAscii = 0x10,
    TipUnsigned = 0x20,
};
// The formats the tool-tip settings enable.
int valueTipFormats();
bool anyValueFormatTipEnabled();

QString valueTipRow(const QString& label, const QString& text);
QString valueFormatsToolTip(const ExpressionValue& value);
QString valueFormatsToolTip(const ExpressionValue& value, int formats, const QString& floatFormat);

// What the tip of a variable row shows.
struct VariableTipRow {
    QString expression;
    bool isNew = false;
    ExpressionValue value;
    QString address;
    QString size;
    QString type;
};
// The tip's HTML; empty when the row shows no tip.
QString variableTipText(const VariableTipRow& row, int formats, const QString& floatFormat);
