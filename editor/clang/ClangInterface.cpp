/*
 * Answers both default queries from the cursor's kind field alone, without calling libclang.
 */
#include "ClangInterface.h"

ClangInterface::~ClangInterface() = default;

int ClangInterface::cursorKind(CXCursor cursor)
{
    return cursor.kind;
}

bool ClangInterface::isCursorDefinition(CXCursor cursor)
{
    return cursor.kind >= CXCursor_FirstDecl && cursor.kind <= CXCursor_LastDecl;
}
