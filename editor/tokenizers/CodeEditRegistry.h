#pragma once

// The process-wide file-kind registry: which tokenizer and which syntax
// checker a document gets by its file name or extension, and the menu texts
// for choosing a tokenizer by hand. What it holds is never deleted.

#include <QString>
#include <QStringList>

class CodeEditParser;
class CodeSyntaxChecker;

// Lists the tokenizer once and maps each extension (lower-cased), each file
// name and the description to it; a key registered again is replaced.
void registerCodeEditParser(const QStringList& extensions, const QStringList& fileNames, const QString& description,
                            CodeEditParser* parser);
void registerCodeSyntaxChecker(const QStringList& extensions, const QString& description, CodeSyntaxChecker* checker);

// Lookups never insert; a miss gives null. File names compare exactly,
// extensions in lower case.
CodeEditParser* codeEditParserForFileName(const QString& fileName);
CodeEditParser* codeEditParserForExtension(const QString& extension);
CodeSyntaxChecker* codeSyntaxCheckerForExtension(const QString& extension);
CodeEditParser* codeEditParserForDescription(const QString& description);
// The tokenizers' menu texts, ascending by UTF-16 code units.
QStringList codeEditParserDescriptions();
// Every tokenizer and every checker, in registration order.
QList<CodeEditParser*> registeredCodeEditParsers();
QList<CodeSyntaxChecker*> registeredCodeSyntaxCheckers();
