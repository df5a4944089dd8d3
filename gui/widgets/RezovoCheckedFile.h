#pragma once

// Writing a file the user chose: the question before an existing file is
// replaced, the offer to create a missing folder, and the file class whose
// opening asks them.

#include <QFile>
#include <QString>

// Whether the file may be written with the mode, asking the user where
// needed; it opens nothing. useConfirmSetting ties the replace question to
// "Project Explorer/Confirm File Replacement Warning".
bool openFileForWriting(const QString& fileName, QIODevice::OpenMode mode, bool useConfirmSetting);

class RezovoCheckedFile : public QFile {
public:
    explicit RezovoCheckedFile(const QString& name) : QFile(name) {}
    // openFileForWriting first; false without opening when it refuses.
    virtual bool open(QIODevice::OpenMode mode, bool withSetting);
    using QFile::open;
};
