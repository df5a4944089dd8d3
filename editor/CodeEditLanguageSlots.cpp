// The language-support slots of the code editor; language support gives
// them their work.
#include "CodeEdit.h"

// Empty slot bodies: calling one changes neither the text, the caret nor the undo list, and
// arguments are discarded. Because the methods exist, a key bound to an argument-free slot among
// them can still be looked up by name, and keyPressEvent accepts the press, so it neither types
// its text nor goes on to the parent widget.
void CodeEdit::findNextFunction() {}

void CodeEdit::findPrevFunction() {}

void CodeEdit::executeQuery(const QString& query)
{
    (void)query;
}

void CodeEdit::findReferences() {}

void CodeEdit::compareToDisk() {}

void CodeEdit::runScript() {}

void CodeEdit::addToWatch() {}

void CodeEdit::removeFromWatch() {}

void CodeEdit::locateMemory() {}

void CodeEdit::quickWatch() {}

void CodeEdit::setExpressionBreakpoint() {}

void CodeEdit::goToDefinition() {}

void CodeEdit::goToDeclaration() {}

void CodeEdit::bold() {}

void CodeEdit::italic() {}

void CodeEdit::underline() {}

void CodeEdit::superscript() {}

void CodeEdit::subscript() {}

void CodeEdit::bulletList() {}

void CodeEdit::numberedList() {}

void CodeEdit::listItem() {}

void CodeEdit::horizontalLine() {}

void CodeEdit::heading1() {}

void CodeEdit::heading2() {}

void CodeEdit::heading3() {}

void CodeEdit::heading4() {}

void CodeEdit::heading5() {}

void CodeEdit::heading6() {}

void CodeEdit::preview(int mode)
{
    (void)mode;
}

void CodeEdit::includeFilesMenuAboutToShow() {}

void CodeEdit::gotoFunctionMenuAboutToShow() {}

void CodeEdit::gotoBreakpointMenuAboutToShow() {}

void CodeEdit::gotoBookmarkMenuAboutToShow() {}

void CodeEdit::addFileToProject(const QString& file)
{
    (void)file;
}

void CodeEdit::setBookmark(const QString& text)
{
    (void)text;
}

void CodeEdit::editBreakpoint() {}

void CodeEdit::locateDisassembly() {}

// This name has two overloads, one with an index and one with a file name, so a connection has to
// spell out the parameter type.
void CodeEdit::openIncludeFile(int index)
{
    (void)index;
}

void CodeEdit::openIncludeFile(const QString& file)
{
    (void)file;
}
