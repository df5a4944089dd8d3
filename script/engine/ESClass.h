#pragma once
// The interface every class of script objects implements, and the method
// descriptors through which classes register host methods.
#include "ESValue.h"

#include <cstdint>

class ESContext;

class ESClass {
public:
    explicit ESClass(const char* name);
    virtual ~ESClass();

    virtual ESValue get(ESContext* context, ESObject* object, ESAtom* atom);
    virtual void put(ESContext* context, ESObject* object, ESAtom* atom, const ESValue& value);
    virtual bool canPut();
    virtual bool hasProperty();
    virtual bool deleteProperty(ESContext* context, ESObject* object, ESAtom* atom);
    virtual void defaultValue(ESValue& out);
    // The result goes into argument slot 0.
    virtual void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
                      ESValue* arguments);
    virtual ESObject* construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments);
    virtual ESObject* install(ESContext* context);

    const char* name;
};

// The class of activation objects.
class ESActivation : public ESClass {
public:
    ESActivation() : ESClass("activation") {}
};

struct ESMethodDescriptor {
    ESMethodDescriptor(const char* nameText, const char* qualifiedNameText, int argumentCountValue, uint8_t kindValue,
                       int methodIdValue, const char* helpText);

    ESAtom* name;
    ESAtom* qualifiedName;
    int32_t argumentCount;
    int32_t methodId;
    uint8_t kind;
    const char* help;
};
