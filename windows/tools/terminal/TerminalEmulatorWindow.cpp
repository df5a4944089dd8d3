/*
 * Runs a terminal pane over a serial link, with the line parameters kept as environment settings.
 * A settings change goes through applySettings, which turns the texts into numbers and stores them
 * in the io object's fields; those take effect when io next opens a link, so a connected terminal
 * is disconnected and connected again. The terminal widget reads and writes through io, while the
 * control-character buttons and Send File write to io directly. A file goes out in timer steps
 * that share the open file, the unsent rest of a block and an idle counter. After the link is
 * opened or closed, updateActions has to run so that the actions and menus match it.
 */
#include "TerminalEmulatorWindow.h"

#include "TerminalSettingTexts.h"

#include "app/mainwindow/WindowSettings.h"
#include "app/services/Services.h"
#include "base/HException.h"
#include "base/HSerialLink.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/NamedObjects.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/PropertyActions.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "images/Pixmaps.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyClass.h"
#include "qtx/FileHelpers.h"
#include "qtx/q3/Q3Action.h"
#include "qtx/widgets/SingleWidgetAction.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QTimer>

namespace {

// Settings gathered for the properties dialog, in this order. The constructor skips a key for
// which no setting is found.
const char* const SettingKeys[] = {
    "Terminal Emulator/Local Echo",
    "Terminal Emulator/Backscroll Buffer Lines",
    "Terminal Emulator/Maximum Input Block Size",
    "Terminal Emulator/Line Feed On Carriage Return",
    "Terminal Emulator/Communications/Port",
    "Terminal Emulator/Communications/Baud Rate",
    "Terminal Emulator/Communications/Stop Bits",
    "Terminal Emulator/Communications/Data Bits",
    "Terminal Emulator/Communications/Parity",
    "Terminal Emulator/Communications/Flow Control",
    "Terminal Emulator/Communications/DTR",
    "Terminal Emulator/Communications/Port Used By Target Interface",
};

const QString Caption = QStringLiteral("Terminal Emulator");

// Can return null when the environment has no such setting, so each caller here checks before use.
EnvironmentPropertyValue* setting(const char* key)
{
    return windowSetting(QString::fromLatin1(key));
}

QString settingText(const char* key)
{
    EnvironmentPropertyValue* value = setting(key);
    return value ? value->value() : QString();
}

// A missing setting reads as false, the same as one that is switched off.
bool boolSetting(const char* key)
{
    EnvironmentPropertyValue* value = setting(key);
    return value && value->boolValue();
}

int intSetting(const char* key, int fallback)
{
    EnvironmentPropertyValue* value = setting(key);
    return value ? value->intValue() : fallback;
}

QIcon icon(QPixmap* pixmap)
{
    return pixmap ? QIcon(*pixmap) : QIcon();
}

} // namespace

SerialTerminalWidgetIOImplementation::SerialTerminalWidgetIOImplementation() = default;

SerialTerminalWidgetIOImplementation::~SerialTerminalWidgetIOImplementation() = default;

// Failure leaves as an HException, so the result is true whenever the call returns. The new link
// is built in a local first: if building it throws, the member link and its buffered bytes stay as
// they were.
bool SerialTerminalWidgetIOImplementation::open()
{
    auto opened = std::make_unique<HSerialLink>(port.toLocal8Bit().constData(), baudRate, dataBits, parity, stopBits,
                                                flowControl);
    opened->setTimeouts(0, 100);
    // A pseudo-terminal has no modem lines: the failure is of no concern.
    (void)opened->setDTR(dtr);
    link = std::move(opened);
    // Bytes left from an earlier link must not be read as input from the new one.
    received.clear();
    taken = 0;
    return true;
}

bool SerialTerminalWidgetIOImplementation::close()
{
    link.reset();
    received.clear();
    taken = 0;
    return true;
}

