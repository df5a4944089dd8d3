#include "BaseValidator.h"

#include <limits>

namespace {

int validatorBase(int base)
{
    return base >= 2 && base <= 36 ? base : 16;
}

int validatorDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'Z')
        return u - 'A' + 10;
    return 99;
}

} // namespace

BaseValidator::BaseValidator(QObject* parent, const char* name, int base)
    : QIntValidator(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), parent),
      m_base(validatorBase(base))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

BaseValidator::~BaseValidator() = default;

void BaseValidator::setBase(int base)
{
    m_base = validatorBase(base);
}

QValidator::State BaseValidator::validate(QString& input, int& pos) const
{
    (void)pos;
    const QString text = input.trimmed();
    if (text.isEmpty())
        return Intermediate;
    int i = 0;
    bool negative = false;
    if (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+')) {
        negative = text.at(0) == QLatin1Char('-');
        ++i;
    }
    if (m_base == 16 && text.size() >= i + 2 && text.at(i) == QLatin1Char('0') &&
        (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X')))
        i += 2;
    if (i == text.size())
        return Intermediate;
    // Saturates past the int64 range, so a long text reads as out of range.
    const qint64 limit = qint64(1) << 40;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = validatorDigit(text.at(i));
        if (digit >= m_base)
            return Invalid;
        if (value < limit)
            value = value * m_base + digit;
    }
    if (negative)
        value = -value;
    if (value < bottom() || value > top())
        return Intermediate;
    return Acceptable;
}

SpinBox::SpinBox(int minimum, int maximum, int step, QWidget* parent, const char* name, int base) : QSpinBox(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setRange(minimum, maximum);
    setSingleStep(step);
    setBase(base);
}

SpinBox::~SpinBox() = default;

void SpinBox::setBase(int base)
{
    m_base = validatorBase(base);
    setDisplayIntegerBase(m_base);
    setPrefix(m_base == 16 ? QStringLiteral("0x") : QString());
}
