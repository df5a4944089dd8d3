#pragma once

// HistoryManager: a store of Bookmark records keyed by QUuid (file and project
// history, web history and favourites, documented files, news, waypoints),
// optionally kept across sessions in one internal environment setting.

#include "project/builder/Bookmark.h"

#include <QDomDocument>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <vector>

class EnvironmentPropertyValue;
class PropertyClass;

class HistoryManager : public QObject {
    Q_OBJECT

public:
    // Duplicate rules: records with the same path, or with the same path and title, are one.
    enum DuplicateRule { SamePath = 0, SamePathAndTitle = 1 };

    // An empty key keeps no setting: the store is never saved nor loaded.
    HistoryManager(const QString& key, int duplicateRule);
    // Does not save.
    ~HistoryManager() override;

    HistoryManager(const HistoryManager&) = delete;
    HistoryManager& operator=(const HistoryManager&) = delete;

    // Writes the records into the setting; the settings store writes its file
    // on its own schedule. Nothing for a store without a key.
    void save();
    // Saves every live store in the order of construction.
    static void saveAll();
    // The live stores in the order of construction.
    static const QList<HistoryManager*>& liveStores();

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    int duplicateRule() const { return m_duplicateRule; }
    EnvironmentPropertyValue* settingValue() const { return m_settingValue.get(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    int count() const { return m_items.size(); }

    // Copies of the records; sorted by the three Bookmark columns (0: none)
    // and cut to maximum when the first or second column is given, else in
    // key order and uncut.
    QList<Bookmark> items(int column1 = 0, int column2 = 0, int column3 = 0, int maximum = 9999) const;
    // The order items() sorts by: each given column in turn, in its fixed
    // direction; false both ways when every given column is equal.
    static bool itemLessThan(Bookmark& a, Bookmark& b, const int columns[3]);

    // Records a visit: stores the record when no record has its path (under
    // its key, given one when it has none), then counts the visit on every
    // record of that path and takes over the record's line and title where set.
    void addItem(Bookmark& record);

    // Stores the record under its own key (a new one when it has none),
    // beside any record of the same path; a trail keeps every visit.
    void storeItem(Bookmark& record);

    // Stores a copy under the record's key (given one when it has none),
    // replacing the record of that key, and emits changed(); putItem does
    // nothing while the store is disabled, replaceItem works regardless.
    void putItem(Bookmark& record);
    void replaceItem(Bookmark& record);
    // Removes the stored record of the record's key (given one when it has
    // none) and emits changed(); nothing when no record has that key.
    void removeItem(Bookmark& record);

    // Key-addressed changes: the record gets a key when it has none; the
    // stored record of that key takes the value and changed() is emitted,
    // unless the store is disabled, holds no such record or the value is equal.
    void setTextList(Bookmark& record, const QStringList& texts);
    void setPackages(Bookmark& record, const QString& packages);
    void setRating(Bookmark& record, int rating);
    void setContent(Bookmark& record, const QString& content, const QString& contentType);
    void setCategory(Bookmark& record, const QString& category);
    void setVisitCount(Bookmark& record, int count);
    void setPinned(Bookmark& record, bool pinned);
    void setColor(Bookmark& record, int colour);
    // The stored record's pinned flag, false when the key is not held; works
    // also while the store is disabled.
    bool isPinned(Bookmark& record);

    // Records a documented file of an installed package (title, path,
    // section title, rating, pin and "name;title" package list).
    void addDocumentedFile(const QString& title, const QString& path, const QString& category, int rating, bool pinned,
                           const QString& packages);

    // While recording: putItem under the navigation history's name.
    void store(Bookmark& record) { putItem(record); }
    // Gives the record a key when it has none; whether a record has that key.
    bool contains(Bookmark& record);
    // The largest sequence number held; -1 for an empty store.
    int lastSequence() const;
    // The record with the nearest lower (higher) sequence number, among all
    // records or among the pinned ones; a default Bookmark when none.
    Bookmark previousItem(const Bookmark& record) const;
    Bookmark nextItem(const Bookmark& record) const;
    Bookmark previousPinnedItem(const Bookmark& record) const;
    Bookmark nextPinnedItem(const Bookmark& record) const;
    // For a record with a path: removes every record whose sequence number is
    // at least the record's, then emits changed() once when any went.
    void removeFrom(const Bookmark& record);

    // The number of records removed (0 or 1); emits nothing.
    int remove(const QUuid& key);
    // Removes the first record in key order whose path is exactly path.
    void removeByPath(const QString& path);
    // Removes every record whose ";"-separated package list names the package.
    void removePackage(const QString& packageName);
    // Removes every record without a signal.
    void clearItems();

    // Reads every titled entry of an Atom feed (any document holding a
    // "feed" element) or every titled item of an RSS document into news
    // records, each replacing the records of its path and title, then emits
    // changed() once. The enabled flag is not consulted.
    void parseFeed(const QDomDocument& document);
    // The same reading straight from a feed's bytes, without a document.
    // False, with nothing stored, when the bytes hold something that only
    // the document reader reads the way parseFeed takes it (another
    // encoding, a document type, carriage returns, names outside ASCII, an
    // element named "feed" below another root, ...) or that the stream
    // reader refuses: those go through a document instead.
    bool parseFeedBytes(const QByteArray& bytes);

public slots:
    void clear();

signals:
    void changed();

private:
    struct FeedEntry;
    void load();
    // Stores the entries' records, as parseFeed's last steps.
    void storeFeedEntries(bool atom, const QString& channel, std::vector<FeedEntry>& entries);
    // The stored record of the record's key (given one first), or null.
    Bookmark* storedRecord(Bookmark& record);
    template <typename Field, typename Value>
    void changeField(Bookmark& record, Field Bookmark::*field, const Value& value);

    QMap<QUuid, Bookmark> m_items;
    std::unique_ptr<PropertyClass> m_settingClass;
    std::unique_ptr<EnvironmentPropertyValue> m_settingValue;
    bool m_enabled = true;
    int m_duplicateRule;
};

// The store's records sorted by the one column, at most maximum of them.
QList<Bookmark> historyItemsSortedBy(const HistoryManager* store, int column, int maximum);

// The environment's history stores; each global points at its store while it
// lives and is null otherwise.
extern HistoryManager* g_fileHistory;
extern HistoryManager* g_projectHistory;
extern HistoryManager* g_browserHistory;
extern HistoryManager* g_browserFavorites;
extern HistoryManager* g_browserFavoritesAutoAdded;
extern HistoryManager* g_packageFiles;
extern HistoryManager* g_taskHistory;
extern HistoryManager* g_rssHistory;
extern HistoryManager* g_waypoints;

// Creates the main window's ten stores in their fixed order with their keys
// and duplicate rules and sets the globals; the caller keeps them for the
// life of the window.
std::vector<std::unique_ptr<HistoryManager>> createHistoryStores();
