// The shared display helpers: the fixed-pitch font, solid backgrounds, menus
// without key hints, file sizes and shortened paths.

#include "gui/core/DisplayHelpers.h"

#include "qtx/q3/Q3PopupMenu.h"

#include <QAction>
#include <QFontInfo>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

TEST(MonospaceFont, FixedPitchAtTheAskedSize)
{
    // QFontInfo describes the font that was really matched, while QFont only holds the request, so
    // pitch and size are checked on the former.
    for (int size : {12, 7}) {
        const QFont font = monospaceFont(size);
        const QFontInfo info(font);
        EXPECT_TRUE(info.fixedPitch()) << info.family().toStdString();
        EXPECT_EQ(info.pointSize(), size);
        EXPECT_FALSE(font.italic());
        EXPECT_EQ(font.weight(), QFont::Normal);
    }
    // fonts-dejavu-core is installed, so its family is the exact match here.
    EXPECT_EQ(monospaceFont(10).family(), QStringLiteral("DejaVu Sans Mono"));
    // With -1 only the pitch is promised; the size is left open.
    EXPECT_TRUE(QFontInfo(monospaceFont(-1)).fixedPitch());
}

TEST(SetBackgroundColor, EveryColourGroupOfTheBackgroundRole)
{
    QWidget widget;
    // With Base as the widget's own role, the helper has to colour the role in use; one that wrote
    // to Window regardless would fail here and at the Window check below.
    widget.setBackgroundRole(QPalette::Base);
    setBackgroundColor(&widget, QColor(10, 20, 30));
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(widget.palette().color(group, QPalette::Base), QColor(10, 20, 30));
    EXPECT_NE(widget.palette().color(QPalette::Active, QPalette::Window), QColor(10, 20, 30));
    EXPECT_TRUE(widget.autoFillBackground());
    // Rendering the widget shows that the palette entry and autoFillBackground together really
    // paint: pixel (4, 4) lies inside the 8 by 8 area.
    widget.resize(8, 8);
    EXPECT_EQ(widget.grab().toImage().pixelColor(4, 4), QColor(10, 20, 30));
    // A null widget is accepted; returning from the call is the whole check.
    setBackgroundColor(nullptr, Qt::red);
}

TEST(ClearMenuShortcuts, HintsGoActionsStillRun)
{
    Q3PopupMenu empty;
    clearMenuShortcuts(&empty);
    EXPECT_EQ(empty.count(), 0);
    clearMenuShortcuts(nullptr);

    QWidget window;
    QAction shared(QStringLiteral("Shared"), &window);
    shared.setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    // Held by pointer so that the menu can be destroyed while the shared action lives on.
    auto menu = std::make_unique<Q3PopupMenu>();
    const int own = menu->insertItem(QStringLiteral("Own"));
    menu->setAccel(QKeySequence(QStringLiteral("Ctrl+O")), own);
    menu->insertSeparator();
    const int sharedId = menu->insertActionItem(&shared);
    // The second call must change nothing. If it took the already hidden hint for the action's
    // original state, destroying the menu could not bring the hint back.
    clearMenuShortcuts(menu.get());
    clearMenuShortcuts(menu.get());
    EXPECT_TRUE(menu->accel(own).isEmpty());
    // The item's own key is erased, but the shared action also serves the window: its shortcut
    // stays, and only its display in context menus is switched off.
    EXPECT_EQ(shared.shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(menu->accel(sharedId), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_FALSE(shared.isShortcutVisibleInContextMenu());

    QSignalSpy activated(menu.get(), SIGNAL(activated(int)));
    menu->findItem(own)->trigger();
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), own);
    // Destroying the menu ends its hold on the shared action, whose hint becomes visible again for
    // other menus.
    menu.reset();
    EXPECT_TRUE(shared.isShortcutVisibleInContextMenu());
}

