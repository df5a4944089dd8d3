// Download and verify of load-file lists through a recording target, the
// Target menu's submenus, and the load address of files without addresses.

#include "EditionTestSupport.h"

#include "base/HException.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "qtx/Path.h"

#include <QFile>
#include <QTemporaryDir>

namespace editiontest {

namespace {

// An Intel HEX file of the bytes at the address (below 64 KiB past a
// segment given by an extended linear address record).
QByteArray intelHex(uint32_t address, const QByteArray& bytes)
{
    // Builds one record: colon, byte count, offset, type, data and checksum, all in hex. The count
    // has room for two digits, so the data must not exceed 255 bytes.
    auto record = [](int type, uint16_t offset, const QByteArray& data) {
        QByteArray line = ":";
        // The sum is meant to wrap at 256, because the checksum is defined on the low byte alone.
        uint8_t sum = uint8_t(data.size()) + uint8_t(offset >> 8) + uint8_t(offset) + uint8_t(type);
        line += QByteArray::number(data.size(), 16).rightJustified(2, '0');
        line += QByteArray::number(offset, 16).rightJustified(4, '0');
        line += QByteArray::number(type, 16).rightJustified(2, '0');
        for (char c : data) {
            // The cast keeps bytes from 0x80 up positive where char is signed; a negative number
            // would not print as two digits.
            line += QByteArray::number(uint8_t(c), 16).rightJustified(2, '0');
            sum += uint8_t(c);
        }
        // The checksum is the negated sum, so that all bytes of the record add up to zero modulo
        // 256. For the address record 02 0000 04 2000 the sum is 0x26 and the checksum 0xDA.
        line += QByteArray::number(uint8_t(-sum), 16).rightJustified(2, '0');
        return line.toUpper() + "\n";
    };
    // The upper half of the address goes into a type 4 record, high byte first, and the lower half
    // becomes the offset of the data record. 0x2000000F gives 2000 and 000F. A type 1 record ends
    // the file.
    QByteArray upper;
    upper.append(char(address >> 24)).append(char(address >> 16));
    return record(4, 0, upper) + record(0, uint16_t(address), bytes) + record(1, 0, QByteArray());
}

// Connects a recording target for each test, so that a test can compare the calls the edition
// makes with the list it expects.
class LoadFilesTest : public EditionTest {
protected:
    void SetUp() override
    {
        EditionTest::SetUp();
        target = std::make_unique<RecordingTarget>(targetServices.get());
        edition->connectTargetInterface(target.get(), false, nullptr, QString());
        // Drops whatever connecting has recorded, so the tests can compare the whole list.
        target->calls.clear();
    }
    void TearDown() override
    {
        // The edition was given a plain pointer to the target and must let go of it before the
        // target is destroyed. The base class comes last, because the target was built on
        // targetServices.
        edition->connectTargetInterface(nullptr, false, nullptr, QString());
        opened.clear();
        target.reset();
        EditionTest::TearDown();
    }

    // Writes the bytes as a HEX file and opens it with the format named outright and no project.
    // The returned pointer stays owned by the opened list and is valid until TearDown; later calls
    // may grow the vector, but they do not move the files themselves.
    LoadFileInterface* hexFile(const char* name, uint32_t address, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(intelHex(address, bytes));
        file.close();
        opened.push_back(edition->openLoadFile(Path(path), QStringLiteral("ihex"), nullptr, QString()));
        return opened.back().get();
    }

