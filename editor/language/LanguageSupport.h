#pragma once

// The code editor's language support as the rest of the environment reaches
// it: its installer, and the lookups its editor operations share (the clang
// interface, the active build configuration, a document's project element).

#include <QChar>
#include <QString>

class ClangInterface;
class Path;
class ProjectElement;
class RezovoWindow;

// Registers the tokenizers and the syntax checker, builds the language
// settings table and registers the language service with the window.
void installLanguageSupport(RezovoWindow* window);

// The process-wide clang interface when libclang can be used; else null.
ClangInterface* languageClangInterface();
// The main window's active build configuration; empty without a window.
QString languageBuildConfiguration();
// The loaded solution's file element for the path, or null.
ProjectElement* languageFileElement(const Path& path);
// Whether the main window is debugging (running or stopped).
bool languageDebugging();
// A letter, a digit or "_": the characters of identifiers for completion and tips.
inline bool isIdentifierCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
