#include "SourceControlLoginStore.h"

#include "project/environment/UserDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

namespace {

const char* const kStoreName = "sourcecontrol-logins";

struct Entry {
    QByteArray solution;
    QByteArray user;
    QByteArray password;
};

QList<Entry> readEntries(const QString& fileName)
{
    QList<Entry> entries;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    // Each field is Base64, so no name can break the line format.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3)
            continue;
        entries << Entry{QByteArray::fromBase64(fields.at(0)), QByteArray::fromBase64(fields.at(1)),
                         QByteArray::fromBase64(fields.at(2))};
    }
    return entries;
}

} // namespace

SourceControlLoginStore::SourceControlLoginStore(const QString& directory)
{
    const QString base = directory.isEmpty() ? rootUserDir() : directory;
    m_file = base + QLatin1Char('/') + QLatin1String(kStoreName);
}

bool SourceControlLoginStore::password(const QString& solutionPath, const QByteArray& userName,
                                       QByteArray* password) const
{
    const QByteArray solution = QFileInfo(solutionPath).absoluteFilePath().toUtf8();
    for (const Entry& entry : readEntries(m_file)) {
        if (entry.solution == solution && entry.user == userName) {
            if (password)
                *password = entry.password;
            return true;
        }
    }
    return false;
}

bool SourceControlLoginStore::setPassword(const QString& solutionPath, const QByteArray& userName,
                                          const QByteArray& password)
{
    const QByteArray solution = QFileInfo(solutionPath).absoluteFilePath().toUtf8();
    QList<Entry> entries = readEntries(m_file);
    for (int i = entries.size() - 1; i >= 0; --i)
        if (entries.at(i).solution == solution && entries.at(i).user == userName)
            entries.removeAt(i);
    if (!password.isEmpty())
        entries << Entry{solution, userName, password};
    QDir().mkpath(QFileInfo(m_file).path());
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Owner only before the first byte is written.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    for (const Entry& entry : entries)
        file.write(entry.solution.toBase64() + '\t' + entry.user.toBase64() + '\t' + entry.password.toBase64() + '\n');
    return file.commit();
}

QByteArray decipherLoginText(const QString& text)
{
    return QByteArray::fromBase64(text.toLatin1());
}
