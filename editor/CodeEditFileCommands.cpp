// The file commands that talk to the user: save, save as, save a copy, save
// and close, close and insert file, over one write that replaces a file only
// once the new bytes are safely on disk.

#include "CodeEdit.h"
#include "MessageButtons.h"

#include "app/services/HistoryManager.h"
#include "gui/widgets/RezovoCheckedFile.h"
#include "gui/widgets/RezovoMessageBox.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a save replaces: the one a symbolic link names, else the path.
QString replacedFileName(const QString& name)
{
    // A rename onto a symbolic link would replace the link itself, so the save works on the file
    // it leads to. A link whose target does not exist has an empty canonical path, and then the
    // link's own name is used.
    const QFileInfo info(name);
    if (!info.isSymLink())
        return name;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? name : target;
}

// Syncing the directory makes the rename itself last through a crash. A failure is ignored, since
// the file has already been replaced. For "a.txt" the directory is ".", for "/a.txt" it is "/".
void syncDirectoryOf(const QByteArray& fileName)
{
    const int slash = fileName.lastIndexOf('/');
    const QByteArray directory = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : fileName.left(slash);
    const int handle = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    ::fsync(handle);
    ::close(handle);
}

// write() may take fewer bytes than asked, so the loop moves on by what was taken, and a call
// interrupted by a signal is repeated. Size 0 succeeds at once.
bool writeAll(int handle, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(handle, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write of 0 bytes sets no errno, so one is supplied for the message the caller
            // builds from it.
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

// Saves in a fixed order: the document is built in memory, written to a new file beside the target
// and synced, then the backup is made, and a rename puts the new file in place. Backups are made
// only with ownFile, so a saved copy gets none. A failed backup does not fail the save; its
// message goes to backupFailure, which may be null.
bool CodeEdit::writeToFile(const Path& target, bool ownFile, QString* backupFailure)
{
    const QString shown = target.toString();
    const QString realName = replacedFileName(shown);
    const QByteArray name = QFile::encodeName(realName);
    struct stat previous;
    const bool hadFile = ::stat(name.constData(), &previous) == 0;
    // The rename needs write access to the directory, not to the file, so the file's own
    // permission is checked here. Anything but a regular file is refused, since the rename would
    // put a plain file in its place.
    if (hadFile && (!S_ISREG(previous.st_mode) || ::access(name.constData(), W_OK) != 0)) {
        reportFileError(QStringLiteral("Can't write file"), QStringLiteral("Can't open %1 for writing").arg(shown));
        return false;
    }

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    buffer.setObjectName(shown);
    writeDocument(&buffer);
    const QByteArray& bytes = buffer.data();

    // The new bytes go to a sibling first; the file and its backups change
    // only once they are synced. Its name keeps within a name's length.
    const int slash = name.lastIndexOf('/');
    // It must lie in the same directory because rename() works only within one file system.
    // "/x/a.txt" gives "/x/.a.txt.XXXXXX", and the cut at 200 bytes limits the name to 1 + 200 + 7
    // = 208.
    QByteArray sibling = name.left(slash + 1) + '.' + name.mid(slash + 1, 200) + ".XXXXXX";
    // mkstemp() writes the chosen name into the array, which the rename and the cleanup below rely
    // on.
    const int handle = ::mkstemp(sibling.data());
    if (handle < 0) {
        reportFileError(QStringLiteral("Can't write file"), QStringLiteral("Can't open %1 for writing").arg(shown));
        return false;
    }
    mode_t mode = previous.st_mode & 07777;
    // mkstemp() makes a file that only its owner can use, so a new document gets the usual rights
    // instead: with mask 022 the mode is 0666 & ~022 = 0644. The mask can only be read by setting
    // it, so it is put back at once.
    if (!hadFile) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool written = writeAll(handle, bytes.constData(), bytes.size());
    if (written)
        written = ::fchmod(handle, mode) == 0 && ::fsync(handle) == 0;
    // Saved now because close() can change errno.
    int error = errno;
    // close() can report a write error late. It counts only if nothing failed before, so the first
    // error is the one shown.
    if (::close(handle) != 0 && written) {
        written = false;
        error = errno;
    }
    // Backups wait until the new bytes are synced, so a failed write leaves them alone. A hard
    // link gives the old file a second name; where that fails, the file is renamed instead.
    if (written && ownFile && hadFile && Edit::backupDepth() > 0) {
        const QString rotation = rotateBackupFiles(realName, Edit::backupDepth());
        const QString backupName = Edit::backupFileName(Path(realName), 1).toString();
        const QByteArray backup = QFile::encodeName(backupName);
        ::unlink(backup.constData());
        // The previous file stays under its name until the new one replaces it.
        // Without a backup (its name too long, say) the save still goes on.
        if (::link(name.constData(), backup.constData()) != 0 && ::rename(name.constData(), backup.constData()) != 0 &&
            backupFailure) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            *backupFailure =
                QStringLiteral("Saved %1 without a backup: can't make %2: %3").arg(shown, backupName, reason);
        }
        if (!rotation.isEmpty() && backupFailure && backupFailure->isEmpty())
            *backupFailure = QStringLiteral("Saved %1 without its older backups: %2").arg(shown, rotation);
    }
    if (written && ::rename(sibling.constData(), name.constData()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(sibling.constData());
        reportFileError(QStringLiteral("Can't write file"),
                        QStringLiteral("Can't write %1: %2").arg(shown, QString::fromLocal8Bit(std::strerror(error))));
        return false;
    }
    syncDirectoryOf(name);
    target.refresh();
    return true;
}

QString CodeEdit::chooseFileName(const QString& caption, const QString& start, bool forSaving, bool confirmOverwrite)
{
    if (!forSaving)
        return QFileDialog::getOpenFileName(this, caption, start);
    return QFileDialog::getSaveFileName(this, caption, start, QString(), nullptr,
                                        confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
}

bool CodeEdit::save()
{
    if (!documentHasFile)
        return saveAs();
    if (!checkEncoding(true))
        return false;
    if (path().exists()) {
        // Checks again after each Overwrite, because toggleReadOnly() may not have made the file
        // writable.
        while (!path().isWritable()) {
            const int answer = showRezovoMessageBox(
                RezovoMessageBox::Warning, this, QString(), QStringLiteral("File is write protected"),
                QStringLiteral("The file ") + path().toString() +
                    QStringLiteral(" cannot be saved because it is write-protected.\n\nYou can either save the file in "
                                   "a different location, or you can attempt to\nremove the write-protection and "
                                   "overwrite the file in its current location."),
                messagebutton::SaveAs | messagebutton::Default, messagebutton::Overwrite,
                messagebutton::Cancel | messagebutton::Escape);
            if (answer == messagebutton::Overwrite) {
                toggleReadOnly();
                continue;
            }
            if (answer == messagebutton::SaveAs)
                return saveAs();
            return false;
        }
    }
    QString backupFailure;
    if (!writeToFile(path(), true, &backupFailure))
        return false;
    fileModifiedTime = path().lastModified();
    decodingReplaced = false;
    markSaved();
    setReadOnly(0, true);
    refreshSkippedRanges();
    requestRepaint();
    emit saved(this);
    emit finished();
    // Shown last because the save itself succeeded: the document is already marked saved and the
    // signals are out.
    if (!backupFailure.isEmpty())
        reportFileWarning(QStringLiteral("Can't make backup"), backupFailure);
    return true;
}

bool CodeEdit::saveAs()
{
    if (!checkEncoding(true))
        return false;
    for (;;) {
        const QString name =
            chooseFileName(QStringLiteral("Save As"), documentHasFile ? path().toString() : QString(), true, false);
        if (name.isEmpty())
            return false;
        const QFileInfo info(name);
        // QFileInfo calls a missing file not writable, so a name without a file must be accepted
        // by the first test.
        if (!info.exists() || info.isWritable())
            return saveTo(Path(name));
        const int answer = showRezovoMessageBox(
            RezovoMessageBox::Warning, this, QString(), QStringLiteral("Write to read-only file"),
            info.absoluteFilePath() +
                QStringLiteral("\n\nThis file exists and is read-only. Please use a different filename."),
            messagebutton::Ok | messagebutton::Default, messagebutton::Cancel | messagebutton::Escape);
        if (answer != messagebutton::Ok)
            return false;
    }
}

bool CodeEdit::saveCopyAs()
{
    if (!checkEncoding(true))
        return false;
    for (;;) {
        const QString name =
            chooseFileName(QStringLiteral("Save Copy As"), documentHasFile ? path().toString() : QString(), true, true);
        if (name.isEmpty())
            return false;
        const QFileInfo info(name);
        if (!info.exists() || info.isWritable())
            return saveCopyTo(Path(name));
        const int answer = showRezovoMessageBox(
            RezovoMessageBox::Warning, this, QString(), QStringLiteral("Write to read-only file"),
            info.absoluteFilePath() +
                QStringLiteral("\n\nThis file exists and is read-only. Please use a different filename."),
            messagebutton::Ok | messagebutton::Default, messagebutton::Cancel | messagebutton::Escape);
        if (answer != messagebutton::Ok)
            return false;
    }
}

bool CodeEdit::saveTo(const Path& target)
{
    if (!openFileForWriting(target.toString(), QIODevice::WriteOnly, false))
        return false;
    // The document takes the new path before the write, and both old values come back if the write
    // fails.
    const Path previousPath = documentPath;
    const bool previousHasFile = documentHasFile;
    setPath(target, true);
    QString backupFailure;
    if (!writeToFile(target, true, &backupFailure)) {
        setPath(previousPath, previousHasFile);
        return false;
    }
    fileModifiedTime = target.lastModified();
    decodingReplaced = false;
    markSaved();
    setReadOnly(0, true);
    refreshSkippedRanges();
    requestRepaint();
    emit saved(this);
    emit renamed(this);
    emit finished();
    if (!backupFailure.isEmpty())
        reportFileWarning(QStringLiteral("Can't make backup"), backupFailure);
    return true;
}

// Leaves the path, the modified time and the saved mark alone, so the document still belongs to
// its own file.
bool CodeEdit::saveCopyTo(const Path& target)
{
    if (!openFileForWriting(target.toString(), QIODevice::WriteOnly, false))
        return false;
    if (!writeToFile(target, false))
        return false;
    refreshSkippedRanges();
    requestRepaint();
    emit saved(this);
    emit renamed(this);
    emit finished();
    return true;
}

bool CodeEdit::saveAndClose()
{
    // A cancelled or failed save keeps the editor. deleteLater() waits for the event loop, so the
    // object still exists when this returns.
    const bool result = save();
    if (result)
        deleteLater();
    return result;
}

bool CodeEdit::close(bool alsoDelete)
{
    // -1 keeps the editor open, and 0 marks the document saved although nothing is written here.
    const int answer = querySave();
    if (answer == -1)
        return false;
    if (answer == 0)
        markSaved();
    // The navigation history keeps where the closed file was left.
    if (g_waypoints && g_waypoints->isEnabled() && hasFile()) {
        Bookmark location = caretBookmark();
        g_waypoints->addItem(location);
    }
    // Set before QWidget::close(), whose closeEvent() would otherwise call back into close() and
    // ask a second time.
    closed = true;
    if (alsoDelete)
        setAttribute(Qt::WA_DeleteOnClose);
    return QWidget::close();
}

void CodeEdit::closeEvent(QCloseEvent* event)
{
    // A close that did not come through close() arrives with closed still false and asks there
    // first; ignoring the event keeps the widget open.
    if (closed || close(true))
        event->accept();
    else
        event->ignore();
}

void CodeEdit::insertFile()
{
    if (!checkEditable())
        return;
    const QString name = chooseFileName(QStringLiteral("Insert File"), QString(), false, false);
    if (name.isEmpty())
        return;
    QByteArray bytes;
    if (!readFileBytes(name, &bytes))
        return;
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    QTextStream stream(&file);
    stream.setCodec(localeTextCodec());
    QStringList lines;
    // readLine() drops the line ends and join() puts breaks only between lines, so "a\nb\n" is
    // inserted as "a\nb".
    while (!stream.atEnd())
        lines.append(stream.readLine());
    file.close();
    const QString text = lines.join(QLatin1Char('\n'));
    // The selection is deleted only from here on, so a cancelled dialog or a failed read leaves
    // the document as it was.
    beginEdit(0, 2);
    if (selecting())
        deleteSelection();
    if (!text.isEmpty())
        insertText(text);
    endEdit(EditRepaintAll);
    if (!text.isEmpty() && editLevel == 0)
        emit message(QStringLiteral("Inserted from file '") + name + QLatin1Char('\''));
}
