#include "HostMethodTable.h"

#include "script/engine/ESClass.h"
#include "script/engine/ESContext.h"

void defineHostMethods(ESContext* context, ESObject* object, ESClass* hostClass, const HostMethodEntry* methods,
                       size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const HostMethodEntry& method = methods[i];
        const ESMethodDescriptor descriptor(method.name, method.qualifiedName, method.argumentCount, 0, method.id,
                                            method.help);
        context->defineHostMethod(object, descriptor, context->functionPrototype, hostClass);
    }
}
