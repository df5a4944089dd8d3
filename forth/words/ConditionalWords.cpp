/*
 * Chooses which source text is read by moving the parse position past the rejected part. [IF]
 * skips only on a false flag, and [ELSE], which is reached by normal reading only after an
 * accepted part, skips on to [THEN].
 */
#include "ConditionalWords.h"

#include "forth/core/ForthInterpreter.h"

#include <cstring>

namespace {

// Skips words to the matching [THEN], or to [ELSE] at depth 0 when it is
// accepted as an end.
void skipConditional(ForthInterpreter& interp, bool elseEnds)
{
    // Counts nested [IF]s still open. In "[IF] a [ELSE] b [THEN] c [ELSE]" the inner [ELSE] is
    // seen at depth 1 and passed over, [THEN] brings depth back to 0, and the last [ELSE] ends the
    // skip.
    int64_t depth = 0;
    for (;;) {
        const QString word = interp.source ? interp.parseWord(' ', false, false) : QString();
        if (word.isEmpty()) {
            if (!interp.source || !interp.source->refill(interp))
                throw ForthException(-1, QStringLiteral("[IF] has no matching [THEN]"));
        } else if (word == QLatin1String("[IF]")) {
            ++depth;
        } else if (word == QLatin1String("[ELSE]")) {
            if (elseEnds && depth == 0)
                return;
        } else if (word == QLatin1String("[THEN]")) {
            if (depth == 0)
                return;
            --depth;
        } else if (word == QLatin1String("\\")) {
            // Jumps to the end of the line, so a bracketed word inside a comment is not counted.
            interp.toIn = int64_t(strlen(interp.source->buffer));
        }
    }
}

bool isDefined(ForthInterpreter& interp)
{
    return interp.findWord(interp.parseWord(' ', false, false)) != nullptr;
}

} // namespace

void PBracketIf::execute(ForthInterpreter& interp)
{
    const ForthCell x = interp.dataStack.pop();
    // Only a literal zero is false; a cell of another kind counts as true whatever its value.
    if (x.kind == CellLiteral && x.value == 0)
        skipConditional(interp, true);
}

void PBracketElse::execute(ForthInterpreter& interp)
{
    skipConditional(interp, false);
}

void PBracketThen::execute(ForthInterpreter&) {}

void PBracketDefined::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(ForthCell(int64_t(isDefined(interp) ? -1 : 0)));
}

void PBracketUndefined::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(ForthCell(int64_t(isDefined(interp) ? 0 : -1)));
}
