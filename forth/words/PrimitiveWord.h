#pragma once

// Declares a built-in word class without data of its own: a pcode whose
// execute performs the word.

#include "forth/core/PCode.h"

class ForthInterpreter;

#define ZQ_FORTH_PRIMITIVE(Class)                                                                                      \
    class Class : public pcode {                                                                                       \
    public:                                                                                                            \
        void execute(ForthInterpreter& interp) override;                                                               \
    };
