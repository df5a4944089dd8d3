#include "ExpressionValue.h"

#include "BitCast.h"
#include "base/Numbers.h"

#include <cctype>
#include <limits>

namespace {

// The low size bytes zero-extended for sizes 1, 2 and 4, the whole word otherwise.
quint64 lowBytes(quint64 word, int size)
{
    switch (size) {
    case 1:
        return word & 0xffu;
    case 2:
        return word & 0xffffu;
    case 4:
        return word & 0xffffffffu;
    default:
        return word;
    }
}

// Sign extension from bit (bits - 1), done on the unsigned word.
qint64 widthSignExtend(quint64 word, int bits)
{
    if (bits <= 0 || bits >= 64)
        return qint64(word);
    const quint64 sign = quint64(1) << (bits - 1);
    const quint64 mask = (sign << 1) - 1;
    return qint64(((word & mask) ^ sign) - sign);
}

// Truncation toward zero; a NaN gives 0 and values beyond the 64-bit range
// saturate, where a plain conversion would be undefined.
qint64 truncateDouble(double value)
{
    if (value != value)
        return 0;
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (value < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

const int maxFieldWidth = 4096;

int decimalWidth(int size)
{
    switch (size) {
    case 1:
        return 3;
    case 2:
        return 5;
    case 4:
        return 10;
    case 8:
        return 20;
    default:
        return 0;
    }
}

int octalWidth(int size)
{
    switch (size) {
    case 1:
        return 3;
    case 2:
        return 6;
    case 4:
        return 11;
    case 8:
        return 22;
    default:
        return 0;
    }
}

// C locale printable ASCII; bytes from 0x80 up by the current locale.
bool isPrintableByte(unsigned char byte)
{
    if (byte < 0x80)
        return byte >= 0x20 && byte < 0x7f;
    return std::isprint(byte) != 0;
}

} // namespace

ExpressionValue::ExpressionValue() : m_kind(None), m_payload(0), m_size(2), m_bitWidth(0) {}

ExpressionValue::ExpressionValue(bool value) : m_kind(Boolean), m_payload(value ? 1 : 0), m_size(0), m_bitWidth(0) {}

ExpressionValue::ExpressionValue(qint64 value, int size, int bitWidth)
    : m_kind(Signed), m_payload(quint64(value)), m_size(size), m_bitWidth(bitWidth)
{
}

ExpressionValue::ExpressionValue(quint64 value, int size, int bitWidth)
    : m_kind(Unsigned), m_payload(value), m_size(size), m_bitWidth(bitWidth)
{
}

ExpressionValue::ExpressionValue(const QString& text, int size, qint64 number)
    : m_kind(String), m_payload(quint64(number)), m_size(size), m_bitWidth(0), m_text(text)
{
}

ExpressionValue::ExpressionValue(MarkerType* marker)
    : m_kind(Marker), m_payload(quint64(quintptr(new MarkerHandle{1, marker}))), m_size(0), m_bitWidth(0)
{
}

ExpressionValue::ExpressionValue(int size, double value)
    : m_kind(Floating), m_payload(bitCast<quint64>(value)), m_size(size), m_bitWidth(0)
{
}

ExpressionValue::ExpressionValue(const ExpressionValue& other)
    : m_kind(other.m_kind), m_payload(other.m_payload), m_size(other.m_size), m_bitWidth(other.m_bitWidth),
      m_text(other.m_text)
{
    if (MarkerHandle* shared = handle())
        ++shared->count;
}

ExpressionValue& ExpressionValue::operator=(const ExpressionValue& other)
{
    if (this == &other)
        return *this;
    if (MarkerHandle* shared = other.handle())
        ++shared->count;
    release();
    m_kind = other.m_kind;
    m_payload = other.m_payload;
    m_size = other.m_size;
    m_bitWidth = other.m_bitWidth;
    m_text = other.m_text;
    return *this;
}

ExpressionValue::~ExpressionValue()
{
    release();
}

void ExpressionValue::release()
{
    MarkerHandle* shared = handle();
    if (shared && --shared->count == 0)
        delete shared;
}

MarkerHandle* ExpressionValue::handle() const
{
    if (m_kind != Marker)
        return nullptr;
    return reinterpret_cast<MarkerHandle*>(quintptr(m_payload));
}

double ExpressionValue::real() const
{
    return bitCast<double>(m_payload);
}

MarkerType* ExpressionValue::marker() const
{
    MarkerHandle* shared = handle();
    return shared ? shared->marker : nullptr;
}

void ExpressionValue::setKind(int kind)
{
    // A Marker payload is a handle: relabelling it to or from a number would
    // leak the handle or make one out of a number.
    if ((m_kind == Marker) != (kind == Marker))
        return;
    if (kind == Floating && (m_kind == Boolean || m_kind == Signed || m_kind == Unsigned) && m_size == 4)
        m_payload = bitCast<quint64>(double(bitCast<float>(quint32(m_payload))));
    m_kind = kind;
}

bool ExpressionValue::isNumeric() const
{
    return m_kind == Signed || m_kind == Unsigned || m_kind == Floating;
}

qint64 ExpressionValue::toLong() const
{
    switch (m_kind) {
    case Boolean:
        return qint64(m_payload & 0xff);
    case Signed:
    case Unsigned:
        if (m_bitWidth != 0)
            return widthSignExtend(m_payload, m_bitWidth);
        switch (m_size) {
        case 1:
            return widthSignExtend(m_payload, 8);
        case 2:
            return widthSignExtend(m_payload, 16);
        case 4:
            return widthSignExtend(m_payload, 32);
        default:
            return qint64(m_payload);
        }
    case String:
        return qint64(m_payload);
    case Floating:
        return truncateDouble(real());
    default:
        return 0;
    }
}

quint64 ExpressionValue::rawBits() const
{
    switch (m_kind) {
    case Boolean:
        return m_payload & 0xff;
    case Signed:
    case Unsigned:
        return lowBytes(m_payload, m_size);
    case Floating:
        if (m_size == 8)
            return m_payload;
        if (m_size == 4)
            return bitCast<quint32>(float(real()));
        return 0;
    default:
        return 0;
    }
}

double ExpressionValue::toDouble() const
{
    switch (m_kind) {
    case Boolean:
        return boolValue() ? 1.0 : 0.0;
    case Signed:
        return double(toLong());
    case Unsigned:
        return double(lowBytes(m_payload, m_size));
    case Floating:
        return real();
    default:
        return 0.0;
    }
}

QString ExpressionValue::typeName(bool byteForChar) const
{
    switch (m_kind) {
    case Boolean:
        return QStringLiteral("boolean");
    case Signed:
        switch (m_size) {
        case 1:
            return byteForChar ? QStringLiteral("byte") : QStringLiteral("char");
        case 2:
            return QStringLiteral("short");
        case 4:
            return QStringLiteral("int");
        case 8:
            return QStringLiteral("long long");
        default:
            return QStringLiteral("unknown");
        }
    case Unsigned:
        switch (m_size) {
        case 1:
            return QStringLiteral("unsigned char");
        case 2:
            return QStringLiteral("unsigned short");
        case 4:
            return QStringLiteral("unsigned int");
        case 8:
            return QStringLiteral("unsigned long long");
        default:
            return QStringLiteral("unknown");
        }
    case String:
        return QStringLiteral("string");
    case Marker:
        return QStringLiteral("marker");
    case Floating:
        return m_size == 4 ? QStringLiteral("float") : QStringLiteral("double");
    default:
        return QStringLiteral("unknown");
    }
}

bool ExpressionValue::equals(const ExpressionValue& other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Boolean:
        return (m_payload & 0xff) == (other.m_payload & 0xff);
    case Signed:
    case Unsigned:
        return m_size == other.m_size && m_payload == other.m_payload;
    case String:
        return m_text == other.m_text;
    case Marker: {
        MarkerType* left = marker();
        return left && left->equals(other.marker());
    }
    case Floating:
        return m_size == other.m_size && real() == other.real();
    case None:
        return true;
    default:
        return false;
    }
}

void ExpressionValue::resolveMarker()
{
    MarkerType* target = marker();
    if (!target)
        return;
    *this = target->value();
}

ExpressionValue ExpressionValue::fromText(const ExpressionValue& templateValue, const QString& text)
{
    ExpressionValue value;
    value.m_size = templateValue.m_size;
    value.m_bitWidth = templateValue.m_bitWidth;
    switch (templateValue.m_kind) {
    case Boolean:
        value.m_payload = text == QLatin1String("true") ? 1 : 0;
        break;
    case Signed:
        value.m_payload = quint64(parseCInteger(text.toLatin1().constData()));
        break;
    case Unsigned:
        value.m_payload = quint64(parseCNumber(text.toLatin1().constData()));
        break;
    case String:
        value.m_text = text;
        break;
    case Marker: {
        MarkerType* target = templateValue.marker();
        value = ExpressionValue(target);
        value.m_size = templateValue.m_size;
        value.m_bitWidth = templateValue.m_bitWidth;
        if (target)
            target->setFromString(text);
        return value;
    }
    case Floating:
        value.m_payload = bitCast<quint64>(stringToDouble(text.toLatin1().constData()));
        break;
    default:
        break;
    }
    value.m_kind = templateValue.m_kind;
    return value;
}

ExpressionValue ExpressionValue::fromChars(const char* buffer, int length, bool escape, bool quote)
{
    QString text;
    if (quote)
        text += QLatin1Char('"');
    for (int i = 0; buffer && i < length && buffer[i] != 0; ++i) {
        const unsigned char byte = static_cast<unsigned char>(buffer[i]);
        if (!escape || isPrintableByte(byte)) {
            text += QChar(byte);
            continue;
        }
        static const char controls[] = "abtnvfr";
        if (byte >= 7 && byte <= 13) {
            text += QLatin1Char('\\');
            text += QLatin1Char(controls[byte - 7]);
        } else {
            text += QString::asprintf("\\%03o", unsigned(byte));
        }
    }
    if (quote)
        text += QLatin1Char('"');
    return ExpressionValue(text, length, 0);
}

QString ExpressionValue::toString(int radix, bool unsignedDisplay, bool asCharacter, const QString& floatFormat) const
{
    switch (m_kind) {
    case Boolean:
        return boolValue() ? QStringLiteral("true") : QStringLiteral("false");
    case String:
        return m_text;
    case Marker: {
        MarkerType* target = marker();
        return target ? target->toString(0) : QString();
    }
    case Signed:
    case Unsigned:
    case Floating:
        break;
    default:
        return QString();
    }

    if (asCharacter) {
        const unsigned code = unsigned(m_payload & 0xffff);
        if (code >= 32 && code <= 126)
            return QString(QChar(code));
        return QString::asprintf("\\u%04x", code);
    }
    if (m_kind == Signed && radix == 10 && !unsignedDisplay)
        return QString::fromLatin1(formatSignedRadix(toLong(), 10));
    if (m_kind == Floating && radix == 10)
        return QString::fromLatin1(formatDouble(floatFormat.toLatin1().constData(), real()));

    if (radix < 2 || radix > 36)
        radix = 10;
    const quint64 word = m_kind == Floating ? rawBits() : lowBytes(m_payload, m_size);
    QString digits = QString::fromLatin1(formatUnsignedRadix(word, radix));

    qint64 width = 0;
    bool fill = true;
    QString prefix;
    switch (radix) {
    case 16:
        width = m_bitWidth != 0 ? (qint64(m_bitWidth) + 3) / 4 : qint64(m_size) * 2;
        prefix = QStringLiteral("0x");
        break;
    case 10:
        width = decimalWidth(m_size);
        fill = false;
        break;
    case 8:
        width = octalWidth(m_size);
        prefix = QStringLiteral("0");
        break;
    case 2:
        width = m_bitWidth != 0 ? qint64(m_bitWidth) : qint64(m_size) * 8;
        prefix = QStringLiteral("0b");
        break;
    default:
        break;
    }
    // A word has at most 64 digits; wider fields only add zeros.
    width = qMin(width, qint64(maxFieldWidth));
    if (width > 0) {
        if (fill && digits.size() < width)
            digits = QString(int(width) - digits.size(), QLatin1Char('0')) + digits;
        if (digits.size() > width)
            digits = digits.right(width);
    }
    return prefix + digits;
}
