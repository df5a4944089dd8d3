#pragma once

// Settings: a store of named text values kept in one XML settings file that
// several processes may share; reads and writes go under a lock file, and a
// file changed by another process is merged with this store's own changes.

#include "Path.h"

#include <QDateTime>
#include <QMap>
#include <QString>

// One setting. state: 0 as read from the file, 1 set by the program since,
// 2 removed by the program (counts as absent).
struct SettingsEntry {
    QString value;
    int state = 0;
};

typedef QMap<QString, SettingsEntry> SettingsMap;

class Settings {
public:
    Settings();
    virtual ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    bool setFile(const Path& file);
    bool load();
    bool save();

    bool setValue(const QString& key, const QString& value);
    QString value(const QString& key, const QString& defaultValue) const;
    bool remove(const QString& key);
    // Forgets every key that matches the whole wildcard pattern; no marker is kept.
    void removeMatching(const QString& pattern);
    void reset();
    // True when the store's contents were refreshed from the file.
    bool sync();

    const SettingsMap& allEntries() const { return entries; }
    bool isModified() const { return modified; }
    QDateTime lastFileTime() const { return fileTime; }

    static bool read(const Path& file, SettingsMap& entries);
    static bool write(const Path& file, const SettingsMap& entries);
    // A key or value as the file keeps it: the characters that XML cannot
    // hold (control characters other than tab and line ends, U+FFFE, U+FFFF,
    // unpaired surrogates) are left out, so one of them never makes the whole
    // file unreadable.
    static QString storableText(const QString& text);

private:
    // Identity of the settings file on disk; every write replaces the file,
    // so a changed identity means another writer was there.
    struct Stamp {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 seconds = 0;
        qint64 nanoseconds = 0;
        bool operator==(const Stamp& other) const;
        bool operator!=(const Stamp& other) const { return !(*this == other); }
    };
    enum class SaveResult { Failed, Written, Merged };

    static Stamp stampOf(const Path& file);
    SaveResult saveLocked();
    void synced(const SettingsMap& fresh);

    SettingsMap entries;
    Path file;
    QDateTime fileTime;
    bool modified = false;
    Stamp stamp;
};
