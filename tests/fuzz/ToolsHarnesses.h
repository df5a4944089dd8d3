#pragma once

// The debug terminal and the calculator pad under decoded input. The
// terminal's input is a script of target output, typed text, Backspace and
// the target's reads; the calculator's is lines of tokens. Each returns false
// when an invariant breaks.

#include "windows/tools/calculator/RadozurState.h"
#include "windows/tools/debugterminal/TargetIOServerTerminal.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QKeyEvent>

namespace toolsfuzz {

// Script bytes: an operation byte, then for output and typed text a length
// byte and that many bytes (Latin-1). The pending input stays well formed
// and the display always ends with it: the line being typed is the last.
inline bool runDebugTerminal(const QByteArray& input)
{
    TargetIOServerTerminal terminal(nullptr);
    // Lines stay below the pane's line-length limit.
    const QByteArray script = input.left(8192);
    int i = 0;
    while (i < script.size()) {
        const int op = static_cast<unsigned char>(script.at(i++)) % 6;
        QString chunk;
        if (op <= 1 && i < script.size()) {
            const int length = static_cast<unsigned char>(script.at(i++)) % 64;
            chunk = QString::fromLatin1(script.mid(i, length));
            i += length;
        }
        switch (op) {
        case 0:
            terminal.writeText(chunk);
            break;
        case 1:
            terminal.keyInput(chunk);
            break;
        case 2: {
            const int waiting = terminal.completeLineCount();
            const QString line = terminal.readLine();
            if (waiting > 0 ? line.isNull() || terminal.completeLineCount() != waiting - 1 : !line.isNull())
                return false;
            break;
        }
        case 3: {
            const bool available = terminal.charAvailable();
            if (available == terminal.readChar().isNull())
                return false;
            break;
        }
        case 4: {
            QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QCoreApplication::sendEvent(&terminal, &backspace);
            break;
        }
        default:
            terminal.clear();
            break;
        }
        const PendingInput& pending = terminal.pendingInput();
        if (pending.entries().isEmpty() || terminal.completeLineCount() != pending.entries().size() - 1)
            return false;
        if (!terminal.text(true).endsWith(pending.echo()))
            return false;
    }
    return true;
}

// Lines at "\n": a failed line leaves the state exactly as it was.
inline bool runCalculatorLines(const QByteArray& input)
{
    RadozurState state;
    for (const QByteArray& line : input.split('\n')) {
        const RadozurState before = state;
        QString failure;
        if (!state.processLine(QString::fromLatin1(line), &failure)) {
            if (failure.isEmpty() || state.stack != before.stack || state.width != before.width ||
                state.radix != before.radix || !(state.taxRate == before.taxRate || state.taxRate != state.taxRate))
                return false;
        }
        for (uint64_t value : state.stack)
            (void)state.valueText(value);
    }
    return true;
}

} // namespace toolsfuzz
