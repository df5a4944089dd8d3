/*
 * Keeps the word index of compiled help files and ranks pages for a query.
 * loadCompiledContentsFile reads one file in stream order: quick links, topic tree, then words
 * through HelpIndexList::read, which stores only offsets into the file's bytes, sorted by
 * lower-cased text. find bisects those records, decodes a word's page entries on demand and caches
 * them. searchHelpIndex looks up each query word with find, maps page numbers to items of the
 * contents tree and adds up their counts, so the tree has to be loaded for a search to give
 * results.
 */
#include "HelpIndex.h"

#include "CompiledContents.h"
#include "ContentsListView.h"
#include "qtx/FileHelpers.h"

#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <algorithm>

HelpIndexList::HelpIndexList() = default;
HelpIndexList::~HelpIndexList() = default;

void HelpIndexList::spotlight(const QString& text, HistoryManager* history)
{
    (void)text;
    (void)history;
}

namespace {

// Help words compare by their code units lower-cased one at a time; query
// words are ASCII, which this lower-cases exactly as QString::toLower.
inline ushort lowerUnit(ushort unit)
{
    if (unit < 128)
        return unit >= 'A' && unit <= 'Z' ? ushort(unit + 32) : unit;
    return QChar(unit).toLower().unicode();
}

inline ushort bigEndianUnit(const uchar* at)
{
    return ushort((at[0] << 8) | at[1]);
}

// <0, 0 or >0 as the stored text sorts before, with or after the other.
int compareStored(const uchar* a, quint32 aUnits, const uchar* b, quint32 bUnits)
{
    const quint32 n = qMin(aUnits, bUnits);
    for (quint32 i = 0; i < n; ++i) {
        const ushort ua = bigEndianUnit(a + 2 * i);
        const ushort ub = bigEndianUnit(b + 2 * i);
        if (ua == ub)
            continue;
        const ushort x = lowerUnit(ua);
        const ushort y = lowerUnit(ub);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return aUnits < bUnits ? -1 : aUnits > bUnits ? 1 : 0;
}

// Folds only the stored side, so key has to come from lowerKey: "Bus" as a key would not match a
// stored "bus". It must order texts as compareStored does, since find bisects records sorted by
// that.
int compareKey(const uchar* stored, quint32 units, const QString& key)
{
    const quint32 n = qMin(units, quint32(key.size()));
    const QChar* k = key.constData();
    for (quint32 i = 0; i < n; ++i) {
        const ushort x = lowerUnit(bigEndianUnit(stored + 2 * i));
        const ushort y = k[i].unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return units < quint32(key.size()) ? -1 : units > quint32(key.size()) ? 1 : 0;
}

QString lowerKey(const QString& word)
{
    QString key = word;
    for (QChar& c : key)
        c = QChar(lowerUnit(c.unicode()));
    return key;
}

} // namespace

QString HelpIndexList::recordText(const Segment& segment, const Record& record) const
{
    QString text(int(record.units), Qt::Uninitialized);
    const uchar* at = reinterpret_cast<const uchar*>(segment.bytes.constData()) + record.text;
    for (quint32 i = 0; i < record.units; ++i)
        text[int(i)] = QChar(bigEndianUnit(at + 2 * i));
    return text;
}

// The result stays owned by m_found, so the pointer is good only until the next clear or read.
// Misses are not cached and are searched again.
const HelpIndexWord* HelpIndexList::find(const QString& word) const
{
    const QString key = lowerKey(word);
    const auto cached = m_found.constFind(key);
    if (cached != m_found.constEnd())
        return cached.value().get();
    // Newest segment first, so a word from a later file hides an equal one loaded earlier.
    for (auto segment = m_segments.rbegin(); segment != m_segments.rend(); ++segment) {
        const uchar* base = reinterpret_cast<const uchar*>(segment->bytes.constData());
        const auto it = std::lower_bound(segment->records.begin(), segment->records.end(), key,
                                         [base](const Record& record, const QString& text) {
                                             return compareKey(base + record.text, record.units, text) < 0;
                                         });
        if (it == segment->records.end() || compareKey(base + it->text, it->units, key) != 0)
            continue;
        auto entry = std::make_shared<HelpIndexWord>(recordText(*segment, *it));
        entry->pages.resize(size_t(it->count));
        const uchar* at = base + it->entries;
        for (HelpIndexPage& page : entry->pages) {
            page.pageNumber = qint32(qFromBigEndian<quint32>(at));
            page.count = qint32(qFromBigEndian<quint32>(at + 4));
            at += indexEntrySize;
        }
        return m_found.insert(key, entry).value().get();
    }
    return nullptr;
}

void HelpIndexList::clear()
{
    m_segments.clear();
    m_found.clear();
}

bool HelpIndexList::read(CompiledContentsStream& stream)
{
    // A cached entry could be hidden by a word in the new segment, so the cache starts afresh.
    m_found.clear();
    Segment segment;
    segment.bytes = stream.bytes();
    const qint32 wordCount = stream.readCount(wordRecordSize);
    segment.records.reserve(size_t(wordCount));
    for (qint32 i = 0; i < wordCount && stream.ok(); ++i) {
        const quint32 length = quint32(stream.readInt32());
        Record record{quint32(stream.offset()), 0, 0, 0};
        // A length of 0xFFFFFFFF marks a null string with no bytes after it: units stays 0 and
        // nothing is skipped. Otherwise the length is in bytes, two per unit, so 10 bytes make 5
        // units.
        if (length != 0xFFFFFFFFu) {
            if (length % 2 != 0) {
                stream.fail("bad string length");
                break;
            }
            record.units = length / 2;
            if (!stream.skip(length))
                break;
        }
        record.count = stream.readCount(indexEntrySize);
        record.entries = quint32(stream.offset());
        // A record is added only once its text and entries could both be skipped; find decodes the
        // entries later from the stored offset.
        if (!stream.ok() || !stream.skip(size_t(record.count) * indexEntrySize))
            break;
        segment.records.push_back(record);
    }
    // Ordered by lower-cased text, the last of equal records kept: already so
    // for files written in that order, which need one pass only.
    const uchar* base = reinterpret_cast<const uchar*>(segment.bytes.constData());
    auto before = [base](const Record& a, const Record& b) {
        return compareStored(base + a.text, a.units, base + b.text, b.units) < 0;
    };
    // Looks for a neighbouring pair that is out of order or equal. Without one the records are
    // strictly ascending and need neither sorting nor removal of duplicates.
    if (std::adjacent_find(segment.records.begin(), segment.records.end(),
                           [&](const Record& a, const Record& b) { return !before(a, b); }) != segment.records.end()) {
        // Stability keeps equal words in file order, so overwriting unique.back() leaves the last
        // one: "bus", "Apple", "apple" sort to "Apple", "apple", "bus" and end as "apple", "bus".
        std::stable_sort(segment.records.begin(), segment.records.end(), before);
        std::vector<Record> unique;
        unique.reserve(segment.records.size());
        for (const Record& record : segment.records) {
            if (!unique.empty() && !before(unique.back(), record))
                unique.back() = record;
            else
                unique.push_back(record);
        }
        segment.records.swap(unique);
    }
    if (!segment.records.empty())
        m_segments.push_back(std::move(segment));
    return stream.ok();
}

QStringList HelpIndexList::words() const
{
    QMap<QString, bool> keys;
    for (const Segment& segment : m_segments)
        for (const Record& record : segment.records)
            keys.insert(lowerKey(recordText(segment, record)), true);
    return keys.keys();
}

QVector<HelpSearchResult> searchHelpIndex(const HelpIndexList& index, ContentsListView* contents,
                                          const QStringList& words)
{
    // Counts add up per item first, then per URL: several items may share one.
    struct Sum {
        quint32 total = 0;
        qint32 hits = 0;
    };
    QHash<ContentsListViewItem*, Sum> perItem;
    QVector<ContentsListViewItem*> order;
    for (const QString& word : words) {
        const HelpIndexWord* entry = index.find(word);
        if (!entry)
            continue;
        for (const HelpIndexPage& page : entry->pages) {
            ContentsListViewItem* item = contents->findItemByPage(page.pageNumber);
            if (!item)
                continue;
            // hits counts matching page entries and is 0 only for an item not met before, so each
            // item enters order once. If one query word has count 3 on a page and another has
            // count 2, the item gets total 5 and hits 2.
            Sum& sum = perItem[item];
            if (sum.hits == 0)
                order.append(item);
            sum.total += quint32(page.count);
            ++sum.hits;
        }
    }
    QVector<HelpSearchResult> results;
    QHash<QString, int> byUrl;
    for (ContentsListViewItem* item : order) {
        const Sum& sum = perItem.value(item);
        const QString url = item->url();
        const auto known = byUrl.constFind(url);
        // An item whose URL is already listed adds to that result, which keeps the title of the
        // first item met.
        if (known != byUrl.constEnd()) {
            results[known.value()].total += sum.total;
            results[known.value()].hits += sum.hits;
            continue;
        }
        byUrl.insert(url, results.size());
        HelpSearchResult result;
        result.title = item->text(0);
        result.url = url;
        result.total = sum.total;
        result.hits = sum.hits;
        results.append(result);
    }
    // URLs are unique by now, so results with equal totals still get a fixed order.
    std::stable_sort(results.begin(), results.end(), [](const HelpSearchResult& a, const HelpSearchResult& b) {
        return a.total != b.total ? a.total > b.total : a.url < b.url;
    });
    return results;
}

bool loadCompiledContentsFile(const QString& path, ContentsListView* contents, HelpIndexList* index,
                              Q3ListViewItem* parent, QList<QPair<QString, QString>>* quickLinks)
{
    // Regular files only: a pipe would hold the read, a device would be read
    // without end.
    QByteArray bytes;
    if (!readRegularFile(path, maximumCompiledContentsSize, true, bytes))
        return false;
    CompiledContentsStream stream(bytes);
    const qint32 links = stream.readCount(quickLinkRecordSize);
    for (qint32 i = 0; i < links && stream.ok(); ++i) {
        // Both strings are read even without a quickLinks list, because the topic tree follows
        // them in the stream.
        const QString name = stream.readString();
        const QString url = stream.readString();
        if (stream.ok() && quickLinks)
            quickLinks->append(qMakePair(name, url));
    }
    contents->readTopicTree(stream, parent, QFileInfo(path).absolutePath());
    // read returns the stream's own state, so its result need not be kept. Quick links and words
    // taken in before a failure stay in place even when the load reports false.
    index->read(stream);
    return stream.ok();
}
