/*
 * Connects text appended to the debug terminal to the base object's debugTerminalTextAppended;
 * with a null terminal no connection is made.
 */
#include "QuandrelJavaScriptRezovoObject.h"

#include "DebugTerminalLink.h"

QuandrelJavaScriptRezovoObject::QuandrelJavaScriptRezovoObject(RezovoWindow* window, QObject* parent,
                                                               DebugTerminalLink* terminal)
    : JavaScriptRezovoObject(window, parent)
{
    if (terminal)
        connect(terminal, &DebugTerminalLink::textAppended, this, &JavaScriptRezovoObject::debugTerminalTextAppended);
}
