// Bookmark fields of list views: titles, sort direction, values, display
// texts, choice lists, site texts, file categories and the item icons.

#include "GuiTestSupport.h"
#include "gui/core/FileType.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/output/BookmarkFields.h"
#include "gui/style/IndexedColourPixmap.h"
#include "images/Pixmaps.h"
#include "project/builder/Bookmark.h"
#include "qtx/Path.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Hands out the file types of its own registry.
class BookmarkFieldsMainWindow : public MainWindowInterface {
public:
    // Registers itself as the process-wide main window, so code that asks that interface for a
    // file type gets this registry's answer while the object lives.
    BookmarkFieldsMainWindow() { setMainWindowInterface(this); }
    ~BookmarkFieldsMainWindow() override
    {
        // Unregister first, so that nothing can reach the registry through the interface while its
        // types are being freed.
        setMainWindowInterface(nullptr);
        clearFileTypes(registry);
    }
    FileType* fileTypeFor(const QString& path) override { return lookupFileType(registry, Path(path)); }
    FileTypeRegistry registry;
};

// Compares cache keys, which copies of one QPixmap share. It therefore tells whether the very same
// picture was handed out, not whether two pictures look alike. A null b counts as different.
bool samePixmap(const QPixmap& a, const QPixmap* b)
{
    return b && a.cacheKey() == b->cacheKey();
}

TEST(BookmarkFields, TitlesAndSortDirections)
{
    EXPECT_EQ(Bookmark::fieldTitle(2).toStdString(), "Importance");
    EXPECT_EQ(Bookmark::fieldTitle(25).toStdString(), "File Type");
    EXPECT_EQ(Bookmark::fieldTitle(26).toStdString(), "Relevance");
    EXPECT_TRUE(Bookmark::fieldTitle(27).isEmpty());
    EXPECT_TRUE(Bookmark::fieldTitle(13).isEmpty());
    EXPECT_TRUE(Bookmark::fieldTitle(-1).isEmpty());
    // One letter per code, so a wrong direction shows by its position: code c stands at index c +
    // 1, for example code 2 at index 3 ('D') and code 25 at index 26 ('a').
    QString descending;
    for (int code = -1; code <= 27; ++code)
        descending += Bookmark::isDescendingField(code) ? QLatin1Char('D') : QLatin1Char('a');
    // Codes -1 to 27.
    EXPECT_EQ(descending.toStdString(), "DDaDDaaDDDaDaDDDaaaDDaaaDaaDD");
}

TEST(BookmarkFields, ValuesAndDisplayTexts)
{
    Bookmark b(QStringLiteral("/a/b/c.txt"), 12, 3, QStringLiteral("T"), BookmarkError, 0, 0, QStringLiteral("P"), 0);
    b.hits = 3;
    // Field 0 must give a null string here, which is stricter than an empty one.
    EXPECT_TRUE(b.value(0).toString().isNull());
    EXPECT_EQ(b.value(2), QVariant(3));
    EXPECT_EQ(b.value(3), QVariant(0));
    EXPECT_EQ(b.displayText(2).toStdString(), "Normal");
    EXPECT_EQ(b.displayText(3).toStdString(), "Unrated");
    EXPECT_EQ(b.value(5).toString().toStdString(), "c.txt");
    EXPECT_EQ(b.value(9).toString().toStdString(), "Uncategorized");
    EXPECT_EQ(b.displayText(10).toStdString(), "Unpinned");
    EXPECT_EQ(b.displayText(19).toStdString(), "Error");
    // value() keeps the raw number while displayText() gives the word: field 19 is 4 in one form
    // and "Error" in the other.
    EXPECT_EQ(b.value(19), QVariant(4));
    EXPECT_EQ(b.value(20), QVariant(12));
    EXPECT_EQ(b.displayText(26).toStdString(), "3 hits");
    EXPECT_FALSE(b.value(13).isValid());
    EXPECT_EQ(b.value(22).toString(), b.uuid().toString());
    EXPECT_EQ(b.value(23).toDateTime(), b.created());
    // Field 3 reads more than its own number: it was 0 while importance was 3, and gives "5 Stars"
    // once importance is 5 and the bookmark is pinned.
    b.importance = 5;
    b.pinned = true;
    EXPECT_EQ(b.displayText(2).toStdString(), "Highest");
    EXPECT_EQ(b.displayText(3).toStdString(), "5 Stars");
    EXPECT_EQ(b.displayText(10).toStdString(), "Pinned");
    // The text depends on the current day, so the stamp has to be taken while the test runs; a
    // fixed date would stop being "Today".
    b.lastVisited = QDateTime::currentDateTime();
    EXPECT_EQ(b.displayText(7).toStdString(), "Today");
}

