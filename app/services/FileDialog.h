#pragma once

// FileDialog: the environment's front end to the toolkit's file dialog. It
// keeps the filters offered, the directory and the filter last used, and
// learns from each answer: the next run opens in the chosen file's directory
// with the filter of its extension preselected, added when none holds it.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class FileDialog : public QObject {
public:
    // The parent, when a widget, is the parent of every dialog run.
    explicit FileDialog(QObject* parent = nullptr, const char* name = nullptr);

    // Appends a filter; patterns are separated by ";" ("*.c;*.h").
    void addFilter(const QString& patterns, const QString& description);
    // The 1-based position of the first filter whose patterns text, or one of
    // whose patterns, equals pattern exactly; 0 when none does.
    int filterIndex(const QString& pattern) const;
    // Makes the filter of that pattern current; returns its position or 0.
    int selectFilter(const QString& pattern);
    // The 1-based position of the filter to preselect; 0 leaves the choice to the dialog.
    int currentFilter() const { return m_currentFilter; }
    // The current filter's patterns; empty when there is none.
    QString currentFilterPatterns() const;
    // "description (patterns)" of every filter, in order.
    QStringList filterStrings() const;
    // The filters as description, NUL, patterns, NUL pairs ended by one more
    // NUL, as many whole pairs as capacity holds; nothing below 2 bytes.
    void writeFilterBuffer(char* buffer, int capacity) const;

    void setDirectory(const QString& directory);
    QString directory() const { return m_directory; }

    // Runs the modal dialog; any name may be given when existing is false or
    // anyName is true. An empty list when cancelled, and nothing remembered.
    QStringList runDialog(bool existing, bool multiple, bool anyName, const QString& dir, const QString& fileName,
                          const QString& caption, const QString& okText);
    // The first name chosen, or empty text.
    QString getFileName(bool existing, bool anyName, const QString& dir, const QString& fileName,
                        const QString& caption, const QString& okText);
    QStringList getFileNames(bool existing, bool anyName, const QString& dir, const QString& fileName,
                             const QString& caption, const QString& okText);

private:
    struct Filter {
        QString patterns;
        QString description;
    };

    QList<Filter> m_filters;
    int m_currentFilter = 2;
    QString m_directory;
};

// The default folder of the debug-probe software: the installation's bin
// folder, where the probe library is staged.
QString probeDefaultInstallDirectory();
// The probe library in that folder.
QString probeDefaultLibraryPath();
