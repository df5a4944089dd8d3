#pragma once

// The words that declare named locals inside a definition. Locals are found
// and compiled, but the nodes compiled for them refuse to run on the host.

#include "PrimitiveWord.h"

// One declared local, entered into the definition's locals list.
class PLocalChild : public PCFA {
public:
    // Throws -1: locals do not run on the host.
    void execute(ForthInterpreter& interp) override;
    PCFA* privateCfa() override;

    int32_t index = 0;
    PCFA* storeRoutine = nullptr;
};

// The store of a local; runs as a bare word, which throws -265.
class PLocalStore : public pcode {
public:
    explicit PLocalStore(PLocalChild* owner) : local(owner) {}

    PLocalChild* local;
};

ZQ_FORTH_PRIMITIVE(PParenLocalParen)
ZQ_FORTH_PRIMITIVE(PLocalsBar)
ZQ_FORTH_PRIMITIVE(PTempsBar)
