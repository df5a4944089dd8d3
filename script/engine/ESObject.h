#pragma once
// Object records of a context's pool, their property entries and the code
// record that makes an object callable.
#include "ESValue.h"

#include <vector>

class ESClass;
class ESCompiledCode;

struct ESSlot {
    enum Flags : uint32_t {
        ReadOnly = 1,
        DontEnum = 2,
        DontDelete = 4,
    };

    ESAtom* atom; // null in a deleted entry
    uint32_t flags;
    ESValue value;
};

struct ESFunctionCode {
    int32_t parameterCount = 0;
    int32_t variableCount = 0;
    ESCompiledCode* compiled = nullptr; // owned by the context's compiled code list
    ESObject* scope = nullptr;
};

class ESObject {
public:
    // The own entry of an atom, or null.
    ESSlot* findOwn(const ESAtom* atom)
    {
        for (ESSlot& slot : properties) {
            if (slot.atom == atom)
                return &slot;
        }
        return nullptr;
    }

    ESObject* prototype = nullptr;
    ESValue value;
    ESFunctionCode* code = nullptr;
    ESFunctionCode* constructCode = nullptr;
    ESClass* esClass = nullptr;
    std::vector<ESSlot> properties;
    int32_t methodId = -1;
    ESObject* nextFree = nullptr;
    ESObject* nextAllocated = nullptr;
};
