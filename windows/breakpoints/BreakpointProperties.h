#pragma once

// The property sheet of a breakpoint row: its stored settings ("Persistent")
// and, while the debugger holds a breakpoint for it, the read-only values of
// that breakpoint ("Current").

#include "project/options/PropertyValue.h"

#include <memory>
#include <vector>

class BreakpointListItem;
class PropertyValueList;
class SymbolicDebuggerInterface;

// One value of the sheet, bound to its row; storing writes into the row.
class BreakpointPropertyValue : public PropertyValue {
public:
    BreakpointPropertyValue(PropertyClass* propertyClass, BreakpointListItem* item, const QString& text);

    PropertyValue* clone() const override;
    void setValue(const QString& text) override;
    QString value() const override { return m_text; }

private:
    BreakpointListItem* m_item;
    QString m_text;
};

// The fourteen option classes of the sheet, made once per window.
class BreakpointPropertyClasses {
public:
    BreakpointPropertyClasses();
    ~BreakpointPropertyClasses();

    // Appends the row's values to the list (which owns them); the choice
    // lists come from the debugger, empty without one.
    void buildPropertyList(BreakpointListItem* item, SymbolicDebuggerInterface* debugger,
                           PropertyValueList& list) const;
    PropertyClass* find(const QString& name) const;

private:
    std::vector<std::unique_ptr<PropertyClass>> m_classes;
};
