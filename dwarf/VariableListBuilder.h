#pragma once
// The receiver of a value tree: a variable view gets one row per scalar
// value, and opening and closing calls around structures and arrays.
#include "qtx/Path.h"

#include <QString>
#include <QtGlobal>

class ExpressionValue;
class XMLElement;

class DebuggerCallFrame;

// Where an expression is evaluated: a scope text, the frame's address and
// the source position, and the frame itself when the caller holds one.
struct EvaluationContext {
    QString scope;
    quint32 address = 0;
    Path file;
    int line = 0;
    DebuggerCallFrame* frame = nullptr;
};

class VariableListBuilder {
public:
    using Handle = void*;

    virtual ~VariableListBuilder() = default;

    // Called first by an evaluation, with its context.
    virtual void setContext(const EvaluationContext&) {}

    // How a pointer is shown: 0 its value, 1 the object it points to, 2 an
    // array of count elements, 3 a text.
    virtual int charArrayDisplayMode(const QString& expression, const QString& typeText, quint32 pointer,
                                     int& count) = 0;
    // How an array is shown: 0 one line, 2 its elements, 3 a text; may lower
    // the count.
    virtual int limitArrayElements(const QString& expression, const QString& typeText, int& count) = 0;
    virtual void addValue(const QString& name, const QString& expression, const ExpressionValue& value,
                          const QString& typeText, const QString& location) = 0;
    virtual Handle beginStructure(const QString& name, const QString& expression, const ExpressionValue& value,
                                  const QString& typeText, const QString& location, quint32 size) = 0;
    // The closing calls throw nothing: they also run while an error leaves
    // the display.
    virtual void endStructure(Handle handle) = 0;
    virtual Handle beginArray(const QString& name, const QString& expression, const ExpressionValue& value,
                              const QString& typeText, const QString& location, quint32 size) = 0;
    virtual void endArray(Handle handle) = 0;
    // True when member functions are shown.
    virtual bool displayOption(const QString& expression) = 0;
    // The visualiser the view keeps for the row of that expression, or null.
    virtual XMLElement* findValue(const QString& expression) = 0;
    // Forgets everything reported so far; the debugger never calls it.
    virtual void clear() {}
};
