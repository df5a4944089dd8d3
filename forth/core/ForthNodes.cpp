/*
 * Gives compiled nodes their run-time behaviour: they work on the interpreter's stacks and steer
 * by overwriting ip, which runNodes has already set to the next node. The counted-loop nodes share
 * loopStack, where entering a loop pushes a frame and finishing or leaving it removes that frame.
 * PCall decides when it is built how its target will be run.
 */
#include "ForthNodes.h"

#include "ForthInterpreter.h"

#include <typeinfo>

namespace {

[[noreturn]] void loopStackUnderflow()
{
    throw ForthException(-1, QStringLiteral("loop stack underflow"));
}

// Frames pile up only where branches leave loops unbalanced; they are bounded
// all the same.
void pushLoopFrame(ForthInterpreter& interp, const ForthLoopFrame& frame)
{
    if (interp.loopStack.size() >= ForthInterpreter::maxLoopFrames)
        throw ForthException(-7);
    interp.loopStack.push_back(frame);
}

} // namespace

void PBranch::execute(ForthInterpreter& interp)
{
    interp.ip = target;
}

void PZBranch::execute(ForthInterpreter& interp)
{
    // The flag is consumed whether or not the branch is taken.
    if (literalValue(interp.dataStack.pop()) == 0)
        interp.ip = target;
}

PCall::PCall(pcode* word) : target(word)
{
    auto* definition = dynamic_cast<PCFA*>(word);
    if (!definition)
        return;
    // The exact type is compared because a class derived from one of these could have its own
    // execute.
    const std::type_info& type = typeid(*definition);
    // The headers whose execute is PCFA::execute.
    if (type == typeid(PColonChild) || type == typeid(PPrivateCFA) || type == typeid(PColonNonameChild) ||
        type == typeid(PDoesChild) || type == typeid(PValueChild))
        colon = definition;
    // Loop nodes move frames, which a returning definition would drop.
    pcode* head = definition->head;
    // Only a sealed body qualifies: an open one, as in a recursive call, may still grow after this
    // call is built.
    if (colon && definition->sealed && head && head == definition->tail && !dynamic_cast<PDoRun*>(head) &&
        !dynamic_cast<PLoopRun*>(head) && !dynamic_cast<PPlusLoopRun*>(head) && !dynamic_cast<PLeaveRun*>(head))
        single = head;
}

// A header's own next is null, so running it alone is running the word.
void PCall::execute(ForthInterpreter& interp)
{
    if (single) {
        // The chain of one node needs no loop of its own unless the node
        // sends it elsewhere, and leaves the loop frames as they were.
        ForthInterpreter::CallGuard guard(interp);
        pcode* saved = interp.ip;
        // Null stands for the end of the chain, so a non-null ip afterwards shows that the node
        // branched.
        interp.ip = nullptr;
        single->execute(interp);
        if (interp.ip) {
            size_t frames = interp.loopStack.size();
            interp.runNodes(interp.ip);
            if (interp.loopStack.size() > frames)
                interp.loopStack.resize(frames);
        }
        interp.ip = saved;
    } else if (colon) {
        // The qualified call skips virtual dispatch, which is correct only for the types checked
        // in the constructor.
        colon->PCFA::execute(interp);
    } else {
        target->execute(interp);
    }
}

void PLiteralChild::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(cell);
}

void POfBranch::execute(ForthInterpreter& interp)
{
    ForthCell x2 = interp.dataStack.pop();
    ForthCell x1 = interp.dataStack.pop();
    // On a mismatch the tested value goes back for the next comparison; on a match both values are
    // gone and the body follows.
    if (cellNotEqual(x1, x2)) {
        interp.dataStack.push(x1);
        interp.ip = target;
    }
}

void PDoRun::execute(ForthInterpreter& interp)
{
    // The index lies on top: 10 0 DO gives index 0 and limit 10. The frame keeps next, the first
    // node of the body, as the place to loop back to.
    int64_t index = literalValue(interp.dataStack.pop());
    int64_t limit = literalValue(interp.dataStack.pop());
    pushLoopFrame(interp, ForthLoopFrame{index, limit, next});
}

void PQuestionDoRun::execute(ForthInterpreter& interp)
{
    int64_t index = literalValue(interp.dataStack.pop());
    int64_t limit = literalValue(interp.dataStack.pop());
    // Equal bounds skip the body without pushing a frame, whereas PDoRun would run it once.
    if (index == limit)
        interp.ip = leaveLabel;
    else
        pushLoopFrame(interp, ForthLoopFrame{index, limit, next});
}

void PLoopRun::execute(ForthInterpreter& interp)
{
    if (interp.loopStack.empty())
        loopStackUnderflow();
    ForthLoopFrame& frame = interp.loopStack.back();
    // From 0 with limit 3 the index becomes 1 and 2 and loops back, then 3 ends it after three
    // passes.
    int64_t index = wrapAdd(frame.index, 1);
    if (index < frame.limit) {
        frame.index = index;
        interp.ip = frame.loopStart;
    } else {
        interp.loopStack.pop_back();
    }
}

void PPlusLoopRun::execute(ForthInterpreter& interp)
{
    if (interp.loopStack.empty())
        loopStackUnderflow();
    ForthLoopFrame frame = interp.loopStack.back();
    interp.loopStack.pop_back();
    int64_t n = literalValue(interp.dataStack.pop());
    int64_t index = wrapAdd(frame.index, n);
    // The sign of the step picks the comparison. From 0 with limit 10 and step 4 the body sees 0,
    // 4 and 8, and 12 ends the loop.
    if ((n >= 0 && index < frame.limit) || (n < 0 && index > frame.limit)) {
        interp.loopStack.push_back(ForthLoopFrame{index, frame.limit, frame.loopStart});
        interp.ip = frame.loopStart;
    }
}

void PLeaveRun::execute(ForthInterpreter& interp)
{
    if (interp.loopStack.empty())
        loopStackUnderflow();
    // The frame goes before the jump, so the target must lie behind the loop node, which would
    // otherwise use up an outer loop's frame.
    interp.loopStack.pop_back();
    interp.ip = target;
}

void PIRun::execute(ForthInterpreter& interp)
{
    if (interp.loopStack.empty())
        loopStackUnderflow();
    interp.dataStack.push(ForthCell(interp.loopStack.back().index));
}

void PJRun::execute(ForthInterpreter&)
{
    throw ForthException(-267);
}

void PPostponeRun::execute(ForthInterpreter& interp)
{
    // Decided when this node runs: an immediate target acts now, any other is compiled as a call,
    // which throws -256 without a current definition.
    if (target->isImmediate())
        target->execute(interp);
    else
        interp.compileNode(interp.make<PCall>(target));
}
