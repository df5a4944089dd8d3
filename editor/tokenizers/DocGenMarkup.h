#pragma once

// The documentation-markup scanner in its two variants, DocGen and qvDoc:
// prose in the comment style and spell-checked, backslash commands, their
// arguments, review tags, tables and verbatim code blocks. It colours the
// inside of "/*!" comments for the keyword tokenizer and whole documentation
// files for their tokenizers.

#include "CodeEditParser.h"

#include <QStringList>

#include <memory>

// Scans from `in` to the end of the line or, inside a comment, to the "*/"
// that ends it, writing through `out`; both move on to where it stopped, and
// a 0 is written there without moving on. `state` is the line state, 4 in a
// code block. A documentation file's tokenizer passes its code-block
// tokenizer, which "\code{language}" replaces and which takes the lines of
// the block; without one (inside comments) "\code" only switches the state.
// Returns the style written last.
int scanDocGenMarkup(const ushort*& in, TokenWriter& out, bool inComment, int& state,
                     std::unique_ptr<CodeEditParser>* codeParser);
int scanQvDocMarkup(const ushort*& in, TokenWriter& out, bool inComment, int& state,
                    std::unique_ptr<CodeEditParser>* codeParser);

// The command words of the two variants.
const QStringList& docGenInlineCommands();
const QStringList& docGenItemCommands();
const QStringList& docGenStructuralCommands();
const QStringList& qvDocStructuralCommands();
