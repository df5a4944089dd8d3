#pragma once
// The script value: a kind code and a 64-bit payload, copied by value.
#include <cstdint>

class QString;
class ESObject;
class ESString;
struct ESAtom;

struct ESValue {
    enum Kind : uint32_t {
        Undefined = 0,
        Null = 1,
        Boolean = 2,
        Number = 3,
        String = 4,
        Object = 5,
        NoHint = 6, // never a value's kind; the no-hint marker of toPrimitive
        Atom = 7,
    };

    constexpr ESValue() : type(Undefined), bits(0) {}
    constexpr ESValue(uint32_t kind, double d) : type(kind), number(d) {}
    constexpr explicit ESValue(double d) : type(Number), number(d) {}
    constexpr explicit ESValue(ESObject* o) : type(Object), object(o) {}
    constexpr explicit ESValue(ESAtom* a) : type(Atom), atom(a) {}
    constexpr explicit ESValue(ESString* s) : type(String), string(s) {}

    static constexpr ESValue fromBool(bool b) { return ESValue(Boolean, b ? 1.0 : 0.0); }

    bool isUndefined() const { return type == Undefined; }
    bool isNull() const { return type == Null; }
    bool isNumber() const { return type == Number; }
    bool isBoolean() const { return type == Boolean; }
    bool isString() const { return type == String || type == Atom; }
    bool isObject() const { return type == Object; }

    uint32_t type;
    // Zero, so that the kind and its padding copy as one clean word.
    uint32_t spare = 0;
    union {
        double number;
        ESString* string;
        ESObject* object;
        ESAtom* atom;
        uint64_t bits;
    };
};

// The process-wide constant values; host code returns copies of them.
constexpr ESValue esUndefined{};
constexpr ESValue esNull{ESValue::Null, 0.0};
constexpr ESValue esTrue{ESValue::Boolean, 1.0};
constexpr ESValue esFalse{ESValue::Boolean, 0.0};
extern const double esNaN;      // bit pattern 0xFFF8000000000000
extern const double esInfinity; // bit pattern 0x7FF0000000000000
