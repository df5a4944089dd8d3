/*
 * Checks RegisterDescriptionCache: which pairs of type and file name take the SVD route, what a
 * loaded SVDFile holds, and when a cached entry is reused, replaced or dropped. The loading tests
 * copy small.svd into a temporary directory with readAll and writeFile, so they can rewrite the
 * file and leave the test data alone. Returned pointers are compared for identity, while size()
 * and lastError() show the state of the cache after a step.
 */
#include "toolchains/RegisterDescriptionCache.h"

#include "toolchains/SVDFile.h"

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kSmall = QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/svd/small.svd");

// A file that can't be opened gives an empty array; the test then stops at its first load, since
// an empty text holds no device element.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the text and gives the file a modification time of its own, so that
// a rewrite within the same second is still seen as a change.
void writeFile(const QString& path, const QByteArray& text, int secondsAgo)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    // The buffered text has to be written out before the time is set; a write at close would move
    // the modification time back to now.
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
}

MemoryMapElement* group(const SVDFile* svd, const char* name)
{
    return svd->findNamedElement(svd->rootElement(), name, MemoryMapElement::RegisterGroup);
}

} // namespace

TEST(RegisterDescription, Route)
{
    struct Case {
        const char* type;
        const char* file;
        bool svd;
    };
    // The type "SVD" is enough whatever the suffix. With "Default" the suffix decides, in upper or
    // lower case, and a ".svd" in a directory name doesn't count. The type itself is compared with
    // its case, so "svd" is refused.
    const Case cases[] = {
        {"SVD", "device.xml", true},         {"Default", "dir/device.SVD", true},
        {"Default", "device.svd", true},     {"Default", "device.xml", false},
        {"Memory Map", "device.svd", false}, {"Default", "dir.svd/device", false},
        {"svd", "device.svd", false},        {"Default", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegisterDescriptionCache::takesSVDRoute(c.type, c.file), c.svd) << c.type << " " << c.file;
}

TEST(RegisterDescription, LoadsCompletesAndShares)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("small.svd");
    writeFile(path, readAll(kSmall), 100);

    RegisterDescriptionCache cache;
    SVDFile* svd = cache.loadRegisterDescription(path);
    ASSERT_NE(svd, nullptr) << cache.lastError().toStdString();
    EXPECT_TRUE(cache.lastError().isEmpty());
    EXPECT_STREQ(svd->root()->attribute("name"), "SMALL");
    EXPECT_EQ(svd->coreNumber, 4);
    EXPECT_EQ(svd->nvicPrioBits, 4);
    EXPECT_STREQ(svd->interruptNames[3], "UART0");
    EXPECT_STREQ(svd->interruptNames[4], "UART1");
    EXPECT_EQ(svd->highestInterrupt, 4);
    // The core peripherals are added and every address is resolved.
    for (const char* name : {"UART0", "UART1", "NVIC", "SysTick", "SCB"})
        EXPECT_NE(group(svd, name), nullptr) << name;
    const MemoryMapElement* status = svd->findNamedElement(group(svd, "UART1"), "STATUS", MemoryMapElement::Register);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->start(), 0x40002004u);
    EXPECT_TRUE(status->isReadOnlyAccess());

    EXPECT_EQ(cache.loadRegisterDescription(path), svd);
    // The directory sub is not created, so the path has to be reduced as text:
    // "/./sub/../small.svd" becomes "/small.svd".
    EXPECT_EQ(cache.loadRegisterDescription(dir.path() + "/./sub/../small.svd"), svd)
        << "paths that normalise alike share one entry";
    EXPECT_EQ(cache.size(), 1u);
}

TEST(RegisterDescription, ChangedFileIsReadAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("device.svd");
    const QByteArray text = readAll(kSmall);
    writeFile(path, text, 100);

    RegisterDescriptionCache cache;
    SVDFile* first = cache.loadRegisterDescription(path);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->root()->attribute("name"), "SMALL");

    QByteArray renamed = text;
    renamed.replace("<name>SMALL</name>", "<name>RENAMED</name>");
    // The ages fall from 100 to 50, 10 and 5 seconds, so a later write also has a later time.
    writeFile(path, renamed, 50);
    SVDFile* second = cache.loadRegisterDescription(path);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->root()->attribute("name"), "RENAMED");
    EXPECT_EQ(cache.loadRegisterDescription(path), second);
    // The new reading took the place of the old entry, so first is not used from here on.
    EXPECT_EQ(cache.size(), 1u);

    // A failed read after a success leaves no entry and reports where it failed.
    writeFile(path, text.left(text.indexOf("<registers>") + 20), 10);
    // The cut lies 9 characters past the 11 of the "<registers>" tag, with the outer elements
    // still open.
    EXPECT_EQ(cache.loadRegisterDescription(path), nullptr);
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_TRUE(cache.lastError().startsWith(path + ": unexpected end of file : line "))
        << cache.lastError().toStdString();

    // The next request reads the file again.
    writeFile(path, text, 5);
    ASSERT_NE(cache.loadRegisterDescription(path), nullptr);
    EXPECT_EQ(cache.size(), 1u);

    QFile::remove(path);
    EXPECT_EQ(cache.loadRegisterDescription(path), nullptr) << "a file that is gone is stale";
    EXPECT_EQ(cache.lastError(), "couldn't read " + path);
    EXPECT_EQ(cache.size(), 0u);
}
