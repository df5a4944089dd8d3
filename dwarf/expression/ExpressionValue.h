#pragma once
// The typed value of every debugger expression: a kind, a 64-bit payload, the
// size the value has in the target, an optional bit-field width and a text.
#include "MarkerType.h"
#include "ParserException.h"

#include <QString>
#include <QtGlobal>

// Shared, counted reference to a marker. The count is not atomic: values live
// on the evaluating thread. The handle never deletes the marker.
struct MarkerHandle {
    int count;
    MarkerType* marker;
};

class ExpressionValue {
public:
    enum Kind {
        Boolean = 0,
        Signed = 1,
        Unsigned = 2,
        String = 3,
        Marker = 4,
        Floating = 5,
        None = 6,
    };

    // None, size 2.
    ExpressionValue();
    explicit ExpressionValue(bool value);
    ExpressionValue(qint64 value, int size, int bitWidth = 0);
    ExpressionValue(quint64 value, int size, int bitWidth = 0);
    ExpressionValue(const QString& text, int size, qint64 number = 0);
    explicit ExpressionValue(MarkerType* marker);
    ExpressionValue(int size, double value);
    ExpressionValue(const ExpressionValue& other);
    ExpressionValue& operator=(const ExpressionValue& other);
    ~ExpressionValue();

    // String made from target characters: up to length bytes or the first
    // zero byte; escape gives C escapes for unprintable bytes, quote wraps
    // the text in double quotes. The size is the length.
    static ExpressionValue fromChars(const char* buffer, int length, bool escape, bool quote);
    // A value of the template's kind, size and bit width read from a text.
    static ExpressionValue fromText(const ExpressionValue& templateValue, const QString& text);

    int kind() const { return m_kind; }
    // The raw 64-bit payload word (for Floating the double's bit pattern).
    quint64 payload() const { return m_payload; }
    bool boolValue() const { return (m_payload & 0xff) != 0; }
    int size() const { return m_size; }
    int bitWidth() const { return m_bitWidth; }
    QString text() const { return m_text; }
    MarkerType* marker() const;
    void setSize(int size) { m_size = size; }
    // Relabels the payload; a 4-byte integer becoming Floating is read as
    // an IEEE single.
    void setKind(int kind);
    bool isNumeric() const;

    qint64 toLong() const;
    quint64 rawBits() const;
    double toDouble() const;
    QString typeName(bool byteForChar = false) const;
    bool equals(const ExpressionValue& other) const;
    // Replaces a Marker value by the value its marker designates.
    void resolveMarker();
    QString toString(int radix = 10, bool unsignedDisplay = false, bool asCharacter = false,
                     const QString& floatFormat = QString()) const;

private:
    MarkerHandle* handle() const;
    double real() const;
    void release();

    qint32 m_kind;
    quint64 m_payload;
    qint32 m_size;
    qint32 m_bitWidth;
    QString m_text;
};
