#pragma once

// A settings store over a temporary root user directory, published as the
// process's store while the object lives; nothing is saved. The tokenizers
// read their comment tags again from the first store and after it.

#include <QString>
#include <QTemporaryDir>

#include <memory>

class EnvironmentSettings;

class TemporarySettings {
public:
    TemporarySettings();
    ~TemporarySettings();
    TemporarySettings(const TemporarySettings&) = delete;
    TemporarySettings& operator=(const TemporarySettings&) = delete;

    EnvironmentSettings* store() const { return m_settings.get(); }
    void setSpellChecking(bool on);
    // ";"-separated tag words; the tokenizers see them after forgetCommentTags().
    void setCommentTags(const QString& fixme, const QString& attention, const QString& lint);

private:
    QTemporaryDir m_root;
    QString m_savedRoot;
    std::unique_ptr<EnvironmentSettings> m_settings;
};
