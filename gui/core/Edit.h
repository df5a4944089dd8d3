#pragma once

// Edit: the document interface of the code and binary editors. Window groups
// tell documents from tool windows by it, the windows list and the selector
// read a document's path, size and line count through it, and the main window
// asks it for its status texts, its command states and its save questions.
// It also keeps the numbered ".bak" backups both editors make before they
// replace their file.

#include "qtx/Path.h"

#include <QDateTime>
#include <QString>

class QWidget;

class Edit {
public:
    // How a document is opened; sticky read-only stays when the file becomes
    // writable.
    enum ModState { Editable = 0, ReadOnly = 1, StickyReadOnly = 2 };

    virtual ~Edit();

    // The widget that shows the document; window groups hold it.
    virtual QWidget* editWidget() = 0;
    // The size in bytes of the file after the last read or write, -1 when
    // not known.
    virtual qint64 fileSize() const { return -1; }
    virtual qint64 sizeInBytes() const { return fileSize(); }
    // -1 when not known.
    virtual int lineCount() const { return -1; }
    virtual Path path() const = 0;
    // Sets the mode; without force a sticky mode stays.
    virtual void setReadOnly(ModState mode, bool force)
    {
        (void)mode;
        (void)force;
    }
    // Makes the document read-only when its existing file cannot be
    // written, and writable when it can (a sticky mode stays).
    virtual void syncReadOnlyWithFile();
    // Reads the file at the path into the document; false when it could not.
    virtual bool load(const Path& path)
    {
        (void)path;
        return false;
    }
    virtual bool isModified() const = 0;
    virtual bool isReadOnly() const { return false; }
    // The current state counts as saved from now on.
    virtual void markSaved() {}
    virtual bool canEdit() const { return !isReadOnly(); }
    // The status-bar text of the document (caret position and the like).
    virtual QString statusText() const { return QString(); }
    // False when the document was not saved.
    virtual bool save() = 0;
    // Asks "File %1 is modified" when the document is: 1 not modified or
    // saved, 0 not to be saved, -1 cancelled or the save failed.
    virtual int querySave();
    // Asks to save when modified (querySave), then closes; alsoDelete deletes
    // the closed window too. False when the close was refused.
    virtual bool close(bool alsoDelete) = 0;
    virtual void setTitle(const QString& title) { (void)title; }
    // Whether the numbered edit command is available now.
    virtual bool isCommandEnabled(int command) const
    {
        (void)command;
        return false;
    }

    // When the document was last read from or written to its own file.
    virtual QDateTime loadTime() const { return fileModifiedTime; }

    // Numbered backups: F.bak is the newest, then F.bak.2, F.bak.3 ...; depth
    // 0 keeps none. The depth is process-wide, 1 until the settings apply.
    static void setBackupDepth(int depth);
    static int backupDepth();
    static Path backupFileName(const Path& file, int n);
    // Rotates the backups of the file and moves the file to its first backup
    // name; failures are ignored (a new file has nothing to keep).
    static void makeBackup(const Path& file);

    // The last-modified time of the file when the document last read or
    // wrote it; null until then.
    QDateTime fileModifiedTime;
};

// Rotates F.bak ... F.bak.(depth - 1) one number up, dropping F.bak.depth;
// F itself stays. Nothing for depth 0. Returns why a backup could not move
// up (its next name too long, say), empty when every one did.
QString rotateBackupFiles(const QString& file, int depth);

// The document a window shows, or null for a tool window or no window.
Edit* editOf(QWidget* window);