// Hands out buffered bytes and asks the link for more once they are used up. After a read that
// brings 3 bytes, three calls are served from the buffer, and the next finds taken == 3 ==
// received.size() and reads again. The result -1 means either no link or no data at the moment.
int SerialTerminalWidgetIOImplementation::readByte()
{
    if (!link)
        return -1;
    if (taken == received.size()) {
        received.resize(65536);
        const int got = link->read(received.data(), int(received.size()));
        // A zero or negative count leaves the buffer empty; with taken at 0 the two are equal
        // again, so the next call retries the link.
        received.resize(size_t(got > 0 ? got : 0));
        taken = 0;
        if (received.empty())
            return -1;
    }
    // The elements are unsigned, so a received 0xFF comes back as 255 and cannot be mistaken for
    // -1.
    return received[taken++];
}

// Sends the low eight bits but returns the argument unchanged: 0x141 goes out as 0x41 and 0x141 is
// returned. Any outcome other than one byte written gives -1.
int SerialTerminalWidgetIOImplementation::writeByte(int byte)
{
    if (!link)
        return -1;
    const unsigned char data = static_cast<unsigned char>(byte & 0xFF);
    return link->write(&data, 1) == 1 ? byte : -1;
}

int SerialTerminalWidgetIOImplementation::writeBytes(const char* data, int count)
{
    if (!link)
        return -1;
    return link->write(reinterpret_cast<const unsigned char*>(data), count);
}

