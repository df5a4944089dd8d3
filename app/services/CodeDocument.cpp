#include "CodeDocument.h"

CodeDocument::~CodeDocument() = default;

CodeDocument* codeDocumentOf(QWidget* window)
{
    return dynamic_cast<CodeDocument*>(editOf(window));
}