    QTemporaryDir dir;
    std::unique_ptr<RecordingTarget> target;
    std::vector<std::unique_ptr<LoadFileInterface>> opened;
};

} // namespace

TEST_F(LoadFilesTest, OverlappingFilesNeverReachTheTarget)
{
    // The first file covers 0x20000000 to 0x2000000F and the second starts at 0x2000000F, so they
    // share a single byte, the smallest possible overlap.
    LoadFileList list;
    appendLoadFile(list, hexFile("a.hex", 0x20000000, QByteArray(16, '\1')), "a.hex", false);
    appendLoadFile(list, hexFile("b.hex", 0x2000000F, QByteArray(4, '\2')), "b.hex", false);
    EXPECT_THROW(
        {
            try {
                edition->downloadLoadFiles(list, false);
            } catch (const HException& error) {
                // The message is checked inside, then the exception is thrown on, because
                // EXPECT_THROW must still see it.
                EXPECT_EQ(error.message, "cannot download multiple load files because they overlap");
                throw;
            }
        },
        HException);
    // The overlap has to be found before the load operation begins and before anything is erased.
    EXPECT_TRUE(target->calls.isEmpty());
}

TEST_F(LoadFilesTest, DownloadSortsErasesOnceOrPerFileAndNestsWithoutHooks)
{
    // The higher file is put in first, so the expected order below can only come from sorting by
    // address. Both erases also come before the first download.
    LoadFileList list;
    appendLoadFile(list, hexFile("high.hex", 0x20000010, QByteArray(16, '\3')), "high.hex", false);
    appendLoadFile(list, hexFile("low.hex", 0x20000000, QByteArray(16, '\4')), "low.hex", false);
    edition->downloadLoadFiles(list, false);
    EXPECT_EQ(target->calls, QStringList({"loadBegin", "erase low.hex", "erase high.hex", "download low.hex",
                                          "download high.hex", "loadEnd"}));
    // Offset 0x10 is the first byte of high.hex.
    EXPECT_EQ(target->ram.bytes[0x10], 3);

    target->calls.clear();
    // With this flag a single eraseAll takes the place of the erases per file.
    target->eraseAllFirst = true;
    edition->downloadLoadFiles(list, false);
    EXPECT_EQ(target->calls.count(QStringLiteral("eraseAll")), 1);
    EXPECT_FALSE(target->calls.contains(QStringLiteral("erase low.hex")));

    target->calls.clear();
    // Opens an outer load operation by hand. Its own entry is cleared from the log, so a loadBegin
    // found later could only come from the nested download.
    target->beginLoadOperation();
    target->calls.clear();
    edition->downloadLoadFiles(list, false);
    EXPECT_FALSE(target->calls.contains(QStringLiteral("loadBegin")));
    EXPECT_FALSE(target->calls.contains(QStringLiteral("loadEnd")));
    // Closes the outer operation, which the nested download had to leave open.
    target->endLoadOperation();
}

TEST_F(LoadFilesTest, VerifyStopsAtTheFirstDifferenceAfterOneQuestion)
{
    // The files of zeros match the target's RAM as it starts out, and the one of sevens does not.
    // The verify therefore passes one.hex, stops at two.hex and must not reach three.hex.
    LoadFileList list;
    appendLoadFile(list, hexFile("one.hex", 0x20000000, QByteArray(8, '\0')), "one.hex", false);
    appendLoadFile(list, hexFile("two.hex", 0x20000100, QByteArray(8, '\7')), "two.hex", false);
    appendLoadFile(list, hexFile("three.hex", 0x20000200, QByteArray(8, '\0')), "three.hex", false);
    answers = {4};
    edition->verifyLoadFiles(list, false, true, false);
    EXPECT_EQ(boxes, QStringList({"Verifier has found errors | Do you want to compare the differences?"}));
    EXPECT_TRUE(target->calls.contains(QStringLiteral("verify two.hex")));
    EXPECT_FALSE(target->calls.contains(QStringLiteral("verify three.hex")));
    // The load operation has to be closed even though the verify stopped early.
    EXPECT_EQ(target->loadDepth, 0);

    boxes.clear();
    // An empty list counts as verified and still reports completion.
    LoadFileList empty;
    edition->verifyLoadFiles(empty, false, true, false);
    EXPECT_EQ(boxes, QStringList({"Verify complete | Verifier has found no errors."}));
}

TEST_F(LoadFilesTest, AnswerYesAfterADisconnectShowsNothingMore)
{
    LoadFileList list;
    appendLoadFile(list, hexFile("two.hex", 0x20000100, QByteArray(8, '\7')), "two.hex", false);
    // This hook drops the connection while the question is open, then gives an answer. Only the
    // heading is stored, so a second box of any kind would make the list longer.
    setMessageBoxTestHook([this](const QString& heading, const QString&) {
        boxes.append(heading);
        target->connected = false;
        return 3;
    });
    edition->verifyLoadFiles(list, false, true, false);
    EXPECT_EQ(boxes, QStringList({"Verifier has found errors"}));
    EXPECT_EQ(target->loadDepth, 0);
    // With the connection back, a download must record its own loadBegin. If the interrupted
    // verify had left an operation open, the download would count as nested and record none.
    target->connected = true;
    target->calls.clear();
    edition->downloadLoadFiles(list, false);
    EXPECT_TRUE(target->calls.contains(QStringLiteral("loadBegin")));
    EXPECT_TRUE(target->calls.contains(QStringLiteral("loadEnd")));
}

TEST_F(LoadFilesTest, SubmenusSayWhyTheyOfferNothing)
{
    const QString first = QString::fromLatin1(factory->formats().front().title);
    const QString downloadFirst = QStringLiteral("Download ") + first + QStringLiteral(" File...");
    const QString verifyFirst = QStringLiteral("Verify ") + first + QStringLiteral(" File...");
    // The words differ in single bits. 0x14F and 0x14B differ in 0x4, which allows downloads when
    // set; 0x20000 works the other way round and takes verify away when set.
    struct Case {
        unsigned word;
        QString download;
        QString verify;
    } cases[] = {
        {0x14F, downloadFirst, verifyFirst},
        {0x14B, QStringLiteral("(Target can't download)"), verifyFirst},
        {0x14F | 0x20000, downloadFirst, QStringLiteral("(Target can't verify)")},
    };
    for (const Case& c : cases) {
        // The flags must be set before the two calls that follow, since these fill the menus from
        // them.
        target->capabilityFlags = c.word;
        edition->targetDownloadMenuAboutToShow();
        edition->targetVerifyMenuAboutToShow();
        RezovoPopupMenu* download = edition->downloadMenu();
        RezovoPopupMenu* verify = edition->verifyMenu();
        EXPECT_EQ(download->text(download->idAt(0)), c.download) << std::hex << c.word;
        EXPECT_EQ(verify->text(verify->idAt(0)), c.verify) << std::hex << c.word;
        // A menu that can download has one item for each format; otherwise the explanation is its
        // only item.
        EXPECT_EQ(download->count(), c.word & 0x4 ? int(factory->formats().size()) : 1);
    }
    // Without a target the entry that gives the reason is disabled, so it cannot be chosen.
    edition->connectTargetInterface(nullptr, false, nullptr, QString());
    edition->targetDownloadMenuAboutToShow();
    EXPECT_EQ(edition->downloadMenu()->text(edition->downloadMenu()->idAt(0)), QStringLiteral("(Not connected)"));
    EXPECT_FALSE(edition->downloadMenu()->isItemEnabled(edition->downloadMenu()->idAt(0)));
}

TEST_F(LoadFilesTest, BinaryFileOutsideAProjectAsksForItsAddress)
{
    const QString path = dir.filePath(QStringLiteral("image.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(32, '\x5a'));
    file.close();

    // A raw binary file carries no address and there is no project to supply one, so the edition
    // asks. Declining must end in an exception, not in a default address.
    QuandrelWindow::setAddressQuestion([](QWidget*, bool* accepted) {
        *accepted = false;
        return QString();
    });
    try {
        edition->openLoadFile(Path(path), QStringLiteral("bin"), nullptr, QString());
        // Reached only if the file opened without an exception.
        ADD_FAILURE() << "no question";
    } catch (const HException& error) {
        EXPECT_EQ(error.message, "No load address specified");
    }
    // The answer is read as a hex number and becomes the start of the first section.
    QuandrelWindow::setAddressQuestion([](QWidget*, bool* accepted) {
        *accepted = true;
        return QStringLiteral("0x20000400");
    });
    std::unique_ptr<LoadFileInterface> image =
        edition->openLoadFile(Path(path), QStringLiteral("bin"), nullptr, QString());
    EXPECT_EQ(image->sections().firstAddress(), 0x20000400u);
    QuandrelWindow::setAddressQuestion(nullptr);
    // Opening a file, with or without an address, sends nothing to the target.
    EXPECT_TRUE(target->calls.isEmpty());
}

// The Target menu's transfers reset first and end with the target's
// after-load step.
TEST_F(LoadFilesTest, MenuTransfersResetLoadAndEndWithTheAfterLoadStep)
{
    const QString path = dir.filePath(QStringLiteral("menu.hex"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(intelHex(0x20000000, QByteArray(16, '\x42')));
    }
    // A static can be used in the lambda without a capture, which keeps the lambda convertible to
    // a plain function pointer. It is assigned on its own line because an initializer would run
    // only once.
    static QString chosen;
    chosen = path;
    QuandrelWindow::setLoadFileChooser([](QWidget*, const QString&, const QString&) { return chosen; });
    int ihex = -1;
    for (size_t i = 0; i < factory->formats().size(); ++i) {
        if (QByteArray(factory->formats()[i].name) == "ihex")
            ihex = int(i);
    }
    edition->downloadLoadFile(ihex);
    // The whole list is compared, so a missing, extra or misplaced call fails. The file appears
    // under its full path.
    EXPECT_EQ(target->calls,
              QStringList({"reset 1 1", "loadBegin", "erase " + path, "download " + path, "loadEnd", "afterLoad 1"}));
    // Index 15 is the last of the 16 bytes, so the file arrived to its end.
    EXPECT_EQ(target->ram.bytes[15], 0x42);
    target->calls.clear();
    // This verify finds no errors because the download above has filled the RAM; the two steps
    // cannot be swapped. Its list has the same frame around it, but no erase and no download.
    edition->verifyLoadFile(ihex);
    QuandrelWindow::setLoadFileChooser(nullptr);
    EXPECT_EQ(target->calls, QStringList({"reset 1 1", "loadBegin", "verify " + path, "loadEnd", "afterLoad 1"}));
    EXPECT_TRUE(boxes.contains(QStringLiteral("Verify complete | Verifier has found no errors.")))
        << boxes.join("\n").toStdString();
}

TEST_F(LoadFilesTest, CancelledMenuDownloadStaysInsideTheCommand)
{
    const QString path = dir.filePath(QStringLiteral("big.hex"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(intelHex(0x20000000, QByteArray(64, '\x42')));
    }
    static QString chosen;
    chosen = path;
    QuandrelWindow::setLoadFileChooser([](QWidget*, const QString&, const QString&) { return chosen; });
    int ihex = -1;
    for (size_t i = 0; i < factory->formats().size(); ++i) {
        if (QByteArray(factory->formats()[i].name) == "ihex")
            ihex = int(i);
    }
    // The flag is raised before the command starts, so the download meets the cancel request on
    // its way.
    edition->cancelOperation();
    edition->downloadLoadFile(ihex);
    // Lowered again by hand, so that the request does not reach later operations.
    edition->clearCancelFlag();
    QuandrelWindow::setLoadFileChooser(nullptr);
    // The operation that was begun has to be closed exactly once, and the first byte of the image
    // must not have been written.
    EXPECT_EQ(target->loadDepth, 0);
    EXPECT_EQ(target->calls.count(QStringLiteral("loadEnd")), 1);
    EXPECT_NE(target->ram.bytes[0], 0x42);
}

} // namespace editiontest
