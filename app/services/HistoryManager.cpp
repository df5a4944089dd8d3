#include "HistoryManager.h"

#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyClass.h"
#include "qtx/TextFileHelpers.h"
#include "qtx/TextHelpers.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QDomElement>
#include <QDomNodeList>
#include <QHash>
#include <QSet>
#include <QTime>
#include <QVariant>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <vector>

HistoryManager* g_fileHistory = nullptr;
HistoryManager* g_projectHistory = nullptr;
HistoryManager* g_browserHistory = nullptr;
HistoryManager* g_browserFavorites = nullptr;
HistoryManager* g_browserFavoritesAutoAdded = nullptr;
HistoryManager* g_packageFiles = nullptr;
HistoryManager* g_taskHistory = nullptr;
HistoryManager* g_rssHistory = nullptr;
HistoryManager* g_waypoints = nullptr;

namespace {

// The stream's own version; the records follow in their version-10 form.
const qint32 kStoreVersion = 10;
// Records older than this many days are forgotten at load.
const int kMaximumAgeDays = 60;

QList<HistoryManager*>& liveStoreList()
{
    static QList<HistoryManager*> stores;
    return stores;
}

HistoryManager** const kGlobals[] = {
    &g_fileHistory,  &g_projectHistory, &g_browserHistory, &g_browserFavorites, &g_browserFavoritesAutoAdded,
    &g_packageFiles, &g_taskHistory,    &g_rssHistory,     &g_waypoints};

bool isTooOld(const QDateTime& time, const QDate& today)
{
    return time.isValid() && time.date().daysTo(today) > kMaximumAgeDays;
}

// Texts by code unit, numbers signed, false before true, an unset time before every set one.
int compareValues(const QVariant& a, const QVariant& b)
{
    switch (a.userType()) {
    case QMetaType::QString:
        return a.toString().compare(b.toString());
    case QMetaType::Int: {
        const int x = a.toInt();
        const int y = b.toInt();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QMetaType::Bool:
        return int(a.toBool()) - int(b.toBool());
    case QMetaType::QDateTime: {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        if (!x.isValid() || !y.isValid())
            return int(x.isValid()) - int(y.isValid());
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    default:
        return 0;
    }
}

// One text for a path and a title. A pair of texts hashes badly when both
// end in the same varying part (an entry's number in its link and its
// title): the halves of its hash cancel out.
QString identityKey(const QString& path, const QString& title)
{
    return path + QChar(0) + title;
}

} // namespace

HistoryManager::HistoryManager(const QString& key, int duplicateRule) : m_duplicateRule(duplicateRule)
{
    const QString internal = QStringLiteral("(Internal)");
    if (!key.isEmpty()) {
        m_settingClass = std::make_unique<PropertyClass>(key, PropertyClass::StringList, internal, internal, internal,
                                                         internal, QString(), 0);
        m_settingValue = std::make_unique<EnvironmentPropertyValue>(m_settingClass.get(), 1);
    }
    load();
    liveStoreList().append(this);
}

HistoryManager::~HistoryManager()
{
    liveStoreList().removeAll(this);
    for (HistoryManager** global : kGlobals)
        if (*global == this)
            *global = nullptr;
}

const QList<HistoryManager*>& HistoryManager::liveStores()
{
    return liveStoreList();
}

void HistoryManager::load()
{
    if (!m_settingValue)
        return;
    const QByteArray bytes = fromBase64Text(m_settingValue->value());
    QDataStream stream(bytes);
    qint32 version = 0;
    stream >> version;
    if (stream.status() != QDataStream::Ok || version != kStoreVersion)
        return;
    const QDate today = QDate::currentDate();
    // The identities loaded so far: the path, with the title under rule 1.
    QSet<QString> seen;
    // Every read consumes bytes or fails, so the loop ends with the text.
    while (!stream.atEnd() && stream.status() == QDataStream::Ok) {
        Bookmark record;
        record.readFrom(stream, kStoreVersion);
        if (isTooOld(record.lastVisited, today) || isTooOld(record.published, today))
            continue;
        const QString identity = identityKey(record.path, m_duplicateRule == SamePath ? QString() : record.title);
        if (seen.contains(identity))
            continue;
        seen.insert(identity);
        m_items.insert(record.uuid(), record);
    }
    emit changed();
}

void HistoryManager::save()
{
    if (!m_settingValue)
        return;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << kStoreVersion;
    for (const Bookmark& record : qAsConst(m_items))
        record.writeTo(stream);
    m_settingValue->setPropertyValue(toBase64Text(bytes));
}

void HistoryManager::saveAll()
{
    // A copy: saving announces settings, whose receivers may create or delete stores.
    const QList<HistoryManager*> stores = liveStoreList();
    for (HistoryManager* store : stores)
        if (liveStoreList().contains(store))
            store->save();
}

bool HistoryManager::itemLessThan(Bookmark& a, Bookmark& b, const int columns[3])
{
    for (int i = 0; i < 3; ++i) {
        const int column = columns[i];
        if (column == 0)
            continue;
        const int order = compareValues(a.value(column), b.value(column));
        if (order != 0)
            return Bookmark::isDescendingField(column) ? order > 0 : order < 0;
    }
    return false;
}

namespace {

// A record's value of one column as it sorts, read once: texts as they are,
// the other kinds that compare as numbers as one number (times as local
// milliseconds, since turning a local time into an instant asks the time-zone
// data each time), and any other kind as equal to everything.
struct SortKey {
    enum Kind { Equal, Number, Text };
    Kind kind = Equal;
    qlonglong number = 0;
    QString text;
};

SortKey textKey(const QString& text)
{
    SortKey key;
    key.kind = SortKey::Text;
    key.text = text;
    return key;
}

SortKey numberKey(qlonglong number)
{
    SortKey key;
    key.kind = SortKey::Number;
    key.number = number;
    return key;
}

SortKey timeKey(QDateTime time)
{
    if (!time.isValid())
        return numberKey(std::numeric_limits<qlonglong>::min());
    if (time.timeSpec() != Qt::LocalTime)
        time = time.toLocalTime();
    return numberKey(time.date().toJulianDay() * qlonglong(86400000) + time.time().msecsSinceStartOfDay());
}

SortKey sortKey(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QString:
        return textKey(value.toString());
    case QMetaType::Int:
        return numberKey(value.toInt());
    case QMetaType::Bool:
        return numberKey(value.toBool() ? 1 : 0);
    case QMetaType::LongLong:
        return numberKey(value.toLongLong());
    case QMetaType::QDateTime:
        return timeKey(value.toDateTime());
    default:
        return SortKey();
    }
}

// The key of a stored record's column: the usual ones straight from their
// fields, as value() gives them, the others through value().
SortKey storedSortKey(const Bookmark& record, int column)
{
    switch (column) {
    case 1:
        return textKey(record.title);
    case 4:
        return textKey(record.path);
    case 7:
        return timeKey(record.lastVisited);
    case 8:
        return timeKey(record.lastClosed);
    case 12:
        return timeKey(record.published);
    default:
        return sortKey(const_cast<Bookmark&>(record).value(column));
    }
}

int compareKeys(const SortKey& a, const SortKey& b)
{
    switch (a.kind) {
    case SortKey::Text:
        return a.text.compare(b.text);
    case SortKey::Number:
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    default:
        return 0;
    }
}

// Columns whose value a record works out, and keeps, when first asked.
bool valueFillsRecord(int column)
{
    return column == 11 || column == 22 || column == 23;
}

// The order of a records' positions by the keys of the given columns.
std::vector<int> sortedOrder(const std::vector<SortKey> (&keys)[3], const int (&columns)[3], size_t count)
{
    // The given columns' keys and directions, looked up once.
    const SortKey* given[3] = {};
    bool descending[3] = {};
    int used = 0;
    for (int c = 0; c < 3; ++c) {
        if (columns[c] == 0)
            continue;
        given[used] = keys[c].data();
        descending[used] = Bookmark::isDescendingField(columns[c]);
        ++used;
    }
    std::vector<int> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&given, &descending, used](int a, int b) {
        for (int c = 0; c < used; ++c) {
            const int result = compareKeys(given[c][a], given[c][b]);
            if (result != 0)
                return descending[c] ? result > 0 : result < 0;
        }
        return false;
    });
    return order;
}

} // namespace

