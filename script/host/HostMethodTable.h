#pragma once
// The method tables of the host objects: each entry becomes a host method of
// an object, called back through the host class with its id.
#include <cstddef>

class ESClass;
class ESContext;
class ESObject;

struct HostMethodEntry {
    const char* name;
    const char* qualifiedName;
    int argumentCount;
    int id;
    const char* help;
};

void defineHostMethods(ESContext* context, ESObject* object, ESClass* hostClass, const HostMethodEntry* methods,
                       size_t count);

template <size_t Count>
void defineHostMethods(ESContext* context, ESObject* object, ESClass* hostClass,
                       const HostMethodEntry (&methods)[Count])
{
    defineHostMethods(context, object, hostClass, methods, Count);
}
