/*
 * Keeps tokenizers and syntax checkers in one shared store, created on first use, and answers
 * lookups from it. Registration appends an object to an ordered list and enters its keys in the
 * maps; the lookups read those maps. Extensions are lower-cased both on entry and on lookup, and
 * the two sides must stay alike or keys would be missed.
 */
#include "CodeEditRegistry.h"

#include <QList>
#include <QMap>

namespace {

struct Registry {
    QList<CodeEditParser*> parsers;
    QMap<QString, CodeEditParser*> parserByExtension;
    QMap<QString, CodeEditParser*> parserByFileName;
    // QMap keeps its keys sorted, which gives codeEditParserDescriptions its order: &Java comes
    // before Brindle because the ampersand sorts before letters.
    QMap<QString, CodeEditParser*> parserByDescription;
    QList<CodeSyntaxChecker*> checkers;
    QMap<QString, CodeSyntaxChecker*> checkerByExtension;
    QMap<QString, CodeSyntaxChecker*> checkerByDescription;
};

// Never destroyed: what it holds lives until the process ends.
Registry& registry()
{
    static Registry* stores = new Registry;
    return *stores;
}

} // namespace

void registerCodeEditParser(const QStringList& extensions, const QStringList& fileNames, const QString& description,
                            CodeEditParser* parser)
{
    Registry& stores = registry();
    // The same object may be registered again under further keys without a second list entry. A
    // parser whose keys are all taken over by another stays in the list.
    if (!stores.parsers.contains(parser))
        stores.parsers.append(parser);
    for (const QString& extension : extensions)
        stores.parserByExtension.insert(extension.toLower(), parser);
    // File names keep their case here, so the lookup must not lower-case them either.
    for (const QString& fileName : fileNames)
        stores.parserByFileName.insert(fileName, parser);
    stores.parserByDescription.insert(description, parser);
}

void registerCodeSyntaxChecker(const QStringList& extensions, const QString& description, CodeSyntaxChecker* checker)
{
    Registry& stores = registry();
    if (!stores.checkers.contains(checker))
        stores.checkers.append(checker);
    for (const QString& extension : extensions)
        stores.checkerByExtension.insert(extension.toLower(), checker);
    stores.checkerByDescription.insert(description, checker);
}

CodeEditParser* codeEditParserForFileName(const QString& fileName)
{
    return registry().parserByFileName.value(fileName);
}

CodeEditParser* codeEditParserForExtension(const QString& extension)
{
    return registry().parserByExtension.value(extension.toLower());
}

CodeSyntaxChecker* codeSyntaxCheckerForExtension(const QString& extension)
{
    return registry().checkerByExtension.value(extension.toLower());
}

CodeEditParser* codeEditParserForDescription(const QString& description)
{
    return registry().parserByDescription.value(description);
}

QStringList codeEditParserDescriptions()
{
    return registry().parserByDescription.keys();
}

QList<CodeEditParser*> registeredCodeEditParsers()
{
    return registry().parsers;
}

QList<CodeSyntaxChecker*> registeredCodeSyntaxCheckers()
{
    return registry().checkers;
}
