// The bookmarks window's hold on an editor's line marks.
#include "CodeEdit.h"

void CodeEdit::seekLine(int line, int colour)
{
    setLineBookmark(line, colour);
}