TerminalEmulatorWindow::TerminalEmulatorWindow(const QString& caption, const QIcon& windowIcon,
                                               const QString& windowName, QWidget* parent, const char* name,
                                               unsigned flags)
    : RezovoDockWindow(caption, windowIcon, windowName, parent, name, flags)
{
    // The actions belong to the parent when there is one, and to this pane otherwise.
    QObject* actionParent = parent ? static_cast<QObject*>(parent) : static_cast<QObject*>(this);
    for (const char* key : SettingKeys)
        if (EnvironmentPropertyValue* value = setting(key))
            settingsList.appendUnique(value);
    if (EnvironmentSettings* settings = environmentSettings())
        connect(settings, &EnvironmentSettings::settingChanged, this, &TerminalEmulatorWindow::settingChanged);
    // The parent may be any widget, and a string-based connect to a signal it lacks would fail
    // with a runtime warning. Looking the signals up first makes both optional.
    if (parent) {
        if (parent->metaObject()->indexOfSignal("preConnect()") >= 0)
            connect(parent, SIGNAL(preConnect()), this, SLOT(preConnect()));
        if (parent->metaObject()->indexOfSignal("onDisconnect()") >= 0)
            connect(parent, SIGNAL(onDisconnect()), this, SLOT(onDisconnect()));
    }

    // This menu text is provisional: updateActions, reached at the end of the constructor,
    // replaces it with one that names the port and line settings.
    connectAction =
        new RezovoAction(QStringLiteral("Connect Port"), icon(terminalConnectIcon()), QStringLiteral("&Connect%1"),
                         QKeySequence(), actionParent, "TerminalEmulatorConnect");
    connectAction->setStatusTip(QStringLiteral("Connects the terminal emulator to the communication port."));
    disconnectAction =
        new RezovoAction(QStringLiteral("Disconnect Port"), icon(terminalDisconnectIcon()),
                         QStringLiteral("&Disconnect"), QKeySequence(), actionParent, "TerminalEmulatorDisconnect");
    disconnectAction->setStatusTip(QStringLiteral("Disconnects the terminal emulator from the communication port."));
    propertiesAction =
        new RezovoAction(QStringLiteral("Properties"), icon(propertiesIcon()), QStringLiteral("Pr&operties"),
                         QKeySequence(), actionParent, "TerminalEmulatorProperties");
    propertiesAction->setStatusTip(QStringLiteral("Displays the terminal emulator properties"));
    connect(connectAction, SIGNAL(activated()), this, SLOT(connectPort()));
    connect(disconnectAction, SIGNAL(activated()), this, SLOT(disconnectPort()));
    connect(propertiesAction, SIGNAL(activated()), this, SLOT(properties()));

    // Radio-style choices for the menus of the GUI definition.
    static const struct {
        const char* key;
        const char* name;
        const char* tip;
    } choiceGroups[] = {
        {"Terminal Emulator/Communications/Baud Rate", "TerminalEmulator%1Baud",
         "Sets the terminal emulator to %1 baud"},
        {"Terminal Emulator/Communications/Parity", "TerminalEmulator%1Parity",
         "Sets the terminal emulator to %1 parity"},
        {"Terminal Emulator/Communications/Data Bits", "TerminalEmulator%1DataBits",
         "Sets the terminal emulator to %1 data bits"},
        {"Terminal Emulator/Communications/Stop Bits", "TerminalEmulator%1StopBits",
         "Sets the terminal emulator to %1 stop bits"},
    };
    for (const auto& group : choiceGroups) {
        auto* actions = new Q3ActionGroup(actionParent);
        EnvironmentPropertyValue* value = setting(group.key);
        // The choices come from the setting's property class; without one the group stays empty.
        if (!value || !value->propertyClass())
            continue;
        const bool isParity = QLatin1String(group.key).endsWith(QLatin1String("Parity"));
        for (const QString& choice : value->propertyClass()->choices()) {
            // Only the name and the tip are reworded; the action keeps the original choice as its
            // value. Parity "None" gives the object name TerminalEmulatorNoParity and the tip "...
            // to no parity", "Even" gives TerminalEmulatorEvenParity and "... to even parity". A
            // baud choice of 9600 is used as it is: TerminalEmulator9600Baud.
            const QString nameText = isParity && choice == QLatin1String("None") ? QStringLiteral("No") : choice;
            const QString tipText = isParity ? nameText.toLower() : choice;
            const QByteArray objectName = QString::fromLatin1(group.name).arg(nameText).toLatin1();
            auto* action =
                new PropertyValueAction(value, choice, choice, QKeySequence(), actions, objectName.constData());
            action->setToggleAction(true);
            action->setStatusTip(QString::fromLatin1(group.tip).arg(tipText));
            actions->add(action);
            action->settingChanged();
        }
    }

    WidgetStrip* strip = dockToolbar();
    connectAction->addTo(strip);
    disconnectAction->addTo(strip);
    strip->addSeparator();
    propertiesAction->addTo(strip);

    terminal = new TerminalWidget(this);
    boxLayout()->addWidget(terminal, 100);
    // Focus given to the pane or its toolbar is passed on to the terminal, so typing reaches it.
    setFocusProxy(terminal);
    strip->setFocusProxy(terminal);

    // Owned by this window through a plain pointer; the destructor deletes it after detaching the
    // terminal.
    io = new SerialTerminalWidgetIOImplementation;

    // Ids count up from 0 in step with the loop over the codes below, which makes each button's id
    // the control code it sends. Creating the buttons in another order would send wrong bytes.
    nextButtonId = 0;
    sendMenu = new RezovoPopupMenu(this, "TerminalEmulatorSendMenu");
    sendMenu->setObjectName(QStringLiteral("TerminalEmulatorSendMenu"));
    registerNamedObject(sendMenu);
    panel = new QWidget(sendMenu);
    panelGrid = new QGridLayout(panel);
    panelGrid->setContentsMargins(0, 0, 0, 0);
    for (int code = 0; code < 32; ++code)
        createSendButton(panel, TerminalSettingTexts::controlCharacterName(code));
    sendMenu->addAction(new QTx::SingleWidgetAction(panel, sendMenu));

    sendTimer = new QTimer(this);
    // A zero interval fires whenever the event loop has no other events waiting, so the window can
    // handle input between two blocks.
    sendTimer->setInterval(0);
    connect(sendTimer, &QTimer::timeout, this, &TerminalEmulatorWindow::sendFileStep);

    // Uses the terminal, io, the actions, the send menu and the panel, so it has to follow the
    // creation of all of them.
    applySettings();
    terminal->setIOInterface(io);
    updateActions();
}

