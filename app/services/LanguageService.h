#pragma once

// LanguageService: the code editor's language support as the main window
// sees it: the code-index client's busy state and cancel, and the source
// formatting style. Its installer also registers the tokenizers and the
// syntax checker. Until it registers, there is no code index.

#include <QString>

class LanguageService {
public:
    virtual ~LanguageService();

    // Whether a code-index client exists, and whether it runs an operation
    // that has not been told to stop.
    virtual bool codeIndexAvailable() const { return false; }
    virtual bool codeIndexBusy() const { return false; }
    // Tells a running code-index operation to stop.
    virtual void cancelCodeIndex() {}

    // Applies the named style of "$(RezovoDir)/bin/styles.xml".
    virtual void applyFormattingStyle(const QString& style) { (void)style; }
};
