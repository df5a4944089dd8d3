#include "Settings.h"

#include "AtomicSave.h"
#include "FileHelpers.h"
#include "LockFile.h"
#include "TextFileHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QRegExp>
#include <QVector>
#include <QXmlStreamReader>

#include <sys/stat.h>

namespace {

const unsigned lockTimeoutMs = 1000;

QString lockName(const Path& file)
{
    return file.text() + QLatin1String(".lck");
}

QString newName(const Path& file)
{
    return file.text() + QLatin1String(".new");
}

QString backupName(const Path& file)
{
    return file.text() + QLatin1String(".bak");
}

bool exists(const QString& name)
{
    return QFileInfo::exists(name);
}

// The two references of the file format that XML does not predefine.
class SettingsEntityResolver : public QXmlStreamEntityResolver {
public:
    QString resolveUndeclaredEntity(const QString& name) override
    {
        if (name == QLatin1String("nbsp"))
            return QStringLiteral(" ");
        if (name == QLatin1String("middot"))
            return QString(QChar(0x00B7));
        // Any other reference stays as it is written.
        return QLatin1String("&amp;") + name + QLatin1Char(';');
    }
};

// Parses one settings file; `result` is replaced only when the whole file parses.
bool parseFile(const QString& name, SettingsMap& result)
{
    QFile in(name);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    SettingsEntityResolver resolver;
    QXmlStreamReader xml(&in);
    xml.setNamespaceProcessing(false);
    xml.setEntityResolver(&resolver);

    // Settings in document order; the character content of an element
    // includes that of its descendants.
    QVector<QPair<QString, QString>> found;
    QVector<int> elements;
    QVector<int> openSettings;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            int index = -1;
            if (xml.qualifiedName() == QLatin1String("setting")) {
                const QString key = xml.attributes().value(QLatin1String("name")).toString();
                if (!key.isEmpty()) {
                    index = found.size();
                    found.append(qMakePair(key, QString()));
                    openSettings.append(index);
                }
            }
            elements.append(index);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!elements.isEmpty()) {
                if (elements.last() >= 0)
                    openSettings.removeLast();
                elements.removeLast();
            }
            break;
        case QXmlStreamReader::Characters:
            for (int index : qAsConst(openSettings))
                found[index].second += xml.text();
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return false;
    result.clear();
    for (const auto& setting : qAsConst(found)) {
        SettingsEntry& entry = result[setting.first];
        entry.value = setting.second;
        entry.state = 0;
    }
    return true;
}

enum class ReadResult { Ok, Missing, Unreadable };

// Reads the settings file with the lock held. A write that stopped between
// its renames leaves no file but a complete ".new"; a damaged file leaves
// the previous version in ".bak".
ReadResult readLocked(const Path& file, SettingsMap& entries)
{
    const QString name = file.text();
    if (exists(name)) {
        if (parseFile(name, entries) || parseFile(backupName(file), entries))
            return ReadResult::Ok;
        return ReadResult::Unreadable;
    }
    if (!exists(newName(file)))
        return ReadResult::Missing;
    if (parseFile(newName(file), entries) || parseFile(backupName(file), entries))
        return ReadResult::Ok;
    return ReadResult::Unreadable;
}

// XML reads a carriage return in text, and any white space in an attribute,
// as something else unless it is a character reference.
QString settingsKeyText(const QString& key)
{
    QString text = escapeHtml(Settings::storableText(key));
    text.replace(QLatin1Char('\t'), QLatin1String("&#9;"));
    text.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    text.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
    return text;
}

QString settingsValueText(const QString& value)
{
    QString text = escapeHtml(Settings::storableText(value));
    text.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
    return text;
}

QByteArray settingsText(const SettingsMap& entries)
{
    QByteArray text("<!DOCTYPE Halvenstok_Settings_File>\n<settings>\n");
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        if (it.value().state == 2)
            continue;
        text += "  <setting name=\"";
        text += settingsKeyText(it.key()).toUtf8();
        text += "\">";
        text += settingsValueText(it.value().value).toUtf8();
        text += "</setting>\n";
    }
    text += "</settings>\n";
    return text;
}

// Replaces the settings file with the lock held: the new text goes to ".new",
// the previous file to ".bak", then ".new" into place.
bool writeLocked(const Path& file, const SettingsMap& entries)
{
    return saveFileAtomicallyLocked(file.text(), settingsText(entries), SaveBackup::Keep);
}

void makeFileDirectory(const Path& file)
{
    makeDirectory(QFileInfo(file.text()).absolutePath());
}

} // namespace

bool Settings::Stamp::operator==(const Stamp& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           seconds == other.seconds && nanoseconds == other.nanoseconds;
}

Settings::Settings() = default;

Settings::~Settings()
{
    save();
}

bool Settings::setFile(const Path& newFile)
{
    this->file = newFile;
    return load();
}

bool Settings::load()
{
    if (file.isEmpty() || (!exists(file.text()) && !exists(newName(file))))
        return false;
    QTx::LockFile lock(lockName(file));
    if (!lock.lock(lockTimeoutMs))
        return false;
    SettingsMap fresh;
    if (readLocked(file, fresh) != ReadResult::Ok)
        return false;
    synced(fresh);
    return true;
}

bool Settings::save()
{
    if (file.isEmpty())
        return false;
    makeFileDirectory(file);
    QTx::LockFile lock(lockName(file));
    if (!lock.lock(lockTimeoutMs))
        return false;
    return saveLocked() != SaveResult::Failed;
}

