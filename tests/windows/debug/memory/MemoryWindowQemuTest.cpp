// The memory window on a program halted on qemu, read and written through
// the GDB link; gdb-multiarch on a second qemu of the same program is the
// reference for what the target holds, srec_cat for the saved images.

#include "QemuMemoryFixture.h"

#include <QTemporaryDir>

using memoryqemu::examinedBytes;
using memoryqemu::memoryProgram;

namespace {

class MemoryWindowQemuTest : public memoryqemu::QemuMemoryFixture {};

} // namespace

TEST_F(MemoryWindowQemuTest, ReadsWhatGdbReadsAndWritesTypedCells)
{
    qemusession::Reference reference(memoryProgram());
    const auto gdb = reference.run({"break stop_here", "continue", qemusession::Reference::mark("buf"), "x/16xb &buf"});
    const std::vector<unsigned> expected = examinedBytes(gdb.count("buf") ? gdb.at("buf") : std::string());
    ASSERT_EQ(expected.size(), 16u) << (gdb.count("error") ? gdb.at("error") : std::string());

    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    memory->resize(900, 300);
    memory->show();
    memory->update(QStringLiteral("&buf"), QStringLiteral("16"));
    const MemoryViewModel& model = memory->view()->model();
    ASSERT_EQ(model.count(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(model.entry(i).value, expected[size_t(i)]) << i;

    const quint32 buf = addressOf("&buf");
    uint value = 0x7F;
    QMetaObject::invokeMethod(memory->view(), "entryChanged", Q_ARG(uint, buf + 2), Q_ARG(uint&, value));
    uint8_t written = 0;
    ASSERT_EQ(session->debugger->readMemory(QString(), buf + 2, 1, &written), 1u);
    EXPECT_EQ(written, 0x7F);

    // The firmware increments buf[1] between two stops: only that cell turns
    // red.
    window->emit_invalidateDisplayWindows();
    ASSERT_TRUE(runToStop());
    window->emit_invalidateDisplayWindows();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ((model.entry(i).flags & MemoryViewEntry::Changed) != 0, i == 1) << i;
}

TEST_F(MemoryWindowQemuTest, SavedImagesMatchGdbsDumpAndLoadedImagesReachTheTarget)
{
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    qemusession::Reference reference(memoryProgram());
    const auto gdb = reference.run(
        {"break stop_here", "continue", "dump binary memory " + base + "/gdb.bin (char*)big (char*)big+4096"});
    const std::string dumped = readFile(base + "/gdb.bin");
    ASSERT_EQ(dumped.size(), 4096u);

    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    memory->show();
    memory->update(QStringLiteral("&big"), QStringLiteral("4096"));
    const quint32 big = addressOf("&big");
    char offset[32];
    std::snprintf(offset, sizeof offset, "-0x%08X", big);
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
        EXPECT_TRUE(bytes == dumped) << bytes.size() << " bytes";
    }

    // Images made by objcopy and srec_cat from one pattern load into the
    // target at the window's block.
    std::string pattern(256, '\0');
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = char(0xA5 ^ i);
    const std::string source = base + "/pattern.bin";
    {
        QFile file(QString::fromStdString(source));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pattern.data(), qint64(pattern.size()));
    }
    char address[32];
    std::snprintf(address, sizeof address, "0x%08X", big);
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
}
