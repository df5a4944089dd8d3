#pragma once

// The questions asked before a file chosen by the user is written: replacing
// an existing file, creating a missing folder. Opens nothing.

#include <QIODevice>
#include <QString>

// True when writing may go on. For a writing mode: an existing file is
// replaced only on "&Yes" (with useConfirmSetting the question follows
// "Project Explorer/Confirm File Replacement Warning": off answers "&Yes"
// without asking); a missing folder is made with its parents on "&Yes", and
// a failure to make it is reported.
bool openFileForWriting(const QString& fileName, QIODevice::OpenMode mode, bool useConfirmSetting);