TerminalEmulatorWindow::~TerminalEmulatorWindow()
{
    // The port must not stay open behind a window that is gone.
    terminal->disconnectTerminal();
    // The terminal is a child widget and is destroyed after this body has run, so it must let go
    // of io before io is deleted.
    terminal->setIOInterface(nullptr);
    io->close();
    delete io;
}

QString TerminalEmulatorWindow::defaultDockSite(const QString& perspective)
{
    (void)perspective;
    return QStringLiteral("DockBottom");
}

void TerminalEmulatorWindow::createSendButton(QWidget* parent, const QString& text)
{
    auto* button = new TextToolButton(parent);
    button->id = nextButtonId++;
    button->setFixedSize(40, 20);
    button->setToolTip(QStringLiteral("Send ") + text);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setBackgroundRole(QPalette::Base);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, &TerminalEmulatorWindow::sendByte);
    // Eight to a column, in columns 0, 1, 3 and 4; column 2 is the gap.
    const int column = button->id / 8;
    // Code 9 (TAB) lands in row 1 of column 1; code 27 (ESC) has 27 / 8 = 3 and goes to row 3 of
    // grid column 4.
    panelGrid->addWidget(button, button->id % 8, column < 2 ? column : column + 1);
}

// Brings the link and the display in line with the settings. It can be called at any time after
// construction, connected or not.
void TerminalEmulatorWindow::applySettings()
{
    const bool wasConnected = terminal->isConnected();
    const int baud = TerminalSettingTexts::baudRate(settingText("Terminal Emulator/Communications/Baud Rate"));
    const int parity = TerminalSettingTexts::parity(settingText("Terminal Emulator/Communications/Parity"));
    const int stop = TerminalSettingTexts::stopBits(settingText("Terminal Emulator/Communications/Stop Bits"));
    const int dataBits = TerminalSettingTexts::dataBits(settingText("Terminal Emulator/Communications/Data Bits"));
    const int flow = TerminalSettingTexts::flowControl(settingText("Terminal Emulator/Communications/Flow Control"));
    // An open link keeps the parameters it was opened with, so it is closed before the new values
    // are stored.
    if (wasConnected) {
        terminal->disconnectTerminal();
        updateActions();
    }
    io->baudRate = baud;
    io->parity = parity;
    io->stopBits = stop;
    io->dataBits = dataBits;
    io->flowControl = flow;
    io->dtr = boolSetting("Terminal Emulator/Communications/DTR");
    // Must come after the fields above are set, as opening reads them. The port name is fetched by
    // connectPort itself, so a changed port is picked up too; if it cannot be opened, the error is
    // shown and the terminal stays disconnected.
    if (wasConnected)
        connectPort();
    terminal->setMaximumLines(intSetting("Terminal Emulator/Backscroll Buffer Lines", 1000));
    terminal->setMaximumInputBlockSize(intSetting("Terminal Emulator/Maximum Input Block Size", 4096));
    terminal->setLocalEcho(boolSetting("Terminal Emulator/Local Echo"));
    terminal->setLineFeedOnCarriageReturn(boolSetting("Terminal Emulator/Line Feed On Carriage Return"));
    // Needed even without a reconnect, because the action texts quote the settings.
    updateActions();
}

// Derives the enabled states from io rather than from a flag, so it is correct after a failed
// connect as well.
void TerminalEmulatorWindow::updateActions()
{
    const bool open = io->isOpen();
    connectAction->setEnabled(!open);
    disconnectAction->setEnabled(open);
    sendMenu->setEnabled(open);
    panel->setEnabled(open);
    const QString port = settingText("Terminal Emulator/Communications/Port");
    // Only the first letter of the parity is used: port COM1 with 9600, None, 8 and 1 reads "COM1
    // (9600,N,8,1)".
    const QString summary = port + QStringLiteral(" (") + settingText("Terminal Emulator/Communications/Baud Rate") +
                            QLatin1Char(',') + settingText("Terminal Emulator/Communications/Parity").left(1) +
                            QLatin1Char(',') + settingText("Terminal Emulator/Communications/Data Bits") +
                            QLatin1Char(',') + settingText("Terminal Emulator/Communications/Stop Bits") +
                            QLatin1Char(')');
    connectAction->setMenuText(QStringLiteral("&Connect ") + summary);
    connectAction->setToolTip(QStringLiteral("Connect ") + summary);
    disconnectAction->setToolTip(QStringLiteral("Disconnect ") + port);
}

