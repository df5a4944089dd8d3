#pragma once

// The prose words of comments and documentation text, shared by the keyword
// tokenizer and the markup scanner: a word runs over letters and apostrophes,
// and a word the dictionary rejects is written between the misspelled
// attribute escapes.

#include "CodeEditParser.h"

// Whether the word is to be marked: the dictionary is present, spell checking
// is on, the word is not written entirely in capitals and the dictionary
// rejects it.
bool isMisspelt(const ushort* word, int length);

// Copies the word that starts at the letter at p and moves p past it.
void writeCommentWord(TokenWriter& out, const ushort*& p);
