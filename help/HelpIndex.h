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

class HelpIndexList : public SpotlightInterface {
public:
    HelpIndexList();
    ~HelpIndexList() override;
    HelpIndexList(const HelpIndexList&) = delete;
    HelpIndexList& operator=(const HelpIndexList&) = delete;

    void spotlight(const QString& text, HistoryManager* history) override;

    // The entry of the word, lower-cased first; null when absent.
    const HelpIndexWord* find(const QString& word) const;
    void clear();
    // Reads the word records of a compiled stream; a later record of an equal
    // lower-cased word replaces the earlier one. False when the stream ended
    // early or was malformed.
    bool read(CompiledContentsStream& stream);
    int size() const { return int(m_words.size()); }
    QStringList words() const { return m_words.keys(); }

private:
    QMap<QString, std::shared_ptr<HelpIndexWord>> m_words;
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
