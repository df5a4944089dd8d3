// The memory window on a program halted on qemu, read and written through
// the GDB link; gdb-multiarch on a second qemu of the same program is the
// reference for what the target holds, srec_cat for the saved images.

#include "QemuMemoryFixture.h"

#include "windows/debug/memory/FrameBufferWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>

using memoryqemu::examinedBytes;
using memoryqemu::memoryProgram;

namespace {

// Gives the address as "0x" and eight upper-case digits, so 0x7 becomes "0x00000007". That is ten
// characters and the terminator, within the 16 of the buffer. The text goes both into gdb commands
// and into the window's address field, so both sides examine the same place.
std::string hex(quint32 address)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", address);
    return text;
}

// Adds nothing to the fixture: the name groups the tests. What they use of it is the main window,
// the session with its qemu, debugger and target, and the helpers addressOf, runToStop, readFile,
// commandOutput and shellQuote.
class MemoryWindowQemuTest : public memoryqemu::QemuMemoryFixture {};

} // namespace

TEST_F(MemoryWindowQemuTest, ReadsWhatGdbReadsAndWritesTypedCells)
{
    // The reference runs the same program up to the same breakpoint, so its memory can be compared
    // with the session's without two debuggers sharing one target.
    qemusession::Reference reference(memoryProgram());
    const auto gdb = reference.run({"break stop_here", "continue", qemusession::Reference::mark("buf"), "x/16xb &buf"});
    // The map is const and at() throws on a missing key, so a mark that gdb never reached is
    // turned into an empty text. The size check then fails and prints the "error" section.
    const std::vector<unsigned> expected = examinedBytes(gdb.count("buf") ? gdb.at("buf") : std::string());
    ASSERT_EQ(expected.size(), 16u) << (gdb.count("error") ? gdb.at("error") : std::string());

    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    memory->resize(900, 300);
    memory->show();
    memory->update(QStringLiteral("&buf"), QStringLiteral("16"));
    // The reference to the model is kept for the whole test; the checks after the next stop go
    // through it again.
    const MemoryViewModel& model = memory->view()->model();
    ASSERT_EQ(model.count(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(model.entry(i).value, expected[size_t(i)]) << i;

    const quint32 buf = addressOf("&buf");
    uint value = 0x7F;
    // The view's signal is raised by name, as an edit of the cell would raise it. The value
    // travels as uint& because the receiver may store the read-back value in it, so the type in
    // Q_ARG has to match the declaration.
    QMetaObject::invokeMethod(memory->view(), "entryChanged", Q_ARG(uint, buf + 2), Q_ARG(uint&, value));
    uint8_t written = 0;
    // The byte is read through the debugger and not from the model, which shows that the edit
    // reached the target and did not just change the display.
    ASSERT_EQ(session->debugger->readMemory(QString(), buf + 2, 1, &written), 1u);
    EXPECT_EQ(written, 0x7F);

    // The firmware increments buf[1] between two stops: only that cell turns
    // red.
    window->emit_invalidateDisplayWindows();
    // The refresh before this run takes in the 0x7F written above. At the next stop buf[2]
    // therefore compares equal and stays unmarked, which the loop requires along with i == 1 being
    // marked.
    ASSERT_TRUE(runToStop());
    window->emit_invalidateDisplayWindows();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ((model.entry(i).flags & MemoryViewEntry::Changed) != 0, i == 1) << i;

    // gdb on the same qemu, once our link has let go, reads the written byte.
    session->target->disconnect();
    // The cast makes +2 count bytes; &buf+2 without it would step over two whole arrays.
    const std::string after =
        qemutarget::gdbBatch(session->qemu.port(), {"x/1xb (char*)&buf+2"}, nullptr, memoryProgram());
    // The braces make a vector of the one element 0x7F; parentheses would make 127 zeros.
    EXPECT_EQ(examinedBytes(after), std::vector<unsigned>{0x7F}) << after;
}

TEST_F(MemoryWindowQemuTest, BlocksFollowTheDisplayWidthAndTheAutomaticSize)
{
    const quint32 buf = addressOf("&buf");
    // With buf at 0x20000000, odd is 0x20000007, words rounds it down to 0x20000004 and halves to
    // 0x20000006. These are the starts expected when the access follows the display width.
    const quint32 odd = buf + 7;
    const quint32 words = odd & ~3u;
    const quint32 halves = odd & ~1u;
    qemusession::Reference reference(memoryProgram());
    const auto gdb =
        reference.run({"break stop_here", "continue", qemusession::Reference::mark("w"), "x/2xw " + hex(words),
                       qemusession::Reference::mark("h"), "x/4xh " + hex(halves), qemusession::Reference::mark("b"),
                       "x/8xb " + hex(odd), qemusession::Reference::mark("buf"), "x/64xb &buf"});
    // Despite its name examinedBytes yields the units as gdb printed them, so "w" gives two words
    // and "h" four half-words. A missing section gives an empty list.
    const auto section = [&gdb](const char* name) {
        return examinedBytes(gdb.count(name) ? gdb.at(name) : std::string());
    };
    const std::vector<unsigned> bytes = section("b");
    ASSERT_EQ(bytes.size(), 8u) << (gdb.count("error") ? gdb.at("error") : std::string());
    // Without the display width the units start at the odd address and are
    // put together from its bytes, lowest first.
    std::vector<unsigned> unaligned;
    // Two words come out of the eight bytes. Bytes 11 22 33 44 give 0x44332211; the elements are
    // unsigned, so the shift by 24 cannot run into a sign bit.
    for (size_t i = 0; i < 8; i += 4)
        unaligned.push_back(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | bytes[i + 3] << 24);

    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    memory->resize(900, 300);
    memory->show();
    const MemoryViewModel& model = memory->view()->model();
    // Each row holds the settings, the address expected in the first cell and the values expected
    // from there. For single bytes the alignment changes nothing, so the last row starts at the
    // odd address although it goes by width.
    const struct {
        int width;
        bool byWidth;
        quint32 start;
        std::vector<unsigned> values;
    } cases[] = {
        {4, true, words, section("w")},
        {2, true, halves, section("h")},
        {4, false, odd, unaligned},
        {1, true, odd, bytes},
    };
    // One window goes through all the rows, so each row also checks that nothing of the previous
    // width or alignment is left. The settings are made before update(), which reads the block
    // with them.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << (c.byWidth ? " by width" : ""));
        memory->setWidth(c.width);
        memory->setAccessByWidth(c.byWidth);
        memory->update(QString::fromStdString(hex(odd)), QStringLiteral("8"));
        // Eight bytes are asked for each time, which makes 2, 4, 2 and 8 cells. A wrong count has
        // to stop the test here, since the loop indexes the expected values by cell.
        ASSERT_EQ(size_t(model.count()), c.values.size());
        for (int i = 0; i < model.count(); ++i) {
            // Cells lie one width apart: with width 2 the cell at index 3 is at halves + 6.
            EXPECT_EQ(model.cellAddress(i), c.start + quint32(i * c.width)) << i;
            EXPECT_EQ(model.entry(i).value, c.values[size_t(i)]) << i;
        }
    }

    // No size: the view asks for as many bytes as its rows show.
    memory->setWidth(1);
    memory->setAccessByWidth(false);
    // Sixteen one-byte cells a row make the automatic size 16 times the visible rows, which is the
    // count expected below.
    memory->setColumnsText(QStringLiteral("16"));
    memory->update(QStringLiteral("&buf"), QString());
    const std::vector<unsigned> whole = section("buf");
    ASSERT_EQ(whole.size(), 64u);
    // More than one row has to fit, or the product below could not be told from a block of a
    // single row.
    ASSERT_GT(memory->view()->visibleRows(), 1);
    ASSERT_EQ(model.count(), 16 * memory->view()->visibleRows());
    for (int i = 0; i < model.count(); ++i) {
        // The automatic block may be longer than the 64 bytes gdb examined. Past those the cells
        // are only required to have been read; their values have no reference here.
        ASSERT_TRUE(model.entry(i).flags & MemoryViewEntry::Read) << i;
        if (i < 64) {
            EXPECT_EQ(model.entry(i).value, whole[size_t(i)]) << i;
        }
    }
}

TEST_F(MemoryWindowQemuTest, EndingOrderUnreadableMemoryAndAutoEvaluation)
{
    const quint32 buf = addressOf("&buf");
    qemusession::Reference reference(memoryProgram());
    // The words are examined at the first stop and ptr at the second, after another continue. The
    // window is checked at the same two stops, so both sides have run the firmware equally far.
    const auto gdb =
        reference.run({"break stop_here", "continue", qemusession::Reference::mark("end"), "x/4xw " + hex(buf + 20),
                       "continue", qemusession::Reference::mark("ptr"), "x/4xb ptr"});
    const auto section = [&gdb](const char* name) {
        return examinedBytes(gdb.count(name) ? gdb.at(name) : std::string());
    };
    const std::vector<unsigned> ending = section("end");
    ASSERT_EQ(ending.size(), 4u) << (gdb.count("error") ? gdb.at("error") : std::string());

    // Addresses incrementing to buf+32 in words: the block's last word starts
    // there.
    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    memory->resize(900, 300);
    memory->show();
    const MemoryViewModel& model = memory->view()->model();
    memory->setWidth(4);
    memory->setAddressOrder(IncrementToAddress);
    memory->update(QString::fromStdString(hex(buf + 32)), QStringLiteral("16"));
    ASSERT_EQ(model.count(), 4);
    for (int i = 0; i < 4; ++i) {
        // Four words ending with the one at buf + 32 start at buf + 32 - 3 * 4 = buf + 20, which
        // is also where gdb began to examine.
        EXPECT_EQ(model.cellAddress(i), buf + 20 + quint32(4 * i)) << i;
        EXPECT_EQ(model.entry(i).value, ending[size_t(i)]) << i;
    }

    // Memory qemu cannot read shows the error in the empty view.
    memory->update(QStringLiteral("0x90000000"), QStringLiteral("16"));
    // The four words shown before must be gone, so that old values are not taken for the contents
    // of the unreadable address.
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(memory->view()->message(), QStringLiteral("Memory secured or not readable"));
    EXPECT_TRUE(memory->view()->messageIsError());

    // ptr moves to the buffer's other half at each stop: the evaluating
    // window follows it, the other keeps the first address.
    memory->setWidth(1);
    // The window keeps its settings between updates, so the width and order of the first part are
    // put back before bytes are compared upwards from ptr.
    memory->setAddressOrder(IncrementFromAddress);
    memory->setAutoEvaluate(true);
    memory->update(QStringLiteral("ptr"), QStringLiteral("4"));
    // The second window is left without auto-evaluation on purpose: it is the control that shows
    // the first one moves because of the setting and not because of the refresh.
    auto* fixed = new MemoryWindow(QStringLiteral("Memory 2"), window.get());
    fixed->show();
    fixed->update(QStringLiteral("ptr"), QStringLiteral("4"));
    EXPECT_EQ(memory->evaluatedStart(), buf);
    window->emit_invalidateDisplayWindows();
    ASSERT_TRUE(runToStop());
    window->emit_invalidateDisplayWindows();
    // ptr was buf at the first stop and is buf + 16 after one run, while the window without the
    // setting still starts at buf.
    EXPECT_EQ(memory->evaluatedStart(), buf + 16);
    EXPECT_EQ(fixed->evaluatedStart(), buf);
    const std::vector<unsigned> moved = section("ptr");
    ASSERT_EQ(moved.size(), 4u);
    ASSERT_EQ(model.count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(model.cellAddress(i), buf + 16 + quint32(i)) << i;
        EXPECT_EQ(model.entry(i).value, moved[size_t(i)]) << i;
    }
}

TEST_F(MemoryWindowQemuTest, SavedImagesMatchGdbsDumpAndLoadedImagesReachTheTarget)
{
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    qemusession::Reference reference(memoryProgram());
    // The end address of gdb's dump is exclusive, so big up to big+4096 gives the 4096 bytes
    // checked below.
    const auto gdb = reference.run(
        {"break stop_here", "continue", "dump binary memory " + base + "/gdb.bin (char*)big (char*)big+4096"});
    const std::string dumped = readFile(base + "/gdb.bin");
    ASSERT_EQ(dumped.size(), 4096u);

    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    memory->show();
    memory->update(QStringLiteral("&big"), QStringLiteral("4096"));
    const quint32 big = addressOf("&big");
    char offset[32];
    // The negative offset moves an image from its target address down to 0. Without it srec_cat's
    // binary output would place the first byte as far into the output as big is in memory.
    std::snprintf(offset, sizeof offset, "-0x%08X", big);
    // The second text is the option that tells srec_cat the input format; S-records are its
    // default and need none. The binary image is compared directly, so its entry is unused.
    const std::pair<const char*, std::string> saves[] = {
        {"bin", ""}, {"srec", ""}, {"hex", " -intel"}, {"txt", " -ti_txt"}};
    for (const auto& save : saves) {
        SCOPED_TRACE(save.first);
        const std::string file = base + "/image." + save.first;
        ASSERT_TRUE(memory->saveTo(QString::fromLatin1(save.first), QString::fromStdString(file), big, 4096));
        const std::string bytes =
            std::string(save.first) == "bin"
                ? readFile(file)
                : commandOutput("srec_cat " + shellQuote(file) + save.second + " -offset " + offset + " -o - -binary");
        // Compared as a truth value, so that a failure prints the length and not 4096 raw bytes.
        EXPECT_TRUE(bytes == dumped) << bytes.size() << " bytes";
    }

    // Images made by objcopy and srec_cat from one pattern load into the
    // target at the window's block.
    std::string pattern(256, '\0');
    // Exclusive-or with a constant maps the 256 indices to 256 different values, 0xA5, 0xA4, 0xA7
    // and so on, so a byte that lands in the wrong place is noticed.
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = char(0xA5 ^ i);
    const std::string source = base + "/pattern.bin";
    {
        // The block closes the file, and so flushes it, before the outside tools read it.
        QFile file(QString::fromStdString(source));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pattern.data(), qint64(pattern.size()));
    }
    char address[32];
    std::snprintf(address, sizeof address, "0x%08X", big);
    // A binary file carries no address, so a plain copy is enough and the window's block decides
    // where it goes. The other formats carry their addresses and are moved up to big.
    const std::pair<const char*, std::string> loads[] = {
        {"bin", "cp " + shellQuote(source) + " " + base + "/load.bin"},
        {"srec", std::string("arm-none-eabi-objcopy -I binary -O srec --change-addresses ") + address + " " +
                     shellQuote(source) + " " + base + "/load.srec"},
        {"hex", std::string("arm-none-eabi-objcopy -I binary -O ihex --change-addresses ") + address + " " +
                    shellQuote(source) + " " + base + "/load.hex"},
        {"txt",
         "srec_cat " + shellQuote(source) + " -binary -offset " + address + " -o " + base + "/load.txt -ti_txt"}};
    for (const auto& load : loads) {
        SCOPED_TRACE(load.first);
        // The old contents are put back before each load. A load that wrote nothing would
        // otherwise pass on the bytes left by the previous format.
        ASSERT_EQ(session->debugger->writeMemory(QString(), big, 256, reinterpret_cast<const uint8_t*>(dumped.data())),
                  256u);
        int status = 0;
        commandOutput(load.second, &status);
        ASSERT_EQ(status, 0);
        ASSERT_TRUE(
            memory->loadFrom(QString::fromLatin1(load.first), QString::fromStdString(base + "/load." + load.first)));
        std::string back(256, '\0');
        ASSERT_EQ(session->debugger->readMemory(QString(), big, 256, reinterpret_cast<uint8_t*>(&back[0])), 256u);
        EXPECT_TRUE(back == pattern);
    }

    // The hex listing has no outside writer: saved from the target and
    // loaded back over other bytes.
    const std::string listing = base + "/image.lst";
    // The target still holds the pattern from the last load, so that is what the listing saves. It
    // is then overwritten and has to come back from the file alone.
    ASSERT_TRUE(memory->saveTo(QStringLiteral("lst"), QString::fromStdString(listing), big, 256));
    ASSERT_EQ(session->debugger->writeMemory(QString(), big, 256, reinterpret_cast<const uint8_t*>(dumped.data())),
              256u);
    ASSERT_TRUE(memory->loadFrom(QStringLiteral("lst"), QString::fromStdString(listing)));

    // gdb on the same qemu, once our link has let go, reads the loaded bytes.
    session->target->disconnect();
    const std::string after =
        qemutarget::gdbBatch(session->qemu.port(), {"x/256xb (char*)big"}, nullptr, memoryProgram());
    const std::vector<unsigned> loaded = examinedBytes(after);
    ASSERT_EQ(loaded.size(), 256u) << after;
    // The step through uint8_t keeps a signed char such as 0xA5 from widening to 0xFFFFFFA5.
    for (size_t i = 0; i < 256; ++i)
        EXPECT_EQ(loaded[i], unsigned(uint8_t(pattern[i]))) << i;
}

