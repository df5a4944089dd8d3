#pragma once

// Edit: the document interface of the code and binary editors. Window groups
// tell documents from tool windows by it, the windows list and the selector
// read a document's path, size and line count through it, and the main window
// asks it for its status texts, its command states and its save questions.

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
    virtual Path path() const = 0;
    // The document's size in bytes, -1 when not known.
    virtual qint64 sizeInBytes() const { return -1; }
    // -1 when not known.
    virtual int lineCount() const { return -1; }
    virtual bool isModified() const = 0;
    // False when the document was not saved.
    virtual bool save() = 0;
    // False when the close was refused; force closes without asking.
    virtual bool close(bool force) = 0;
    // When the document was loaded from its file.
    virtual QDateTime loadTime() const { return QDateTime(); }
    // Reads the document again from the path.
    virtual bool reload(const Path& path)
    {
        (void)path;
        return false;
    }

    // Reads the file at the path into the document; false when it could not.
    virtual bool load(const Path& path)
    {
        (void)path;
        return false;
    }
    virtual bool isReadOnly() const { return false; }
    // Sets the mode; force applies it even where the file's own write state
    // would keep the document as it is.
    virtual void setReadOnly(ModState mode, bool force)
    {
        (void)mode;
        (void)force;
    }
    // Makes the document read-only when its file cannot be written, and
    // writable again when it can (a sticky mode stays).
    virtual void syncReadOnlyWithFile() {}
    // The status-bar text of the document (caret position and the like).
    virtual QString statusText() const { return QString(); }
    // Whether the numbered edit command is available now.
    virtual bool isCommandEnabled(int command) const
    {
        (void)command;
        return false;
    }
    // The current state counts as saved from now on.
    virtual void markSaved() {}
    // Asks about unsaved changes: 1 not modified or saved, 0 not to be saved,
    // -1 cancelled or the save failed. The default has no question to ask.
    virtual int querySave() { return isModified() ? (save() ? 1 : -1) : 1; }
};

// The document a window shows, or null for a tool window or no window.
Edit* editOf(QWidget* window);
