/*
 * Each class adds no data to pcode and overrides only execute, which gets its stacks, input and
 * open definition from the interpreter passed in. The word table marks POSTPONE, LITERAL, ['],
 * [CHAR] and [COMPILE] immediate, so they act during compilation, while ', COMPILE,, EXECUTE and
 * >BODY are ordinary words.
 */
#pragma once
// The words that compile on behalf of other words or handle execution tokens.

#include "forth/core/PCode.h"

class PPostpone : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PLiteral : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PTick : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PBracketTick : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PBracketChar : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PBracketCompile : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PCompileComma : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PExecute : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PToBody : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};
