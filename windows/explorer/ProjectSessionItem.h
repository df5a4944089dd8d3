#pragma once

// The explorer's record in the session file.

#include <QObject>
#include <QString>

// One open solution, project or folder row: the element names from the top
// row down, joined with ";".
class ProjectSessionItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString path READ path WRITE setPath)
public:
    explicit ProjectSessionItem(const QString& path = QString()) : m_path(path) {}
    QString path() const { return m_path; }
    void setPath(const QString& v) { m_path = v; }

private:
    QString m_path;
};