// Writes the store with the lock held. When another process replaced the file
// since this store last read or wrote it, its version is read again and this
// store's own changes are applied to it, so that no other writer's keys are lost.
Settings::SaveResult Settings::saveLocked()
{
    if (stampOf(file) != stamp) {
        SettingsMap fresh;
        if (readLocked(file, fresh) == ReadResult::Ok) {
            for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
                if (it.value().state == 2) {
                    fresh.remove(it.key());
                } else if (it.value().state == 1) {
                    SettingsEntry& entry = fresh[it.key()];
                    entry.value = it.value().value;
                    entry.state = 0;
                }
            }
            if (!writeLocked(file, fresh))
                return SaveResult::Failed;
            synced(fresh);
            return SaveResult::Merged;
        }
    }
    if (!writeLocked(file, entries))
        return SaveResult::Failed;
    // The file now holds every change: nothing is pending any more.
    SettingsMap written;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        if (it.value().state != 2)
            written.insert(it.key(), SettingsEntry{it.value().value, 0});
    }
    synced(written);
    return SaveResult::Written;
}

void Settings::synced(const SettingsMap& fresh)
{
    entries = fresh;
    stamp = stampOf(file);
    fileTime = stamp.exists ? QFileInfo(file.text()).lastModified() : QDateTime();
    modified = false;
}

Settings::Stamp Settings::stampOf(const Path& file)
{
    Stamp result;
    struct stat status;
    if (stat(QFile::encodeName(file.text()).constData(), &status) != 0)
        return result;
    result.exists = true;
    result.device = status.st_dev;
    result.inode = status.st_ino;
    result.size = status.st_size;
    result.seconds = status.st_mtim.tv_sec;
    result.nanoseconds = status.st_mtim.tv_nsec;
    return result;
}

bool Settings::setValue(const QString& key, const QString& value)
{
    auto it = entries.find(key);
    if (it != entries.end() && it.value().state != 2 && it.value().value == value)
        return true;
    SettingsEntry& entry = entries[key];
    entry.value = value;
    entry.state = 1;
    modified = true;
    return true;
}

QString Settings::value(const QString& key, const QString& defaultValue) const
{
    auto it = entries.constFind(key);
    if (it == entries.constEnd() || it.value().state == 2)
        return defaultValue;
    return it.value().value;
}

bool Settings::remove(const QString& key)
{
    auto it = entries.find(key);
    if (it != entries.end()) {
        it.value().state = 2;
        modified = true;
    }
    return true;
}

void Settings::removeMatching(const QString& pattern)
{
    const QRegExp matcher(pattern, Qt::CaseSensitive, QRegExp::Wildcard);
    for (auto it = entries.begin(); it != entries.end();) {
        if (matcher.exactMatch(it.key()))
            it = entries.erase(it);
        else
            ++it;
    }
    modified = true;
}

void Settings::reset()
{
    entries.clear();
    modified = false;
    if (file.isEmpty())
        return;
    const QString name = file.text();
    if (!exists(name) && !exists(newName(file)) && !exists(backupName(file)))
        return;
    QTx::LockFile lock(lockName(file));
    if (!lock.lock(lockTimeoutMs))
        return;
    removeFile(backupName(file));
    // After an interrupted write the last version is the complete ".new".
    renameFile(exists(name) ? name : newName(file), backupName(file), false);
    if (exists(name))
        removeFile(name);
    // A ".new" left behind would otherwise be read in place of the missing file.
    if (exists(newName(file)))
        removeFile(newName(file));
}

bool Settings::sync()
{
    if (file.isEmpty())
        return false;
    if (!modified) {
        if (!exists(file.text()) || stampOf(file) == stamp)
            return false;
        return load();
    }
    makeFileDirectory(file);
    QTx::LockFile lock(lockName(file));
    if (!lock.lock(lockTimeoutMs))
        return false;
    return saveLocked() == SaveResult::Merged;
}

bool Settings::read(const Path& file, SettingsMap& entries)
{
    if (!exists(file.text()) && !exists(newName(file)))
        return false;
    QTx::LockFile lock(lockName(file));
    if (!lock.lock(lockTimeoutMs))
        return false;
    SettingsMap fresh;
    if (readLocked(file, fresh) != ReadResult::Ok)
        return false;
    entries = fresh;
    return true;
}

bool Settings::write(const Path& file, const SettingsMap& entries)
{
    makeFileDirectory(file);
    QTx::LockFile lock(lockName(file));
    if (!lock.lock(lockTimeoutMs))
        return false;
    return writeLocked(file, entries);
}

QString Settings::storableText(const QString& text)
{
    const auto allowed = [](ushort c) {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c < 0xFFFE);
    };
    const int length = text.size();
    int i = 0;
    // Most texts hold nothing to leave out and are returned as they are.
    for (; i < length; ++i) {
        const ushort c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < length && QChar::isLowSurrogate(text.at(i + 1).unicode()))
            ++i;
        else if (!allowed(c))
            break;
    }
    if (i == length)
        return text;
    QString kept = text.left(i);
    for (; i < length; ++i) {
        const ushort c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < length && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            kept += text.midRef(i, 2);
            ++i;
        } else if (allowed(c)) {
            kept += QChar(c);
        }
    }
    return kept;
}
