/*
 * Drives the help contents window and the help system behind it through direct calls and checks
 * the rows, links and texts that result. HelpFixture writes a small compiled contents file into an
 * Installation, registers it and initialises the system, after which a test clicks, searches or
 * steps through topics. Opened links are collected by the fake main window, so tests compare
 * help.mainWindow.links instead of loading pages. The last two cases check conditional HTML and
 * the progress dialog without a fixture.
 */
#include "GuiTestSupport.h"
#include "HelpTestDoubles.h"
#include "HelpTestSupport.h"

#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "help/CompiledContents.h"
#include "help/ContentsListView.h"
#include "help/HelpContentsWindow.h"
#include "help/HelpSystem.h"
#include "help/HelpView.h"

#include "base/BuildIdentity.h"

#include <QProgressBar>
#include <QTest>

using namespace helptest;

namespace {

Bookmark documented(const QString& title, const QString& path, const QString& category, const QString& packages)
{
    Bookmark record(path, -1, -1, title, 0, 0, 0, QString(), 0);
    record.category = category;
    record.key = packages;
    return record;
}

// Lists the direct children in sibling order without going deeper; a null item gives an empty
// list.
QStringList childTitles(Q3ListViewItem* item)
{
    QStringList titles;
    for (Q3ListViewItem* child = item ? item->firstChild() : nullptr; child; child = child->nextSibling())
        titles.append(child->text(0));
    return titles;
}

// A help system with its contents window and one compiled file.
struct HelpFixture {
    HelpFixture()
    {
        // The global points at a member of this fixture, so the destructor clears it; its body
        // runs before the members are destroyed, and the next test does not find a dangling
        // pointer.
        g_helpSystem = &system;
        QList<CompiledTopic> pages;
        for (const char* name : {"Timers", "Threads"}) {
            CompiledTopic page;
            page.title = QString::fromLatin1(name);
            page.url = page.title.toLower() + QStringLiteral(".htm");
            pages.append(page);
        }
        CompiledTopic chapter;
        // This topic keeps an empty URL, which the stepping and double-click tests rely on.
        chapter.title = QStringLiteral("3.2 ADC Driver");
        pages.append(chapter);
        CompiledTopic anchor;
        anchor.title = QStringLiteral("Start");
        anchor.url = QStringLiteral("timers.htm#start");
        // The anchor has to be added before the list is copied into root.children, or the written
        // file would lack it.
        pages[0].children.append(anchor);
        CompiledTopic root;
        root.title = QStringLiteral("Manual");
        root.url = QStringLiteral("index.htm");
        root.children = pages;
        pages[0].pageNumber = 2;
        root.children[0].pageNumber = 2;
        root.children[1].pageNumber = 3;
        QMap<QString, QList<CompiledIndexEntry>> words;
        // The entries name pages by the numbers set above: qtimer occurs five times on page 2,
        // Timers, and once on page 3, Threads, so Timers ranks first.
        words.insert(QStringLiteral("qtimer"), {{2, 5}, {3, 1}});
        // The XML is only a stub that gives the system a path; the topics and words come from
        // contents.bin beside it. Both must be in place before initialize() loads them.
        contentsFile = installation.write(QStringLiteral("html/contents.xml"), "<contents/>");
        installation.write(QStringLiteral("html/contents.bin"), writeCompiledContents({}, root, words));
        system.addContentsFile(contentsFile);
        system.initialize();
    }
    ~HelpFixture() { g_helpSystem = nullptr; }

    HelpContentsWindow* window() const { return system.contentsWindow(); }

    // Members are destroyed in reverse order, so system, which holds on to owner, goes before
    // owner, the fake main window and the installation. Keep it below them.
    Installation installation;
    FakeHelpMainWindow mainWindow;
    QObject owner;
    HelpSystem system{&owner};
    QString contentsFile;
};

} // namespace

