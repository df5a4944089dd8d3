// The binary editor as a document: load, save, close and the answers of the
// document interface.

#include "BinaryEdit.h"
#include "FileBinaryEdit.h"

#include "base/BuildIdentity.h"
#include "base/Trace.h"
#include "gui/widgets/RezovoMessageBox.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QScrollBar>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// These numbers name the buttons given to runBox, with the default and escape flags or-ed in, and
// are compared with the answer, as querySave does with Yes and No.
enum { Ok = 1, Cancel = 2, Yes = 3, No = 4 };

// The command ids of the main window a binary editor serves, among them
// "FileSave" (2), "FileSaveAs" (3), "EditCopy" (17), "EditPaste" (30),
// "EditUndo" (41) and "EditRedo" (42).
const int kEnabledCommands[] = {2, 3, 7, 8, 17, 30, 41, 42, 48, 51, 54, 56, 66, 68, 77, 79, 81, 84};

// Blocks until the box is answered, then deletes it and returns the answer. The name may be null.
int runBox(QWidget* parent, const char* name, int icon, const QString& caption, const QString& heading,
           const QString& text, int word1, int word2 = 0, int word3 = 0)
{
    auto* box = new RezovoMessageBox(caption, heading, escapeMessageText(text), icon, word1, word2, word3, nullptr, 0,
                                     parent, name);
    const int answer = box->exec();
    delete box;
    return answer;
}

} // namespace

Path BinaryEdit::path() const
{
    return store()->path();
}

qint64 BinaryEdit::sizeInBytes() const
{
    return store()->size();
}

bool BinaryEdit::isModified() const
{
    return store()->isModified();
}

bool BinaryEdit::isReadOnly() const
{
    return store()->isReadOnly();
}

// The request is ignored; isReadOnly keeps answering with the store's own flag.
void BinaryEdit::setReadOnly(ModState, bool) {}

void BinaryEdit::markModified()
{
    store()->markModified();
}

void BinaryEdit::markSaved()
{
    store()->clearModified();
}

// The position is padded to 4 or 8 hex digits to match the width of the addresses: a cursor at 26
// reads "At 001A" or "At 0000001A". Only the number is put in upper case.
QString BinaryEdit::statusText() const
{
    const int digits = addressHexDigits() == 4 ? 4 : 8;
    return QStringLiteral("At ") +
           QStringLiteral("%1").arg(qulonglong(m_model.cursor()), digits, 16, QLatin1Char('0')).toUpper();
}

// The answer depends on the id alone, not on the state of the document: FileSave is enabled
// without changes too, and an id missing from the list is disabled.
bool BinaryEdit::isCommandEnabled(int command) const
{
    for (int enabled : kEnabledCommands)
        if (enabled == command)
            return true;
    return false;
}

void BinaryEdit::setTitle(const QString& title)
{
    setWindowTitle(title);
}

// Renames the document only in the store and in the title; no file is touched.
void BinaryEdit::setFilePath(const Path& path)
{
    store()->setPath(path);
    setWindowTitle(path.fileName());
}

// Tests the file first, then reads it into a new store, and swaps the stores last. Every return of
// false comes before the swap, so a failed load leaves the current bytes, path and history in
// place.
bool BinaryEdit::load(const Path& path)
{
    // Opened without waiting, so that a pipe or a device cannot hold the
    // window; only regular files are read.
    const QByteArray name = QFile::encodeName(path.toString());
    // The handle serves only this test and is closed at once; the bytes are read by FileBinaryEdit
    // through the path.
    const int handle = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status;
    const bool opened = handle >= 0 && ::fstat(handle, &status) == 0 && S_ISREG(status.st_mode);
    if (handle >= 0)
        ::close(handle);
    if (!opened) {
        if (messageMask & 1)
            trace("error", 1, "Can't open %s for reading", name.constData());
        return false;
    }
    // Tested before anything is read, because the store counts its bytes in an int.
    if (status.st_size > FileBinaryEdit::maximumSize) {
        runBox(this, "Load Warning", RezovoMessageBox::Warning, QStringLiteral("Binary Editor"),
               QStringLiteral("File too large"),
               QStringLiteral("%1 holds %2 bytes: the binary editor opens files smaller than 2 GiB.")
                   .arg(path.toString())
                   .arg(qlonglong(status.st_size)),
               Ok | RezovoDialog::DefaultButton | RezovoDialog::EscapeButton);
        return false;
    }
    auto* loaded = new FileBinaryEdit(path);
    // A store without bytes counts as a failed load, so the steps below have at least one byte for
    // the cursor to stand on.
    if (loaded->size() == 0) {
        // The editor stays on the file it holds.
        delete loaded;
        editFinished();
        return false;
    }
    // The model takes ownership and destroys the previous store, so a pointer obtained earlier
    // from store() is invalid from here on.
    m_model.setStore(loaded);
    setFilePath(path);
    path.refresh();
    // Remembers the file's modification time as of this load; save and saveAs renew it after
    // writing, so that their own change is taken into account.
    m_fileTime = path.lastModified();
    m_cursorShown = false;
    // Setting a store leaves cursor, anchor and top row on positions of the previous bytes, so
    // they are reset before the cursor is placed.
    m_model.resetPosition();
    m_model.moveCursor(0);
    m_model.setHighNibble(true);
    editFinished();
    // The recorded actions belong to the previous store; undoing one now would change bytes of the
    // new file.
    m_model.clearHistory();
    sizeChanged();
    update();
    editFinished();
    return true;
}

