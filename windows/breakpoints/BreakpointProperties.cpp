/*
 * Shows the settings of a breakpoint row as a property sheet and writes edited values back into
 * the row. A table describes the options, one PropertyClass is made from each entry, and
 * buildPropertyList creates values that bind a class to a row. Storing a value picks the row's
 * field by class name, so the names in the table, in buildPropertyList and in setValue must agree.
 * A store changes only the row's fields; nothing here applies them to the debugger.
 */
#include "BreakpointProperties.h"

#include "BreakpointItems.h"

#include "base/HException.h"
#include "dwarf/DebuggerBreakpoint.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "project/options/PropertyValueList.h"

namespace {

// Plain character data, so the table needs no QString construction; the constructor of
// BreakpointPropertyClasses converts it. The name is the key that find() looks up.
struct ClassRow {
    const char* name;
    unsigned type;
    const char* group;
    const char* title;
    const char* description;
};

// The position in the table becomes the order number of the class: "filename" gets 0, "linenumber"
// 1. An entry put in the middle shifts those after it. The names "hardware", "trigger" and
// "action" must stay, since buildPropertyList uses their classes without a null test.
const ClassRow classRows[] = {
    {"filename", PropertyClass::FileName, "Persistent", "File Name", "The source file name the breakpoint is set on."},
    {"linenumber", PropertyClass::Integer, "Persistent", "Line Number", "The line number the breakpoint is set on."},
    {"expression", PropertyClass::String, "Persistent", "Expression", "The expression the breakpoint is set on."},
    {"count", PropertyClass::Integer, "Persistent", "Ignore Count", "The number of times to ignore the breakpoint."},
    {"useHW", PropertyClass::Boolean, "Persistent", "Use Hardware Breakpoint",
     "Use a hardware breakpoint rather than a software breakpoint."},
    {"hardware", PropertyClass::Enumeration, "Persistent", "Hardware Breakpoint", "The hardware breakpoint to use."},
    {"trigger", PropertyClass::Enumeration, "Persistent", "Trigger Type", "Specify the breakpoint trigger type."},
    {"action", PropertyClass::Enumeration, "Persistent", "Action Type", "Specify the breakpoint action."},
    {"permanent", PropertyClass::Boolean, "Persistent", "Permanent Breakpoint",
     "Shows whether the breakpoint is permanent."},
    {"currentcount", PropertyClass::Integer, "Current", "Ignore Count Value", "The current ignore count value."},
    {"currentaddress", PropertyClass::String, "Current", "Start Address", "The start address of the breakpoint."},
    {"currentsize", PropertyClass::Integer, "Current", "Size", "The size of the breakpoint."},
    {"currentmisc", PropertyClass::String, "Current", "Other", "Other information on the breakpoint."},
    {"currentreason", PropertyClass::String, "Current", "Reason", "Reason for no current breakpoint."},
};

// setValue compares with exactly "Yes" when it reads a flag back.
QString yesNo(bool flag)
{
    return flag ? QStringLiteral("Yes") : QStringLiteral("No");
}

// The text as an unsigned decimal; 0 when it is not one.
int unsignedNumber(const QString& text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    // toInt accepts a leading sign, so the prefix tests are what turn "+5" into 0. "12" gives 12;
    // "abc" and "-3" give 0.
    return ok && number >= 0 && !text.startsWith(QLatin1Char('-')) && !text.startsWith(QLatin1Char('+')) ? number : 0;
}

// A debugger list for a choice box; empty when the debugger fails.
template <typename Query> QStringList debuggerList(SymbolicDebuggerInterface* debugger, Query query)
{
    if (!debugger)
        return {};
    // A failing query costs only the choices of one box; the rest of the sheet is still built.
    try {
        return query(debugger);
    } catch (const HException&) {
    } catch (const DebuggerBreakpointFailure&) {
    }
    return {};
}

} // namespace

// The value keeps a plain pointer to the row and writes through it, so the row must outlive any
// value that is still stored to. Clones pass through here too and get the same ownership mark.
BreakpointPropertyValue::BreakpointPropertyValue(PropertyClass* propertyClass, BreakpointListItem* item,
                                                 const QString& text)
    : PropertyValue(propertyClass), m_item(item), m_text(text)
{
    m_ownedByList = true;
}

