#pragma once
// Stack words.

#include "forth/core/PCode.h"

// "DROP" ( x -- )
class PDrop : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};
