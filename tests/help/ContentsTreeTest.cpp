/*
 * Exercises the contents tree and the word index of the help system, from splitting text into
 * words to ranking pages. The loading cases mostly build CompiledTopic trees in memory, turn them
 * into bytes with writeCompiledContents, save them in a temporary directory and read them back
 * with loadCompiledContentsFile. The index refers to topics by page number, so a search needs both
 * the index and the tree filled by the same load. The last cases make tree items by hand to check
 * icons, badges and lookup by URL.
 */
#include "HelpTestSupport.h"

#include "help/CompiledContents.h"
#include "help/ContentsListView.h"
#include "help/HelpIndex.h"
#include "help/HelpTokeniser.h"
#include "images/Pixmaps.h"

#include <QDataStream>
#include <QElapsedTimer>

#include <ctime>

using namespace helptest;

namespace {

CompiledTopic topic(const QString& title, const QString& url, qint32 page, const QList<CompiledTopic>& children = {})
{
    CompiledTopic result;
    result.title = title;
    result.url = url;
    result.pageNumber = page;
    result.children = children;
    return result;
}

// The file is closed on return, which flushes it, so a caller can hand the path straight to the
// loader.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.path() + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// A compiled file of a handful of topics and words.
QByteArray sampleFile()
{
    // The root and its five children make six items in this order, and the loading test addresses
    // them by position. The children's URLs each cover another kind: relative, http, https, empty
    // and a PDF.
    const CompiledTopic root = topic(QStringLiteral("Manual"), QStringLiteral("index.htm"), 1,
                                     {topic(QStringLiteral("Intro"), QStringLiteral("guide/intro.htm"), 2),
                                      topic(QStringLiteral("Site"), QStringLiteral("http://example.org/a.htm"), 3),
                                      topic(QStringLiteral("Secure"), QStringLiteral("https://example.org/b.htm"), 4),
                                      topic(QStringLiteral("Blank"), QString(), 5),
                                      topic(QStringLiteral("Sheet"), QStringLiteral("sheet.pdf"), 6)});
    // Each entry is a page number and a count. QMap sorts its keys by character code, so "Timer"
    // comes before "start" and "timer".
    QMap<QString, QList<CompiledIndexEntry>> words;
    words.insert(QStringLiteral("Timer"), {{2, 1}});
    words.insert(QStringLiteral("start"), {{2, 2}, {1, 7}});
    words.insert(QStringLiteral("timer"), {{2, 3}, {1, 4}});
    return writeCompiledContents({{QStringLiteral("Intro"), QStringLiteral("guide/intro.htm")}}, root, words);
}

} // namespace

