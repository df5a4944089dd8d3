#pragma once

// QuandrelJavaScriptRezovoObject: the edition's script-visible environment
// object; it repeats every text appended to the debug terminal.

#include <QObject>
#include <QString>

class DebugTerminalLink;

class QuandrelJavaScriptRezovoObject : public QObject {
    Q_OBJECT
public:
    QuandrelJavaScriptRezovoObject(QObject* parent, DebugTerminalLink* terminal);

signals:
    void debugTerminalTextAppended(const QString& text);
};