QList<Bookmark> HistoryManager::items(int column1, int column2, int column3, int maximum) const
{
    if (column1 == 0 && column2 == 0)
        return m_items.values();
    const int columns[3] = {column1, column2, column3};
    const size_t count = size_t(m_items.size());
    const size_t kept = maximum >= 0 ? std::min(count, size_t(maximum)) : count;
    std::vector<SortKey> keys[3];
    for (int c = 0; c < 3; ++c)
        if (columns[c] != 0)
            keys[c].reserve(count);
    QList<Bookmark> records;
    if (std::none_of(std::begin(columns), std::end(columns), valueFillsRecord)) {
        // The keys come from the stored records, which these columns leave
        // as they are, and only the records kept are copied.
        std::vector<const Bookmark*> stored;
        stored.reserve(count);
        for (const Bookmark& record : m_items) {
            stored.push_back(&record);
            for (int c = 0; c < 3; ++c)
                if (columns[c] != 0)
                    keys[c].push_back(storedSortKey(record, columns[c]));
        }
        const std::vector<int> order = sortedOrder(keys, columns, count);
        records.reserve(int(kept));
        for (size_t i = 0; i < kept; ++i)
            records.append(*stored[size_t(order[i])]);
        return records;
    }
    // The keys come from the copies returned, which keep what they worked out.
    records = m_items.values();
    for (int i = 0; i < records.size(); ++i)
        for (int c = 0; c < 3; ++c)
            if (columns[c] != 0)
                keys[c].push_back(sortKey(records[i].value(columns[c])));
    const std::vector<int> order = sortedOrder(keys, columns, count);
    // Puts the copies in that order by swapping them (no copy of a record).
    std::vector<int> destination(count);
    for (size_t i = 0; i < count; ++i)
        destination[size_t(order[i])] = int(i);
    for (int i = 0; i < records.size(); ++i) {
        while (destination[size_t(i)] != i) {
            const int j = destination[size_t(i)];
            records.swapItemsAt(i, j);
            std::swap(destination[size_t(i)], destination[size_t(j)]);
        }
    }
    if (records.size() > int(kept))
        records.erase(records.begin() + int(kept), records.end());
    return records;
}

