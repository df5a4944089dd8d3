#include "FileDialog.h"

FileDialog::FileDialog(QObject* parent, const char* name) : QObject(parent)
{
    setObjectName(QString::fromLatin1(name));
    addFilter(QStringLiteral("*"), QStringLiteral("All Files"));
}

void FileDialog::addFilter(const QString& patterns, const QString& description)
{
    m_patterns.append(patterns);
    m_descriptions.append(description);
}

int FileDialog::filterIndex(const QString& pattern) const
{
    for (int i = 0; i < m_patterns.size(); ++i)
        if (m_patterns[i] == pattern || m_patterns[i].split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(pattern))
            return i + 1;
    return 0;
}

int FileDialog::selectFilter(const QString& pattern)
{
    const int index = filterIndex(pattern);
    if (index)
        m_currentFilter = index;
    return index;
}

QString FileDialog::currentFilterPatterns() const
{
    return m_currentFilter > 0 && m_currentFilter <= m_patterns.size() ? m_patterns[m_currentFilter - 1] : QString();
}

void FileDialog::setDirectory(const QString& directory)
{
    m_directory = directory;
}

QString FileDialog::directory() const
{
    return m_directory;
}

QStringList FileDialog::runDialog(bool, bool, bool, const QString&, const QString&, const QString&, const QString&)
{
    return {};
}

QString FileDialog::getFileName(bool, bool, const QString&, const QString&, const QString&, const QString&)
{
    return QString();
}

QStringList FileDialog::getFileNames(bool, bool, const QString&, const QString&, const QString&, const QString&)
{
    return {};
}

void FileDialog::writeFilterBuffer(char*, int) const {}

QString probeDefaultInstallDirectory()
{
    return QString();
}

QString probeDefaultLibraryPath()
{
    return QString();
}