TEST(HelpContentsWindow, PackageDocumentationGoesUnderItsCategoryHeadings)
{
    HelpFixture help;
    HelpContentsWindow* window = help.window();
    const QString rtos = QStringLiteral("rtos;Real-Time Kernel");
    const QString board = QStringLiteral("evb;EVB Board Support and CPU Support");
    const QString core = QStringLiteral("m4;Cortex-M4 Core Support");
    // The title decides the heading: 0 takes libraries, 1 processor support and 2 boards. The EVB
    // title contains both "Board Support" and "CPU Support" and must land under boards only.
    window->populatePackages({
        documented(QStringLiteral("Board guide"), QStringLiteral("/p/evb/guide.htm"), QString(), board),
        documented(QStringLiteral("Core manual"), QStringLiteral("/p/m4/manual.htm"), QString(), core),
        documented(QStringLiteral("Overview"), QStringLiteral("/p/rtos/overview.htm"),
                   QStringLiteral("Package Documentation"), rtos),
        documented(QStringLiteral("API"), QStringLiteral("/p/rtos/api.htm"), QStringLiteral("Uncategorized"), rtos),
        documented(QStringLiteral("Notes"), QStringLiteral("/p/rtos/notes.txt"), QStringLiteral("ZZ"), rtos),
        documented(QStringLiteral("More notes"), QStringLiteral("/p/rtos/more.txt"), QStringLiteral("ZZ"), rtos),
    });
    ContentsListViewItem* libraries = window->packageHeading(0);
    ContentsListViewItem* cpu = window->packageHeading(1);
    ContentsListViewItem* boards = window->packageHeading(2);
    ASSERT_TRUE(libraries && cpu && boards);
    EXPECT_EQ(childTitles(boards), QStringList{QStringLiteral("EVB Board Support and CPU Support")});
    EXPECT_EQ(childTitles(cpu), QStringList{QStringLiteral("Cortex-M4 Core Support")});
    EXPECT_EQ(childTitles(libraries), QStringList{QStringLiteral("Real-Time Kernel")});
    EXPECT_EQ(libraries->badgeText(0, 0), QStringLiteral("1 installed"));

    auto* package = dynamic_cast<ContentsListViewItem*>(libraries->firstChild());
    // Records are grouped by category below their package. The unknown category ZZ appears as
    // Other Files, and its two records keep the order in which they were passed.
    EXPECT_EQ(childTitles(package), (QStringList{QStringLiteral("Package Documentation"),
                                                 QStringLiteral("Uncategorized"), QStringLiteral("Other Files")}));
    auto* documentation = dynamic_cast<ContentsListViewItem*>(package->firstChild());
    // The Package Documentation row opens the same page as the package row above it.
    EXPECT_EQ(documentation->url(), package->url());
    EXPECT_EQ(package->url(), QStringLiteral("dynamic://packages/docs/rtos"));
    EXPECT_EQ(childTitles(package->firstChild()->nextSibling()->nextSibling()),
              (QStringList{QStringLiteral("Notes"), QStringLiteral("More notes")}));

    // Only board packages: the other headings exist but are hidden.
    window->populatePackages(
        {documented(QStringLiteral("Board guide"), QStringLiteral("/p/evb/guide.htm"), QString(), board)});
    // The headings are asked for again after each call instead of reusing the pointers above,
    // because populating can remove the items, as the empty list below does.
    EXPECT_TRUE(window->packageHeading(0)->isHidden());
    EXPECT_TRUE(window->packageHeading(1)->isHidden());
    EXPECT_FALSE(window->packageHeading(2)->isHidden());
    window->populatePackages({});
    // With no packages left the headings are gone, not hidden, and Manual is the only top-level
    // row.
    EXPECT_EQ(window->packageHeading(0), nullptr);
    EXPECT_EQ(window->contentsTree()->topLevelItemCount(), 1);
}

TEST(HelpContentsWindow, BurstsOfStoreChangesRebuildOnceASecondAfterTheLast)
{
    HelpFixture help;
    HelpContentsWindow* window = help.window();
    window->populatePackages(
        {documented(QStringLiteral("Guide"), QStringLiteral("/p/a.htm"), QString(), QStringLiteral("a;A Library"))});
    ASSERT_NE(window->packageHeading(0), nullptr);
    // The store is empty now: the rebuild removes the headings.
    for (int change = 0; change < 5; ++change) {
        window->deferredPopulatePackages();
        QTest::qWait(150);
    }
    // The last change came about 600 ms after the first, so at this point 850 ms have passed since
    // the last and 1450 ms since the first. A timer that was not restarted by each change would
    // have fired already. Another 500 ms brings it to 1350 ms after the last, past the one second.
    QTest::qWait(700);
    EXPECT_NE(window->packageHeading(0), nullptr);
    EXPECT_TRUE(window->packageTimerActive());
    QTest::qWait(500);
    EXPECT_EQ(window->packageHeading(0), nullptr);
    EXPECT_FALSE(window->packageTimerActive());
}

