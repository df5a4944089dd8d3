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

QString formatByteSize(uint64_t value, int style, const QString& longUnit, const QString& unit, bool space,
                       bool byteWords)
{
    Q_UNUSED(longUnit);
    static const struct {
        uint64_t base;
        const char* first;
        const char* second;
    } styles[] = {{1000, "k", "M"}, {1024, "K", "M"}, {1024, "ki", "Mi"}};
    const auto& chosen = styles[style >= 1 && style <= 2 ? style : 0];
    const bool large = value > chosen.base * chosen.base;
    const uint64_t divisor = large ? chosen.base * chosen.base : chosen.base;
    const char* prefix = large ? chosen.second : chosen.first;
    if (value < divisor && byteWords)
        return value == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(value);
    const uint64_t whole = value / divisor;
    const uint64_t tenth = value % divisor * 10 / divisor;
    const QString form = space ? QStringLiteral("%1.%2 %3%4") : QStringLiteral("%1.%2%3%4");
    return form.arg(formatGroupedNumber(long(whole), false)).arg(tenth).arg(QLatin1String(prefix)).arg(unit);
}