void BinaryEdit::showSaveWarning(const QString& text)
{
    runBox(this, "Save Warning", RezovoMessageBox::Warning, QStringLiteral("Warning"), QString(), text,
           Ok | RezovoDialog::DefaultButton | RezovoDialog::EscapeButton);
}

// A document without a path cannot be saved and gets the same advice as a failed write. After a
// successful save the history is empty, so undo does not reach back past it.
bool BinaryEdit::save()
{
    if (store()->path().isEmpty() || !store()->save()) {
        showSaveWarning(QStringLiteral("Can not save file!\nTry Save As."));
        return false;
    }
    // The file has been written at this point; the warning concerns its backups, and the save
    // still counts as successful.
    if (!store()->saveWarning().isEmpty())
        showSaveWarning(store()->saveWarning());
    const Path saved = store()->path();
    saved.refresh();
    m_fileTime = saved.lastModified();
    m_model.clearHistory();
    editFinished();
    return true;
}

// Failure leaves history and file time alone and emits nothing. After success the listeners hear
// saved first and renamed second.
bool BinaryEdit::saveAs(const Path& target)
{
    if (!store()->saveAs(target)) {
        showSaveWarning(QStringLiteral("Can not save file!"));
        return false;
    }
    if (!store()->saveWarning().isEmpty())
        showSaveWarning(store()->saveWarning());
    target.refresh();
    m_fileTime = target.lastModified();
    m_model.clearHistory();
    emit saved(this);
    emit renamed(this);
    editFinished();
    return true;
}

bool BinaryEdit::saveAs()
{
    // The replacement of an existing file is asked about once, by the save.
    const QString name =
        QFileDialog::getSaveFileName(this, QStringLiteral("Choose a file"), QString(), QStringLiteral("*.bin"), nullptr,
                                     QFileDialog::DontConfirmOverwrite);
    // An empty name means the file dialog was cancelled.
    if (name.isEmpty())
        return false;
    const QFileInfo info(name);
    // A new file passes, as only an existing one can be read-only. Either answer to the box ends
    // in false, and the user has to start Save As again.
    if (info.exists() && !info.isWritable()) {
        runBox(this, nullptr, RezovoMessageBox::Warning, info.fileName() + QStringLiteral(" read-only"), QString(),
               name + QStringLiteral("\n\nThis file exists and is read-only. Please use a different filename.\n"),
               Ok | RezovoDialog::DefaultButton, Cancel | RezovoDialog::EscapeButton);
        return false;
    }
    if (!saveAs(Path(name)))
        return false;
    m_model.clearHistory();
    return true;
}

bool BinaryEdit::saveAndClose()
{
    if (!save())
        return false;
    // Deletion waits for the event loop, so the caller can still finish with this object. After a
    // failed save the editor stays.
    deleteLater();
    return true;
}

// Answers 1 when the document is unmodified or was saved, 0 when the changes are to be dropped,
// and -1 when the editor must stay open. Callers go on for 0 and 1 alike.
int BinaryEdit::querySave()
{
    if (!isModified())
        return 1;
    const int answer = runBox(this, nullptr, RezovoMessageBox::Warning, QString(),
                              QStringLiteral("File %1 is modified").arg(path().fileName()),
                              QStringLiteral("Do you want to save the changes made to %1?").arg(path().toString()),
                              Yes | RezovoDialog::DefaultButton, No, Cancel | RezovoDialog::EscapeButton);
    if (answer == No)
        return 0;
    // A save that fails counts as a cancel, so that the changes are not lost with the window.
    if (answer == Yes)
        return save() ? 1 : -1;
    return -1;
}

// Asks first and then closes with m_closing set, which keeps closeEvent from asking a second time.
// Without alsoDelete this method does not request deletion.
bool BinaryEdit::close(bool alsoDelete)
{
    if (querySave() == -1)
        return false;
    if (alsoDelete)
        setAttribute(Qt::WA_DeleteOnClose);
    m_closing = true;
    // A widget with WA_DeleteOnClose is deleted through deleteLater, so the object still exists
    // when the flag is reset below.
    const bool closed = QWidget::close();
    m_closing = false;
    return closed;
}

void BinaryEdit::closeEvent(QCloseEvent* event)
{
    // A close from outside asks first, and deletes the editor.
    if (!m_closing) {
        if (querySave() == -1) {
            // Ignoring the event keeps the window open.
            event->ignore();
            return;
        }
        setAttribute(Qt::WA_DeleteOnClose);
    }
    QWidget::closeEvent(event);
}
