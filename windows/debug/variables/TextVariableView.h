/*
 * Keeps the text, the nesting state and the display options of one conversion. The options are
 * fixed by the constructor, except that m_showNames changes while an aggregate is open. Neither
 * clear nor any other method resets the text, so a new text needs a new object. Once the debugger
 * has made its calls, text() and result() hand out what was gathered.
 */
#pragma once

// TextVariableView: the value-tree builder that writes what the debugger
// reports as one text (call stack arguments, immediate window answers, data
// tips, printed locals) and keeps the last top-level leaf value.

#include "dwarf/VariableListBuilder.h"
#include "dwarf/expression/ExpressionValue.h"

#include <QString>
#include <QVector>

class TextVariableView : public VariableListBuilder {
public:
    TextVariableView(int radix, int maxArrayElements, bool showTypes, bool showNames, bool showValues,
                     bool charPtrAsString, const QString& floatFormat, bool expandAggregates, bool showAggregateValue,
                     bool multiLine);

    // Context, clearing, list descriptions and display options have no effect on a text, so these
    // four are stubs.
    void setContext(const EvaluationContext&) override {}
    void clear() override {}
    XMLElement* findValue(const QString&) override { return nullptr; }
    bool displayOption(const QString&) override { return false; }
    int charArrayDisplayMode(const QString& expression, const QString& typeText, quint32 pointer, int& count) override;
    int limitArrayElements(const QString& expression, const QString& typeText, int& count) override;
    void addValue(const QString& name, const QString& expression, const ExpressionValue& value, const QString& typeText,
                  const QString& location) override;
    Handle beginStructure(const QString& name, const QString& expression, const ExpressionValue& value,
                          const QString& typeText, const QString& location, quint32 size) override;
    void endStructure(Handle handle) override;
    Handle beginArray(const QString& name, const QString& expression, const ExpressionValue& value,
                      const QString& typeText, const QString& location, quint32 size) override;
    void endArray(Handle handle) override;

    // The last leaf value reported at the top level; false when none was.
    bool result(ExpressionValue& value) const;
    QString text() const { return m_text; }

private:
    void writeItem(const QString& name, const QString& type, const QString& valueText);
    // True inside an aggregate that is shown as {...} or [...]; its contents are then skipped.
    bool collapsed() const { return m_depth > 0 && !m_expandAggregates; }
    void open(const QString& name, const ExpressionValue& value, const QString& typeText, bool array);
    void close(bool array);

    bool hasResult = false;
    ExpressionValue m_result;
    QString m_text;
    // True while nothing has been written at the current level, which suppresses the separator.
    bool atStart = true;
    bool m_multiLine;
    // Number of aggregates open now; 0 is the top level.
    int m_depth = 0;
    // A base, or one of the codes 11 (unsigned decimal) and 1 (characters).
    int m_radix;
    int m_maxArrayElements;
    QString m_floatFormat;
    bool m_showTypes;
    bool m_showNames;
    bool m_showValues;
    bool m_charPtrAsString;
    bool m_expandAggregates;
    bool m_showAggregateValue;
    // One entry per open aggregate, so its length equals m_depth.
    QVector<bool> m_savedShowNames;
    // Set by limitArrayElements and read when an array closes.
    bool m_truncated = false;
};
