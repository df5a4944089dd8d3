#pragma once

// FileDialog: the environment's file dialog with its filters, remembered
// directory and filter.

#include <QObject>
#include <QString>
#include <QStringList>

class FileDialog : public QObject {
public:
    FileDialog(QObject* parent, const char* name);

    void addFilter(const QString& patterns, const QString& description);
    int filterIndex(const QString& pattern) const;
    int selectFilter(const QString& pattern);
    QString currentFilterPatterns() const;
    void setDirectory(const QString& directory);
    QString directory() const;
    QStringList runDialog(bool existing, bool multiple, bool anyName, const QString& dir, const QString& fileName,
                          const QString& caption, const QString& okText);
    QString getFileName(bool existing, bool anyName, const QString& dir, const QString& fileName,
                        const QString& caption, const QString& okText);
    QStringList getFileNames(bool existing, bool anyName, const QString& dir, const QString& fileName,
                             const QString& caption, const QString& okText);
    void writeFilterBuffer(char* buffer, int capacity) const;

private:
    QStringList m_patterns;
    QStringList m_descriptions;
    int m_currentFilter = 2;
    QString m_directory;
};

QString probeDefaultInstallDirectory();
QString probeDefaultLibraryPath();
