/*
 * Compiles structured control flow into the open definition as branch nodes and labels. An opening
 * word leaves a record holding its label on the control stack, and the closing word pops that
 * record to place the label or branch to it. Forward labels are made first and enter the chain
 * later; backward labels enter the chain at once. Since records nest, a closer that meets the
 * wrong kind of record reports -22 instead of joining unrelated structures.
 */
#include "ControlFlowWords.h"

#include "StackWords.h"

#include "forth/core/ForthInterpreter.h"
#include "forth/core/ForthNodes.h"

namespace {

const char* const missingIf = "no <orig> on control stack; missing IF?";
const char* const missingBegin = "no <dest> on control stack; missing BEGIN?";
const char* const missingDo = "no <do-sys> on control stack; missing DO?";

// Pops a record of class T; any other record is discarded.
template <class T> std::unique_ptr<T> popRecord(ForthInterpreter& interp, const char* mismatch)
{
    // The record is owned here from the moment it is popped, so the throw below also frees it. A
    // null record fails the cast too.
    std::unique_ptr<CSEntry> record = interp.controlStack.pop();
    if (!dynamic_cast<T*>(record.get()))
        throw ForthException(-22, QLatin1String(mismatch));
    return std::unique_ptr<T>(static_cast<T*>(record.release()));
}

CSDoSys* innermostLoop(ForthInterpreter& interp, int32_t n, const char* mismatch)
{
    int32_t distance = interp.controlStack.find<CSDoSys>(n);
    if (distance < 0)
        throw ForthException(-22, QLatin1String(mismatch));
    return static_cast<CSDoSys*>(interp.controlStack.pick(distance));
}

// Shared by DO and ?DO. The record takes the leave label already held by the run node, so LEAVE,
// LOOP and the node all refer to one label.
void compileDo(ForthInterpreter& interp, PDoRun* run)
{
    auto* doSys = new CSDoSys(run->leaveLabel, interp.make<PLabel>());
    interp.controlStack.push(doSys);
    interp.compileNode(run);
    // The start label follows the run node, so going back to it repeats the body without setting
    // up the loop again.
    interp.compileNode(doSys->loopStartLabel);
}

} // namespace

void PIf::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    // The label is only a target for now; ELSE or THEN puts it in the chain.
    auto* orig = new CSOrig(interp.make<PLabel>());
    interp.controlStack.push(orig);
    interp.compileNode(interp.make<PZBranch>(orig->label));
}

void PElse::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    std::unique_ptr<CSOrig> orig1 = popRecord<CSOrig>(interp, missingIf);
    auto* orig2 = new CSOrig(interp.make<PLabel>());
    interp.controlStack.push(orig2);
    // The branch must come before the old label: the true part ends by jumping over the false
    // part, while a zero flag at IF lands just behind that jump. IF a ELSE b THEN becomes zbranch
    // L1, a, branch L2, L1, b, L2.
    interp.compileNode(interp.make<PBranch>(orig2->label));
    interp.compileNode(orig1->label);
}

void PThen::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    // The popped record lives until the end of this statement, so its label is read before the
    // record is freed.
    interp.compileNode(popRecord<CSOrig>(interp, missingIf)->label);
}

void PAhead::execute(ForthInterpreter& interp)
{
    auto* orig = new CSOrig(interp.make<PLabel>());
    interp.controlStack.push(orig);
    interp.compileNode(interp.make<PBranch>(orig->label));
}

void PBegin::execute(ForthInterpreter& interp)
{
    auto* label = interp.make<PLabel>();
    // Placed immediately, because UNTIL, AGAIN and REPEAT branch back to this point.
    interp.compileNode(label);
    interp.controlStack.push(new CSDest(label));
}

void PUntil::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    // A zero flag goes back to BEGIN; any other flag falls through.
    interp.compileNode(interp.make<PZBranch>(popRecord<CSDest>(interp, missingBegin)->label));
}

void PAgain::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    interp.compileNode(interp.make<PBranch>(popRecord<CSDest>(interp, missingBegin)->label));
}

void PWhile::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    std::unique_ptr<CSDest> dest = popRecord<CSDest>(interp, missingBegin);
    auto* orig = new CSOrig(interp.make<PLabel>());
    // The new forward record goes beneath the BEGIN record, because REPEAT pops the backward
    // target first and the exit label second.
    interp.controlStack.push(orig);
    interp.controlStack.push(dest.release());
    interp.compileNode(interp.make<PZBranch>(orig->label));
}

