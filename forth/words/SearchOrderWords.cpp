#include "SearchOrderWords.h"

#include "forth/core/ForthInterpreter.h"

namespace {

ForthWordList* searchOrderTop(ForthInterpreter& interp)
{
    if (interp.searchOrderCount == 0)
        throw ForthException(-50);
    return interp.searchOrder[interp.searchOrderCount - 1];
}

// The word list a popped identifier names; -266 unless it exists.
ForthWordList* wordListOf(ForthInterpreter& interp, const ForthCell& cell)
{
    const uint64_t wid = uint64_t(literalValue(cell));
    if (wid >= uint64_t(interp.wordListCount))
        throw ForthException(-266);
    return interp.wordLists[wid];
}

void pushFound(ForthInterpreter& interp, PCFA* word)
{
    interp.dataStack.push(word->cfa());
    interp.dataStack.push(ForthCell(int64_t(word->isImmediate() ? 1 : -1)));
}

void resetSearchOrder(ForthInterpreter& interp)
{
    for (ForthWordList*& entry : interp.searchOrder)
        entry = nullptr;
    interp.searchOrderCount = 0;
    interp.pushSearchOrder(interp.forthWordList);
}

} // namespace

void FForth::execute(ForthInterpreter& interp)
{
    searchOrderTop(interp);
    interp.searchOrder[interp.searchOrderCount - 1] = interp.forthWordList;
}

void FDefinitions::execute(ForthInterpreter& interp)
{
    interp.currentWordList = interp.searchOrderCount == 0 ? interp.forthWordList : searchOrderTop(interp);
}

// Names are looked up as given: "dup" does not find DUP.
void FFind::execute(ForthInterpreter& interp)
{
    ForthCell wanted = interp.dataStack.pop();
    if (PCFA* word = interp.findWord(stringValue(wanted))) {
        pushFound(interp, word);
        return;
    }
    interp.dataStack.push(wanted);
    interp.dataStack.push(ForthCell(int64_t(0)));
}

void FForthWordList::execute(ForthInterpreter& interp)
{
    interp.dataStack.push(ForthCell(int64_t(interp.forthWordList->wid)));
}

void FGetCurrent::execute(ForthInterpreter& interp)
{
    if (!interp.currentWordList)
        throw ForthException(-266);
    interp.dataStack.push(ForthCell(int64_t(interp.currentWordList->wid)));
}

// The bottom entry first, so the top of the search order lies just under the
// count.
void FGetOrder::execute(ForthInterpreter& interp)
{
    for (int32_t i = 0; i < interp.searchOrderCount; ++i)
        interp.dataStack.push(ForthCell(int64_t(interp.searchOrder[i]->wid)));
    interp.dataStack.push(ForthCell(int64_t(interp.searchOrderCount)));
}

void FSearchWordList::execute(ForthInterpreter& interp)
{
    const ForthCell wid = interp.dataStack.pop();
    const ForthCell wanted = interp.dataStack.pop();
    ForthWordList* list = wordListOf(interp, wid);
    if (PCFA* word = findInWordList(list, stringValue(wanted)))
        pushFound(interp, word);
    else
        interp.dataStack.push(ForthCell(int64_t(0)));
}

void FSetCurrent::execute(ForthInterpreter& interp)
{
    interp.currentWordList = wordListOf(interp, interp.dataStack.pop());
}

// The new order is built aside, so a bad or missing identifier leaves the
// search order as it was.
void FSetOrder::execute(ForthInterpreter& interp)
{
    const int64_t count = literalValue(interp.dataStack.pop());
    if (count == -1) {
        resetSearchOrder(interp);
        return;
    }
    if (count > ForthInterpreter::maxSearchOrder)
        throw ForthException(-49);
    if (count < 0)
        throw ForthException(-24, QStringLiteral("negative search order count"));
    ForthWordList* order[ForthInterpreter::maxSearchOrder] = {};
    for (int64_t i = count - 1; i >= 0; --i)
        order[i] = wordListOf(interp, interp.dataStack.pop());
    for (int32_t i = 0; i < ForthInterpreter::maxSearchOrder; ++i)
        interp.searchOrder[i] = order[i];
    interp.searchOrderCount = int32_t(count);
}

void FWordList::execute(ForthInterpreter& interp)
{
    ForthWordList* list = interp.makeWordList(nullptr);
    interp.dataStack.push(ForthCell(int64_t(list->wid)));
}

// Names in key order, a line break before a name that would pass column 79.
void FWords::execute(ForthInterpreter& interp)
{
    ForthWordList* top = searchOrderTop(interp);
    StackwrenMessageInterface* messages = interp.messageInterface;
    if (!messages)
        return;
    int64_t column = 1;
    for (auto it = top->words.constBegin(); it != top->words.constEnd(); ++it) {
        const QString& word = it.key();
        if (column + word.size() > 79) {
            messages->output(QStringLiteral("\n"));
            column = 1;
        }
        messages->output(word + QLatin1Char(' '));
        column += word.size() + 1;
    }
    messages->output(QStringLiteral("\n"));
}

void FAlso::execute(ForthInterpreter& interp)
{
    interp.pushSearchOrder(searchOrderTop(interp));
}

void FOnly::execute(ForthInterpreter& interp)
{
    resetSearchOrder(interp);
}

void FPrevious::execute(ForthInterpreter& interp)
{
    interp.popSearchOrder();
}

void FVocabulary::execute(ForthInterpreter& interp)
{
    const QString vocabulary = interp.parseWord(' ', false, false);
    if (interp.wordListCount == ForthInterpreter::maxWordLists)
        throw ForthException(-49);
    auto* header = interp.make<PColonChild>();
    header->name = vocabulary;
    interp.locateDefinition(header);
    ForthWordList* list = interp.makeWordList(header);
    header->append(interp.make<FVocabularyChild>(list));
    header->seal();
    interp.addToCurrentWordList(header);
}

void FVocabularyChild::execute(ForthInterpreter& interp)
{
    if (interp.searchOrderCount == 0)
        throw ForthException(-50, QStringLiteral("No search order (VOCABULARY)"));
    interp.searchOrder[interp.searchOrderCount - 1] = wordList;
}
