#pragma once
// Abstract designation of an object in the debugged target (a variable, a
// register or a debugger-held constant) that a Marker value carries.
#include <QString>

class ExpressionValue;

class MarkerType {
public:
    // Location text, with an extra byte offset.
    virtual QString toString(int offset) const = 0;
    // The value the marker designates, read from the target.
    virtual ExpressionValue value() = 0;
    virtual bool equals(const MarkerType* other) const = 0;
    virtual bool lessThan(const MarkerType* other) const = 0;
    virtual void setFromString(const QString& text) = 0;
    virtual ~MarkerType() = default;
};
