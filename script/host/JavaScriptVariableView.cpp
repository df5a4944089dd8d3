#include "JavaScriptVariableView.h"

#include "dwarf/expression/ExpressionValue.h"
#include "script/engine/ESContext.h"
#include "script/engine/ESNatives.h"

#include <QVariantList>
#include <QVariantMap>

bool ScriptValueBuilder::isCharacterType(const QString& typeText)
{
    const int bracket = typeText.indexOf(QLatin1Char('['));
    const QString element = (bracket < 0 ? typeText : typeText.left(bracket)).trimmed();
    return element == QLatin1String("char") || element == QLatin1String("const char");
}

int ScriptValueBuilder::charArrayDisplayMode(const QString&, const QString& typeText, quint32 pointer, int&)
{
    if (pointer == 0)
        return 0;
    return isCharacterType(typeText) ? 3 : 0;
}

int ScriptValueBuilder::limitArrayElements(const QString&, const QString& typeText, int&)
{
    return isCharacterType(typeText) ? 3 : 2;
}

bool ScriptValueBuilder::displayOption(const QString&)
{
    return false;
}

XMLElement* ScriptValueBuilder::findValue(const QString&)
{
    return nullptr;
}

void JavaScriptVariableView::reset(ESContext* givenContext)
{
    context = givenContext;
    records.clear();
    complete = false;
}

ESValue JavaScriptVariableView::result() const
{
    return records.empty() ? esUndefined : records.back().value;
}

ESValue JavaScriptVariableView::toScriptValue(const ExpressionValue& value)
{
    switch (value.kind()) {
    case ExpressionValue::Boolean:
        return ESValue::fromBool(value.boolValue());
    case ExpressionValue::Signed:
    case ExpressionValue::Unsigned:
    case ExpressionValue::Floating:
        return ESValue(value.toDouble());
    case ExpressionValue::String:
        return ESValue(context->internString(value.text()));
    default:
        return esUndefined;
    }
}

bool JavaScriptVariableView::add(const QString& name, const ESValue& value)
{
    if (complete || !context)
        return false;
    if (records.empty()) {
        records.push_back(Record{0, value});
        complete = !value.isObject();
        return true;
    }
    Record& parent = records.back();
    ESObject* container = parent.value.object;
    ESAtom* atom = container->esClass == context->arrayClass ? indexAtom(parent.count) : context->internString(name);
    container->esClass->put(context, container, atom, value);
    ++parent.count;
    return true;
}

VariableListBuilder::Handle JavaScriptVariableView::openContainer(const QString& name, bool array)
{
    if (complete || !context)
        return nullptr;
    ESObject* container =
        array ? context->newArray(0, nullptr) : context->newObject(context->objectPrototype, context->objectClass);
    add(name, ESValue(container));
    records.push_back(Record{0, ESValue(container)});
    return container;
}

void JavaScriptVariableView::closeContainer()
{
    // The first record is the result's own: it stays after its close.
    if (complete || records.size() < 2)
        return;
    Record& innermost = records.back();
    ESObject* container = innermost.value.object;
    container->esClass->put(context, container, ESCommonAtoms::length, ESValue(double(innermost.count)));
    records.pop_back();
    complete = records.size() == 1;
}

void JavaScriptVariableView::addValue(const QString& name, const QString&, const ExpressionValue& value, const QString&,
                                      const QString&)
{
    if (!complete && context)
        add(name, toScriptValue(value));
}

VariableListBuilder::Handle JavaScriptVariableView::beginStructure(const QString& name, const QString&,
                                                                   const ExpressionValue&, const QString&,
                                                                   const QString&, quint32)
{
    return openContainer(name, false);
}

void JavaScriptVariableView::endStructure(Handle)
{
    closeContainer();
}

VariableListBuilder::Handle JavaScriptVariableView::beginArray(const QString& name, const QString&,
                                                               const ExpressionValue&, const QString&, const QString&,
                                                               quint32)
{
    return openContainer(name, true);
}

void JavaScriptVariableView::endArray(Handle)
{
    closeContainer();
}