void HistoryManager::addItem(Bookmark& record)
{
    if (!m_enabled)
        return;
    const bool known = std::any_of(m_items.cbegin(), m_items.cend(),
                                   [&record](const Bookmark& stored) { return stored.path == record.path; });
    if (!known) {
        // A key that already names another path (a record reused by its
        // caller) would overwrite that record: the new one gets a key of its own.
        if (m_items.contains(record.uuid()))
            record.uuidSet = false;
        m_items.insert(record.uuid(), record);
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (Bookmark& stored : m_items) {
        if (stored.path != record.path)
            continue;
        ++stored.hits;
        stored.lastVisited = now;
        if (record.line >= 0)
            stored.line = record.line;
        if (!record.title.isEmpty())
            stored.title = record.title;
    }
    emit changed();
}

void HistoryManager::storeItem(Bookmark& record)
{
    if (!m_enabled)
        return;
    m_items.insert(record.uuid(), record);
    emit changed();
}

void HistoryManager::putItem(Bookmark& record)
{
    if (m_enabled)
        replaceItem(record);
}

void HistoryManager::replaceItem(Bookmark& record)
{
    m_items.insert(record.uuid(), record);
    emit changed();
}

void HistoryManager::removeItem(Bookmark& record)
{
    if (m_items.remove(record.uuid()) > 0)
        emit changed();
}

bool HistoryManager::contains(Bookmark& record)
{
    return m_items.contains(record.uuid());
}

int HistoryManager::lastSequence() const
{
    int last = -1;
    for (const Bookmark& stored : m_items)
        last = std::max(last, stored.sequenceNumber);
    return last;
}

namespace {

// The record whose sequence number is nearest to the given one on one side.
Bookmark neighbourItem(const QMap<QUuid, Bookmark>& items, int sequence, bool after, bool pinnedOnly)
{
    const Bookmark* best = nullptr;
    for (const Bookmark& stored : items) {
        if (pinnedOnly && !stored.pinned)
            continue;
        if (after ? stored.sequenceNumber <= sequence : stored.sequenceNumber >= sequence)
            continue;
        if (!best ||
            (after ? stored.sequenceNumber < best->sequenceNumber : stored.sequenceNumber > best->sequenceNumber))
            best = &stored;
    }
    return best ? *best : Bookmark();
}

} // namespace

Bookmark HistoryManager::previousItem(const Bookmark& record) const
{
    return neighbourItem(m_items, record.sequenceNumber, false, false);
}

Bookmark HistoryManager::nextItem(const Bookmark& record) const
{
    return neighbourItem(m_items, record.sequenceNumber, true, false);
}

Bookmark HistoryManager::previousPinnedItem(const Bookmark& record) const
{
    return neighbourItem(m_items, record.sequenceNumber, false, true);
}

Bookmark HistoryManager::nextPinnedItem(const Bookmark& record) const
{
    return neighbourItem(m_items, record.sequenceNumber, true, true);
}

void HistoryManager::removeFrom(const Bookmark& record)
{
    if (record.path.isEmpty())
        return;
    bool removed = false;
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (it->sequenceNumber >= record.sequenceNumber) {
            it = m_items.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed)
        emit changed();
}

QList<Bookmark> historyItemsSortedBy(const HistoryManager* store, int column, int maximum)
{
    return store ? store->items(column, 0, 0, maximum) : QList<Bookmark>();
}

Bookmark* HistoryManager::storedRecord(Bookmark& record)
{
    const auto found = m_items.find(record.uuid());
    return found == m_items.end() ? nullptr : &found.value();
}

template <typename Field, typename Value>
void HistoryManager::changeField(Bookmark& record, Field Bookmark::*field, const Value& value)
{
    if (!m_enabled)
        return;
    Bookmark* stored = storedRecord(record);
    if (!stored || stored->*field == value)
        return;
    stored->*field = value;
    emit changed();
}

void HistoryManager::setTextList(Bookmark& record, const QStringList& texts)
{
    changeField(record, &Bookmark::extraTexts, texts);
}

void HistoryManager::setPackages(Bookmark& record, const QString& packages)
{
    changeField(record, &Bookmark::key, packages);
}

void HistoryManager::setRating(Bookmark& record, int rating)
{
    changeField(record, &Bookmark::importance, rating);
}

void HistoryManager::setContent(Bookmark& record, const QString& content, const QString& contentType)
{
    if (!m_enabled)
        return;
    Bookmark* stored = storedRecord(record);
    if (!stored || (stored->content == content && stored->contentType == contentType))
        return;
    stored->content = content;
    stored->contentType = contentType;
    emit changed();
}

void HistoryManager::setCategory(Bookmark& record, const QString& category)
{
    changeField(record, &Bookmark::category, category);
}

void HistoryManager::setVisitCount(Bookmark& record, int count)
{
    changeField(record, &Bookmark::hits, count);
}

void HistoryManager::setPinned(Bookmark& record, bool pinned)
{
    changeField(record, &Bookmark::pinned, pinned);
}

void HistoryManager::setColor(Bookmark& record, int colour)
{
    changeField(record, &Bookmark::colour, colour);
}

bool HistoryManager::isPinned(Bookmark& record)
{
    const Bookmark* stored = storedRecord(record);
    return stored && stored->pinned;
}

void HistoryManager::addDocumentedFile(const QString& title, const QString& path, const QString& category, int rating,
                                       bool pinned, const QString& packages)
{
    // The last match in key order lends its key, so the changes below reach it.
    Bookmark* match = nullptr;
    for (Bookmark& stored : m_items)
        if (stored.path == path && stored.title == title)
            match = &stored;
    const QUuid matchKey = match ? match->uuid() : QUuid();

    Bookmark record(path, -1, -1, title, 0, 0, 0, QString(), 0);
    addItem(record);
    // The record made here has its own key unless it was stored by addItem;
    // a matching stored record is reached through its key instead.
    Bookmark* target = match ? &m_items[matchKey] : storedRecord(record);
    if (!target)
        return;
    changeField(*target, &Bookmark::category, category);
    changeField(*target, &Bookmark::importance, rating);
    changeField(*target, &Bookmark::pinned, pinned);
    changeField(*target, &Bookmark::key, packages);
}

int HistoryManager::remove(const QUuid& key)
{
    return m_items.remove(key);
}

void HistoryManager::removeByPath(const QString& path)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (it->path == path) {
            m_items.erase(it);
            emit changed();
            return;
        }
    }
}