TEST_F(MemoryWindowQemuTest, FrameBufferShowsThePatternGdbWrote)
{
    // gdb writes the pattern into fb of this qemu while our link is away;
    // our link then reads it back through the frame buffer.
    session->target->disconnect();
    // The x command in the same batch shows what the target holds after the write, so the image is
    // compared with memory and not with the literal list.
    const std::string written = qemutarget::gdbBatch(
        session->qemu.port(),
        {"set {unsigned[16]}&fb = {0xff0000, 0xff00, 0xff, 0xffffff, 0x800000, 0x8000, 0x80, 0x808080, 0xffff00, "
         "0xff00ff, 0xffff, 0, 0x123456, 0x654321, 0xabcdef, 0xfedcba}",
         "x/16xw &fb"},
        nullptr, memoryProgram());
    std::vector<unsigned> words = examinedBytes(written);
    ASSERT_EQ(words.size(), 16u) << written;
    // An empty text means that the link is up again; otherwise the returned text is shown as the
    // failure.
    ASSERT_EQ(session->connect(session->qemu.port()), "");

    auto* frame = new FrameBufferWindow(QStringLiteral("Frame Buffer"), window.get());
    frame->show();
    frame->setAddressText(QStringLiteral("&fb"));
    frame->widthField()->setText(QStringLiteral("4"));
    frame->heightField()->setText(QStringLiteral("4"));
    QMetaObject::invokeMethod(frame, "evaluate");
    ASSERT_TRUE(frame->hasImage()) << frame->shownMessage().toStdString();
    // The pixels are taken from the label's pixmap, so the check covers what is displayed and not
    // just the image kept inside the window.
    const QImage image = frame->imageLabel()->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_EQ(image.size(), QSize(4, 4));
    // Pixels run row by row: word 6 is column 2 of row 1. The masks drop the top byte, which holds
    // the opacity in Qt's pixel and nothing in the pattern.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(image.pixel(i % 4, i / 4) & 0xFFFFFFu, words[size_t(i)] & 0xFFFFFFu) << i;
    // These colours are written out so that the meaning of the bytes is fixed too: 0xff0000 must
    // be red, where the loop above only compares numbers.
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(2, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(3, 0), qRgb(255, 255, 255));
}
