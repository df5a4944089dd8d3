#include "HelpIndex.h"

#include "CompiledContents.h"
#include "ContentsListView.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

HelpIndexList::HelpIndexList() = default;
HelpIndexList::~HelpIndexList() = default;

void HelpIndexList::spotlight(const QString& text, HistoryManager* history)
{
    (void)text;
    (void)history;
}

const HelpIndexWord* HelpIndexList::find(const QString& word) const
{
    const auto it = m_words.constFind(word.toLower());
    return it == m_words.constEnd() ? nullptr : it.value().get();
}

void HelpIndexList::clear()
{
    m_words.clear();
}

bool HelpIndexList::read(CompiledContentsStream& stream)
{
    const qint32 wordCount = stream.readCount(wordRecordSize);
    for (qint32 i = 0; i < wordCount && stream.ok(); ++i) {
        auto word = std::make_shared<HelpIndexWord>(stream.readString());
        const qint32 entries = stream.readCount(indexEntrySize);
        if (!stream.ok())
            break;
        word->pages.resize(size_t(entries));
        for (HelpIndexPage& page : word->pages) {
            page.pageNumber = stream.readInt32();
            page.count = stream.readInt32();
        }
        if (!stream.ok())
            break;
        const QString key = word->word.toLower();
        m_words.insert(key, std::move(word));
    }
    return stream.ok();
}

QVector<HelpSearchResult> searchHelpIndex(const HelpIndexList& index, ContentsListView* contents,
                                          const QStringList& words)
{
    // Kept sorted by URL while the counts add up.
    QVector<HelpSearchResult> results;
    for (const QString& word : words) {
        const HelpIndexWord* entry = index.find(word);
        if (!entry)
            continue;
        for (const HelpIndexPage& page : entry->pages) {
            ContentsListViewItem* item = contents->findItemByPage(page.pageNumber);
            if (!item)
                continue;
            const QString url = item->url();
            auto it = std::lower_bound(results.begin(), results.end(), url,
                                       [](const HelpSearchResult& result, const QString& text) {
                                           return result.url < text;
                                       });
            if (it != results.end() && it->url == url) {
                it->total += quint32(page.count);
                ++it->hits;
            } else {
                HelpSearchResult result;
                result.title = item->text(0);
                result.url = url;
                result.total = quint32(page.count);
                result.hits = 1;
                results.insert(it, result);
            }
        }
    }
    std::stable_sort(results.begin(), results.end(),
                     [](const HelpSearchResult& a, const HelpSearchResult& b) { return a.total > b.total; });
    return results;
}

bool loadCompiledContentsFile(const QString& path, ContentsListView* contents, HelpIndexList* index,
                              Q3ListViewItem* parent, QList<QPair<QString, QString>>* quickLinks)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumCompiledContentsSize)
        return false;
    CompiledContentsStream stream(file.read(maximumCompiledContentsSize));
    const qint32 links = stream.readCount(quickLinkRecordSize);
    for (qint32 i = 0; i < links && stream.ok(); ++i) {
        const QString name = stream.readString();
        const QString url = stream.readString();
        if (stream.ok() && quickLinks)
            quickLinks->append(qMakePair(name, url));
    }
    contents->readTopicTree(stream, parent, QFileInfo(path).absolutePath());
    index->read(stream);
    return stream.ok();
}