TEST(HelpContentsWindow, SolutionTopicsAskBeforeOpening)
{
    HelpFixture help;
    HelpContentsWindow* window = help.window();
    auto* topic =
        new ContentsListViewItem(window->contentsTree(), QStringLiteral("Demo"), QStringLiteral("/s/demo.QVPROJECT"));
    // The answer is set up before the click, because the click itself opens the question and waits
    // for it. button2 declines and leaves no link; button1 goes on to open the topic.
    gui::answerModal(QStringLiteral("button2"));
    window->contentsClicked(topic);
    EXPECT_TRUE(help.mainWindow.links.isEmpty());
    gui::answerModal(QStringLiteral("button1"));
    window->contentsClicked(topic);
    EXPECT_EQ(help.mainWindow.links, QStringList{QStringLiteral("/s/demo.QVPROJECT")});

    // External topics open on double click only; rows without URL never.
    auto* external =
        new ContentsListViewItem(window->contentsTree(), QStringLiteral("Sheet"), QStringLiteral("/s/sheet.pdf"));
    window->contentsClicked(external);
    // The chain walks from Manual over Timers and Threads to "3.2 ADC Driver", the row without a
    // URL. The count staying at 1 covers both this double click and the single click on the PDF.
    window->contentsDoubleClicked(window->contentsTree()->firstChild()->firstChild()->nextSibling()->nextSibling());
    EXPECT_EQ(help.mainWindow.links.size(), 1);
    window->contentsDoubleClicked(external);
    EXPECT_EQ(help.mainWindow.links.last(), QStringLiteral("/s/sheet.pdf"));
}

TEST(HelpContentsWindow, TopicSteppingSkipsRowsWithoutUrl)
{
    HelpFixture help;
    HelpContentsWindow* window = help.window();
    QObject registryParent;
    // The registry has to exist before the window is used: nothing passes it to the window, yet
    // updateTopicActions() must reach its helpNextTopic. Its parent is declared first and so
    // outlives it.
    Actions actions(&registryParent);
    Q3Action* next = actions.helpNextTopic;
    ContentsListView* tree = window->contentsTree();
    Q3ListViewItem* threads = tree->firstChild()->firstChild()->nextSibling();
    Q3ListViewItem* adc = threads->nextSibling();
    ASSERT_EQ(adc->text(0), QStringLiteral("3.2 ADC Driver"));
    auto* last = new ContentsListViewItem(tree, QStringLiteral("Last"), QStringLiteral("/x/last.htm"));
    tree->setSelected(threads, true);
    // Stepping from Threads passes over the ADC row, leaves the Manual branch and reaches the next
    // top-level row. From the last row there is nowhere to go, so the result is null and the
    // action is disabled.
    EXPECT_EQ(window->nextTopicItem(), last);
    window->nextTopic();
    EXPECT_EQ(help.mainWindow.links, QStringList{QStringLiteral("/x/last.htm")});
    tree->setSelected(last, true);
    EXPECT_EQ(window->nextTopicItem(), nullptr);
    window->updateTopicActions();
    EXPECT_FALSE(next->isEnabled());
}

TEST(HelpContentsWindow, SearchShowsResultsOrNoResultsAndContextHelpOpensTheTopPage)
{
    HelpFixture help;
    HelpContentsWindow* window = help.window();
    window->searchEdit()->setText(QStringLiteral("nothing-here"));
    window->doSearch();
    EXPECT_EQ(window->visibleList(), window->resultList());
    EXPECT_EQ(window->resultList()->childCount(), 0);
    EXPECT_EQ(window->resultList()->emptyText(), QStringLiteral("No results"));
    // Only brackets and blanks leave no words to search for, so the contents tree comes back
    // instead of an empty result list.
    window->searchEdit()->setText(QStringLiteral(" () "));
    window->doSearch();
    EXPECT_EQ(window->visibleList(), window->contentsTree());

    // The keyword is trimmed for the search field but keeps its case, while the lookup finds the
    // indexed "qtimer". Both pages are listed, but only the best one, Timers with 5 against 1, is
    // opened.
    window->showHelpOnKeyword(QStringLiteral("  QTimer "));
    EXPECT_EQ(window->searchEdit()->text(), QStringLiteral("QTimer"));
    ASSERT_EQ(help.mainWindow.links.size(), 1);
    EXPECT_EQ(help.mainWindow.links.first(), help.installation.html(QStringLiteral("timers.htm")));
    EXPECT_EQ(window->resultList()->childCount(), 2);
}