// The text can contain paths, port names and exception messages, so it is escaped before the
// message box gets it.
void TerminalEmulatorWindow::showError(const QString& heading, const QString& text)
{
    showRezovoMessageBox(RezovoMessageBox::Error, this, Caption, heading, escapeMessageText(text), 1);
}

// A connect can fail in two ways, a false result or an HException. Both end in a message box and
// then reach updateActions, so Connect is offered again.
void TerminalEmulatorWindow::connectPort()
{
    io->port = settingText("Terminal Emulator/Communications/Port");
    try {
        if (!terminal->connectTerminal())
            showError(QStringLiteral("Connect failed"),
                      QStringLiteral("Cannot connect to port '") + io->port + QStringLiteral("'."));
    } catch (const HException& error) {
        showError(QStringLiteral("Connect failed"), QString::fromLocal8Bit(error.message.c_str()) + QLatin1Char('.'));
    }
    updateActions();
}

void TerminalEmulatorWindow::disconnectPort()
{
    terminal->disconnectTerminal();
    updateActions();
}

// The prefix covers display settings too: changing Local Echo on a connected terminal also
// disconnects and reconnects it.
void TerminalEmulatorWindow::settingChanged(const QString& key)
{
    if (key.startsWith(QLatin1String("Terminal Emulator")))
        applySettings();
}

void TerminalEmulatorWindow::properties()
{
    services().dialogs()->runCaptionedPropertiesDialog(QStringLiteral("Set terminal emulator properties"),
                                                       QStringLiteral("Terminal Emulator Properties"), &settingsList);
}

// Releases the port before the parent connects to its target, if the setting says that both use
// the same one, and notes whether there is a connection to restore.
void TerminalEmulatorWindow::preConnect()
{
    if (boolSetting("Terminal Emulator/Communications/Port Used By Target Interface") && terminal->isConnected()) {
        terminal->disconnectTerminal();
        updateActions();
        reconnectAfterTarget = true;
    } else {
        // Clears a flag left from an earlier session; otherwise onDisconnect would open a port
        // that was not connected this time.
        reconnectAfterTarget = false;
    }
}

void TerminalEmulatorWindow::onDisconnect()
{
    // The reconnect uses the port name set at this moment, not the one in use before preConnect.
    if (reconnectAfterTarget)
        connectPort();
}

void TerminalEmulatorWindow::sendByte()
{
    // All the buttons share this slot, so the sender tells which code to write. Called other than
    // through a button's signal, it sends nothing.
    if (auto* button = qobject_cast<TextToolButton*>(sender()))
        io->writeByte(button->id);
}

QString TerminalEmulatorWindow::chooseSendFile()
{
    return QFileDialog::getOpenFileName(this, QString(), QString(), QString());
}

void TerminalEmulatorWindow::sendFile()
{
    // Checked before the dialog so that the user does not pick a file in vain; startSendFile
    // checks again because it can also be called directly.
    if (sendingFile) {
        showError(QStringLiteral("Send File"), QStringLiteral("A file is being sent already."));
        return;
    }
    const QString path = chooseSendFile();
    if (!path.isEmpty())
        startSendFile(path);
}