// The copy is bound to the same row, so storing into it changes that row as well. The state flag
// is not a constructor argument and has to be carried over separately.
PropertyValue* BreakpointPropertyValue::clone() const
{
    auto* copy = new BreakpointPropertyValue(propertyClass(), m_item, m_text);
    copy->setStateFlag(stateFlag());
    return copy;
}

void BreakpointPropertyValue::setValue(const QString& text)
{
    m_text = text;
    if (!m_item || !propertyClass())
        return;
    const QString name = propertyClass()->name();
    if (name == QLatin1String("filename"))
        m_item->filename = Path(text);
    else if (name == QLatin1String("linenumber"))
        m_item->line = unsignedNumber(text);
    else if (name == QLatin1String("count"))
        m_item->counter = unsignedNumber(text);
    else if (name == QLatin1String("expression"))
        m_item->expression = text;
    else if (name == QLatin1String("useHW"))
        m_item->useHWbreakpoint = text == QLatin1String("Yes");
    else if (name == QLatin1String("hardware"))
        m_item->hardwareBreakpoint = text;
    else if (name == QLatin1String("trigger"))
        m_item->setTrigger(text);
    else if (name == QLatin1String("action"))
        m_item->action = text;
}

BreakpointPropertyClasses::BreakpointPropertyClasses()
{
    int order = 0;
    for (const ClassRow& row : classRows) {
        // Boolean options default to "No", matching the words of yesNo; the others default to
        // empty text.
        const bool boolean = row.type == PropertyClass::Boolean;
        m_classes.push_back(std::make_unique<PropertyClass>(
            QString::fromLatin1(row.name), row.type, QString(), QString::fromLatin1(row.group),
            QString::fromLatin1(row.title), QString::fromLatin1(row.description),
            boolean ? QStringLiteral("No") : QString(), order++));
    }
}

BreakpointPropertyClasses::~BreakpointPropertyClasses() = default;

// The result still belongs to this object and is valid only as long as it lives; an unknown name
// gives null.
PropertyClass* BreakpointPropertyClasses::find(const QString& name) const
{
    for (const auto& propertyClass : m_classes)
        if (propertyClass->name() == name)
            return propertyClass.get();
    return nullptr;
}

// The choices are set on the shared classes, not on the values, so building a sheet for another
// row or debugger replaces them for earlier sheets too.
void BreakpointPropertyClasses::buildPropertyList(BreakpointListItem* item, SymbolicDebuggerInterface* debugger,
                                                  PropertyValueList& list) const
{
    if (!item)
        return;
    auto add = [&](const char* name, const QString& text, bool readOnly = false) {
        auto* value = new BreakpointPropertyValue(find(QString::fromLatin1(name)), item, text);
        value->setStateFlag(readOnly);
        list.appendUnique(value);
    };
    add("filename", item->filename.toString());
    // The initial line of -1 is shown as empty text rather than as a number.
    add("linenumber", item->line == -1 ? QString() : QString::number(item->line));
    add("count", QString::number(item->counter));
    add("useHW", yesNo(item->useHWbreakpoint));
    find(QStringLiteral("hardware"))->setChoices(debuggerList(debugger, [](SymbolicDebuggerInterface* d) {
        return d->hardwareBreakpointUnits(QString());
    }));
    add("hardware", item->hardwareBreakpoint);
    add("expression", item->expression);
    // "Default" comes first and is offered even without a debugger; setTrigger turns it back into
    // an empty trigger.
    find(QStringLiteral("trigger"))
        ->setChoices(QStringList{QStringLiteral("Default")} +
                     debuggerList(debugger, [](SymbolicDebuggerInterface* d) { return d->breakpointTriggerTypes(); }));
    add("trigger", item->trigger);
    find(QStringLiteral("action"))->setChoices(debuggerList(debugger, [](SymbolicDebuggerInterface* d) {
        return d->breakpointActions();
    }));
    add("action", item->action);
    add("permanent", yesNo(item->permanent));
    // Only a breakpoint that is set in the current debugger supplies live values, all read-only.
    // Otherwise a stored failure message is shown as the reason, and a row with neither gets no
    // further entry.
    DebuggerBreakpoint* breakpoint = item->currentDebuggerBreakpoint();
    if (breakpoint && breakpoint->isSet()) {
        add("currentcount", QString::number(breakpoint->currentIgnoreCount()), true);
        add("currentaddress", breakpoint->startAddressText(), true);
        add("currentsize", QString::number(breakpoint->size()), true);
    } else if (!item->message.isEmpty()) {
        add("currentreason", item->message, true);
    }
}
