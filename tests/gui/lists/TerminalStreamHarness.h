#pragma once

// Bytes of a serial peer or a tool through the text panes: every byte through
// TerminalWidget::poll (displayChar) and the whole input through
// TextLogWidget::append, then its last line repeated past the line bound.
// Answers false when a pane broke one of its bounds: more lines than its
// maximum, a line over the length bound, or an escape character left in the
// text without escapes.

#include "gui/lists/TerminalWidget.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

// A port that hands out its bytes in order and takes every byte written.
struct TerminalBytePort : TerminalWidgetIOInterface {
    QByteArray bytes;
    int next = 0;
    bool open() override { return true; }
    bool close() override { return true; }
    int readByte() override { return next < bytes.size() ? static_cast<unsigned char>(bytes.at(next++)) : -1; }
    int writeByte(int byte) override { return byte; }
};

inline bool terminalPaneWithinBounds(const TextLogWidget& pane, int maximumLines)
{
    if (maximumLines > 0 && pane.lineCount() > maximumLines)
        return false;
    for (int row = 0; row < pane.lineCount(); ++row) {
        if (pane.lineText(row).size() > TextLogWidget::kMaxLineLength)
            return false;
    }
    return !pane.text(false).contains(QChar(27));
}

inline bool runTerminalStreamInput(const QByteArray& input)
{
    const int maximumLines = 40;
    {
        // The bytes arrive through the pane's port, read in blocks by poll().
        TerminalBytePort port;
        port.bytes = input;
        TerminalWidget terminal;
        terminal.resize(240, 120);
        terminal.setMaximumLines(maximumLines);
        terminal.setLineFeedOnCarriageReturn(!input.isEmpty() && (input.at(0) & 1));
        terminal.setMaximumInputBlockSize(input.isEmpty() ? 1 : 1 + static_cast<unsigned char>(input.at(0)) % 97);
        terminal.setIOInterface(&port);
        while (port.next < port.bytes.size()) {
            terminal.poll();
            if (!terminalPaneWithinBounds(terminal, maximumLines))
                return false;
        }
        QImage image(240, 120, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        terminal.viewport()->render(&painter);
    }
    {
        TextLogWidget log;
        log.resize(240, 120);
        log.setMaximumLines(maximumLines);
        const QString text = QString::fromLatin1(input);
        log.append(text);
        if (!terminalPaneWithinBounds(log, maximumLines))
            return false;
        log.removeTrailingText(input.size() / 2);
        log.setCopyWithEscapes(false);
        log.selectAll();
        if (log.selectedText().contains(QChar(27)))
            return false;
        // A peer that never ends a line: the input's last line repeated past
        // the bound (when bit 1 of the first byte is set: it takes time).
        const QString tail = text.mid(text.lastIndexOf(QLatin1Char('\n')) + 1);
        if (!tail.isEmpty() && (input.at(0) & 2)) {
            log.append(tail.repeated(TextLogWidget::kMaxLineLength / tail.size() + 2));
            if (log.lineCount() > maximumLines)
                return false;
            for (int row = 0; row < log.lineCount(); ++row) {
                if (log.lineText(row).size() > TextLogWidget::kMaxLineLength)
                    return false;
            }
        }
        QImage image(240, 120, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        log.viewport()->render(&painter);
    }
    return true;
}
