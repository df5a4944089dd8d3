// Mutated header lines and history texts through the harnesses the
// libFuzzer targets use.

#include "ByteMutator.h"
#include "DownloadInputHarness.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DownloadInputMutation, HeaderLinesAndHistoryTexts)
{
    const QByteArray header = "HTTP/1.1 206 Partial Content\r\nContent-Length: 1000\r\n"
                              "Content-Range: bytes 1000-1999/2000\r\nLocation: http://h/x?y=1\r\n"
                              "Proxy-Authenticate: Basic realm=\"r\"\r\n\r\n";
    ByteMutator headers({"HTTP/1.1 ", "\r\n", ":", " ", "-", "/", "9999999999999999999", "bytes ", ""}, {16, 40}, 7);
    int failures = 0;
    // The first pass uses the unchanged header, so a broken base case shows up by itself.
    for (int i = 0; i < 2000; ++i) {
        const QByteArray input = i == 0 ? header : headers.mutate(header);
        // Each failure is counted, but only the first five are printed; the history loop shares
        // the counter and so the limit.
        if (!runHttpResponseHeaderInput(input) && ++failures <= 5)
            ADD_FAILURE() << "header: " << input.toStdString();
    }

    QTemporaryDir folder;
    // History rows come back only for files on disk, so one entry needs a real file, though an
    // empty one will do. The folder must outlive the loop.
    QFile existing(folder.filePath(QStringLiteral("kept.bin")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // One entry points to the existing file and one to a missing file, covering both outcomes.
    const QByteArray history =
        "http://h/kept.bin," + existing.fileName().toUtf8() + ",note;http://h/gone.bin,/nonexistent/gone.bin,";
    ByteMutator histories({",", ";", "\\", "\"", "/", "..", "\xc3", ""}, {16, 40}, 11);
    for (int i = 0; i < 300; ++i) {
        const QByteArray input = i == 0 ? history : histories.mutate(history);
        if (!runDownloadHistoryInput(input) && ++failures <= 5)
            ADD_FAILURE() << "history: " << input.toStdString();
    }
    EXPECT_EQ(failures, 0);
}

} // namespace