TEST(HelpTokeniser, SplitsAtEverythingButWordCharacters)
{
    // The underscore and # belong to words, while a plus sign, a dot and a non-ASCII letter split
    // them. Case is kept, and text without word characters gives an empty list.
    const struct {
        QString text;
        QStringList words;
    } cases[] = {
        {QStringLiteral("printf(), scanf"), {QStringLiteral("printf"), QStringLiteral("scanf")}},
        {QStringLiteral("x+y"), {QStringLiteral("x"), QStringLiteral("y")}},
        {QStringLiteral("file_name.c"), {QStringLiteral("file_name"), QStringLiteral("c")}},
        {QStringLiteral("#define"), {QStringLiteral("#define")}},
        {QStringLiteral("na\u00efve"), {QStringLiteral("na"), QStringLiteral("ve")}},
        {QStringLiteral("  Timer timer "), {QStringLiteral("Timer"), QStringLiteral("timer")}},
        {QStringLiteral("(),;"), {}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(tokeniseSearchText(row.text), row.words) << row.text.toStdString();
}

TEST(CompiledContents, NameFollowsTheContentsFile)
{
    EXPECT_EQ(compiledContentsPath(QStringLiteral("/opt/ide/html/contents.xml")),
              QStringLiteral("/opt/ide/html/contents.bin"));
    // The name is cut at its first dot, not its last: manual.part.xml gives manual.bin.
    EXPECT_EQ(compiledContentsPath(QStringLiteral("/opt/ide/html/manual.part.xml")),
              QStringLiteral("/opt/ide/html/manual.bin"));
}

TEST(CompiledContents, LoadsTopicsWordsAndQuickLinks)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("contents.bin"), sampleFile());
    ContentsListView tree;
    HelpIndexList index;
    QList<QPair<QString, QString>> links;
    ASSERT_TRUE(loadCompiledContentsFile(path, &tree, &index, nullptr, &links));

    const QVector<ContentsListViewItem*> items = tree.allItems();
    ASSERT_EQ(items.size(), 6);
    // A relative URL is resolved against the directory of the compiled file, while an empty one,
    // as for items[4], stays empty.
    EXPECT_EQ(items[1]->text(1), dir.path() + QStringLiteral("/guide/intro.htm"));
    EXPECT_FALSE(items[1]->isWeb);
    EXPECT_EQ(items[2]->text(1), QStringLiteral("http://example.org/a.htm"));
    EXPECT_TRUE(items[2]->isWeb);
    // Every URL with a scheme is absolute, https included.
    EXPECT_EQ(items[3]->text(1), QStringLiteral("https://example.org/b.htm"));
    EXPECT_TRUE(items[3]->isWeb);
    EXPECT_EQ(items[4]->text(1), QString());
    // Read topics are made before their URL is known: never external.
    EXPECT_FALSE(items[5]->isExternal);
    EXPECT_EQ(links.size(), 1);

    // "Timer" and "timer" are one key; the later record wins.
    const HelpIndexWord* timer = index.find(QStringLiteral("TIMER"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->word, QStringLiteral("timer"));
    // The pages are the two of the "timer" record alone; the "Timer" record is replaced, not
    // merged. That leaves "start" and "timer" as the two words of the index.
    EXPECT_EQ(timer->pages.size(), 2u);
    EXPECT_EQ(index.size(), 2);
    EXPECT_EQ(tree.findItemByPage(2), items[1]);
    EXPECT_EQ(tree.findItemByPage(99), nullptr);
}

TEST(CompiledContents, MalformedFilesStopAtTheirEnd)
{
    QTemporaryDir dir;
    const QByteArray whole = sampleFile();
    // Cut anywhere: no crash, what was read stays.
    for (int cut = 0; cut < whole.size(); cut += 7) {
        ContentsListView tree;
        HelpIndexList index;
        loadCompiledContentsFile(writeFile(dir, QStringLiteral("cut.bin"), whole.left(cut)), &tree, &index, nullptr,
                                 nullptr);
        // The return value is left unchecked here; the rule is that a cut file yields no more than
        // the six topics of the whole one.
        EXPECT_LE(tree.allItems().size(), 6);
    }

    // A child count read from garbage is refused instead of making billions
    // of empty items.
    QByteArray garbage;
    {
        QDataStream stream(&garbage, QIODevice::WriteOnly);
        // The root's title, URL and page number are complete, so it remains as the one item
        // although the load returns false. 0x7FFFFFFF is the largest qint32, and making that many
        // items would also break the time limit below.
        stream << qint32(0) << qint32(0x7FFFFFFF) << QString(QStringLiteral("root")) << QString() << qint32(1);
        stream << qint32(0x7FFFFFFF);
    }
    ContentsListView tree;
    HelpIndexList index;
    const std::clock_t start = std::clock();
    EXPECT_FALSE(
        loadCompiledContentsFile(writeFile(dir, QStringLiteral("big.bin"), garbage), &tree, &index, nullptr, nullptr));
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 2.0);
    EXPECT_EQ(tree.allItems().size(), 1);
    EXPECT_EQ(index.size(), 0);

    // A chain nested deeper than any table of contents ends the reading.
    CompiledTopic deep = topic(QStringLiteral("leaf"), QString(), 1);
    // Each round wraps the tree so far as the only child of a new topic, which makes a chain of
    // 401. The loader has to return false and keep at most maximumTopicDepth + 1 of them.
    for (int level = 0; level < 400; ++level)
        deep = topic(QStringLiteral("level"), QString(), level + 2, {deep});
    ContentsListView deepTree;
    EXPECT_FALSE(
        loadCompiledContentsFile(writeFile(dir, QStringLiteral("deep.bin"), writeCompiledContents({}, deep, {})),
                                 &deepTree, &index, nullptr, nullptr));
    EXPECT_LE(deepTree.allItems().size(), maximumTopicDepth + 1);
}

