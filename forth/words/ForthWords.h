#pragma once
// Entry of the word families into an interpreter's dictionary. Each family
// enters its built-in words with addForthWord into the current word list.

class ForthInterpreter;

// Makes the FORTH word list, current and alone in the search order.
void prepareForthDictionary(ForthInterpreter& interp);

void registerDefiningWords(ForthInterpreter& interp);
void registerControlFlowWords(ForthInterpreter& interp);
void registerCompilingWords(ForthInterpreter& interp);
void registerMemoryWords(ForthInterpreter& interp);
void registerStackWords(ForthInterpreter& interp);
void registerArithmeticWords(ForthInterpreter& interp);
void registerComparisonWords(ForthInterpreter& interp);
void registerParsingWords(ForthInterpreter& interp);
void registerConditionalWords(ForthInterpreter& interp);
void registerLocalsWords(ForthInterpreter& interp);
void registerFileWords(ForthInterpreter& interp);
void registerExceptionWords(ForthInterpreter& interp);
