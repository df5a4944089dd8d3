#pragma once

// The word index of the compiled contents files and the search over it: each
// lower-cased word maps to the pages it occurs on with its count there; a
// query adds up the counts of its words per page and ranks the pages by that
// total.

#include "gui/core/ToolkitInterfaces.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class CompiledContentsStream;
class ContentsListView;
class ContentsListViewItem;

struct HelpIndexPage {
    qint32 pageNumber = 0;
    qint32 count = 0;
};

class HelpIndexWord {
public:
    explicit HelpIndexWord(const QString& text) : word(text) {}
    QString word;
    std::vector<HelpIndexPage> pages;
};

// The words of the compiled files loaded so far. Each file's word records stay
// in its bytes, ordered by their lower-cased text once at load, so loading
// makes no object per word; a word's entries are read on its first lookup.
class HelpIndexList : public SpotlightInterface {
public:
    HelpIndexList();
    ~HelpIndexList() override;
    HelpIndexList(const HelpIndexList&) = delete;
    HelpIndexList& operator=(const HelpIndexList&) = delete;

    void spotlight(const QString& text, HistoryManager* history) override;

    // The entry of the word, lower-cased first; null when absent. A word of a
    // file loaded later replaces an equal one loaded before, and within one
    // file the later record wins.
    const HelpIndexWord* find(const QString& word) const;
    void clear();
    // Reads the word records of a compiled stream; false when the stream
    // ended early or was malformed (the records before stay).
    bool read(CompiledContentsStream& stream);
    // The number of distinct lower-cased words, and the words themselves.
    int size() const { return words().size(); }
    QStringList words() const;

private:
    struct Record {
        quint32 text;
        quint32 units;
        quint32 entries;
        qint32 count;
    };
    struct Segment {
        QByteArray bytes;
        std::vector<Record> records;
    };
    QString recordText(const Segment& segment, const Record& record) const;

    std::vector<Segment> m_segments;
    mutable QMap<QString, std::shared_ptr<HelpIndexWord>> m_found;
};

class Q3ListViewItem;

// Loads a compiled contents file into the tree (under parent, or as a
// top-level topic), the word index and the quick links; an unreadable file
// adds nothing. False when the file could not be read or was cut short.
bool loadCompiledContentsFile(const QString& path, ContentsListView* contents, HelpIndexList* index,
                              Q3ListViewItem* parent, QList<QPair<QString, QString>>* quickLinks);

// One accumulated hit of a search.
struct HelpSearchResult {
    QString title;
    QString url;
    quint32 total = 0;
    qint32 hits = 0;
};

// The pages of the query's words, largest total first; entries whose page has
// no contents item are skipped.
QVector<HelpSearchResult> searchHelpIndex(const HelpIndexList& index, ContentsListView* contents,
                                          const QStringList& words);
