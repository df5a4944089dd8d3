#pragma once
// FileContentCache: the text of one file, read again only when the path, the
// file's modification time or the caller's key changed.
#include <QDateTime>
#include <QString>

class FileContentCache {
public:
    // Throws HException "Cannot open " + path when the file cannot be read.
    QString text(const QString& path, const QString& key = QString());
    void clear();

private:
    bool m_valid = false;
    QString m_path;
    QDateTime m_modified;
    QString m_key;
    QString m_text;
};
