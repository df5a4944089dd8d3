#pragma once

// The source-control passwords of the user's solutions, kept in a file of
// the user directory that only the user may read (mode 0600), one entry per
// solution file and user name; never in the session file beside the
// solution, which others may read and which gets committed.

#include <QByteArray>
#include <QString>

class SourceControlLoginStore {
public:
    // The store in the directory; the user directory when empty.
    explicit SourceControlLoginStore(const QString& directory = QString());

    QString fileName() const { return m_file; }
    // False when nothing is kept for the solution and the user.
    bool password(const QString& solutionPath, const QByteArray& userName, QByteArray* password) const;
    // An empty password removes the entry. False when the file could not be
    // written.
    bool setPassword(const QString& solutionPath, const QByteArray& userName, const QByteArray& password);

private:
    QString m_file;
};

// The password of an old session file's login element: its text as the
// login store of old sessions wrote it (Base64).
QByteArray decipherLoginText(const QString& text);
