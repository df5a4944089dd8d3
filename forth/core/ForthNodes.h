#pragma once
// The nodes compiled definitions are made of.

#include "PCode.h"

class PBranch : public pcode {
public:
    explicit PBranch(pcode* label) : target(label) {}
    void execute(ForthInterpreter& interp) override;

    pcode* target;
};

// Branches when the popped flag is zero.
class PZBranch : public PBranch {
public:
    using PBranch::PBranch;
    void execute(ForthInterpreter& interp) override;
};

class PCall : public pcode {
public:
    explicit PCall(pcode* word);
    void execute(ForthInterpreter& interp) override;

    pcode* target;

private:
    // The target when it runs as PCFA::execute, called without a virtual call.
    PCFA* colon = nullptr;
    // The only node of a sealed colon definition's body (a built-in word's
    // primitive, a constant's literal), run without a nested inner loop.
    pcode* single = nullptr;
};

class PLiteralChild : public pcode {
public:
    explicit PLiteralChild(const ForthCell& literal) : cell(literal) {}
    void execute(ForthInterpreter& interp) override;

    ForthCell cell;
};

// The run-time of OF: skips the clause unless the selector equals the top.
class POfBranch : public PBranch {
public:
    using PBranch::PBranch;
    void execute(ForthInterpreter& interp) override;
};

// Starts a counted loop; the loop start is the node after this one.
class PDoRun : public pcode {
public:
    explicit PDoRun(PLabel* leave) : leaveLabel(leave) {}
    void execute(ForthInterpreter& interp) override;

    PLabel* leaveLabel;
};

// Skips the loop when index and limit are equal.
class PQuestionDoRun : public PDoRun {
public:
    using PDoRun::PDoRun;
    void execute(ForthInterpreter& interp) override;
};

class PLoopRun : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PPlusLoopRun : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

// LEAVE: drops the innermost loop frame and goes past the loop.
class PLeaveRun : public PBranch {
public:
    using PBranch::PBranch;
    void execute(ForthInterpreter& interp) override;
};

class PIRun : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

class PJRun : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

// Runs an immediate target, otherwise compiles a call to it.
class PPostponeRun : public pcode {
public:
    explicit PPostponeRun(PCFA* word) : target(word) {}
    void execute(ForthInterpreter& interp) override;

    PCFA* target;
};
