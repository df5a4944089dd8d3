#pragma once
// The script console as the host objects see it: a sink for text that the
// console splits into lines at "\n".
#include <QString>

class JavaScriptConsoleInterface {
public:
    virtual ~JavaScriptConsoleInterface();
    virtual void append(const QString& text) = 0;
};

// The environment's one script console; null while there is none.
extern JavaScriptConsoleInterface* javaScriptConsole;