void HistoryManager::removePackage(const QString& packageName)
{
    bool removed = false;
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (it->key.split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(packageName)) {
            it = m_items.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed)
        emit changed();
}

void HistoryManager::clearItems()
{
    m_items.clear();
}

void HistoryManager::clear()
{
    clearItems();
    emit changed();
}

std::vector<std::unique_ptr<HistoryManager>> createHistoryStores()
{
    struct StoreDefinition {
        HistoryManager** global;
        const char* key;
        int rule;
    };
    static const StoreDefinition definitions[] = {
        {&g_fileHistory, "Environment/File History", HistoryManager::SamePath},
        {&g_projectHistory, "Environment/Project History", HistoryManager::SamePath},
        {&g_browserHistory, "Environment/Browser/History", HistoryManager::SamePathAndTitle},
        {&g_browserFavorites, "Environment/Browser/Favorites", HistoryManager::SamePathAndTitle},
        {&g_browserFavoritesAutoAdded, "Environment/Browser/Favorites Auto Added", HistoryManager::SamePathAndTitle},
        {&g_packageFiles, "", HistoryManager::SamePathAndTitle},
        {&g_taskHistory, "Environment/Task History", HistoryManager::SamePathAndTitle},
        {&g_rssHistory, "Environment/RSS History", HistoryManager::SamePathAndTitle},
        {&g_waypoints, "", HistoryManager::SamePathAndTitle},
        {nullptr, "", HistoryManager::SamePath},
    };
    std::vector<std::unique_ptr<HistoryManager>> stores;
    for (const StoreDefinition& definition : definitions) {
        stores.push_back(std::make_unique<HistoryManager>(QString::fromLatin1(definition.key), definition.rule));
        if (definition.global)
            *definition.global = stores.back().get();
    }
    return stores;
}

namespace {

// Walks the descendants of parent in document order without entering an
// element named skip (a nested entry is an entry of its own, and reading its
// text again for every enclosing entry would make deep nesting quadratic);
// visit returns true to stop.
template <typename Visit> void walkDescendants(const QDomNode& parent, const QString& skip, Visit visit)
{
    QDomNode node = parent.firstChild();
    while (!node.isNull()) {
        if (visit(node))
            return;
        QDomNode child = node.firstChild();
        if (!child.isNull() && (skip.isNull() || node.nodeName() != skip)) {
            node = child;
            continue;
        }
        QDomNode next = node.nextSibling();
        while (next.isNull()) {
            node = node.parentNode();
            if (node.isNull() || node == parent)
                return;
            next = node.nextSibling();
        }
        node = next;
    }
}

// A path and a title, hashed together.
struct PathAndTitle {
    QString path;
    QString title;
    bool operator==(const PathAndTitle& other) const { return path == other.path && title == other.title; }
};

// Mixed so that a path and a title ending in the same varying part (an
// entry's number in its link and its title) do not cancel out.
uint qHash(const PathAndTitle& key, uint seed = 0)
{
    quint64 hash = qHash(key.path, seed);
    hash = (hash ^ (hash >> 33)) * 0xff51afd7ed558ccdULL + qHash(key.title, seed);
    hash ^= hash >> 29;
    hash *= 0xc4ceb9fe1a85ec53ULL;
    return uint(hash ^ (hash >> 32));
}

// The first descendant element of that name outside nested entries.
QDomElement firstDescendant(const QDomElement& parent, const QString& name, const QString& entryTag)
{
    QDomElement found;
    walkDescendants(parent, entryTag, [&](const QDomNode& node) {
        if (node.isElement() && node.nodeName() == name)
            found = node.toElement();
        return !found.isNull();
    });
    return found;
}

// The first descendant element of each of the count distinct names outside
// nested entries, found in one walk.
void firstDescendants(const QDomElement& parent, const QString* names, int count, const QString& entryTag,
                      QDomElement* found)
{
    int missing = count;
    walkDescendants(parent, entryTag, [&](const QDomNode& node) {
        if (!node.isElement())
            return false;
        const QString name = node.nodeName();
        for (int i = 0; i < count; ++i) {
            if (found[i].isNull() && name == names[i]) {
                found[i] = node.toElement();
                --missing;
                break;
            }
        }
        return missing == 0;
    });
}

// The element's text (its text and CDATA descendants joined) outside nested entries.
QString elementText(const QDomElement& element, const QString& entryTag)
{
    // Most fields hold one text node.
    const QDomNode first = element.firstChild();
    if (!first.isNull() && first.nextSibling().isNull() && (first.isText() || first.isCDATASection()))
        return first.nodeValue();
    QString text;
    walkDescendants(element, entryTag, [&](const QDomNode& node) {
        if (node.isText() || node.isCDATASection())
            text += node.nodeValue();
        return false;
    });
    return text;
}

QString firstDescendantText(const QDomElement& parent, const QString& name, const QString& entryTag)
{
    return elementText(firstDescendant(parent, name, entryTag), entryTag);
}

// Lower-case ASCII letters of a name of up to three letters as one number,
// 0 when the text is not such a name.
int asciiNameCode(QStringView text)
{
    if (text.isEmpty() || text.size() > 3)
        return 0;
    int code = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')))
            return 0;
        code = code * 32 + ((u | 0x20) - 'a' + 1);
    }
    return code;
}

constexpr int nameCode(const char* name)
{
    return name[0] ? (name[1] ? (name[2] ? ((name[0] - 'a' + 1) * 32 + (name[1] - 'a' + 1)) * 32 + (name[2] - 'a' + 1)
                                         : (name[0] - 'a' + 1) * 32 + (name[1] - 'a' + 1))
                              : name[0] - 'a' + 1)
                   : 0;
}

