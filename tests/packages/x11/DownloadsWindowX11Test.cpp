// The Downloads window under the pointer and keys of the X server: a click
// on a running row's cancel icon stops its transfer, and the row's context
// menu clears the history of ended downloads while a running one stays.

#include "GuiTestSupport.h"
#include "gui/core/EnvironmentSettings.h"
#include "packages/downloads/Downloader.h"
#include "packages/downloads/DownloadsWindow.h"
#include "tests/packages/downloads/DownloadServer.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace downloadsx11 {
namespace {

using namespace downloadtest;

// Finds the row by the address of its DownloadInfo, not by name or URL. The pointer is compared
// and never followed; null means that no row shows this download.
DownloadsListViewItem* rowOf(DownloadsListView* list, const DownloadInfo* info)
{
    for (Q3ListViewItem* item = list->firstChild(); item; item = item->nextSibling()) {
        auto* row = dynamic_cast<DownloadsListViewItem*>(item);
        if (row && &row->info() == info)
            return row;
    }
    return nullptr;
}

int rowCount(DownloadsListView* list)
{
    int count = 0;
    for (Q3ListViewItem* item = list->firstChild(); item; item = item->nextSibling())
        ++count;
    return count;
}

TEST(DownloadsWindowX11, CancelIconStopsTheTransferAndTheMenuClearsEndedRows)
{
    // The pointer and keys come from xdotool, which can reach the window only on a real X server.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // A proxy from the environment could take the requests for the local server elsewhere.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"})
        qunsetenv(name);
    EnvironmentSettings settings{false};
    // The settings object is local but registered globally, so it must outlive the window and be
    // taken out again at the end.
    setEnvironmentSettings(&settings);
    settings.initialize();
    settings.environmentInternetMaxDownloadHistoryItems->setValue(20);
    DownloadServer server(64 * 1024);
    ASSERT_TRUE(server.isRunning());
    server.addFile(QStringLiteral("done.bin"), 4096);
    // The slow files are 8 MiB each (8 << 20 bytes), so that they are still on their way when the
    // pointer reaches them.
    server.addFile(QStringLiteral("slow/big.bin"), 8 << 20);
    server.addFile(QStringLiteral("slow/running.bin"), 8 << 20);
    QTemporaryDir target;
    {
        // The inner block destroys the window while the settings and the target directory still
        // exist.
        DownloadsWindow window;
        window.resize(640, 360);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        DownloadsListView* list = window.listView();

        DownloadInfo* done = window.download(server.url(QStringLiteral("done.bin")), target.path(), nullptr, 0);
        ASSERT_TRUE(waitFor([&] { return done->finished; }));
        DownloadInfo* big = window.download(server.url(QStringLiteral("slow/big.bin")), target.path(), nullptr,
                                            DownloadInfo::Cancellable);
        DownloadInfo* running = window.download(server.url(QStringLiteral("slow/running.bin")), target.path(), nullptr,
                                                DownloadInfo::Cancellable);
        // Waits until data has arrived, so the click interrupts a transfer that is really under
        // way.
        ASSERT_TRUE(waitFor([&] { return big->bytesTotal > 0 && big->dataReceived > 0; }));
        QTest::qWait(300);
        gui::saveScreenshot(&window, QStringLiteral("downloads-running"));

        // The cancel icon at the right of the big download's row.
        DownloadsListViewItem* bigRow = rowOf(list, big);
        ASSERT_NE(bigRow, nullptr);
        // The icon's rectangle is relative to its row and the row's to the viewport, so both are
        // added before mapping to the screen: a row at (0, 20) with the icon's centre at (600, 10)
        // gives (600, 30) in the viewport.
        const QPoint icon =
            list->viewport()->mapToGlobal(list->itemRect(bigRow).topLeft() + bigRow->cancelIconRect().center());
        gui::Xdotool cancel;
        ASSERT_TRUE(cancel.moveTo(icon).sleep(100).click().run());
        ASSERT_TRUE(waitFor([&] { return big->finished; }));
        // "Cancelled - " is exactly 12 characters; the rest of the status text is left open.
        EXPECT_EQ(bigRow->statusText().left(12), QStringLiteral("Cancelled - "));
        // Neither the partial file nor one under the final name may remain.
        EXPECT_FALSE(QFile::exists(big->file.toString() + QStringLiteral(".part")));
        EXPECT_FALSE(QFile::exists(big->file.toString()));
        EXPECT_TRUE(running->active && !running->finished);
        gui::saveScreenshot(&window, QStringLiteral("downloads-cancelled"));

        // The ended rows' context menu: "&Clear History" by its letter.
        DownloadsListViewItem* doneRow = rowOf(list, done);
        ASSERT_NE(doneRow, nullptr);
        const QPoint middle = list->viewport()->mapToGlobal(list->itemRect(doneRow).center());
        gui::Xdotool menu;
        // Button 3 opens the menu, and the pause gives it time to appear before the letter is
        // sent.
        ASSERT_TRUE(menu.moveTo(middle).sleep(100).click(3).sleep(600).key(QStringLiteral("c")).sleep(300).run());
        // Of the three rows, the finished and the cancelled one go and the running one stays.
        EXPECT_EQ(rowCount(list), 1);
        EXPECT_EQ(rowOf(list, running) != nullptr, true);
        EXPECT_TRUE(settings.environmentInternetDownloadHistory->valueOrDefault(false).isEmpty());
        gui::saveScreenshot(&window, QStringLiteral("downloads-history-cleared"));
        // Ends the last transfer before the window is destroyed.
        rowOf(list, running)->cancel();
        ASSERT_TRUE(waitFor([&] { return running->finished; }));
    }
    setEnvironmentSettings(nullptr);
}

} // namespace
} // namespace downloadsx11
