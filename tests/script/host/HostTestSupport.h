#pragma once
// Helpers of the host-object tests: a console that records its lines and
// installs itself while it lives.
#include "script/host/JavaScriptConsoleInterface.h"

#include <QString>
#include <QStringList>

class RecordingConsole : public JavaScriptConsoleInterface {
public:
    RecordingConsole() : previous(javaScriptConsole) { javaScriptConsole = this; }
    ~RecordingConsole() override { javaScriptConsole = previous; }

    void append(const QString& text) override
    {
        if (!text.isEmpty())
            lines += text.split(QLatin1Char('\n'));
    }

    QStringList lines;

private:
    JavaScriptConsoleInterface* previous;
};
