/*
 * Pairs each opening word with its closing word through typed records on the control stack. The
 * records differ by class so that a dynamic_cast can tell which structure is open, and they carry
 * plain label pointers that outlive them: a record is freed when its structure closes, while the
 * label remains in the compiled chain. The word classes hold no state between calls, so one object
 * serves nested structures.
 */
#pragma once
// The words that build conditionals, loops and case statements, with the
// control-flow records they keep while a definition is compiled.

#include "forth/core/ForthStack.h"
#include "forth/core/PCode.h"

// An unresolved forward branch: its label is not yet in the chain.
class CSOrig : public CSEntry {
public:
    explicit CSOrig(PLabel* target) : label(target) {}
    // THEN, ELSE or REPEAT compiles this label exactly where the branch should land.
    PLabel* label;
};

// A backward branch target, already in the chain.
class CSDest : public CSEntry {
public:
    explicit CSDest(PLabel* target) : label(target) {}
    // Must not be compiled a second time; closing words only branch to it.
    PLabel* label;
};

// An open DO or ?DO loop. It stays on the stack through the whole body, where I, J and LEAVE look
// it up without removing it.
class CSDoSys : public CSEntry {
public:
    CSDoSys(PLabel* leave, PLabel* start) : leaveLabel(leave), loopStartLabel(start) {}
    // Stays out of the chain until LOOP or +LOOP places it behind the loop node.
    PLabel* leaveLabel;
    // Enters the chain when the loop is opened, directly after the run node.
    PLabel* loopStartLabel;
};

// An open CASE. OF and ENDOF each take it off and put it back, so it survives until ENDCASE.
class CSCaseSys : public CSEntry {
public:
    explicit CSCaseSys(PLabel* end) : endLabel(end) {}
    // Shared by the ENDOF branches of one CASE and placed once, by ENDCASE.
    PLabel* endLabel;
};

// The label after an OF clause.
class CSOfSys : public CSEntry {
public:
    explicit CSOfSys(PLabel* target) : label(target) {}
    // Target of the OF test when the selector does not match; ENDOF places it.
    PLabel* label;
};

class PIf : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PElse : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PThen : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PAhead : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PBegin : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PUntil : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PAgain : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PWhile : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PRepeat : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PDo : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PQuestionDo : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PLoop : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PPlusLoop : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PI : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PJ : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PLeave : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PCase : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class POf : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PEndOf : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PEndCase : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};
