/*
 * Joins the source-control service to the provider host, the pending-changes window and the
 * dialogs. Provider questions go to the host, and providers cross this boundary by name, not by
 * pointer. Updates of pending changes are forwarded to the window if there is one. Each dialog
 * request runs a modal dialog on the stack and copies its answers out only after acceptance.
 * Installation creates the host and the service as statics, loads the providers once and then
 * registers the service and the window.
 */
#include "SourceControlInstaller.h"

#include "PendingChangesWindow.h"
#include "SourceCodeControlExplorer.h"
#include "SourceCodeControlSystem.h"
#include "SourceControlDialogs.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/Services.h"
#include "app/services/SourceControl.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/widgets/RezovoLineEdit.h"

#include <QCheckBox>

namespace {

// Points to the static host inside installSourceControl, so nothing here deletes it. It also
// serves as the mark that the providers have been loaded.
SourceCodeControlSystem* g_host = nullptr;

} // namespace

SourceCodeControlSystem* sourceCodeControlSystem()
{
    return g_host;
}

SourceControlServiceImplementation::SourceControlServiceImplementation(SourceCodeControlSystem* host) : m_host(host) {}

// Goes through the shared source-control object; runProviderExtraCommand() is the call that
// reaches the host directly.
void SourceControlServiceImplementation::runExtraCommand(const QString& name)
{
    sourceControl().runExtraCommand(name);
}

QStringList SourceControlServiceImplementation::extraCommandNames() const
{
    return m_host->extraCommands();
}

void SourceControlServiceImplementation::showLog()
{
    sourceControl().showLog();
}

// The new value is dropped: the host learns only which setting changed.
void SourceControlServiceImplementation::settingChanged(const QString& name, const QString&)
{
    m_host->settingChanged(name);
}

QStringList SourceControlServiceImplementation::providerNames() const
{
    QStringList names;
    for (const auto& provider : m_host->providers())
        names << provider->name;
    return names;
}

// A null text means that the host found no provider for the directory.
QString SourceControlServiceImplementation::findProviderFor(const QString& directory, SourceControlRepositoryInfo* info)
{
    SourceControlProvider* provider = m_host->findProviderFor(directory, info);
    return provider ? provider->name : QString();
}

// An empty name clears the current provider; for another name the result of the lookup is made
// current.
void SourceControlServiceImplementation::setCurrentProvider(const QString& name)
{
    m_host->setCurrentProvider(name.isEmpty() ? nullptr : m_host->findSourceControlProvider(name));
}

QString SourceControlServiceImplementation::currentProviderName() const
{
    return m_host->currentProvider() ? m_host->currentProvider()->name : QString();
}

QStringList SourceControlServiceImplementation::takeMessages()
{
    return m_host->takeMessages();
}

bool SourceControlServiceImplementation::runProviderExtraCommand(const QString& name)
{
    return m_host->runExtraCommand(name);
}

// The path is kept even without a window, because the rows of later operation dialogs use it to
// show their paths.
void SourceControlServiceImplementation::setRepositoryPath(const QString& path)
{
    m_repositoryPath = path;
    if (PendingChangesWindow* window = PendingChangesWindow::instance())
        window->setRepositoryPath(path);
}

// Without a window the status is dropped, not queued.
void SourceControlServiceImplementation::pendingStatusChanged(const SourceControlItemStatus& status)
{
    if (PendingChangesWindow* window = PendingChangesWindow::instance())
        window->statusChanged(status);
}

void SourceControlServiceImplementation::clearPendingChanges()
{
    if (PendingChangesWindow* window = PendingChangesWindow::instance())
        window->clear();
}

bool SourceControlServiceImplementation::runOperationDialog(QWidget* parent, int operation, bool offerShowNextTime,
                                                            const QList<SourceControlItemRow>& rows,
                                                            QStringList* checkedPaths, QString* comment,
                                                            bool* showNextTime)
{
    // Only the low four bits name the operation for the dialog: 0x12 becomes 2, for example.
    SourceCodeControlMultiDialog dialog(parent, operation & 0x0f, offerShowNextTime);
    // Each item enters the list through its constructor and is owned by it from then on, so the
    // items go away with the dialog.
    for (const SourceControlItemRow& row : rows)
        new SourceCodeControlMultiDialogCheckBoxItem(dialog.fileList(), row, m_repositoryPath);
    // A cancelled dialog leaves the output arguments untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (checkedPaths)
        *checkedPaths = dialog.checkedPaths();
    if (comment)
        *comment = dialog.comment();
    // When the check box was not offered its pointer is null, and the result is false, not the
    // caller's earlier value.
    if (showNextTime)
        *showNextTime = dialog.showNextTimeBox() && dialog.showNextTimeBox()->isChecked();
    return true;
}

// Null credentials are accepted: the fields start from default values, and the input is discarded
// although the result is still true.
bool SourceControlServiceImplementation::runLoginDialog(QWidget* parent, SourceControlCredentials* credentials)
{
    SourceControlCredentials start = credentials ? *credentials : SourceControlCredentials();
    SourceCodeControlSettingsDialog dialog(parent, start, currentProviderName());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (credentials) {
        credentials->userName = dialog.userNameEdit()->text().toStdString();
        credentials->password = dialog.passwordEdit()->text().toStdString();
    }
    return true;
}

// True means that the dialog was accepted, not that the switch worked; the dialog reports provider
// failures itself.
bool SourceControlServiceImplementation::runSwitchBranchDialog(QWidget* parent)
{
    SourceCodeControlSwitchBranchDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

bool SourceControlServiceImplementation::runDifferentDialog(QWidget* parent, const QString& header,
                                                            const QString& message, bool offerMerge, int* choice,
                                                            bool* applyToAll)
{
    SourceCodeControlDifferentDialog dialog(parent, header, message, offerMerge);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The number is the radio button's id, with 0 for the first option.
    if (choice)
        *choice = dialog.choice();
    if (applyToAll)
        *applyToAll = dialog.applyToAll();
    return true;
}

bool SourceControlServiceImplementation::runRepositoryExplorer(QWidget* parent, const QString& header, bool withCancel,
                                                               QString* directory, QString* file)
{
    SourceCodeControlExplorer explorer(parent, header, activeSourceControlProvider(), withCancel);
    if (explorer.exec() != QDialog::Accepted)
        return false;
    if (directory)
        *directory = explorer.selectedDirectory();
    if (file)
        *file = explorer.selectedFile();
    return true;
}

void installSourceControl(RezovoWindow* window)
{
    // Both objects are built on the first call and live until the program ends. The service is
    // declared after the host it points to, so it is destroyed before it.
    static SourceCodeControlSystem host;
    static SourceControlServiceImplementation service(&host);
    // Reading the list has to come before loading the libraries it names. A second call skips this
    // block but still makes and registers another pending-changes window.
    if (!g_host) {
        g_host = &host;
        host.loadSourceControlProviders();
        host.loadAllSourceControlProviders();
    }
    services().setSourceControl(&service);
    sourceControl().ensureLog();
    auto* pending = new PendingChangesWindow(window, QStringLiteral("Pending Changes"), "PendingChanges");
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::PendingChanges), pending);
}
