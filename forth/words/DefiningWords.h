/*
 * Splits the work of defining between parsing words that start or complete an entry and immediate
 * words that act inside an open one. The classes keep no fields, so everything that lasts from ":"
 * to ";" is in the interpreter and on its control stack.
 */
#pragma once
// The words that make definitions and switch between interpreting and
// compiling.

#include "forth/core/ForthStack.h"
#include "forth/core/PCode.h"

// The control-flow record ":" and ":NONAME" push and ";" pops.
class CSColonSys : public CSEntry {};

class PColon : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

// Only valid when the colon record is back on top, that is, after each inner structure has been
// closed.
class PSemicolon : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PColonNoName : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PCreate : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

// Runs while the defining word is being compiled, not when that word is later used.
class PDoes : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PConstant : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PVariable : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PValue : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

// Parses its target at once in both modes, so the name must follow TO in the source text.
class PTo : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

// Affects the current definition, so it belongs right after the definition it marks.
class PImmediate : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PRecurse : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PExit : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PLeftBracket : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PRightBracket : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PState : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};
