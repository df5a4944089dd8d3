/*
 * Formats debugger values as plain text for a column and as HTML rows for tool tips. Radix codes
 * run through all of it: 2, 8, 10 and 16 are bases, 11 is unsigned decimal, 1 is characters and -1
 * stands for the default. The short overloads read the user's settings and pass them to the long
 * ones, which depend on their arguments alone. A tip is composed by variableTipText from the
 * number rows of valueFormatsToolTip and the address, size and type rows.
 */
#include "VariableValueText.h"

#include "app/mainwindow/WindowSettings.h"
#include "project/environment/EnvironmentPropertyValue.h"

namespace {

// A setting that does not exist reads as an empty text.
QString debuggerSettingText(const char* key)
{
    EnvironmentPropertyValue* value = windowSetting(QString::fromLatin1(key));
    return value ? value->value() : QString();
}

// Tips are rich text, where the angle brackets of a type such as a template would be taken for a
// tag and vanish.
QString escaped(QString text)
{
    return text.replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}

} // namespace

int displayRadixOfMode(const QString& mode)
{
    if (mode == QLatin1String("Hexadecimal"))
        return 16;
    if (mode == QLatin1String("Decimal"))
        return 10;
    if (mode == QLatin1String("Binary"))
        return 2;
    if (mode == QLatin1String("Unsigned Decimal"))
        return 11;
    if (mode == QLatin1String("ASCII"))
        return 1;
    // Any other text, including that of a missing setting, means octal.
    return 8;
}

int defaultDisplayRadix()
{
    return displayRadixOfMode(debuggerSettingText("Environment/Debugger/Default Variable Display Mode"));
}

QString floatFormatSetting()
{
    return debuggerSettingText("Environment/Debugger/Floating Point Format Display");
}

QString formatVariableValue(const ExpressionValue& value, int radix, int defaultRadix, const QString& floatFormat)
{
    // The default is resolved before the test for 11, because the default may itself be 11.
    // Floating values ignore it and use 10, so a hexadecimal default does not touch them.
    if (radix == -1)
        radix = value.kind() == ExpressionValue::Floating ? 10 : defaultRadix;
    if (radix == 11)
        return value.toString(10, true, false, QString());
    return value.toString(radix, false, radix == 1, floatFormat);
}

QString formatVariableValue(const ExpressionValue& value, int radix)
{
    // The display mode setting is looked up just when it is needed; the 10 passed otherwise is
    // never used.
    const bool needsDefault = radix == -1 && value.kind() != ExpressionValue::Floating;
    return formatVariableValue(value, radix, needsDefault ? defaultDisplayRadix() : 10, floatFormatSetting());
}

int valueTipFormats()
{
    static const struct {
        const char* key;
        int format;
    } settings[] = {
        {"Environment/Debugger/Extended Tooltip Display Mode/Decimal", TipDecimal},
        {"Environment/Debugger/Extended Tooltip Display Mode/Hexadecimal", TipHexadecimal},
        {"Environment/Debugger/Extended Tooltip Display Mode/Binary", TipBinary},
        {"Environment/Debugger/Extended Tooltip Display Mode/Octal", TipOctal},
        {"Environment/Debugger/Extended Tooltip Display Mode/ASCII", TipAscii},
        {"Environment/Debugger/Extended Tooltip Display Mode/Unsigned Decimal", TipUnsigned},
    };
    // One bit is set per enabled setting: decimal (0x1) and binary (0x4) give 5, and 0 means none
    // is on.
    int formats = 0;
    for (const auto& setting : settings)
        if (windowBoolSetting(QString::fromLatin1(setting.key), false))
            formats |= setting.format;
    return formats;
}

bool anyValueFormatTipEnabled()
{
    return valueTipFormats() != 0;
}

QString valueTipRow(const QString& label, const QString& text)
{
    // The two-argument arg() fills both places in one pass, so a "%1" inside the label is not
    // replaced again.
    return QStringLiteral("<tr><td align=\"right\"><b>%1</b></td><td>%2</td></tr>").arg(label, text);
}

QString valueFormatsToolTip(const ExpressionValue& value, int formats, const QString& floatFormat)
{
    const int kind = value.kind();
    // Values that are not numbers have no other formats and come back as bare text, not as a table
    // row.
    if (kind != ExpressionValue::Signed && kind != ExpressionValue::Unsigned && kind != ExpressionValue::Floating)
        return value.toString(10);
    QString rows;
    if (formats & TipDecimal)
        rows += valueTipRow(QStringLiteral("Decimal:&nbsp;"), value.toString(10, false, false, floatFormat));
    if (formats & TipHexadecimal)
        rows += valueTipRow(QStringLiteral("Hexadecimal:&nbsp;"), value.toString(16));
    if (formats & TipBinary)
        rows += valueTipRow(QStringLiteral("Binary:&nbsp;"), value.toString(2));
    if (formats & TipOctal)
        rows += valueTipRow(QStringLiteral("Octal:&nbsp;"), value.toString(8));
    // Characters can include angle brackets, so this row is escaped where the number rows need not
    // be.
    if (formats & TipAscii)
        rows += valueTipRow(QStringLiteral("ASCII:&nbsp;"), escaped(value.toString(10, false, true)));
    if (formats & TipUnsigned)
        rows += valueTipRow(QStringLiteral("Unsigned:&nbsp;"), value.toString(10, true));
    return rows;
}

QString valueFormatsToolTip(const ExpressionValue& value)
{
    return valueFormatsToolTip(value, valueTipFormats(), floatFormatSetting());
}

QString variableTipText(const VariableTipRow& row, int formats, const QString& floatFormat)
{
    // With no format enabled there is no tip at all, not even for address, size and type.
    if (formats == 0)
        return QString();
    QString rows;
    const int kind = row.value.kind();
    // Number rows are for integers that have been evaluated; a floating value or a new row gets
    // just the details below.
    if (!row.isNew && (kind == ExpressionValue::Signed || kind == ExpressionValue::Unsigned))
        rows = valueFormatsToolTip(row.value, formats, floatFormat);
    QString details;
    if (!row.expression.isEmpty()) {
        if (!row.address.isEmpty())
            details += valueTipRow(QStringLiteral("Address:&nbsp;"), escaped(row.address));
        // A size of 0 tells the user nothing and is left out.
        if (!row.size.isEmpty() && row.size != QLatin1String("0"))
            details += valueTipRow(QStringLiteral("Size:&nbsp;"), row.size);
        if (!row.type.isEmpty())
            details += valueTipRow(QStringLiteral("Type:&nbsp;"), escaped(row.type));
    }
    if (rows.isEmpty() && details.isEmpty())
        return QString();
    // The blank row separates numbers from details, so it is added if both exist.
    if (!rows.isEmpty() && !details.isEmpty())
        rows += QStringLiteral("<tr><td/><td/></tr>");
    rows += details;
    // The title is the row's expression as the debugger composed it, escaped
    // so that a template or a comparison shows as written.
    return QStringLiteral("<center><b>&nbsp;&nbsp;&nbsp;<u>") + escaped(row.expression) +
           QStringLiteral("</u>&nbsp;&nbsp;&nbsp;</b></center><p><table border=\"0\" cellpadding=\"0\" "
                          "cellspacing=\"0\">") +
           rows + QStringLiteral("</table></p><p></p>");
}
