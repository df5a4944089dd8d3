#pragma once

// Edit: the document interface of the code and binary editors. Window groups
// tell documents from tool windows by it, and the windows list and the
// selector read a document's path, size and line count through it.

#include "qtx/Path.h"

#include <QDateTime>

class QWidget;

class Edit {
public:
    // How a document is opened.
    enum ModState { Editable = 0, ReadOnly = 1 };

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
};

// The document a window shows, or null for a tool window or no window.
Edit* editOf(QWidget* window);
