#pragma once

// TerminalWidget: the text pane of a terminal. It polls a byte port, shows
// what arrives (line feed, held carriage return, backspace; other control
// bytes dropped) and sends what the user types. Escape sequences pass to the
// pane whole: a carriage return or a backspace inside one leaves it going on,
// a backspace takes the character before it.

#include "TextLogWidget.h"

class QTimer;

// The byte port a terminal pane polls.
class TerminalWidgetIOInterface {
public:
    virtual bool open() = 0;
    virtual bool close() = 0;
    // The next received byte (0-255), or -1 when none is waiting.
    virtual int readByte() = 0;
    // The byte when it was written, -1 otherwise.
    virtual int writeByte(int byte) = 0;
    virtual ~TerminalWidgetIOInterface();
};

class TerminalWidget : public TextLogWidget {
    Q_OBJECT
public:
    explicit TerminalWidget(QWidget* parent = nullptr);
    ~TerminalWidget() override;

    // Not owned.
    void setIOInterface(TerminalWidgetIOInterface* port) { io = port; }
    TerminalWidgetIOInterface* ioInterface() const { return io; }

    // False without doing anything when already connected; otherwise opens
    // the port and, when that succeeds, polls it every 100 ms.
    bool connectTerminal();
    // False when not connected; otherwise stops polling and closes the port.
    bool disconnectTerminal();
    bool isConnected() const { return connected; }

    void setLocalEcho(bool echo) { echoLocally = echo; }
    bool localEcho() const { return echoLocally; }
    void setLineFeedOnCarriageReturn(bool on) { lineFeedOnCR = on; }
    bool lineFeedOnCarriageReturn() const { return lineFeedOnCR; }
    // Bytes read per poll; values below 1 become 1.
    void setMaximumInputBlockSize(int size);
    int maximumInputBlockSize() const { return blockSize; }

    // Shows one received byte.
    void displayChar(int byte);
    // Writes the byte when a port is set and connected; echoes it when that
    // succeeded and local echo is on. True when it was written.
    bool sendChar(int byte);
    void sendString(const char* text);
    // Sends the text as 8-bit bytes.
    void keyInput(const QString& text) override;

public slots:
    void poll();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The parent shows the context menu.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QTimer* senseTimer = nullptr;
    TerminalWidgetIOInterface* io = nullptr;
    int blockSize = 4096;
    bool connected = false;
    bool echoLocally = false;
    bool lineFeedOnCR = false;
    bool carriageReturnHeld = false;
};