void PRepeat::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    std::unique_ptr<CSDest> dest = popRecord<CSDest>(interp, "no <dest> on control stack, missing BEGIN?");
    // The jump back precedes the exit label, so a failed WHILE lands after it. BEGIN a WHILE b
    // REPEAT becomes L1, a, zbranch L2, b, branch L1, L2.
    interp.compileNode(interp.make<PBranch>(dest->label));
    interp.compileNode(popRecord<CSOrig>(interp, "no <orig> on control stack; missing WHILE?")->label);
}

void PDo::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    compileDo(interp, interp.make<PDoRun>(interp.make<PLabel>()));
}

void PQuestionDo::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    compileDo(interp, interp.make<PQuestionDoRun>(interp.make<PLabel>()));
}

void PLoop::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    std::unique_ptr<CSDoSys> doSys = popRecord<CSDoSys>(interp, missingDo);
    interp.compileNode(interp.make<PLoopRun>());
    // Placed after the loop node, so a finished loop falls into the same spot that LEAVE jumps to.
    interp.compileNode(doSys->leaveLabel);
}

void PPlusLoop::execute(ForthInterpreter& interp)
{
    std::unique_ptr<CSDoSys> doSys = popRecord<CSDoSys>(interp, missingDo);
    interp.compileNode(interp.make<PPlusLoopRun>());
    interp.compileNode(doSys->leaveLabel);
}

void PI::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    // Called only for its check: without an enclosing loop it throws before a node is compiled.
    innermostLoop(interp, 1, "I not in DO-LOOP");
    interp.compileNode(interp.make<PIRun>());
}

void PJ::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    // Needs two open loops, since J reads the index of the outer one.
    innermostLoop(interp, 2, "J not in DO-LOOP");
    interp.compileNode(interp.make<PJRun>());
}

void PLeave::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    CSDoSys* doSys = innermostLoop(interp, 1, "LEAVE not in DO-LOOP");
    // The loop record stays on the stack, so several LEAVEs in one loop can share its label.
    interp.compileNode(interp.make<PLeaveRun>(doSys->leaveLabel));
}

void PCase::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    // No node is compiled here; the end label waits in the record for the ENDOFs to branch to and
    // ENDCASE to place.
    interp.controlStack.push(new CSCaseSys(interp.make<PLabel>()));
}

void POf::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    // Popped and pushed back purely to check that the case record is on top; an IF left open
    // before OF fails here.
    std::unique_ptr<CSCaseSys> caseSys = popRecord<CSCaseSys>(interp, "OF not within CASE");
    interp.controlStack.push(caseSys.release());
    auto* ofSys = new CSOfSys(interp.make<PLabel>());
    interp.controlStack.push(ofSys);
    interp.compileNode(interp.make<POfBranch>(ofSys->label));
}

void PEndOf::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    std::unique_ptr<CSEntry> of = interp.controlStack.pop();
    std::unique_ptr<CSEntry> caseRecord = interp.controlStack.pop();
    auto* ofSys = dynamic_cast<CSOfSys*>(of.get());
    auto* caseSys = dynamic_cast<CSCaseSys*>(caseRecord.get());
    if (!ofSys || !caseSys)
        throw ForthException(-22, QStringLiteral("ENDOF not matched with OF"));
    // The case record returns to the stack for the next OF. The raw pointer taken from it above
    // stays usable because only ownership moves.
    interp.controlStack.push(caseRecord.release());
    interp.compileNode(interp.make<PBranch>(caseSys->endLabel));
    // A failed comparison lands here, behind the jump to the end, and goes on to the next clause.
    interp.compileNode(ofSys->label);
}

void PEndCase::execute(ForthInterpreter& interp)
{
    interp.requireOpenDefinition();
    std::unique_ptr<CSCaseSys> caseSys = popRecord<CSCaseSys>(interp, "ENDCASE not matched with CASE");
    // Drops the selector when no clause matched. It stands before the end label, so a clause that
    // did match jumps past it and loses nothing from the stack.
    interp.compileNode(interp.make<PDrop>());
    interp.compileNode(caseSys->endLabel);
}
