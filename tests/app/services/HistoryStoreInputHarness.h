#pragma once

// The history store's loader on one outside input (the stored setting text),
// shared by the fuzz target and the mutation test. The first byte chooses
// whether the rest is the setting text itself or the stream it encodes.
// Answers false when the store broke one of its promises: no two records that
// its rule calls duplicates, none older than 60 days, every sort order
// consistent, and what it saves loads again into no more records.

#include "app/services/HistoryManager.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/TextHelpers.h"

#include <QByteArray>
#include <QDate>
#include <QPair>
#include <QSet>
#include <QString>

// A settings store that serves one text for every setting and keeps what is written.
class SingleTextSettingsStore : public EnvironmentSettingsStore {
public:
    void registerSetting(const QString&, PropertyValue*) override {}
    QString readSettingValue(EnvironmentPropertyValue*) override { return text; }
    void writeSettingValue(EnvironmentPropertyValue*, const QString& written) override { text = written; }
    void removeSettingValue(EnvironmentPropertyValue*) override {}

    QString text;
};

inline bool historyStoreKeepsItsPromises(HistoryManager& store)
{
    const QDate today = QDate::currentDate();
    QSet<QPair<QString, QString>> seen;
    const QList<Bookmark> items = store.items();
    if (items.size() != store.count())
        return false;
    for (const Bookmark& item : items) {
        const QPair<QString, QString> identity(
            item.path, store.duplicateRule() == HistoryManager::SamePath ? QString() : item.title);
        if (seen.contains(identity))
            return false;
        seen.insert(identity);
        for (const QDateTime& time : {item.lastVisited, item.published})
            if (time.isValid() && time.date().daysTo(today) > 60)
                return false;
    }
    const int orders[][3] = {{7, 9, 1}, {2, 3, 22}, {11, 5, 25}, {12, 6, 24}, {10, 17, 20}};
    for (const auto& columns : orders) {
        QList<Bookmark> sorted = store.items(columns[0], columns[1], columns[2]);
        if (sorted.size() != items.size())
            return false;
        for (int i = 1; i < sorted.size(); ++i)
            if (HistoryManager::itemLessThan(sorted[i], sorted[i - 1], columns))
                return false;
    }
    return true;
}

inline bool runHistoryStoreInput(const QByteArray& input)
{
    SingleTextSettingsStore settings;
    settings.text = input.startsWith('t') ? QString::fromLatin1(input.mid(1)) : toBase64Text(input.mid(1));
    EnvironmentSettingsStore* const saved = environmentSettingsStore;
    environmentSettingsStore = &settings;
    bool kept = true;
    for (const int rule : {HistoryManager::SamePath, HistoryManager::SamePathAndTitle}) {
        const QString text = settings.text;
        HistoryManager store(QStringLiteral("Fuzz/History"), rule);
        kept = kept && historyStoreKeepsItsPromises(store);
        store.save();
        HistoryManager reloaded(QStringLiteral("Fuzz/History"), rule);
        kept = kept && historyStoreKeepsItsPromises(reloaded) && reloaded.count() <= store.count();
        settings.text = text;
    }
    environmentSettingsStore = saved;
    return kept;
}
