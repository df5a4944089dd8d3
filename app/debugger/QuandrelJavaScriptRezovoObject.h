#pragma once

// QuandrelJavaScriptRezovoObject: the edition's environment object for web
// pages; the base object's methods, and every text appended to the debug
// terminal repeated as debugTerminalTextAppended.

#include "app/webenv/JavaScriptRezovoObject.h"

class DebugTerminalLink;
class RezovoWindow;

class QuandrelJavaScriptRezovoObject : public JavaScriptRezovoObject {
    Q_OBJECT
public:
    QuandrelJavaScriptRezovoObject(RezovoWindow* window, QObject* parent, DebugTerminalLink* terminal);
};
