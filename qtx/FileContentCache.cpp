#include "FileContentCache.h"

#include "base/HException.h"

#include <QFile>
#include <QFileInfo>

QString FileContentCache::text(const QString& path, const QString& key)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    if (m_valid && path == m_path && modified == m_modified && key == m_key)
        return m_text;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        clear();
        throw HException(("Cannot open " + path).toStdString());
    }
    m_text = QString::fromUtf8(file.readAll());
    m_path = path;
    m_modified = modified;
    m_key = key;
    m_valid = true;
    return m_text;
}

void FileContentCache::clear()
{
    m_valid = false;
    m_path.clear();
    m_modified = QDateTime();
    m_key.clear();
    m_text.clear();
}
