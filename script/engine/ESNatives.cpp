/*
 * Supplies the registration helpers and the default call and construct of the built-in classes,
 * together with the behaviour of the Error classes. Registration packs names, argument count, kind
 * and id into a descriptor and hands it to the context along with the class. When a function is
 * later invoked, its methodId tells what was meant, with 0 standing for the constructor. The base
 * Error class must be initialized before its subclasses, whose prototypes are built on its own.
 */
#include "ESNatives.h"

#include "ESContext.h"

int64_t esArrayIndex(const ESAtom* atom)
{
    // 2147483646 is returned as it is, 2147483647 already gives -1.
    return atom->decimalIndex <= 2147483646 ? atom->decimalIndex : -1;
}

ESObject* ESNativeClass::registerConstructor(ESContext* context, const char* functionName, const char* qualifiedName,
                                             int argumentCount, ESObject* prototypeObject)
{
    ESMethodDescriptor descriptor(functionName, qualifiedName, argumentCount, 1, 0, nullptr);
    return context->defineConstructor(descriptor, prototypeObject, this);
}

ESObject* ESNativeClass::registerMethod(ESContext* context, ESObject* target, const char* functionName,
                                        const char* qualifiedName, int argumentCount, int methodId)
{
    ESMethodDescriptor descriptor(functionName, qualifiedName, argumentCount, 0, methodId, nullptr);
    return context->defineHostMethod(target, descriptor, context->functionPrototype, this);
}

void ESNativeClass::badCall(ESContext* context)
{
    context->throwError(context->errorConstructor(), QStringLiteral("bad signature in builtin call"));
}

ESObject* ESNativeClass::constructByCall(ESContext* context, ESObject* constructor, int argumentCount,
                                         ESValue* arguments)
{
    if (constructor->methodId != 0)
        context->throwError(context->errorConstructor(), QStringLiteral("bad signature in builtin construct"));
    ESValue result = context->callWithArguments(constructor, nullptr, argumentCount, arguments);
    // The conversion works on result itself; whatever is still no object afterwards becomes a null
    // pointer.
    context->toObjectOrNull(result);
    return result.isObject() ? result.object : nullptr;
}

void ESNativeClass::call(ESContext* context, ESObject*, ESObject*, int, ESValue*)
{
    badCall(context);
}

ESObject* ESNativeClass::construct(ESContext* context, ESObject* constructor, int, ESValue*)
{
    if (constructor->methodId != 0)
        context->throwError(context->errorConstructor(), QStringLiteral("bad signature in builtin construct"));
    // A null pointer means that no object was made; classes that can be constructed override this.
    return nullptr;
}

void ESNativeError::initialize(ESContext* context)
{
    // errorClass must already point to the base instance here, or the base would take the subclass
    // path and ask for a prototype that does not exist yet.
    bool base = context->errorClass == this;
    prototype = context->newObject(base ? context->objectPrototype : context->errorClass->prototypeObject(), this);
    context->putProperty(prototype, internAtom(QStringLiteral("name")),
                         ESValue(internAtom(QString::fromUtf8(kindName))));
    // Only the base prototype holds a default message; the subclasses find it through their
    // prototype chain.
    if (base)
        context->putProperty(prototype, internAtom(QStringLiteral("message")), ESValue(internAtom(QString())));
    constructorFunction = registerConstructor(context, kindName, "Error", 1, prototype);
}

void ESNativeError::call(ESContext* context, ESObject* function, ESObject*, int argumentCount, ESValue* arguments)
{
    if (function->methodId != 0)
        context->throwError(context->errorConstructor(), QStringLiteral("bad signature in builtin call"));
    // Calling without new also makes a new error. construct reads the message from arguments[0]
    // before the result overwrites that slot.
    arguments[0] = ESValue(construct(context, function, argumentCount, arguments));
}

ESObject* ESNativeError::construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments)
{
    if (constructor->methodId != 0)
        context->throwError(context->errorConstructor(), QStringLiteral("bad signature in builtin construct"));
    // The prototype is that of this kind, so the name lookup finds "TypeError" and the like, while
    // the class is shared by all kinds.
    ESObject* error = context->newObject(prototype, context->errorClass);
    // The message is passed on without conversion to a string. If it is absent or undefined, the
    // error gets none of its own and the inherited one shows.
    if (argumentCount > 0 && !arguments[0].isUndefined())
        context->putProperty(error, internAtom(QStringLiteral("message")), arguments[0]);
    return error;
}
