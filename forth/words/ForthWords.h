#pragma once
// The built-in words: one table in registration order, entered into a new
// interpreter's FORTH word list by registerForthWords.

#include <cstdint>
#include <vector>

class ForthInterpreter;
class pcode;

struct ForthWordEntry {
    const char* name;
    // Makes the word's primitive; null for a constant.
    pcode* (*make)();
    int32_t flags;
    int64_t constant;
};

// Every built-in word in the order it is registered.
std::vector<ForthWordEntry> forthWordTable();

// Given an interpreter with an empty dictionary: makes the FORTH word list
// (wid 0), current and alone in the search order, and enters the built-in
// words into it.
void registerForthWords(ForthInterpreter& interp);