bool TerminalEmulatorWindow::startSendFile(const QString& path)
{
    if (sendingFile) {
        showError(QStringLiteral("Send File"), QStringLiteral("A file is being sent already."));
        return false;
    }
    // A closed port is refused without a message; the context menu disables Send File in that
    // state.
    if (!io->isOpen())
        return false;
    // Only a regular file is sent: a pipe would block the window as it
    // opens, a device such as /dev/zero would never end.
    auto file = std::make_unique<QFile>();
    bool opened = false;
    // The opened flag separates the two messages: true means the path was opened but is not a
    // regular file, false that it could not be opened.
    if (!openRegularFile(*file, path, QIODevice::ReadOnly, &opened)) {
        showError(QStringLiteral("Send File"),
                  opened ? path + QStringLiteral(" is not a regular file") : QStringLiteral("cannot open ") + path);
        return false;
    }
    // Set only after all checks have passed, since a non-null file is what marks a transfer as
    // running.
    sendingFile = std::move(file);
    sentBytes = 0;
    idleSteps = 0;
    unsentBlock.clear();
    // Nothing has been written yet when this function returns; the outcome arrives through
    // sendFileFinished.
    sendTimer->start();
    return true;
}

// Each call makes at most one write. A new block is read from the file only when the previous one
// has gone out completely, so no bytes are skipped or repeated.
void TerminalEmulatorWindow::sendFileStep()
{
    if (!sendingFile)
        return;
    if (unsentBlock.isEmpty()) {
        unsentBlock = sendingFile->read(kSendBlockSize);
        // End of file and a failed read both give an empty block and end the transfer. An empty
        // file ends here on its first step.
        if (unsentBlock.isEmpty()) {
            finishSendFile();
            return;
        }
    }
    // The port may have been closed between steps. The transfer then ends without a message, and
    // sendFileFinished reports the count reached so far.
    if (!io->isOpen()) {
        finishSendFile();
        return;
    }
    // A slow line takes a block in parts; only a port that takes nothing for
    // a while has stalled.
    const int written = io->writeBytes(unsentBlock.constData(), unsentBlock.size());
    // If the port takes 1000 bytes of a 4096-byte block, the remaining 3096 stay at the front for
    // the next step. Any progress restarts the idle count.
    if (written > 0) {
        sentBytes += written;
        unsentBlock.remove(0, written);
        idleSteps = 0;
        return;
    }
    // A result of 0 and an error of -1 count alike. Nine idle steps in a row are tolerated; the
    // tenth ends the transfer.
    if (++idleSteps < kStalledSteps)
        return;
    // The size is read first because finishSendFile releases the file. The transfer is ended
    // before the message box appears, so the timer does not keep stepping behind it.
    const qint64 size = sendingFile->size();
    finishSendFile();
    showError(QStringLiteral("Send File"),
              QStringLiteral("The port stopped taking data: %1 of %2 bytes sent.").arg(sentBytes).arg(size));
}

// Common end of a transfer, whether complete, cut off or stalled; a listener can tell by comparing
// the two numbers. The state is cleared before the signal, so a listener already sees
// isSendingFile() as false. The sent count is kept until the next start.
void TerminalEmulatorWindow::finishSendFile()
{
    sendTimer->stop();
    const qint64 size = sendingFile ? sendingFile->size() : 0;
    sendingFile.reset();
    unsentBlock.clear();
    emit sendFileFinished(sentBytes, size);
}

// The menu is built for each request, so its entries reflect the port and transfer state of that
// moment. The actions and the send menu are shared with it and not owned by it, so they outlive
// its deletion.
void TerminalEmulatorWindow::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new RezovoPopupMenu(this);
    connectAction->addTo(menu);
    disconnectAction->addTo(menu);
    menu->addSeparator();
    terminal->addContextMenuItems(menu);
    menu->addSeparator();
    QAction* control = menu->addMenu(sendMenu);
    control->setText(QStringLiteral("Send &Control"));
    control->setEnabled(io->isOpen());
    QAction* file = menu->addAction(QStringLiteral("Send &File"), this, &TerminalEmulatorWindow::sendFile);
    file->setEnabled(io->isOpen() && !sendingFile);
    menu->addSeparator();
    propertiesAction->addTo(menu);
    clearMenuShortcuts(menu);
    execPopupMenu(menu, event->globalPos(), 0);
    delete menu;
}