TEST(FormatFileSize, StylesPrefixesAndSpacing)
{
    // Styles 0, 1 and 2 divide by 1000, 1024 and 1024 and write k, K and ki. The expected number
    // is the whole quotient plus one: 999 gives 0 + 1 = 1, 1000 gives 1 + 1 = 2, and 1234567 gives
    // 1234 + 1 = 1,235. Zero is a case of its own, in number and in spacing. The largest counts
    // show that nothing overflows on the way.
    const struct {
        uint64_t count;
        int style;
        bool spaced;
        const char* text;
    } cases[] = {
        {0, 0, true, "0kB"},
        {0, 0, false, "0 kB"},
        {0, 2, true, "0kiB"},
        {999, 0, true, "1 kB"},
        {1000, 0, true, "2 kB"},
        {1000, 0, false, "2kB"},
        {1000, 1, true, "1 KB"},
        {1024, 1, true, "2 KB"},
        {1024, 2, true, "2 kiB"},
        {1234567, 0, true, "1,235 kB"},
        {UINT64_MAX, 0, true, "18,446,744,073,709,552 kB"},
        {UINT64_MAX, 1, false, "18,014,398,509,481,984KB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFileSize(c.count, c.style, QStringLiteral("B"), c.spaced), QString::fromUtf8(c.text))
            << c.count << " style " << c.style;
    // A style outside 0 to 2 gives an empty text.
    EXPECT_TRUE(formatFileSize(1000, 3, QStringLiteral("B"), true).isEmpty());
    EXPECT_TRUE(formatFileSize(1000, -1, QStringLiteral("B"), true).isEmpty());
}

TEST(AbbreviatePath, HeadDotsAndFileName)
{
    const QString demo = QStringLiteral("/Users/name/projects/demo/main.c");
    // Mode 0 keeps three characters of head, dots, and as many trailing directories as fit. For
    // 24, "/Us..." takes 6 and "/demo/main.c" 12, together 18; with "/projects" it would be 27.
    // The limit is inclusive: 13 holds 6 + 7, while 12 leaves the bare file name. A server path
    // keeps its server as head, and a name is never cut, even when it exceeds a zero or negative
    // limit.
    const struct {
        const char* path;
        int mode;
        int max;
        const char* text;
    } cases[] = {
        {"/Users/name/projects/demo/main.c", 0, 24, "/Us.../demo/main.c"},
        {"/Users/name/projects/demo/main.c", 0, 5, "main.c"},
        {"/Users/name/projects/demo/main.c", 0, 32, "/Users/name/projects/demo/main.c"},
        {"/Users/name/projects/demo/main.c", 0, 31, "/Us.../projects/demo/main.c"},
        // the head and the file name alone do not fit
        {"/Users/name/projects/demo/main.c", 0, 12, "main.c"},
        {"/Users/name/projects/demo/main.c", 0, 13, "/Us.../main.c"},
        {"\\\\server\\share/dir/sub/file.c", 0, 24, "\\\\server\\.../sub/file.c"},
        {"noseparatorsatall.txt", 0, 4, "noseparatorsatall.txt"},
        {"", 0, 0, ""},
        {"", 0, -5, ""},
        {"/a/b", 0, -3, "b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(abbreviatePath(QString::fromUtf8(c.path), c.mode, c.max), QString::fromUtf8(c.text))
            << c.path << " " << c.max;

    const QString dash = QString(QChar(0x2014));
    EXPECT_EQ(abbreviatePath(demo, 1, 40),
              QStringLiteral("main.c ") + dash + QStringLiteral(" /Users/name/projects/demo"));
    // The limit covers the whole text: 6 for the name, 3 for the dash and its spaces and 11 for
    // "/Us.../demo" make exactly 20.
    EXPECT_EQ(abbreviatePath(demo, 1, 20), QStringLiteral("main.c ") + dash + QStringLiteral(" /Us.../demo"));
    // Without a directory the dash and its trailing space remain.
    EXPECT_EQ(abbreviatePath(QStringLiteral("main.c"), 1, 20), QStringLiteral("main.c ") + dash + QStringLiteral(" "));
}
