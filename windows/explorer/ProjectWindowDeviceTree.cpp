// The device-tree command: the compiled tree and its overlay in the
// device-tree dialog; on OK the overlay file is rewritten and the main
// window reloads the project.

#include "DTSEditDialog.h"
#include "ProjectWindow.h"

#include "gui/core/MainWindowInterface.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/model/ProjectSystem.h"
#include "qtx/AtomicSave.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

// editDTSFile reads both files whole, lets the dialog work on the bytes and saves the overlay
// atomically, so a failed write is reported and nothing is reloaded. solutionRelative ties
// relative names to the solution's directory and returns empty and absolute ones unchanged.
QString solutionRelative(const QString& name)
{
    if (name.isEmpty() || !QDir::isRelativePath(name) || !g_projectSystem)
        return name;
    return g_projectSystem->solutionDirectory() + QLatin1Char('/') + name;
}

} // namespace

void ProjectWindow::editDTSFile()
{
    QFile compiled(solutionRelative(m_dtsCompiledFileName));
    if (m_dtsCompiledFileName.isEmpty() || !compiled.open(QIODevice::ReadOnly))
        return;
    const QByteArray tree = compiled.readAll();
    const QString overlayPath = solutionRelative(m_dtsOverlayFileName);
    QByteArray overlay;
    QFile overlayFile(overlayPath);
    // An overlay that cannot be opened is no error: the dialog then starts with an empty one.
    if (!overlayPath.isEmpty() && overlayFile.open(QIODevice::ReadOnly))
        overlay = overlayFile.readAll();
    const QByteArray header(DeviceTreeOverlay::Header);
    // The header goes together with the one character after it.
    if (overlay.startsWith(header))
        overlay.remove(0, header.size() + 1);
    MainWindowInterface* main = mainWindowInterface();
    DTSEditDialog dialog(main && main->mainWidget() ? main->mainWidget() : this, tree, overlay);
    if (runDialog(&dialog) != QDialog::Accepted || overlayPath.isEmpty())
        return;
    QString reason;
    if (!saveFileAtomically(overlayPath, dialog.overlay().fileText(), SaveBackup::None, &reason)) {
        showRezovoMessageBox(
            3, this, QString(), QStringLiteral("Save Failed"),
            escapeMessageText(QStringLiteral("Failed to write '") + overlayPath + QStringLiteral("': ") + reason), 1);
        return;
    }
    if (!main)
        return;
    // An editor that has the overlay open would go on showing the old text.
    if (Edit* editor = main->findCodeEditByPath(overlayPath))
        editor->load(Path(overlayPath));
    // Posted, so that the reload starts after this method has returned; the window is looked up
    // again then.
    QTimer::singleShot(0, this, [] {
        if (MainWindowInterface* window = mainWindowInterface())
            window->reloadProject();
    });
}
