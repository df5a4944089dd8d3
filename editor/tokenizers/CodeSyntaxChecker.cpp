/*
 * Runs the text through the toolkit's DOM reader and discards the resulting document; the options
 * and the details of the last failure stay in the checker's fields.
 */
#include "CodeSyntaxChecker.h"

#include <QDomDocument>

CodeSyntaxChecker::~CodeSyntaxChecker() = default;

CodeSyntaxXMLChecker::CodeSyntaxXMLChecker()
{
    CodeSyntaxXMLChecker::setOptions(0);
}

void CodeSyntaxXMLChecker::setOptions(int newOptions)
{
    options = newOptions;
    // Higher bits do not matter: 0x1F turns namespaces on, 0x7 leaves them off.
    processNamespaces = (newOptions & 0xF) == 0xF;
}

bool CodeSyntaxXMLChecker::check(const QString& text, QString* message, int* line, int* column, int newOptions)
{
    // Zero keeps the options set earlier.
    if (newOptions)
        setOptions(newOptions);
    QDomDocument document(QStringLiteral("XML"));
    if (document.setContent(text, processNamespaces, &errorMessage, &errorLine, &errorColumn)) {
        if (message)
            *message = QStringLiteral("Valid Syntax");
        return true;
    }
    if (message)
        *message = errorMessage;
    if (line)
        *line = errorLine;
    if (column)
        *column = errorColumn;
    return false;
}
