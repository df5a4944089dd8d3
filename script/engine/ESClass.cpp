#include "ESClass.h"

#include "ESContext.h"
#include "ESNatives.h"

ESClass::ESClass(const char* className) : name(className) {}

ESClass::~ESClass() = default;

ESValue ESClass::get(ESContext*, ESObject* object, ESAtom* atom)
{
    for (ESObject* o = object; o; o = o->prototype) {
        if (ESSlot* slot = o->findOwn(atom))
            return slot->value;
    }
    return esUndefined;
}

void ESClass::put(ESContext* context, ESObject* object, ESAtom* atom, const ESValue& value)
{
    if (ESSlot* slot = object->findOwn(atom)) {
        if (!(slot->flags & ESSlot::ReadOnly))
            slot->value = value;
        return;
    }
    context->appendProperty(object, atom, 0, value);
}

bool ESClass::canPut()
{
    return false;
}

bool ESClass::hasProperty()
{
    return false;
}

bool ESClass::deleteProperty(ESContext* context, ESObject* object, ESAtom* atom)
{
    return context->deleteProperty(object, atom);
}

void ESClass::defaultValue(ESValue& out)
{
    out = esUndefined;
}

void ESClass::call(ESContext*, ESObject*, ESObject*, int, ESValue* arguments)
{
    arguments[0] = esUndefined;
}

ESObject* ESClass::construct(ESContext*, ESObject*, int, ESValue*)
{
    return nullptr;
}

ESObject* ESClass::install(ESContext* context)
{
    ESObject* object = context->newObject(context->objectPrototype, context->objectClass);
    context->putProperty(context->globalObject, internAtom(QString::fromUtf8(name)), ESValue(object));
    return object;
}

ESMethodDescriptor::ESMethodDescriptor(const char* nameText, const char* qualifiedNameText, int argumentCountValue,
                                       uint8_t kindValue, int methodIdValue, const char* helpText)
    : name(internAtom(QString::fromUtf8(nameText))), qualifiedName(internAtom(QString::fromUtf8(qualifiedNameText))),
      argumentCount(argumentCountValue), methodId(methodIdValue), kind(kindValue), help(helpText)
{
}
