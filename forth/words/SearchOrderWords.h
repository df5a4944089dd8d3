#pragma once

// The words that inspect and change the word lists and the search order. A
// word-list identifier is the literal index of the list in wordLists.

#include "PrimitiveWord.h"

class ForthWordList;

ZQ_FORTH_PRIMITIVE(FForth)
ZQ_FORTH_PRIMITIVE(FDefinitions)
ZQ_FORTH_PRIMITIVE(FFind)
ZQ_FORTH_PRIMITIVE(FForthWordList)
ZQ_FORTH_PRIMITIVE(FGetCurrent)
ZQ_FORTH_PRIMITIVE(FGetOrder)
ZQ_FORTH_PRIMITIVE(FSearchWordList)
ZQ_FORTH_PRIMITIVE(FSetCurrent)
ZQ_FORTH_PRIMITIVE(FSetOrder)
ZQ_FORTH_PRIMITIVE(FWordList)
ZQ_FORTH_PRIMITIVE(FWords)
ZQ_FORTH_PRIMITIVE(FAlso)
ZQ_FORTH_PRIMITIVE(FOnly)
ZQ_FORTH_PRIMITIVE(FPrevious)
ZQ_FORTH_PRIMITIVE(FVocabulary)

// Does nothing.
class FOrder : public pcode {
public:
    void execute(ForthInterpreter&) override {}
};

// The body of a vocabulary word: makes its list the top of the search order.
class FVocabularyChild : public pcode {
public:
    explicit FVocabularyChild(ForthWordList* list) : wordList(list) {}
    void execute(ForthInterpreter& interp) override;

    ForthWordList* wordList;
};
