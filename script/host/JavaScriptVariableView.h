#pragma once
// Builders that turn a debugger's value tree into script values
// (JavaScriptVariableView) or toolkit variants (QVariantBuilder). Both keep a
// stack of open containers; the first record is the collected result.
// Calls out of order (an item after the result is complete, a close with
// nothing open) are ignored.
#include "dwarf/VariableListBuilder.h"
#include "script/engine/ESValue.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <vector>

class ESContext;
class ExpressionValue;

// The answers both builders give the debugger's walk: character pointers
// and arrays as text, other arrays element by element, nothing else asked.
class ScriptValueBuilder : public VariableListBuilder {
public:
    // True for "char" and "const char", with or without array dimensions.
    static bool isCharacterType(const QString& typeText);

    int charArrayDisplayMode(const QString& expression, const QString& typeText, quint32 pointer, int& count) override;
    int limitArrayElements(const QString& expression, const QString& typeText, int& count) override;
    bool displayOption(const QString& expression) override;
    XMLElement* findValue(const QString& expression) override;
};

class JavaScriptVariableView : public ScriptValueBuilder {
public:
    // Makes later values in the context and forgets what was collected.
    void reset(ESContext* context);
    // The collected value; undefined when nothing was collected.
    ESValue result() const;

    ESValue toScriptValue(const ExpressionValue& value);

    void addValue(const QString& name, const QString& expression, const ExpressionValue& value, const QString& typeText,
                  const QString& location) override;
    Handle beginStructure(const QString& name, const QString& expression, const ExpressionValue& value,
                          const QString& typeText, const QString& location, quint32 size) override;
    void endStructure(Handle handle) override;
    Handle beginArray(const QString& name, const QString& expression, const ExpressionValue& value,
                      const QString& typeText, const QString& location, quint32 size) override;
    void endArray(Handle handle) override;

private:
    struct Record {
        uint32_t count;
        ESValue value;
    };

    // Adds the value to the innermost container, or makes it the result;
    // false when the result is already complete.
    bool add(const QString& name, const ESValue& value);
    Handle openContainer(const QString& name, bool array);
    void closeContainer();

    ESContext* context = nullptr;
    std::vector<Record> records;
    bool complete = false;
};

class QVariantBuilder : public ScriptValueBuilder {
public:
    void reset();
    // The collected variant; invalid when nothing was collected.
    QVariant result() const;

    static QVariant toVariant(const ExpressionValue& value);

    void addValue(const QString& name, const QString& expression, const ExpressionValue& value, const QString& typeText,
                  const QString& location) override;
    Handle beginStructure(const QString& name, const QString& expression, const ExpressionValue& value,
                          const QString& typeText, const QString& location, quint32 size) override;
    void endStructure(Handle handle) override;
    Handle beginArray(const QString& name, const QString& expression, const ExpressionValue& value,
                      const QString& typeText, const QString& location, quint32 size) override;
    void endArray(Handle handle) override;

private:
    // A scalar result, or a list or map being filled (kept unwrapped, so
    // that filling it costs linear time).
    struct Record {
        enum Kind { Scalar, List, Map };
        uint32_t count;
        Kind kind;
        QVariant scalar;
        QVariantList list;
        QVariantMap map;
        // Where the container sits in its parent.
        QString key;
        int index;

        QVariant variant() const;
    };

    bool add(const QString& name, const QVariant& value, QString& key, int& index);
    Handle openContainer(const QString& name, Record::Kind kind);
    void closeContainer();

    std::vector<Record> records;
    bool complete = false;
};