TEST(BookmarkFields, SiteTextsAndFileCategories)
{
    struct Case {
        const char* path;
        const char* site;
    };
    const Case cases[] = {
        {"/a/b/c.txt", "/a/b"},
        {"file:///x/y/z.html", "/x/y"},
        {"https://www.example.org/news/1", "example.org"},
        {"https://forum.example.org/t", "forum.example.org"},
    };
    for (const Case& c : cases) {
        // A fresh bookmark per case is needed, because the site text is kept from the first
        // request and would carry over into the next case.
        Bookmark b;
        b.path = QString::fromLatin1(c.path);
        EXPECT_EQ(b.displayText(11).toStdString(), c.site) << c.path;
        // Computed once.
        b.path = QStringLiteral("/elsewhere/f");
        EXPECT_EQ(b.displayText(11).toStdString(), c.site) << c.path;
    }

    Bookmark b;
    b.path = QStringLiteral("/src/main.c");
    EXPECT_EQ(b.value(25).toString().toStdString(), "(Other Files)");
    // The table is shared by the whole process and keyed by the suffix without its dot. Until this
    // entry exists, a suffix falls back to "(Other Files)".
    fileCategoryTable().insert(QStringLiteral("elf"), QStringLiteral("Elf Object Files"));
    // Unlike the site text of field 11, the category follows the path each time it is read here,
    // so one bookmark serves for three paths.
    b.path = QStringLiteral("/out/app.elf");
    EXPECT_EQ(b.value(25).toString().toStdString(), "Elf Object Files");
    // Suffixes are compared as written.
    b.path = QStringLiteral("/out/app.ELF");
    EXPECT_EQ(b.value(25).toString().toStdString(), "(Other Files)");
    // Empties the shared table again, so that tests that run later do not find the "elf" entry.
    fileCategoryTable().clear();
}

TEST(BookmarkFields, ChoiceLists)
{
    // The index in the list is the value it stands for, 0 to 5: entry 5 reads "Highest", as
    // displayText(2) does for importance 5.
    const QList<BookmarkChoice>& importance = bookmarkChoices(2);
    ASSERT_EQ(importance.size(), 6);
    EXPECT_EQ(importance[0].text.toStdString(), "Unrated");
    EXPECT_EQ(importance[5].text.toStdString(), "Highest");
    EXPECT_TRUE(importance[3].image.isNull());
    const QList<BookmarkChoice>& rating = bookmarkChoices(3);
    ASSERT_EQ(rating.size(), 6);
    EXPECT_EQ(rating[1].text.toStdString(), "1 Star");
    // 80 is 5 times 16, room for five squares of 16 pixels side by side.
    EXPECT_EQ(rating[5].image.size(), QSize(80, 16));
    EXPECT_TRUE(samePixmap(rating[0].image, unratedIcon()));
    // Compares addresses: a second request returns the same list object, so the reference taken
    // above still refers to the list in use.
    EXPECT_EQ(&bookmarkChoices(3), &rating);
    // A field without choices gives an empty list, so callers can use the result without asking
    // first whether the field has any.
    EXPECT_TRUE(bookmarkChoices(4).isEmpty());
}

