#include "ESQObject.h"

#include "base/HException.h"
#include "script/engine/ESContext.h"

#include <QMetaEnum>
#include <QMetaProperty>
#include <QStringList>
#include <QVariant>

#include <cstring>

// The class name comes from QObject's own meta-object, whatever the class.
ESQObject::ESQObject() : QObject(nullptr), ESClass(QObject::staticMetaObject.className()) {}

ESQObject::~ESQObject() = default;

ESObject* ESQObject::install(ESContext* context)
{
    ESObject* object = ESClass::install(context);
    const ESMethodDescriptor setter("SetProperty", "ESQObject.prototype.SetProperty", 2, 0, SetPropertyMethod, nullptr);
    context->defineHostMethod(object, setter, context->functionPrototype, this);
    const ESMethodDescriptor getter("GetProperty", "ESQObject.prototype.GetProperty", 1, 0, GetPropertyMethod, nullptr);
    context->defineHostMethod(object, getter, context->functionPrototype, this);
    return object;
}

void ESQObject::call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
                     ESValue* arguments)
{
    switch (function->methodId) {
    case SetPropertyMethod:
        setScriptProperty(context, arguments);
        break;
    case GetPropertyMethod:
        getScriptProperty(context, arguments);
        break;
    default:
        ESClass::call(context, function, thisObject, argumentCount, arguments);
        break;
    }
}

int ESQObject::propertyIndex(ESContext* context, const ESValue& propertyName)
{
    const QByteArray text = context->toString(propertyName).toLatin1();
    const int index = metaObject()->indexOfProperty(text.constData());
    if (index < 0)
        throw HException("unknown property: " + text.toStdString());
    return index;
}

void ESQObject::setScriptProperty(ESContext* context, ESValue* arguments)
{
    const QMetaProperty property = metaObject()->property(propertyIndex(context, arguments[0]));
    const QVariant current = property.read(this);
    const ESValue value = arguments[1];
    QVariant next;
    if (property.isEnumType()) {
        const QByteArray key = context->toString(value).toLatin1();
        const QMetaEnum enumeration = property.enumerator();
        const int number = enumeration.keyToValue(key.constData());
        const char* found = enumeration.valueToKey(number);
        if (!found || std::strcmp(found, key.constData()) != 0)
            throw HException("invalid enum value: " + key.toStdString());
        next = QVariant(number);
    } else {
        switch (current.type()) {
        case QVariant::Bool:
            next = QVariant(context->toString(value) == QLatin1String("true"));
            break;
        case QVariant::Int:
            next = QVariant(int(context->toInt32(value)));
            break;
        case QVariant::UInt:
            next = QVariant(uint(context->toUint32(value)));
            break;
        case QVariant::StringList:
            next = QVariant(context->toString(value).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
            break;
        default:
            next = QVariant(context->toString(value));
            break;
        }
    }
    property.write(this, next);
}

void ESQObject::getScriptProperty(ESContext* context, ESValue* arguments)
{
    const QMetaProperty property = metaObject()->property(propertyIndex(context, arguments[0]));
    const QVariant value = property.read(this);
    if (property.isEnumType()) {
        const char* key = property.enumerator().valueToKey(value.toInt());
        arguments[0] = ESValue(context->internString(QString::fromLatin1(key ? key : "")));
        return;
    }
    switch (value.type()) {
    case QVariant::Bool:
        arguments[0] = ESValue::fromBool(value.toString() == QLatin1String("true"));
        break;
    case QVariant::Int:
    case QVariant::UInt:
        arguments[0] = ESValue(value.toDouble());
        break;
    case QVariant::StringList:
        arguments[0] = ESValue(context->internString(value.toStringList().join(QLatin1Char('\n'))));
        break;
    default:
        arguments[0] = ESValue(context->internString(value.toString()));
        break;
    }
}