TEST(CompiledContents, FiftyThousandTopicsFillTheTreeQuickly)
{
    QTemporaryDir dir;
    QList<CompiledTopic> chapters;
    // Page numbers run without gaps from 2 (c = 0, p = 0) to 50001 (c = 49, p = 999); the root and
    // the chapters share 1. With 50 * 1000 pages, 50 chapters and the root, the tree must hold
    // 50051 items.
    for (int c = 0; c < 50; ++c) {
        QList<CompiledTopic> pages;
        for (int p = 0; p < 1000; ++p)
            pages.append(topic(QStringLiteral("Page %1.%2").arg(c).arg(p), QStringLiteral("p%1_%2.htm").arg(c).arg(p),
                               2 + c * 1000 + p));
        chapters.append(topic(QStringLiteral("Chapter %1").arg(c), QString(), 1, pages));
    }
    QMap<QString, QList<CompiledIndexEntry>> words;
    // Both pages exist for every word: the highest numbers are 2 + 1999 * 25 = 49977 and 3 + 1999
    // * 7 = 13996.
    for (int w = 0; w < 2000; ++w)
        words.insert(QStringLiteral("w%1").arg(w), {{2 + w * 25, 1}, {3 + w * 7, 2}});
    const QString path =
        writeFile(dir, QStringLiteral("large.bin"),
                  writeCompiledContents({}, topic(QStringLiteral("Root"), QString(), 1, chapters), words));
    ContentsListView tree;
    HelpIndexList index;
    const std::clock_t start = std::clock();
    ASSERT_TRUE(loadCompiledContentsFile(path, &tree, &index, nullptr, nullptr));
    const double loaded = double(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_LT(loaded, 2.0);
    EXPECT_EQ(tree.allItems().size(), 50051);
    // The first search may take as long as the load on top of its 0.1 s, which leaves room for
    // work done on first use. The second gets 0.1 s only, so such work must not be repeated in
    // full.
    const std::clock_t searchStart = std::clock();
    EXPECT_FALSE(searchHelpIndex(index, &tree, {QStringLiteral("w1"), QStringLiteral("w1999")}).isEmpty());
    EXPECT_LT(double(std::clock() - searchStart) / CLOCKS_PER_SEC, 0.1 + loaded);
    const std::clock_t secondStart = std::clock();
    searchHelpIndex(index, &tree, {QStringLiteral("w2"), QStringLiteral("w7")});
    EXPECT_LT(double(std::clock() - secondStart) / CLOCKS_PER_SEC, 0.1);
}

TEST(HelpSearch, RanksPagesByTheSumOfTheirWordCounts)
{
    QTemporaryDir dir;
    const CompiledTopic root = topic(QStringLiteral("Root"), QStringLiteral("root.htm"), 1,
                                     {topic(QStringLiteral("Both"), QStringLiteral("both.htm"), 2),
                                      topic(QStringLiteral("Timer only"), QStringLiteral("timer.htm"), 3)});
    QMap<QString, QList<CompiledIndexEntry>> words;
    // Page 77 has no topic. Its count of 9 would rank it first, so a page without an item shows at
    // once if it gets into the results.
    words.insert(QStringLiteral("timer"), {{2, 3}, {3, 4}, {77, 9}});
    words.insert(QStringLiteral("start"), {{2, 2}});
    const QString path = writeFile(dir, QStringLiteral("c.bin"), writeCompiledContents({}, root, words));
    ContentsListView tree;
    HelpIndexList index;
    ASSERT_TRUE(loadCompiledContentsFile(path, &tree, &index, nullptr, nullptr));

    QVector<HelpSearchResult> results =
        searchHelpIndex(index, &tree, tokeniseSearchText(QStringLiteral("Timer START")));
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].title, QStringLiteral("Both"));
    // Page 2 gets 3 for timer and 2 for start, 5 in all from 2 hits; page 3 gets 4 from timer
    // alone and comes second.
    EXPECT_EQ(results[0].total, 5u);
    EXPECT_EQ(results[0].hits, 2);
    EXPECT_EQ(results[1].total, 4u);

    // A repeated word counts again; the page without a contents item is left out.
    results = searchHelpIndex(index, &tree, {QStringLiteral("timer"), QStringLiteral("timer")});
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].title, QStringLiteral("Timer only"));
    EXPECT_EQ(results[0].total, 8u);

    EXPECT_TRUE(searchHelpIndex(index, &tree, {QStringLiteral("absent")}).isEmpty());
}

