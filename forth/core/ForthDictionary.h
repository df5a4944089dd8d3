#pragma once
// Word lists: maps from names to definitions.

#include <QMap>
#include <QString>

class pcode;
class PCFA;
class ForthInterpreter;

class ForthWordList {
public:
    // Enters a definition, warning about a name already entered.
    void addDefinition(ForthInterpreter& interp, PCFA* definition);

    pcode* ownerWord = nullptr;
    int32_t wid = 0;
    QMap<QString, PCFA*> words;
};

PCFA* findInWordList(const ForthWordList* list, const QString& name);
