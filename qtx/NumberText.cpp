#include "NumberText.h"

QString formatGroupedNumber(long value, bool showSign)
{
    QString sign;
    // The magnitude as unsigned, so that the most negative value negates too.
    unsigned long magnitude = static_cast<unsigned long>(value);
    if (showSign && value != 0) {
        sign = value < 0 ? QStringLiteral("-") : QStringLiteral("+");
        if (value < 0)
            magnitude = 0 - magnitude;
    } else if (value < 1000) {
        return QString::number(value);
    }
    if (magnitude < 1000)
        return sign + QString::number(magnitude);
    QString digits = QString::number(magnitude);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return sign + digits;
}
