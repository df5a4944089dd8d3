#pragma once

// The settings store on one outside input, shared by the fuzz target and the
// mutation test: a user settings file, and after a NUL an installation
// configuration whose setting definitions are applied. Answers false when the
// store broke one of its promises.

#include "gui/core/EnvironmentSettings.h"
#include "project/environment/UserDirectory.h"
#include "project/options/PropertyClass.h"
#include "project/xmlpp/XmlPP.h"
#include "qtx/Settings.h"

#include <QByteArray>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMap>
#include <QString>

// The keys and texts a settings map holds, removed ones left out, as the
// file keeps them.
inline QMap<QString, QString> settingsInputTexts(const SettingsMap& entries)
{
    QMap<QString, QString> texts;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const QString key = Settings::storableText(it.key());
        if (it.value().state != 2 && !key.isEmpty())
            texts.insert(key, Settings::storableText(it.value().value));
    }
    return texts;
}

inline bool runSettingsInput(const QByteArray& input, const QString& directory)
{
    const int nul = input.indexOf('\0');
    const QString userDirectory = directory + QStringLiteral("/Zarqin Orvelle/v3");
    const QString path = userDirectory + QStringLiteral("/settings.xml");
    QDir().mkpath(userDirectory);
    for (const char* suffix : {"", ".bak", ".new"})
        QFile::remove(path + QLatin1String(suffix));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(nul < 0 ? input : input.left(nul));
    }
    SettingsMap parsed;
    const bool readable = Settings::read(Path(path), parsed);

    QString& root = cachedRootUserDir();
    const QString savedRoot = root;
    root = directory;
    EnvironmentSettings* const savedSettings = environmentSettings();
    bool kept = true;
    {
        EnvironmentSettings settings(false);
        setEnvironmentSettings(&settings);
        // The store holds what the file holds, or nothing.
        if (settingsInputTexts(settings.store(1)->allEntries()) !=
            (readable ? settingsInputTexts(parsed) : QMap<QString, QString>()))
            kept = false;
        if (nul >= 0) {
            const QString text = QString::fromUtf8(input.mid(nul + 1));
            QDomDocument configuration;
            if (XmlPP::nestingWithin(text, kMaxXmlLoadNesting) && configuration.setContent(text))
                settings.readSettingDefinitions(configuration);
        }
        for (EnvironmentPropertyValue* value : settings.allValues()) {
            const QString text = value->value();
            value->setValue(text + QStringLiteral(" & <changed>"));
            if (value->value() != text + QStringLiteral(" & <changed>"))
                kept = false;
        }
        settings.setStoredValue(QStringLiteral("Fuzz/Marker"), QStringLiteral("a;b=c\\"));
        settings.saveSettings();
        // What was saved reads back as the store holds it.
        SettingsMap written;
        if (!Settings::read(Path(path), written) ||
            settingsInputTexts(written) != settingsInputTexts(settings.store(1)->allEntries()))
            kept = false;
        setEnvironmentSettings(savedSettings);
    }
    root = savedRoot;
    return kept;
}