TEST(ContentsTree, NormalisesLocalFileUrls)
{
    Installation installation;
    const QString html = installation.root + QStringLiteral("/html");
    // Relative file URLs start from the html directory of the installation, and dot segments and
    // doubled slashes are resolved. The http and dynamic URLs come back unchanged, even with a
    // doubled slash in the path.
    const struct {
        QString url;
        QString normal;
    } cases[] = {
        {QStringLiteral("file:guide/start.htm"), html + QStringLiteral("/guide/start.htm")},
        {QStringLiteral("file:guide/../a/./start.htm"), html + QStringLiteral("/a/start.htm")},
        {QStringLiteral("file:///a//b.htm"), QStringLiteral("/a/b.htm")},
        {QStringLiteral("/abs/x.htm"), QStringLiteral("/abs/x.htm")},
        {QStringLiteral("http://host/a//b.htm"), QStringLiteral("http://host/a//b.htm")},
        {QStringLiteral("dynamic://packages"), QStringLiteral("dynamic://packages")},
    };
    for (const auto& row : cases)
        EXPECT_EQ(normaliseHelpUrl(row.url), row.normal) << row.url.toStdString();
}

TEST(ContentsTree, ItemsKnowTheirPageIconExternalMarkAndBadge)
{
    ContentsListView tree;
    // Items belong to their parents and go with the tree, so none is deleted here.
    auto* root = new ContentsListViewItem(&tree, QStringLiteral("Root"), QStringLiteral("/r/index.htm"));
    auto* chapter = new ContentsListViewItem(root, QStringLiteral("Chapter"), QStringLiteral("/r/chapter.htm"));
    auto* anchor = new ContentsListViewItem(chapter, QStringLiteral("Part"), QStringLiteral("/r/chapter.htm#part"));
    auto* deeper = new ContentsListViewItem(anchor, QStringLiteral("Sub"), QStringLiteral("/r/chapter.htm#sub"));
    auto* package = new ContentsListViewItem(root, QStringLiteral("Pkg"), QStringLiteral("dynamic://packages/x.htm"));
    auto* pdf = new ContentsListViewItem(root, QStringLiteral("Sheet"), QStringLiteral("a.pdf"));
    auto* upper = new ContentsListViewItem(root, QStringLiteral("Sheet"), QStringLiteral("a.PDF"));
    auto* external = new ContentsListViewItem(root, QStringLiteral("Ext"), QStringLiteral("external-file:/x.doc"));

    // From an anchor the way to the page leads upwards past other anchors: #sub lies under #part,
    // and its page is the chapter. A topic without a fragment is its own page.
    EXPECT_EQ(deeper->pageItem(), chapter);
    EXPECT_EQ(chapter->pageItem(), chapter);
    EXPECT_EQ(root->pixmap(0), nullptr);
    chapter->setOpen(false);
    EXPECT_EQ(chapter->pixmap(0), helpContentsWindowIcon());
    chapter->setOpen(true);
    EXPECT_EQ(chapter->pixmap(0), bookOpenIcon());
    EXPECT_EQ(package->pixmap(0), packageLinkIcon());
    EXPECT_EQ(pdf->pixmap(0), pdfFileIcon());
    EXPECT_TRUE(pdf->isExternal);
    // The .pdf ending is compared with case, so a.PDF does not count as external.
    EXPECT_FALSE(upper->isExternal);
    EXPECT_TRUE(external->isExternal);

    root->showsInstalledCount = true;
    // The badge counts direct children only: Chapter, Pkg, the two Sheets and Ext make 5, without
    // Part and Sub. It is empty for the chapter, which has not set showsInstalledCount.
    EXPECT_EQ(root->badgeText(0, 0), QStringLiteral("5 installed"));
    EXPECT_EQ(root->badgeText(0, 1), QString());
    EXPECT_EQ(chapter->badgeText(0, 0), QString());
}

TEST(ContentsTree, UrlIndexSeesNewItemsAfterItIsEmptiedAndForgetsDeletedOnes)
{
    ContentsListView tree;
    auto* root = new ContentsListViewItem(&tree, QStringLiteral("Root"), QStringLiteral("/r/index.htm"));
    EXPECT_EQ(tree.findItemByUrl(QStringLiteral("/r/index.htm")), root);
    auto* later = new ContentsListViewItem(root, QStringLiteral("Later"), QStringLiteral("/r/later.htm"));
    // The lookup above built the index, and an item added afterwards is not found until
    // resetUrlIndex makes the next lookup build it anew.
    EXPECT_EQ(tree.findItemByUrl(QStringLiteral("/r/later.htm")), nullptr);
    tree.resetUrlIndex();
    EXPECT_EQ(tree.findItemByUrl(QStringLiteral("/r/later.htm")), later);
    // Deleting a topic with sub-topics leaves no stale entry behind.
    delete root;
    EXPECT_EQ(tree.findItemByUrl(QStringLiteral("/r/later.htm")), nullptr);
    EXPECT_EQ(tree.findItemByUrl(QStringLiteral("/r/index.htm")), nullptr);
}
