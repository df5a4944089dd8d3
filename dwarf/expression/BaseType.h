#pragma once
// Description of a type named by a cast or sizeof; the parser's cast and
// sizeofTypename operations turn it into the evaluator's own type.
#include <QString>

class BaseType {
public:
    // The C declaration text of the type.
    virtual QString declaration() const = 0;
    virtual ~BaseType() = default;
};