TEST(BookmarkFields, ItemIconRules)
{
    // These rules are shared state too. They make "Ann Staff" in a title and the forum host in a
    // path count in the table below, and are put back to their defaults after the loop.
    bookmarkIconRules().staffNames = QStringList{QStringLiteral("Ann Staff")};
    bookmarkIconRules().forumHost = QStringLiteral("ideas.example.org");
    struct Case {
        int kind;
        int colour;
        const char* title;
        const char* path;
        const QPixmap* icon;
    };
    // The rows show which rule wins. A kind beats a colour (row one has colour 3 and still shows
    // the error icon), a colour counts for BookmarkNone, then title texts decide, and the path is
    // left for plain titles. "USB LIBRARY" in capitals still matches.
    const Case cases[] = {
        {BookmarkError, 3, "x", "/a.c", errorIcon()},
        {BookmarkFatal, 0, "x", "/a.c", errorIcon()},
        {BookmarkFind, 0, "x", "/a.c", findResultIcon()},
        {BookmarkNote, 0, "x", "/a.c", informationIcon()},
        {BookmarkWarning, 0, "x", "/a.c", warningIcon()},
        {BookmarkNone, 3, "x", "/a.c", indexedColourPixmap(3)},
        {BookmarkNone, 0, "Reply - Ann Staff", "https://n/1", staffMemberIcon()},
        {BookmarkNone, 0, "Q - comment added by Bob", "https://n/1", commenterIcon()},
        {BookmarkNone, 0, "Idea [is now completed]", "https://n/1", checkMarkIcon()},
        {BookmarkNone, 0, "Idea [is now declined]", "https://n/1", stopIcon()},
        {BookmarkNone, 0, "Idea", "https://ideas.example.org/1", ideaIcon()},
        {BookmarkNone, 0, "New USB LIBRARY out", "https://n/1", libraryPackageIcon()},
        {BookmarkNone, 0, "A Screencast", "https://n/1", perspectiveIcon()},
        {BookmarkNone, 0, "Halvenstok for ARM 5 Released", "https://n/1", favoriteIcon()},
        {BookmarkNone, 0, "Feed", "https://n/feed.atom", rssFeedIcon()},
        {BookmarkNone, 0, "Page", "https://n/page", htmlFileIcon()},
    };
    for (const Case& c : cases) {
        Bookmark b;
        b.kind = c.kind;
        b.colour = c.colour;
        b.title = QString::fromLatin1(c.title);
        b.path = QString::fromLatin1(c.path);
        // Compares pointers, not pixels. This works because the icon functions return the same
        // shared pixmap on repeated calls, so a caller must not delete the result.
        EXPECT_EQ(bookmarkLinkPixmap(b, 5), c.icon) << c.title << " " << c.path;
    }
    bookmarkIconRules() = BookmarkIconRules();

    Bookmark pin;
    // Field 21 depends on the pin alone here: an unpinned bookmark gets a spacer picture rather
    // than null, a pinned one the arrow.
    EXPECT_EQ(bookmarkLinkPixmap(pin, 21), listSpacerIcon());
    pin.pinned = true;
    EXPECT_EQ(bookmarkLinkPixmap(pin, 21), backArrowIcon());
}

