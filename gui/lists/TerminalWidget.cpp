#include "TerminalWidget.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTimer>

TerminalWidgetIOInterface::~TerminalWidgetIOInterface() = default;

TerminalWidget::TerminalWidget(QWidget* parent) : TextLogWidget(parent)
{
    senseTimer = new QTimer(this);
    senseTimer->setObjectName(QStringLiteral("terminal-sense-timer"));
    connect(senseTimer, &QTimer::timeout, this, &TerminalWidget::poll);
    setCanPaste(true);
}

TerminalWidget::~TerminalWidget() = default;

bool TerminalWidget::connectTerminal()
{
    if (connected || !io)
        return false;
    if (!io->open())
        return false;
    connected = true;
    senseTimer->start(100);
    return true;
}

bool TerminalWidget::disconnectTerminal()
{
    if (!connected)
        return false;
    senseTimer->stop();
    connected = false;
    if (io)
        io->close();
    return true;
}

void TerminalWidget::setMaximumInputBlockSize(int size)
{
    blockSize = size < 1 ? 1 : size;
}

void TerminalWidget::poll()
{
    if (!io)
        return;
    beginUpdate();
    for (int i = 0; i < blockSize; ++i) {
        const int byte = io->readByte();
        if (byte < 0)
            break;
        displayChar(byte);
    }
    endUpdate(UpdateRepaint | UpdateScroll);
}

void TerminalWidget::displayChar(int byte)
{
    byte &= 0xFF;
    if (byte == 8) {
        removeLastCharacter();
        return;
    }
    if (byte == 10) {
        carriageReturnHeld = false;
        append(QStringLiteral("\n"));
        return;
    }
    if (byte == 13) {
        if (lineFeedOnCR)
            append(QStringLiteral("\n"));
        else
            carriageReturnHeld = true;
        return;
    }
    if (carriageReturnHeld) {
        // A sequence begun before the CR goes on; anything else overwrites.
        if (escapePending() && byte >= 0x20 && byte <= 0x7E) {
            append(QString(QChar(byte)));
            return;
        }
        carriageReturnHeld = false;
        clearLastLine();
    }
    if ((byte >= 0x20 && byte <= 0x7F) || byte == 27)
        append(QString(QChar(byte)));
}

bool TerminalWidget::sendChar(int byte)
{
    if (!io || !connected)
        return false;
    if (io->writeByte(byte & 0xFF) < 0)
        return false;
    if (echoLocally)
        displayChar(byte & 0xFF);
    return true;
}

void TerminalWidget::sendString(const char* text)
{
    if (!text)
        return;
    for (; *text; ++text)
        sendChar(static_cast<unsigned char>(*text));
}

void TerminalWidget::keyInput(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    for (char c : bytes)
        sendChar(static_cast<unsigned char>(c));
}

void TerminalWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        TextLogWidget::keyPressEvent(event);
        return;
    case Qt::Key_Backspace:
        sendChar(8);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        sendChar(13);
        return;
    case Qt::Key_Delete:
        sendChar(127);
        return;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0).unicode() <= 126)
        sendChar(text.at(0).unicode());
}

void TerminalWidget::contextMenuEvent(QContextMenuEvent* event)
{
    event->ignore();
}
