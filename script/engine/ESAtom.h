#pragma once
// Interned texts: one process-wide table that only grows. Atoms are compared
// by pointer; compiled code names them by number.
#include <QString>
#include <cstdint>

struct ESAtom {
    // The number of an atom interned at run time that no code has named yet:
    // run-time texts take no number, so they never use up the 16-bit numbers
    // the code needs.
    static constexpr uint32_t NoNumber = 0xFFFFFFFFu;

    uint32_t number;
    QString name;
    // The number a canonical decimal text names (0 to 2^32 - 2), else -1.
    int64_t decimalIndex;
};

// The atom of a text, numbered (for compiled code and host registration).
ESAtom* internAtom(const QString& text);
// The atom of a text without giving it a number; run-time strings use this.
ESAtom* internUnnumberedAtom(const QString& text);
// The atom of a text if it was interned, else null; interns nothing.
ESAtom* findAtom(const QString& text);
// The atom of a decimal index; 0 to 99 come from a table.
ESAtom* indexAtom(uint32_t index);
ESAtom* indexAtomSigned(int32_t index);
// The atom of a decimal index if it was interned, else null; interns nothing.
ESAtom* findIndexAtom(uint32_t index);
// The atom with that number; callers pass numbers from compiled code.
ESAtom* atomByNumber(uint32_t number);
// Numbers handed out so far (the length of the atom vector).
uint32_t atomNumberCount();
// Atoms in the table, numbered or not.
size_t atomTableSize();

// The common atoms, interned by ESContext::initialize.
struct ESCommonAtoms {
    static ESAtom* length;
    static ESAtom* prototype;
    static ESAtom* null;
    static ESAtom* trueAtom;
    static ESAtom* falseAtom;
    static ESAtom* eval;
    static ESAtom* arguments;
    static ESAtom* callee;
    static ESAtom* constructor;
    static ESAtom* index;
};
