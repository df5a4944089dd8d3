#pragma once

// TerminalEmulatorWindow: a terminal pane on a serial port. The connection's
// properties are the "Terminal Emulator/" environment settings; the window
// connects and disconnects, sends control characters and files, and gives
// the port up while the debugger talks to a target over it.

#include "gui/docking/RezovoDockWindow.h"
#include "gui/lists/TerminalWidget.h"
#include "project/options/PropertyValueList.h"

#include <QFile>
#include <QToolButton>

#include <memory>
#include <vector>

class HSerialLink;
class Q3ActionGroup;
class QGridLayout;
class QTimer;
class RezovoAction;
class RezovoPopupMenu;

// The terminal pane's port: a serial link opened with the line settings.
class SerialTerminalWidgetIOImplementation : public TerminalWidgetIOInterface {
public:
    SerialTerminalWidgetIOImplementation();
    ~SerialTerminalWidgetIOImplementation() override;

    // Throws HException when the link cannot be opened or set up.
    bool open() override;
    bool close() override;
    int readByte() override;
    int writeByte(int byte) override;
    // Bytes written within the write time-out; -1 without a link.
    int writeBytes(const char* data, int count);
    bool isOpen() const { return link != nullptr; }

    QString port;
    int baudRate = 9600;
    int dataBits = 8;
    int parity = 0;
    int stopBits = 0;
    int flowControl = 0;
    bool dtr = false;

private:
    std::unique_ptr<HSerialLink> link;
    // What one read of the link brought and the pane has not taken yet: the
    // pane takes a byte at a time, the link gives what it has at once.
    std::vector<unsigned char> received;
    size_t taken = 0;
};

// A tool button that sends the byte id.
class TextToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit TextToolButton(QWidget* parent) : QToolButton(parent) {}

    int id = 0;
};

class TerminalEmulatorWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    // Bytes written per step of Send File.
    static constexpr int kSendBlockSize = 4096;
    // Steps in a row, each waiting the link's write time-out, in which the
    // port took nothing: Send File stops as stalled.
    static constexpr int kStalledSteps = 10;

    TerminalEmulatorWindow(const QString& caption, const QIcon& icon, const QString& windowName,
                           QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0);
    ~TerminalEmulatorWindow() override;

    QString defaultDockSite(const QString& perspective) override;
    TerminalWidget* terminalWidget() const { return terminal; }
    SerialTerminalWidgetIOImplementation* ioImplementation() const { return io; }
    RezovoPopupMenu* sendControlMenu() const { return sendMenu; }
    QWidget* sendPanel() const { return panel; }

    // Starts sending the file in blocks; false (with the error shown) when
    // the port is closed, a transfer runs already or the file cannot be
    // opened.
    bool startSendFile(const QString& path);
    bool isSendingFile() const { return sendingFile != nullptr; }

public slots:
    void connectPort();
    void disconnectPort();
    void settingChanged(const QString& key);
    void properties();
    void preConnect();
    void onDisconnect();

signals:
    // A transfer ended: bytes written of the file's size.
    void sendFileFinished(qint64 sent, qint64 size);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The file Send File sends; empty when the dialog was cancelled.
    virtual QString chooseSendFile();

private slots:
    void sendByte();
    void sendFile();
    void sendFileStep();

private:
    void applySettings();
    void updateActions();
    void createSendButton(QWidget* parent, const QString& text);
    void showError(const QString& heading, const QString& text);
    void finishSendFile();

    TerminalWidget* terminal = nullptr;
    SerialTerminalWidgetIOImplementation* io = nullptr;
    PropertyValueList settingsList;
    RezovoPopupMenu* sendMenu = nullptr;
    QWidget* panel = nullptr;
    QGridLayout* panelGrid = nullptr;
    int nextButtonId = 0;
    RezovoAction* connectAction = nullptr;
    RezovoAction* disconnectAction = nullptr;
    RezovoAction* propertiesAction = nullptr;
    bool reconnectAfterTarget = false;

    std::unique_ptr<QFile> sendingFile;
    QTimer* sendTimer = nullptr;
    qint64 sentBytes = 0;
    QByteArray unsentBlock;
    int idleSteps = 0;
};
