// The source-control state of one explorer row.

#include "SourceControlExplorerSupport.h"
#include "windows/explorer/ProjectItem.h"
#include "windows/explorer/ProjectWindow.h"

#include "app/services/Services.h"
#include "app/services/SourceControlService.h"
#include "images/Pixmaps.h"

#include <QFileInfo>

namespace {

// The absolute form of a file's path; an absolute path with nothing to
// clean is its own, without a file-information lookup.
QString absoluteFileText(const QString& path)
{
    if (path.startsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('/')) && !path.contains(QLatin1String("//")) &&
        !path.contains(QLatin1String("/.")))
        return path;
    return QFileInfo(path).absoluteFilePath();
}

// The working-copy root as relativeToRoot leaves it, kept while the root
// stays the same (rows take it one after another on the GUI thread).
const QString& normalisedWorkingCopyRoot(const std::string& root)
{
    static std::string source;
    static QString text;
    static bool known = false;
    if (!known || source != root) {
        source = root;
        text = QString::fromLocal8Bit(root.c_str());
        normaliseSlashes(text);
        known = true;
    }
    return text;
}

} // namespace

bool ProjectItem::standsForFile()
{
    return ProjectWindow::acceptsSourceControlStatus(this);
}

void ProjectItem::clearSourceControlDetails()
{
    sourceControl.flags = 0;
    sourceControl.providerStatus.clear();
    sourceControl.localRevision.clear();
    sourceControl.remoteRevision.clear();
    sourceControl.lastAuthor.clear();
}

void ProjectItem::setSourceControlState(int requested)
{
    int state = requested;
    if (!standsForFile() || !g_projectWindow || !g_projectWindow->sourceControlConnected())
        state = SourceControlItemStatus::NotControllable;
    if (state == SourceControlItemStatus::Unknown) {
        const QString& root = normalisedWorkingCopyRoot(g_projectWindow->repositoryInfo().workingCopyRoot);
        const Path& file = filePath();
        // The relative path was made from this file and root (and not
        // refused).
        const bool pathKnown = m_sourceControlTable != 0 && file == m_sourceControlFile && root == m_sourceControlRoot;
        if (pathKnown && m_sourceControlTable == g_projectWindow->sourceControlPathTable()) {
            // The path is in the table: a row already waiting for its
            // status has nothing to change.
            if (sourceControl.state == SourceControlItemStatus::Unknown)
                return;
        } else if (pathKnown) {
            // A new table: the same relative path goes into it.
            g_projectWindow->registerSourceControlPath(this, sourceControl.relativePath);
            m_sourceControlTable = g_projectWindow->sourceControlPathTable();
        } else {
            QString relative;
            QString normalRoot = root;
            QString path = absoluteFileText(file.toString());
            if (relativeToRoot(normalRoot, path, relative)) {
                sourceControl.relativePath = relative;
                g_projectWindow->registerSourceControlPath(this, relative);
                m_sourceControlFile = file;
                m_sourceControlRoot = root;
                m_sourceControlTable = g_projectWindow->sourceControlPathTable();
            } else {
                state = SourceControlItemStatus::NotControllable;
                sourceControl.relativePath.clear();
                m_sourceControlTable = 0;
            }
        }
    }
    sourceControl.state = state;
    if (state != SourceControlItemStatus::Controlled)
        clearSourceControlDetails();
    // The icon goes with rows the pending changes and the operation dialogs
    // list; a row waiting for its status is in neither.
    if (state != SourceControlItemStatus::Unknown)
        m_sourceControlIconDue = true;
    sourceControl.statusText = sourceControlStatusText(state, sourceControl.flags);
    setColumnBrush(3, sourceControlStatusStyle(state, sourceControl.flags));
    const QPixmap* image = sourceControl.listIcon();
    setPixmap(3, image ? *image : QPixmap());
    repaint();
    // Only a pending change makes a row of the pending changes.
    services().sourceControl()->pendingStatusChanged(isPendingSourceControlChange(sourceControl) ? sourceControlRecord()
                                                                                                 : sourceControl);
}

const SourceControlItemStatus& ProjectItem::sourceControlRecord()
{
    if (m_sourceControlIconDue) {
        m_sourceControlIconDue = false;
        const QPixmap* shown = m_kind == Solution ? solutionIcon() : standsForFile() ? pixmap(0) : nullptr;
        sourceControl.icon = shown ? *shown : *fileIcon();
    }
    return sourceControl;
}

namespace {

// One field of the provider's records, whose text mostly repeats from file
// to file (one revision, one author): equal bytes give the string made last.
class RepeatedProviderText {
public:
    QString text(const char* bytes)
    {
        if (!bytes || !*bytes)
            return explorersc::providerText(bytes);
        if (m_bytes != bytes) {
            m_bytes = bytes;
            m_text = explorersc::providerText(bytes);
        }
        return m_text;
    }

private:
    QByteArray m_bytes;
    QString m_text;
};

} // namespace

void ProjectItem::applySourceControlStatus(const SourceControlFileStatus& status)
{
    if (!(status.flags & SourceControlControlled)) {
        setSourceControlState(SourceControlItemStatus::NotControlled);
        return;
    }
    sourceControl.flags = status.flags;
    static RepeatedProviderText statusTexts, localRevisions, remoteRevisions, authors;
    sourceControl.providerStatus = statusTexts.text(status.providerStatus);
    sourceControl.localRevision = localRevisions.text(status.localRevision);
    sourceControl.remoteRevision = remoteRevisions.text(status.remoteRevision);
    sourceControl.lastAuthor = authors.text(status.lastAuthor);
    if (g_projectWindow)
        g_projectWindow->countSourceControlResult();
    setSourceControlState(SourceControlItemStatus::Controlled);
}
