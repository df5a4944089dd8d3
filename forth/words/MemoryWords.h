#pragma once
// Data space, memory and return-stack words.

#include "forth/core/PCode.h"

// "@" ( a-addr -- x )
class PFetch : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

// "!" ( x a-addr -- )
class PStore : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};
