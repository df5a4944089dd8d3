#pragma once
// Interned byte strings: one Atom per distinct (normalised) byte string in
// the process, never freed.
#include <cstdint>
#include <string>

struct Atom {
    uint32_t hash;
    const char* text; // NUL-terminated copy of the bytes
    int length;
    Atom* next; // next atom of the same hash bucket
};

// mode 2 interns the bytes unchanged. Any other mode works on a copy: the
// low four bits choose the case (0 upper, 1 lower, else unchanged), 0x10
// turns backslashes into slashes, 0x20 slashes into backslashes. A negative
// length means up to the NUL.
Atom* internString(const char* text, int length, int mode);
Atom* internString(const char* text, int mode);
Atom* internString(const std::string& text, int mode);
std::string atomText(const Atom* atom);
// Interns the bytes of hexadecimal text (a digit left over at the end is
// dropped) unchanged.
Atom* internHexText(const std::string& hexText);