TEST(BookmarkFields, ColumnIconsCacheTheLinkIconPerCode)
{
    Bookmark b;
    b.kind = BookmarkFind;
    // These four codes give fixed column pictures although the bookmark has kind BookmarkFind,
    // whose own icon appears only from code 5 on.
    EXPECT_TRUE(samePixmap(bookmarkPixmap(b, 2), exclamationIcon()));
    EXPECT_TRUE(samePixmap(bookmarkPixmap(b, 12), calendarIcon()));
    EXPECT_TRUE(samePixmap(bookmarkPixmap(b, 15), projectIcon()));
    EXPECT_TRUE(samePixmap(bookmarkPixmap(b, 1), folderClosedIcon()));

    EXPECT_TRUE(samePixmap(bookmarkPixmap(b, 5), findResultIcon()));
    EXPECT_EQ(b.cachedIconField, 5);
    // Asked again for code 5: the cached icon, though the kind changed.
    b.kind = BookmarkWarning;
    EXPECT_TRUE(samePixmap(bookmarkPixmap(b, 5), findResultIcon()));
    // Another code recomputes.
    EXPECT_TRUE(samePixmap(bookmarkPixmap(b, 19), warningIcon()));
    // There is one cache slot, not one per code: asking for 19 has replaced what was kept for 5.
    // Code that changes a bookmark's kind has to reckon with the old icon for the cached code.
    EXPECT_EQ(b.cachedIconField, 19);
}

TEST(BookmarkFields, FileTypeImagesOfPathsAndXmlDocumentTypes)
{
    QTemporaryDir dir;
    BookmarkFieldsMainWindow window;
    // Plain red and plain blue images let a single pixel tell which file type supplied the
    // picture.
    QPixmap solutionImage(16, 16);
    solutionImage.fill(Qt::red);
    QPixmap xmlImage(16, 16);
    xmlImage.fill(Qt::blue);
    // This key is a document type name, not a suffix. It is found through the DOCTYPE line inside
    // an XML file.
    registerFileType(window.registry, QStringLiteral("Quandrel_Project_File"),
                     new FileType(QStringLiteral("Solution"), false, 0, 0, true, nullptr, &solutionImage));
    registerFileType(window.registry, QStringLiteral("xml"),
                     new FileType(QStringLiteral("XML"), false, 0, 0, true, nullptr, &xmlImage));

    const QString typed = dir.filePath(QStringLiteral("s.xml"));
    const QString plain = dir.filePath(QStringLiteral("p.xml"));
    QFile typedFile(typed);
    ASSERT_TRUE(typedFile.open(QIODevice::WriteOnly));
    typedFile.write("<!DOCTYPE Quandrel_Project_File>\n<solution/>\n");
    // Closing writes the buffered text to disk; the lookups below depend on the content of the
    // file.
    typedFile.close();
    QFile plainFile(plain);
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.write("<a/>\n");
    plainFile.close();

    Bookmark b;
    b.title = QStringLiteral("Doc");
    // ".xml" paths are feeds first (rule 11), so the file type shows for other suffixes.
    b.path = typed;
    EXPECT_EQ(bookmarkLinkPixmap(b, 5), rssFeedIcon());
    // The key is in lower case while the path below ends in ".qvProject", and the type is still
    // found. Letter case is thus ignored here, unlike in the category table of field 25.
    registerFileType(window.registry, QStringLiteral("qvproject"),
                     new FileType(QStringLiteral("Solution file"), false, 0, 0, true, nullptr, &solutionImage));
    b.path = dir.filePath(QStringLiteral("a.qvProject"));
    const QPixmap* image = bookmarkLinkPixmap(b, 5);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->toImage().pixelColor(4, 4), QColor(Qt::red));
    b.path = dir.filePath(QStringLiteral("noext"));
    // Without a suffix no registered type applies and the web page icon is the last resort, even
    // for a local path.
    EXPECT_EQ(bookmarkLinkPixmap(b, 5), htmlFileIcon());

    // The registry's own lookup: a document type first, else the "xml" entry.
    ASSERT_NE(window.fileTypeFor(typed), nullptr);
    EXPECT_EQ(window.fileTypeFor(typed)->name().toStdString(), "Solution");
    // This file has the same suffix but no DOCTYPE line, so the lookup falls back to the "xml"
    // entry.
    EXPECT_EQ(window.fileTypeFor(plain)->name().toStdString(), "XML");
}

} // namespace
