/*
 * Keeps each vocabulary's definitions in a map searched by exact name, and reports through the
 * message interface when a name is entered again.
 */
#include "ForthDictionary.h"

#include "ForthInterpreter.h"
#include "PCode.h"

PCFA* findInWordList(const ForthWordList* list, const QString& name)
{
    auto it = list->words.constFind(name);
    return it == list->words.constEnd() ? nullptr : it.value();
}

void ForthWordList::addDefinition(ForthInterpreter& interp, PCFA* definition)
{
    // A definition without a name is left out of the map and keeps its own ownerWord.
    if (definition->name.isNull())
        return;
    const QString& name = definition->name;
    PCFA* existing = findInWordList(this, name);
    definition->ownerWord = ownerWord;
    if (existing && interp.messageInterface) {
        QString list = ownerWord ? ownerWord->name : QStringLiteral("ANON-WORDLIST");
        StackwrenMessageInterface* messages = interp.messageInterface;
        if (existing->file.isNull()) {
            messages->warning(definition->line, definition->file,
                              QLatin1String("redefining built-in ") + name + QLatin1String(" in vocabulary ") + list);
        } else {
            messages->warning(definition->line, definition->file,
                              QLatin1String("redefining ") + name + QLatin1String(" in vocabulary ") + list);
            messages->warning(existing->line, existing->file, name + QLatin1String(" previously defined here"));
        }
    }
    // QMap::insert replaces the value under an equal key, so later lookups find the new
    // definition, while calls already compiled keep their pointer to the old one.
    words.insert(name, definition);
}
