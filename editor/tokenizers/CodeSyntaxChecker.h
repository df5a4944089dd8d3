#pragma once

// CodeSyntaxChecker: the in-process syntax checkers of the editor's Check
// Syntax command; CodeSyntaxXMLChecker checks that a text is well-formed XML
// with the toolkit's DOM reader.

#include <QString>

class CodeSyntaxChecker {
public:
    virtual ~CodeSyntaxChecker();

    // Checks the text; a non-zero options word is set first. On an error the
    // message, line and column (from 1) go where the pointers that are not
    // null point; on success only the message, which says so.
    virtual bool check(const QString& text, QString* message, int* line, int* column, int options) = 0;
    virtual void setOptions(int options) = 0;
};

class CodeSyntaxXMLChecker : public CodeSyntaxChecker {
public:
    CodeSyntaxXMLChecker();

    bool check(const QString& text, QString* message, int* line, int* column, int newOptions) override;
    // Namespace processing is on when the low four bits are all set.
    void setOptions(int newOptions) override;

    int options = 0;
    bool processNamespaces = false;
    QString errorMessage;
    int errorLine = 0;
    int errorColumn = 0;
};