TEST(HelpContentsWindow, SyncSelectsThePageOfAnAnchorAndSpotlightCleansTitles)
{
    HelpFixture help;
    HelpContentsWindow* window = help.window();
    // No topic has the fragment #unknown, so the selection falls back to the topic of the page
    // itself.
    window->syncContents(help.installation.html(QStringLiteral("threads.htm#unknown")));
    ASSERT_NE(window->contentsTree()->currentItem(), nullptr);
    EXPECT_EQ(window->contentsTree()->currentItem()->text(0), QStringLiteral("Threads"));
    // The path runs from the top-level topic down to the item, with two strings for each level:
    // the title, then the URL.
    EXPECT_EQ(
        window->contentsPath(window->findContentsItem(help.installation.html(QStringLiteral("timers.htm#start")))),
        (QStringList{QStringLiteral("Manual"), help.installation.html(QStringLiteral("index.htm")),
                     QStringLiteral("Timers"), help.installation.html(QStringLiteral("timers.htm")),
                     QStringLiteral("Start"), help.installation.html(QStringLiteral("timers.htm#start"))}));

    auto* adc = new ContentsListViewItem(window->contentsTree(), QStringLiteral("3.2 ADC Driver"),
                                         QStringLiteral("/d/adc.htm"));
    (void)adc;
    // The fixture's own ADC row also matches but has no URL, so only the new one is found. The
    // leading section number "3.2" is dropped from its title.
    const QList<Bookmark> found = window->spotlightResults(QStringLiteral("adc"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().title, QStringLiteral("ADC Driver"));
    EXPECT_EQ(found.first().project, QStringLiteral("Contents"));
    EXPECT_EQ(found.first().path, QStringLiteral("/d/adc.htm"));
}

TEST(HelpSystem, KeepsEachContentsFileOnceAndReloads)
{
    HelpFixture help;
    help.system.addContentsFile(help.contentsFile);
    EXPECT_EQ(help.system.contentsFiles().size(), 1);
    // Initialising again must replace the loaded topics and words instead of adding to them; the
    // word index keeps its single entry, qtimer.
    const int before = help.window()->contentsTree()->allItems().size();
    help.system.initialize();
    EXPECT_EQ(help.window()->contentsTree()->allItems().size(), before);
    EXPECT_EQ(help.window()->wordIndex()->size(), 1);
}

TEST(HelpSystem, ConditionalHtmlBlanksBlocksForOtherProductsAndPlatforms)
{
    const QString product = QString::fromUtf8(ideName());
    // A block is removed when its condition does not hold. A condition on an unknown name, such as
    // colour, and a block without an end marker leave the text as it is. The product name comes
    // from ideName(), so the cases follow the name the build uses.
    const struct {
        QString text;
        bool removed;
    } cases[] = {
        {QStringLiteral("<!--#htmlif ide=(%1,Other)-->kept<!--#endhtmlif-->").arg(product), false},
        {QStringLiteral("<!--#htmlif platform=(MIPS)-->gone<!--#endhtmlif-->"), true},
        {QStringLiteral("<!--#htmlif platform=(ARM)-->kept<!--#endhtmlif-->"), false},
        {QStringLiteral("<!--#htmlifnot platform=(ARM)-->gone<!--#endhtmlif-->"), true},
        {QStringLiteral("<!--#htmlifnot (%1)-->gone<!--#endhtmlif-->").arg(product), true},
        {QStringLiteral("<!--#htmlif colour=(red)-->kept<!--#endhtmlif-->"), false},
        {QStringLiteral("<!--#htmlif platform=(MIPS)-->no end marker"), false},
    };
    for (const auto& row : cases) {
        QString text = row.text;
        HelpSystem::preprocessConditionalHtml(text);
        // Removal overwrites the text and keeps its length, so positions after a block do not
        // move. The 7 are the characters of the opening and closing comment marks: the MIPS block
        // of 51 characters becomes one comment with 44 blanks.
        EXPECT_EQ(text.size(), row.text.size());
        if (row.removed)
            EXPECT_EQ(text, QStringLiteral("<!--") + QString(text.size() - 7, QLatin1Char(' ')) + QStringLiteral("-->"))
                << row.text.toStdString();
        else
            EXPECT_EQ(text, row.text);
    }
}

TEST(HelpSystem, ProgressDialogNeedsAtLeastTwoSteps)
{
    HelpProgressDialog dialog(nullptr, QStringLiteral("Help"));
    // Totals below 2 are raised to 2, and larger ones such as 40 are kept. A QProgressBar with
    // minimum and maximum both at 0 would show a busy indicator instead of progress.
    for (int steps : {0, 1}) {
        dialog.setTotalSteps(steps);
        EXPECT_EQ(dialog.progressBar()->maximum(), 2);
    }
    dialog.setTotalSteps(40);
    EXPECT_EQ(dialog.progressBar()->maximum(), 40);
}