// Whether text is name with the toolkit's letter case folding; ASCII texts
// are compared by their codes.
bool sameName(QStringView text, int code, const char* name)
{
    if (code)
        return code == nameCode(name);
    return QStringRef(QString::fromRawData(text.data(), int(text.size())).midRef(0))
               .compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The offset from UTC in seconds named by an RFC 822 zone, or false for a
// zone not recognised.
bool rfc822ZoneOffset(QStringView zone, int* seconds)
{
    static const struct {
        const char* name;
        int hours;
    } kNamedZones[] = {{"gmt", 0},  {"ut", 0},   {"utc", 0},  {"z", 0},    {"est", -5}, {"edt", -4},
                       {"cst", -6}, {"cdt", -5}, {"mst", -7}, {"mdt", -6}, {"pst", -8}, {"pdt", -7}};
    if (zone.size() == 5 && (zone[0] == QLatin1Char('+') || zone[0] == QLatin1Char('-'))) {
        for (int i = 1; i < 5; ++i) {
            if (!zone[i].isDigit())
                return false;
        }
        // A pair with a digit of another script reads as 0.
        const auto pair = [&zone](int at) {
            const char16_t tens = zone[at].unicode();
            const char16_t ones = zone[at + 1].unicode();
            return tens <= '9' && ones <= '9' ? (tens - '0') * 10 + (ones - '0') : 0;
        };
        const int hours = pair(1);
        const int minutes = pair(3);
        if (hours > 23 || minutes > 59)
            return false;
        *seconds = (zone[0] == QLatin1Char('-') ? -1 : 1) * (hours * 3600 + minutes * 60);
        return true;
    }
    if (zone.size() > 3)
        return false;
    const int code = asciiNameCode(zone);
    for (const auto& named : kNamedZones) {
        if (sameName(zone, code, named.name)) {
            *seconds = named.hours * 3600;
            return true;
        }
    }
    return false;
}

// 1 to 12 for an English month abbreviation, letter case ignored; else 0.
int shortMonthNumber(QStringView name)
{
    static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    if (name.size() != 3)
        return 0;
    const int code = asciiNameCode(name);
    for (int month = 0; month < 12; ++month) {
        if (sameName(name, code, kMonths[month]))
            return month + 1;
    }
    return 0;
}

// A decimal number as the toolkit's toInt reads one without spaces: an
// optional sign (the minus sign U+2212 too), then ASCII digits, within the
// range of int.
bool readDecimal(QStringView text, int* value)
{
    int i = 0;
    const int size = int(text.size());
    const bool negative = size > 0 && (text[0] == QLatin1Char('-') || text[0] == QChar(0x2212));
    if (size > 0 && (negative || text[0] == QLatin1Char('+')))
        i = 1;
    if (i == size)
        return false;
    qint64 number = 0;
    for (; i < size; ++i) {
        const char16_t u = text[i].unicode();
        if (u < '0' || u > '9')
            return false;
        number = number * 10 + (u - '0');
        if (number > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        number = -number;
    if (number > std::numeric_limits<int>::max() || number < std::numeric_limits<int>::min())
        return false;
    *value = int(number);
    return true;
}

// "hh:mm", "hh:mm:ss" or "hh:mm:ss.zzz"; an invalid time otherwise.
QTime readClockTime(QStringView text)
{
    const int firstColon = int(text.indexOf(QLatin1Char(':')));
    if (firstColon < 0)
        return QTime();
    const int secondColon = int(text.indexOf(QLatin1Char(':'), firstColon + 1));
    const QStringView minutes =
        secondColon < 0 ? text.mid(firstColon + 1) : text.mid(firstColon + 1, secondColon - firstColon - 1);
    int hour = 0;
    int minute = 0;
    if (!readDecimal(text.left(firstColon), &hour) || !readDecimal(minutes, &minute))
        return QTime();
    int second = 0;
    int millisecond = 0;
    if (secondColon >= 0) {
        const QStringView seconds = text.mid(secondColon + 1);
        if (seconds.indexOf(QLatin1Char(':')) >= 0)
            return QTime();
        const int dot = int(seconds.indexOf(QLatin1Char('.')));
        if (dot >= 0 && seconds.indexOf(QLatin1Char('.'), dot + 1) >= 0)
            return QTime();
        if (!readDecimal(dot < 0 ? seconds : seconds.left(dot), &second))
            return QTime();
        if (dot >= 0 && !readDecimal(seconds.mid(dot + 1), &millisecond))
            return QTime();
    }
    return QTime(hour, minute, second, millisecond);
}

// An RFC 822 date ("Tue, 10 Jun 2003 04:00:00 GMT"): the instant when the
// zone is known, local time when it is absent or not recognised, unset when
// the first five fields do not read. The fields are read here rather than by
// the toolkit's text-date reader, which makes a local time (and asks the
// system for its zone) for every date.
QDateTime readRfc822Date(const QString& text)
{
    QStringView parts[6];
    int count = 0;
    int start = -1;
    const int size = text.size();
    const QChar* characters = text.constData();
    for (int i = 0; i <= size && count < 6; ++i) {
        const bool separator = i == size || characters[i].isSpace() || characters[i] == QLatin1Char(',');
        if (separator && start >= 0) {
            parts[count++] = QStringView(characters + start, i - start);
            start = -1;
        } else if (!separator && start < 0) {
            start = i;
        }
    }
    if (count < 5)
        return QDateTime();
    // Weekday, day, month, then the year and the time in either order.
    const int month = shortMonthNumber(parts[2]);
    int day = 0;
    if (!month || !readDecimal(parts[1], &day) || !day)
        return QDateTime();
    int timePart = 4;
    if (parts[4].indexOf(QLatin1Char(':')) < 0) {
        if (parts[3].indexOf(QLatin1Char(':')) < 0)
            return QDateTime();
        timePart = 3;
    }
    int year = 0;
    const bool ok = readDecimal(parts[timePart == 4 ? 3 : 4], &year);
    const QDate date(ok ? year : 0, month, day);
    const QTime time = readClockTime(parts[timePart]);
    if (!ok || year == 0 || !date.isValid() || !time.isValid())
        return QDateTime();
    int offset = 0;
    if (count < 6 || !rfc822ZoneOffset(parts[5], &offset))
        return QDateTime(date, time, Qt::LocalTime);
    const QDateTime utc(date, time, Qt::UTC);
    return offset ? utc.addSecs(-offset) : utc;
}

// The text with its white space simplified; the same text, not a copy, when
// it is simple already.
QString simplifiedText(const QString& text)
{
    const int size = text.size();
    const QChar* characters = text.constData();
    for (int i = 0; i < size; ++i) {
        if (characters[i].isSpace() &&
            (characters[i] != QLatin1Char(' ') || i == 0 || i == size - 1 || characters[i + 1].isSpace()))
            return text.simplified();
    }
    return text;
}

QString withoutEmptyParagraphs(QString content)
{
    return content.remove(QStringLiteral("<p>&nbsp;</p>"));
}

} // namespace

// An entry's texts as the document gives them, before they become a record.
struct HistoryManager::FeedEntry {
    QString title;
    // RSS: the text of the first "link"; Atom: its "href" attribute.
    QString link;
    QString category;
    QString description;
    // RSS "pubDate", Atom "published".
    QString date;
    // Atom: the value of the first "content" element's first child, when
    // that child is character data, and the element's "type" attribute.
    bool hasContent = false;
    QString content;
    QString contentType;
};

void HistoryManager::parseFeed(const QDomDocument& document)
{
    // An Atom document's root is its feed: only other documents are searched
    // for one.
    const QString feedTag = QStringLiteral("feed");
    QDomElement container = document.documentElement();
    bool atom = container.nodeName() == feedTag;
    if (!atom) {
        const QDomNodeList feeds = document.elementsByTagName(feedTag);
        atom = !feeds.isEmpty();
        container = feeds.item(0).toElement();
    }
    if (!atom) {
        const QString channelTag = QStringLiteral("channel");
        walkDescendants(document, QString(), [&](const QDomNode& node) {
            if (node.isElement() && node.nodeName() == channelTag)
                container = node.toElement();
            return !container.isNull();
        });
    }
    const QString entryTag = atom ? QStringLiteral("entry") : QStringLiteral("item");
    const QString channel = firstDescendantText(container, QStringLiteral("title"), entryTag);

    enum { Title, Link, Category, Description, PubDate };
    enum { Content = Category, Published = Description };
    static const QString kRssFields[] = {QStringLiteral("title"), QStringLiteral("link"), QStringLiteral("category"),
                                         QStringLiteral("description"), QStringLiteral("pubDate")};
    static const QString kAtomFields[] = {QStringLiteral("title"), QStringLiteral("link"), QStringLiteral("content"),
                                          QStringLiteral("published")};

    const QDomNodeList elements = document.elementsByTagName(entryTag);
    const int entryCount = elements.size();
    std::vector<FeedEntry> entries(static_cast<size_t>(entryCount));
    for (int i = 0; i < entryCount; ++i) {
        const QDomElement element = elements.item(i).toElement();
        FeedEntry& entry = entries[size_t(i)];
        QDomElement fields[5];
        if (atom)
            firstDescendants(element, kAtomFields, 4, entryTag, fields);
        else
            firstDescendants(element, kRssFields, 5, entryTag, fields);
        entry.title = elementText(fields[Title], entryTag);
        if (atom) {
            entry.link = fields[Link].attribute(QStringLiteral("href"));
            const QDomElement& content = fields[Content];
            const QDomNode value = content.firstChild();
            // The toolkit does not count CDATA sections as character data.
            if (value.isCharacterData() || value.isCDATASection()) {
                entry.hasContent = true;
                entry.content = value.nodeValue();
            }
            entry.contentType = content.attribute(QStringLiteral("type"));
            entry.date = elementText(fields[Published], entryTag);
        } else {
            entry.link = elementText(fields[Link], entryTag);
            entry.category = elementText(fields[Category], entryTag);
            entry.description = elementText(fields[Description], entryTag);
            entry.date = elementText(fields[PubDate], entryTag);
        }
    }
    storeFeedEntries(atom, channel, entries);
}

namespace {

// The byte scan of a downloaded feed lets 256 levels through, and empty
// elements one level below them; deeper documents go to the document reader.
const int kMaximumStreamDepth = 257;

// The text and CDATA nodes of one element, as elementText joins them, and
// its first child, as the Atom content takes it; gathered from the stream.
struct TextGatherer {
    int depth = 0;
    // The entry and field the result goes to; no entry for the feed title.
    size_t entry = 0;
    int field = 0;
    int children = 0;
    // The first child: text or CDATA, or other character data (a comment).
    bool firstIsText = false;
    bool firstIsCharacterData = false;
    QString firstValue;
    QString joined;

    // elementText's result.
    QString text() const { return children == 1 && firstIsText ? firstValue : joined; }
};

bool asciiText(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Attribute names both readers take alike.
bool plainAttributeName(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (int i = 0; i < int(name.size()); ++i) {
        const char16_t u = name[i].unicode();
        const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
        if (!letter && (i == 0 || !((u >= '0' && u <= '9') || u == '.' || u == '-' || u == ':')))
            return false;
    }
    return true;
}

// Text that the document reader leaves out (white space only, as the
// toolkit's simplified() counts it).
bool spaceOnly(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// Whether the bytes are UTF-8 (declared or not, no NUL, which other
// encodings hold) without carriage returns or a document type: the stream
// reader reads such markup as the document reader does, except where
// parseFeedBytes checks.
bool streamReadable(const QByteArray& bytes)
{
    if (bytes.contains('\r') || bytes.contains('\0') || bytes.contains("<!DOCTYPE"))
        return false;
    int at = bytes.startsWith("\xef\xbb\xbf") ? 3 : 0;
    if (bytes.mid(at, 5) != "<?xml")
        return !bytes.startsWith("\xfe") && !bytes.startsWith("\xff");
    const int close = bytes.indexOf("?>", at);
    if (close < 0)
        return false;
    const QByteArray declaration = bytes.mid(at, close - at).toLower();
    const int name = declaration.indexOf("encoding");
    if (name < 0)
        return true;
    at = name + 8;
    while (at < declaration.size() &&
           (declaration[at] == ' ' || declaration[at] == '=' || declaration[at] == '\t' || declaration[at] == '\n'))
        ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return false;
    const int end = declaration.indexOf(declaration[at], at + 1);
    const QByteArray encoding = end < 0 ? QByteArray() : declaration.mid(at + 1, end - at - 1);
    return encoding == "utf-8" || encoding == "utf8";
}

} // namespace

bool HistoryManager::parseFeedBytes(const QByteArray& bytes)
{
    if (!streamReadable(bytes))
        return false;
    static const QString kEmpty = QStringLiteral("");
    const auto value = [](const QStringRef& text) { return text.isNull() ? kEmpty : text.toString(); };

    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    bool atom = false;
    QLatin1String entryTag("item");
    int depth = 0;
    // The container (Atom: the root; RSS: the first "channel"), while open.
    int containerDepth = 0;
    bool containerFound = false;
    bool channelTitleFound = false;
    QString channel;
    std::vector<FeedEntry> entries;
    // Open entries: index and depth; the innermost last.
    std::vector<std::pair<size_t, int>> openEntries;
    // Which fields of each entry are taken already, by bit.
    std::vector<unsigned char> taken;
    std::vector<TextGatherer> gatherers;
    // A run of text not yet ended by another node.
    QString run;
    bool inRun = false;

    // Whether a text node at the current depth counts for the gatherer:
    // it is not inside an entry nested in the gatherer's element.
    const auto visible = [&](const TextGatherer& gatherer) {
        return openEntries.empty() || openEntries.back().second < gatherer.depth;
    };
    // A child node of the element at the current depth.
    const auto child = [&](bool text, bool characterData, const QString& nodeValue) {
        for (TextGatherer& gatherer : gatherers) {
            if (gatherer.depth == depth && gatherer.children++ == 0) {
                gatherer.firstIsText = text;
                gatherer.firstIsCharacterData = characterData;
                if (characterData)
                    gatherer.firstValue = nodeValue;
            }
            if (text && visible(gatherer))
                gatherer.joined += nodeValue;
        }
    };
    const auto endRun = [&]() {
        if (!inRun)
            return;
        inRun = false;
        if (!spaceOnly(run))
            child(true, true, run);
        run = QString();
    };

    enum { Title = 1, Link = 2, Category = 4, Description = 8, Date = 16, Content = 32, ChannelTitle = 64 };
    const auto finish = [&](const TextGatherer& gatherer) {
        if (gatherer.field == ChannelTitle) {
            channel = gatherer.text();
            return;
        }
        FeedEntry& entry = entries[gatherer.entry];
        switch (gatherer.field) {
        case Title:
            entry.title = gatherer.text();
            break;
        case Link:
            entry.link = gatherer.text();
            break;
        case Category:
            entry.category = gatherer.text();
            break;
        case Description:
            entry.description = gatherer.text();
            break;
        case Date:
            entry.date = gatherer.text();
            break;
        case Content:
            if (gatherer.children > 0 && gatherer.firstIsCharacterData) {
                entry.hasContent = true;
                entry.content = gatherer.firstValue;
            }
            break;
        }
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            endRun();
            const QStringRef name = reader.qualifiedName();
            if (!asciiText(name) || depth == kMaximumStreamDepth)
                return false;
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute& attribute : attributes) {
                if (!plainAttributeName(attribute.qualifiedName()))
                    return false;
            }
            child(false, false, QString());
            ++depth;
            if (depth == 1) {
                atom = name == QLatin1String("feed");
                if (atom) {
                    entryTag = QLatin1String("entry");
                    containerFound = true;
                    containerDepth = 1;
                }
            } else if (!atom && name == QLatin1String("feed")) {
                return false;
            }
            if (!atom && !containerFound && name == QLatin1String("channel")) {
                containerFound = true;
                containerDepth = depth;
            }
            if (name == entryTag) {
                openEntries.emplace_back(entries.size(), depth);
                entries.emplace_back();
                taken.push_back(0);
                break;
            }
            const bool isTitle = name == QLatin1String("title");
            if (isTitle && containerDepth > 0 && !channelTitleFound &&
                (openEntries.empty() || openEntries.back().second < containerDepth)) {
                channelTitleFound = true;
                TextGatherer gatherer;
                gatherer.depth = depth;
                gatherer.field = ChannelTitle;
                gatherers.push_back(gatherer);
            }
            if (openEntries.empty())
                break;
            int field = 0;
            if (isTitle)
                field = Title;
            else if (name == QLatin1String("link"))
                field = Link;
            else if (atom && name == QLatin1String("content"))
                field = Content;
            else if (atom && name == QLatin1String("published"))
                field = Date;
            else if (!atom && name == QLatin1String("category"))
                field = Category;
            else if (!atom && name == QLatin1String("description"))
                field = Description;
            else if (!atom && name == QLatin1String("pubDate"))
                field = Date;
            const size_t index = openEntries.back().first;
            if (!field || (taken[index] & field))
                break;
            taken[index] |= field;
            FeedEntry& entry = entries[index];
            // Attribute values are normalised by the stream reader only:
            // white space in them is left to the document reader.
            const auto attributeText = [&](QLatin1String attributeName, QString* text) {
                for (const QXmlStreamAttribute& attribute : attributes) {
                    if (attribute.qualifiedName() == attributeName) {
                        *text = value(attribute.value());
                        return !text->contains(QLatin1Char(' '));
                    }
                }
                return true;
            };
            if (atom && field == Link) {
                if (!attributeText(QLatin1String("href"), &entry.link))
                    return false;
                break;
            }
            if (field == Content && !attributeText(QLatin1String("type"), &entry.contentType))
                return false;
            TextGatherer gatherer;
            gatherer.depth = depth;
            gatherer.entry = index;
            gatherer.field = field;
            gatherers.push_back(gatherer);
            break;
        }
        case QXmlStreamReader::EndElement:
            endRun();
            for (size_t i = gatherers.size(); i-- > 0;) {
                if (gatherers[i].depth == depth) {
                    finish(gatherers[i]);
                    gatherers.erase(gatherers.begin() + std::ptrdiff_t(i));
                }
            }
            if (!openEntries.empty() && openEntries.back().second == depth)
                openEntries.pop_back();
            if (depth == containerDepth)
                containerDepth = 0;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA()) {
                endRun();
                if (!gatherers.empty())
                    child(true, true, value(reader.text()));
            } else if (!gatherers.empty()) {
                // Most runs are one token: copied once, at its size.
                if (inRun)
                    run += reader.text();
                else
                    run = reader.text().toString();
                inRun = true;
            }
            break;
        case QXmlStreamReader::Comment:
            endRun();
            if (!gatherers.empty())
                child(false, true, value(reader.text()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            endRun();
            if (!asciiText(reader.processingInstructionTarget()))
                return false;
            if (!gatherers.empty())
                child(false, false, QString());
            break;
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::EndDocument:
            break;
        default:
            // A document type, an entity reference or an error.
            return false;
        }
    }
    if (reader.hasError())
        return false;
    storeFeedEntries(atom, channel, entries);
    return true;
}

void HistoryManager::storeFeedEntries(bool atom, const QString& channelTitle, std::vector<FeedEntry>& entries)
{
    const QString channel = channelTitle.isEmpty() ? QStringLiteral("(No channel)") : channelTitle;

    // Records of the same path and title, found without a scan per entry.
    QHash<PathAndTitle, QList<QUuid>> byPathAndTitle;
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        byPathAndTitle[{it->path, it->title}].append(it.key());

    // The entries' records, a later one of the same path and title taking
    // the place of an earlier one.
    const size_t entryCount = entries.size();
    std::vector<Bookmark> records;
    records.reserve(entryCount);
    // Indexes of records by path and title, open addressed.
    size_t slotCount = 4;
    while (slotCount < 2 * entryCount)
        slotCount *= 2;
    std::vector<int> places(slotCount, -1);
    const size_t mask = slotCount - 1;
    for (FeedEntry& entry : entries) {
        QString title = simplifiedText(entry.title);
        if (atom)
            title = unescapeHtml(title).simplified();
        if (title.isEmpty())
            continue;

        Bookmark record;
        record.title = title;
        record.project = channel;
        record.path = std::move(entry.link);
        if (atom) {
            record.category = channel;
            if (entry.hasContent)
                record.content = std::move(entry.content);
            record.contentType = std::move(entry.contentType);
            if (record.contentType == QLatin1String("html"))
                record.content = withoutEmptyParagraphs(record.content);
            record.published = QDateTime::fromString(entry.date, Qt::ISODate);
        } else {
            record.category = std::move(entry.category);
            if (record.category.isEmpty())
                record.category = channel;
            record.content = withoutEmptyParagraphs(QStringLiteral("<p>") + entry.description + QStringLiteral("</p>"));
            record.published = readRfc822Date(entry.date);
        }

        const PathAndTitle identity{record.path, record.title};
        if (!byPathAndTitle.isEmpty()) {
            for (const QUuid& key : byPathAndTitle.take(identity))
                remove(key);
        }
        size_t slot = qHash(identity) & mask;
        while (places[slot] >= 0) {
            const Bookmark& earlier = records[size_t(places[slot])];
            if (earlier.path == record.path && earlier.title == record.title)
                break;
            slot = (slot + 1) & mask;
        }
        if (places[slot] >= 0) {
            records[size_t(places[slot])] = std::move(record);
        } else {
            places[slot] = int(records.size());
            records.push_back(std::move(record));
        }
    }

    // Inserted in key order, each after the last when it can be (the map
    // checks the hint): no search of the map per record.
    std::vector<std::pair<QUuid, size_t>> order;
    order.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        order.emplace_back(records[i].uuid(), i);
    std::sort(order.begin(), order.end(),
              [](const std::pair<QUuid, size_t>& a, const std::pair<QUuid, size_t>& b) { return a.first < b.first; });
    // Each record is moved into a node made as a copy of an empty record
    // (a moved-from one, whose texts are all shared empty ones).
    if (!order.empty()) {
        Bookmark& first = records[order.front().second];
        Bookmark blank(std::move(first));
        first = std::move(blank);
        for (const auto& keyed : order) {
            Bookmark& record = records[keyed.second];
            *m_items.insert(m_items.constEnd(), record.uuid(), blank) = std::move(record);
        }
    }
    emit changed();
}
