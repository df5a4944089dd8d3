#pragma once

// The start-up registration of the tokenizers and the syntax checker: the
// main window's rows and, after them, the edition window's two rows.

// One tokenizer per language and the markup syntax checker.
void registerMainWindowCodeEditParsers();
// The SVF and STAPL tokenizers.
void registerEditionCodeEditParsers();
