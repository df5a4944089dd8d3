/*
 * Takes the place of a display and turns the calls of a variable listing into a flat vector of
 * rows. The begin calls add a row and go one level deeper, the end calls come back up, and depth
 * links the two, so the tree can be rebuilt from the rows. The answers the builder gives to
 * queries come from public fields, which a test sets before the listing runs.
 */
#pragma once
// A variable view for tests: records every row and every opening and
// closing call as a line of text, indented by nesting.
#include "dwarf/VariableListBuilder.h"
#include "dwarf/expression/ExpressionValue.h"

#include <QHash>
#include <QString>
#include <QStringList>

class RecordingBuilder : public VariableListBuilder {
public:
    struct Row {
        QString name;
        QString expression;
        ExpressionValue value;
        QString type;
        QString location;
        int depth;
        char kind; // 'v' value, 's' structure, 'a' array
        quint32 size;
    };

    // An expression with an entry in pointerModes gets its own mode, and the caller's count stays
    // unless pointerCounts has one too. Any other expression gets the defaults, and count is
    // overwritten even if pointerCount is 0.
    int charArrayDisplayMode(const QString& expression, const QString&, quint32, int& count) override
    {
        if (pointerModes.contains(expression)) {
            count = pointerCounts.value(expression, count);
            return pointerModes.value(expression);
        }
        count = pointerCount;
        return pointerMode;
    }
    int limitArrayElements(const QString&, const QString&, int& count) override
    {
        // A negative arrayLimit means no limit. The count is only ever lowered: a limit of 3 turns
        // 10 into 3 but leaves 2.
        if (arrayLimit >= 0 && count > arrayLimit)
            count = arrayLimit;
        return arrayMode;
    }
    void addValue(const QString& name, const QString& expression, const ExpressionValue& value, const QString& typeText,
                  const QString& location) override
    {
        rows.push_back({name, expression, value, typeText, location, depth, 'v', 0});
    }
    Handle beginStructure(const QString& name, const QString& expression, const ExpressionValue& value,
                          const QString& typeText, const QString& location, quint32 size) override
    {
        // Stored with the depth before the increment, so the opening row sits on its parent's
        // level and its children one deeper.
        rows.push_back({name, expression, value, typeText, location, depth, 's', size});
        ++depth;
        // The handle is the opening row's index plus 1, so it is never null, and close can compare
        // it with a position in rows.
        return reinterpret_cast<Handle>(quintptr(rows.size()));
    }
    void endStructure(Handle handle) override { close(handle, 's'); }
    Handle beginArray(const QString& name, const QString& expression, const ExpressionValue& value,
                      const QString& typeText, const QString& location, quint32 size) override
    {
        rows.push_back({name, expression, value, typeText, location, depth, 'a', size});
        ++depth;
        return reinterpret_cast<Handle>(quintptr(rows.size()));
    }
    void endArray(Handle handle) override { close(handle, 'a'); }
    bool displayOption(const QString&) override { return showFunctions; }
    XMLElement* findValue(const QString& expression) override { return visualisers.value(expression, nullptr); }

    // "name = value" lines, two blanks per level.
    QStringList lines() const
    {
        QStringList result;
        for (const Row& row : rows)
            result << QString(row.depth * 2, QLatin1Char(' ')) + row.name + QStringLiteral(" = ") +
                          row.value.toString();
        return result;
    }
    // Returns the first match. The pointer leads into rows and becomes invalid when a further row
    // makes the vector reallocate.
    const Row* find(const QString& expression) const
    {
        for (const Row& row : rows)
            if (row.expression == expression)
                return &row;
        return nullptr;
    }

    std::vector<Row> rows;
    int depth = 0;
    // Calls that closed a handle other than the innermost open one.
    int mismatchedCloses = 0;
    int pointerMode = 0;
    int pointerCount = 0;
    QHash<QString, int> pointerModes;
    QHash<QString, int> pointerCounts;
    int arrayMode = 2;
    int arrayLimit = -1;
    bool showFunctions = false;
    QHash<QString, XMLElement*> visualisers;

private:
    // Finds the innermost open row without a stack: after the decrement it is the last structure
    // or array row at the current depth. With a structure in row 1, a value in row 2 and a closed
    // array in row 3, the closing call skips 3 and 2, which are deeper, and expects handle 1. A
    // close without an opening ends at 0 and counts as a mismatch.
    void close(Handle handle, char kind)
    {
        --depth;
        // The row that opened this level.
        size_t opened = rows.size();
        while (opened > 0 && !(rows[opened - 1].kind != 'v' && rows[opened - 1].depth == depth))
            --opened;
        if (reinterpret_cast<quintptr>(handle) != opened || opened == 0 || rows[opened - 1].kind != kind)
            ++mismatchedCloses;
    }
};
