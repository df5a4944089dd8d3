// Truncated and corrupted load files through the Target menu's download and
// verify: each ends in an error message and leaves the target untouched.

#include "EditionTestSupport.h"

#include "tests/support/TestSupport.h"
#include "tests/support/Tools.h"

#include <QFile>
#include <QTemporaryDir>

namespace editiontest {

namespace {

// Holds the path that chooseMutant hands back. The chooser gets no argument that names a file, so
// the loop must set this before each transfer.
QString g_mutantFile;

QString chooseMutant(QWidget*, const QString&, const QString&)
{
    return g_mutantFile;
}

// The program is linked without a standard library, so Reset serves as the entry point and calls
// main itself.
const char kSmallProgram[] = "int value = 3;\nint main(void) { return value; }\nvoid Reset(void) { main(); }\n";

} // namespace

TEST_F(EditionTest, CorruptLoadFilesEndInAnErrorAndLeaveTheTargetAlone)
{
    const std::string missing = missingProgram({"arm-none-eabi-gcc", "arm-none-eabi-objcopy"});
    if (!missing.empty())
        GTEST_SKIP() << missing;
    QTemporaryDir dir;
    const std::string source = dir.filePath(QStringLiteral("p.c")).toStdString();
    const std::string elf = dir.filePath(QStringLiteral("p.elf")).toStdString();
    {
        QFile file(QString::fromStdString(source));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kSmallProgram);
    }
    int status = 0;
    // The text goes to 0x20000000. The exit status is checked and the output dropped.
    commandOutput("arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -nostdlib -Wl,--entry=Reset -Wl,-Ttext=0x20000000 -o " +
                      shellQuote(elf) + " " + shellQuote(source) + " 2>&1",
                  &status);
    ASSERT_EQ(status, 0);
    // Writes p.elf.ihex and p.elf.srec beside the ELF file; the originals table below relies on
    // these names.
    for (const char* format : {"ihex", "srec"})
        ASSERT_EQ(std::system(("arm-none-eabi-objcopy -O " + std::string(format) + " " + shellQuote(elf) + " " +
                               shellQuote(elf + "." + format))
                                  .c_str()),
                  0);

    RecordingTarget& target = makeTarget();
    edition->connectTargetInterface(&target, false, nullptr, QString());
    setting("Environment/Error Display Mode")->setPropertyValue(QStringLiteral("0"));
    QuandrelWindow::setLoadFileChooser(chooseMutant);
    // Compares the names as text and returns -1 when no format matches.
    auto formatIndex = [&](const char* name) {
        const std::vector<LoadFileFormat>& formats = factory->formats();
        for (size_t i = 0; i < formats.size(); ++i) {
            if (QByteArray(formats[i].name) == name)
                return int(i);
        }
        return -1;
    };

    struct Original {
        std::string path;
        int format;
    } originals[] = {{elf, 0}, {elf + ".ihex", formatIndex("ihex")}, {elf + ".srec", formatIndex("srec")}};
    int mutants = 0;
    int refused = 0;
    for (const Original& original : originals) {
        const std::string bytes = readFile(original.path);
        ASSERT_FALSE(bytes.empty());
        // Half a file may end in the middle of a record, while 7 bytes end inside the 16
        // identification bytes of an ELF file or inside the first record of a HEX file.
        std::vector<std::string> variants = {bytes.substr(0, bytes.size() / 2), bytes.substr(0, 7)};
        for (size_t at : {size_t(1), size_t(9), bytes.size() / 3}) {
            std::string corrupt = bytes;
            // Z is not a hex digit, so it spoils a digit in either text format. A byte that is
            // already Z becomes Y, so that each corrupt copy really differs.
            corrupt[at] = corrupt[at] == 'Z' ? 'Y' : 'Z';
            variants.push_back(corrupt);
        }
        for (const std::string& variant : variants) {
            // Three originals with five variants each give the files mutant0 to mutant14.
            const QString path = dir.filePath(QStringLiteral("mutant%1").arg(mutants++));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(variant.data(), qint64(variant.size()));
            // Closing flushes the bytes before the edition opens the path.
            file.close();
            g_mutantFile = path;
            for (bool verify : {false, true}) {
                // Both logs start empty for each transfer, so the checks below see only this one.
                boxes.clear();
                target.calls.clear();
                std::vector<uint8_t> before = target.ram.bytes;
                if (verify)
                    edition->verifyLoadFile(original.format);
                else
                    edition->downloadLoadFile(original.format);
                // A mutant the reader still accepts is a valid image: it may load.
                if (boxes.isEmpty() || boxes.first().startsWith(QStringLiteral("Verif")))
                    continue;
                // Reached only when the first box is something other than a verify result, which
                // means that the file was refused.
                ++refused;
                EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Error reported"))) << boxes.first().toStdString();
                EXPECT_TRUE(target.calls.isEmpty()) << original.path << " mutant " << mutants;
                EXPECT_TRUE(target.ram.bytes == before);
            }
        }
    }
    // The chooser is set on the class and would outlast this test.
    QuandrelWindow::setLoadFileChooser(nullptr);
    // The truncated files at least are refused by every reader.
    EXPECT_GE(refused, 2 * 2 * 3);
}

} // namespace editiontest
