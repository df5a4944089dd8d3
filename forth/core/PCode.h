#pragma once
// Word objects: the root class of every dictionary word and compiled node, the
// definitions that own a node chain, and the data regions.

#include "ForthCell.h"

#include <QString>

#include <vector>

class ForthInterpreter;
class PLabel;
class PCFA;

class pcode {
public:
    pcode() = default;
    pcode(const pcode&) = delete;
    pcode& operator=(const pcode&) = delete;
    virtual ~pcode();

    // Throws -265 with the name: a bare word cannot run.
    virtual void execute(ForthInterpreter& interp);
    // The parameter field; -1 "NAME does not have a PFA" when there is none.
    virtual pcode* pfa();
    virtual ForthCell cfa();
    virtual PCFA* privateCfa();

    pcode* pfaPointer = nullptr;
    QString name;
    pcode* next = nullptr;
    int32_t line = 0;
    QString file;
};

// A branch target; does nothing when run.
class PLabel : public pcode {
public:
    void execute(ForthInterpreter& interp) override;
};

// A definition with a body: a chain of nodes from head to tail.
class PCFA : public PLabel {
public:
    static constexpr int32_t Immediate = 2;

    void execute(ForthInterpreter& interp) override;
    ForthCell cfa() override;
    PCFA* privateCfa() override;

    bool isImmediate() const { return (flags & Immediate) != 0; }
    int32_t nextLocalIndex() { return localCount++; }
    // Appends a node; -270 with the name once sealed.
    void append(pcode* node);
    // Appends the exit label, if any, and closes the body.
    void seal();

    int32_t flags = 0;
    int32_t localCount = 0;
    pcode* head = nullptr;
    pcode* tail = nullptr;
    PLabel* exitLabel = nullptr;
    PCFA* privateCfaPointer = nullptr;
    pcode* ownerWord = nullptr;
    bool sealed = false;
};

// A region of data cells. Storage is made as cells are stored, so a large
// allotment costs memory only where it is written.
class PMemory : public PLabel {
public:
    // The most cells a region may allot.
    static constexpr int32_t maxCells = 1 << 20;
    // The spare cells kept beyond the allotment.
    static constexpr int32_t growStep = 256;

    virtual ForthCell fetchCell(int64_t index);
    virtual void storeCell(int64_t index, const ForthCell& cell);

    ForthCell here() { return ForthCell(this, allotted); }
    // Reserves n cells (n may be negative); returns the address of the first.
    ForthCell allot(int64_t n);
    // The cells the storage holds: its initial 256 and each growth.
    int32_t storedCells() const { return capacity; }

    std::vector<ForthCell> cells;
    int32_t allotted = 0;
    // Cells the owning interpreter may still store in all its regions; null
    // for no limit.
    int64_t* storageBudget = nullptr;

private:
    int32_t capacity = growStep;
};

class PUMemory : public PMemory {};

class PIMemory : public PMemory {};

class PColonChild : public PCFA {};

class PColonNonameChild : public PColonChild {
public:
    PColonNonameChild() { name = QStringLiteral("(NONAME-CHILD)"); }
};

class PDoesChild : public PCFA {};

class PConstantChild : public PCFA {
public:
    explicit PConstantChild(const ForthCell& cell) : value(cell) {}
    void execute(ForthInterpreter& interp) override;

    ForthCell value;
};

class PValueChild : public PCFA {
public:
    PCFA* addressRoutine = nullptr;
};

// The store and address routines of values, and the built-in constants.
class PPrivateCFA : public PCFA {};
