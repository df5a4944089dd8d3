#include "QuandrelJavaScriptRezovoObject.h"

#include "DebugTerminalLink.h"

QuandrelJavaScriptRezovoObject::QuandrelJavaScriptRezovoObject(QObject* parent, DebugTerminalLink* terminal)
    : QObject(parent)
{
    setObjectName(QStringLiteral("Rezovo"));
    if (terminal)
        connect(terminal, &DebugTerminalLink::textAppended, this,
                &QuandrelJavaScriptRezovoObject::debugTerminalTextAppended);
}
