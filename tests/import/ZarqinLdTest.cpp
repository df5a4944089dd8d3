// The edition linker's stand-in: real links of ARM objects through the
// placement files that the linker-script converter writes from corpus scripts.

#include "import/ImporterHelpers.h"
#include "import/LinkerScript.h"
#include "import/ProjectCreation.h"

#include "QtTestSupport.h"
#include "TestSupport.h"
#include "tests/project/TestProjectSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

const QString kZarqinLd = QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/zarqin-ld");
// Ends in a slash, so a script's relative path can be appended directly.
const QString kLdCubeF0 = QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects/STM32CubeF0/Projects/");

// The status stays -1, with both texts empty, when a program could not start, ran out of time or
// crashed. That differs from the 0 and 1 the tests compare with, so such a run fails a test for
// success as well as one for a reported error.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// Runs one program to its end and collects its output. The arguments go to the program as a list
// without a shell, so blanks and characters such as "@" need no quoting.
Outcome run(const QString& program, const QStringList& arguments, const QString& directory,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Outcome result;
    // The limit is two minutes for each program. The call also returns false when the program
    // never started, and a process still running is killed when the QProcess object goes out of
    // scope.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// Looks for the compiler only; the assembler, nm, objdump, readelf and GNU ld are taken to be
// installed with it. The tests skip themselves when this returns false, so a machine without the
// tools shows no failures.
bool haveTools()
{
    return QFileInfo(kZarqinLd).isExecutable() &&
           !QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc")).isEmpty();
}

// A work directory with the firmware object, the libraries it needs listed
// in an options file, and a temporary directory that zarqin-ld is given.
struct Workspace {
    // Declared before the project system, so it is destroyed after it, and the folder still exists
    // while the system is torn down.
    QTemporaryDir dir;
    TestProjectSystem system;
    ProjectElement* project = nullptr;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    // TMPDIR is set only in this environment, which is passed to zarqin-ld and not to the compiler
    // runs. Whatever is found in the folder afterwards was therefore left by the linker run, and
    // the tests can check for leftovers by checking that it is empty.
    Workspace()
    {
        ProjectElement* solution = system.createSolution(QStringLiteral("s"), dir.path());
        project = system.createProject(solution, QStringLiteral("P"), dir.path(), QStringLiteral("Executable"));
        QDir().mkpath(temporary());
        environment.insert(QStringLiteral("TMPDIR"), temporary());
    }

    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QString temporary() const { return path(QStringLiteral("tmp")); }

    // Compiles the firmware and writes the options file with newlib and libgcc.
    void prepare()
    {
        // Used for the compilation and for both library queries: gcc picks the library variant by
        // these flags, so leaving them out of the queries could name libraries built for another
        // instruction set.
        const QStringList flags{QStringLiteral("-mcpu=cortex-m0"), QStringLiteral("-mthumb")};
        // With -ffunction-sections each function gets a section of its own, which lets
        // --gc-sections drop unused functions one by one.
        const Outcome compile =
            run(QStringLiteral("arm-none-eabi-gcc"),
                flags + QStringList{QStringLiteral("-O1"), QStringLiteral("-ffunction-sections"), QStringLiteral("-c"),
                                    QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/zarqinld/firmware.c"),
                                    QStringLiteral("-o"), QStringLiteral("firmware.o")},
                dir.path());
        // This returns from prepare() only, so the tests call it inside ASSERT_NO_FATAL_FAILURE to
        // stop as well.
        ASSERT_EQ(compile.status, 0) << compile.err.toStdString();
        QByteArray libraries;
        const QStringList queries{QStringLiteral("-print-file-name=libc.a"), QStringLiteral("-print-libgcc-file-name")};
        for (const QString& query : queries) {
            const Outcome found = run(QStringLiteral("arm-none-eabi-gcc"), flags + QStringList{query}, dir.path());
            ASSERT_EQ(found.status, 0);
            // One quoted path on each line, since an installation path may contain blanks. The
            // trim removes the line break gcc prints after the path.
            libraries += '"' + found.out.trimmed().toLocal8Bit() + "\"\n";
        }
        ASSERT_TRUE(writeTextFile(path(QStringLiteral("link.ind")), libraries));
    }

    // Converts linker scripts read one after the other (scripts beside the
    // last are at hand for its INCLUDEs); returns the placement file's name.
    QString convert(const QStringList& scripts, bool stm32Layout = true)
    {
        // Brings the scripts into the work directory, runs the converter on the copies and flushes
        // its output. The placement file is named after the last script, so for a group the order
        // of the list matters.
        QStringList names;
        for (const QFileInfo& sibling : QDir(QFileInfo(scripts.last()).absolutePath()).entryInfoList({"*.ld"}))
            copy(sibling.absoluteFilePath());
        // Copies the named scripts after the siblings, so that they win when two files have the
        // same name, and records the names in the order in which they are to be read.
        for (const QString& script : scripts)
            names.append(copy(script));
        convertLinkerScripts(stm32Layout, project, QStringLiteral("Internal"), dir.path(), names);
        // The tests read or link the placement file right after this method returns, so pending
        // files have to be on disk by then.
        writePendingImportFiles();
        // Takes the name up to its first dot: STM32F030R8Tx_FLASH.ld gives
        // STM32F030R8Tx_FLASH.icf.
        return names.last().section(QLatin1Char('.'), 0, 0) + QStringLiteral(".icf");
    }
    QString convert(const QString& script, bool stm32Layout = true)
    {
        return convert(QStringList{script}, stm32Layout);
    }

    // QFile::copy does not overwrite, so a file of that name from an earlier conversion in the
    // same workspace is removed first. Files of other names stay where they are.
    QString copy(const QString& file)
    {
        const QString name = QFileInfo(file).fileName();
        QFile::remove(path(name));
        EXPECT_TRUE(QFile::copy(file, path(name))) << file.toStdString();
        return name;
    }

    // The edition linker's command line as the link step writes it.
    Outcome link(const QString& placement, const QStringList& extra = {})
    {
        // --fatal-warnings makes status 0 mean that there were no warnings either. The heap size
        // of 1536 given here is the one the first test looks for in .heap. Paths are relative
        // because the linker runs in the work directory.
        QStringList arguments{QStringLiteral("--defsym=__STACKSIZE__=0"),
                              QStringLiteral("--defsym=__HEAPSIZE__=1536"),
                              QStringLiteral("--full-section-headers"),
                              QStringLiteral("--dedupe-code"),
                              QStringLiteral("--dedupe-data"),
                              QStringLiteral("--merge-strings"),
                              QStringLiteral("-ereset_handler"),
                              QStringLiteral("--silent"),
                              QStringLiteral("--list-all-undefineds"),
                              QStringLiteral("--fatal-warnings"),
                              QStringLiteral("--no-auto-ov-region-symbols"),
                              QStringLiteral("-EL"),
                              QStringLiteral("-mcpu=cortex-m0"),
                              QStringLiteral("--gc-sections"),
                              QStringLiteral("-T") + placement,
                              QStringLiteral("-Map"),
                              QStringLiteral("out/app.map"),
                              QStringLiteral("--log-file"),
                              QStringLiteral("out/app.log"),
                              QStringLiteral("-ug_pfnVectors"),
                              QStringLiteral("-o"),
                              QStringLiteral("out/app.elf")};
        // Additions come after the fixed options and before the input files, so an extra -u is
        // known before the libraries are searched.
        arguments += extra;
        // The group is searched again until no new symbol is resolved, since the C library and
        // libgcc may need each other. The libraries come in through the options file that
        // prepare() wrote, so that has to run first.
        arguments << QStringLiteral("--start-group") << QStringLiteral("firmware.o") << QStringLiteral("@link.ind")
                  << QStringLiteral("--end-group");
        QDir().mkpath(path(QStringLiteral("out")));
        // Removes the result of an earlier link, so a failed run cannot be mistaken for a good one
        // by the checks that read the file.
        QFile::remove(path(QStringLiteral("out/app.elf")));
        return run(kZarqinLd, arguments, dir.path(), environment);
    }

    // Links an empty program through the placement file into out.elf.
    Outcome linkEmpty(const QString& placement)
    {
        // The empty object is assembled from /dev/null once for each workspace and then reused. If
        // that fails, the default Outcome with status -1 is returned and the caller's check for 0
        // fails.
        if (!QFileInfo::exists(path(QStringLiteral("empty.o"))) &&
            run(QStringLiteral("arm-none-eabi-as"),
                {QStringLiteral("-o"), QStringLiteral("empty.o"), QStringLiteral("/dev/null")}, dir.path())
                    .status != 0)
            return Outcome();
        // The callers also check that this file exists, which would prove nothing if the one from
        // the previous script were still there.
        QFile::remove(path(QStringLiteral("out.elf")));
        return run(kZarqinLd,
                   {QStringLiteral("-T") + placement, QStringLiteral("-o"), QStringLiteral("out.elf"),
                    QStringLiteral("empty.o")},
                   dir.path(), environment);
    }
};

// Symbol values by name.
QMap<QString, quint64> symbols(const QString& elf)
{
    // The map is empty when nm fails. Looking up a missing name with [] gives 0, so a comparison
    // between two missing symbols would succeed; tests that must tell the cases apart use value()
    // with another default.
    QMap<QString, quint64> values;
    const Outcome nm = run(QStringLiteral("arm-none-eabi-nm"), {elf}, QDir::tempPath());
    for (const QString& line : nm.out.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A defined symbol has three fields, as in "20002000 A _estack", which is stored as
        // 0x20002000. An undefined one has no address and only two fields, so it is skipped.
        if (fields.size() == 3)
            values.insert(fields.at(2), fields.at(0).toULongLong(nullptr, 16));
    }
    return values;
}

// The vma is the address a section has at run time, the lma the one it is loaded at. They differ
// for .data, which runs in RAM and is stored in flash.
struct Section {
    quint64 size = 0;
    quint64 vma = 0;
    quint64 lma = 0;
};

// Reads the table that objdump -h prints. Sections that are absent read as all zeros through [],
// so a test that compares addresses should first check that the section is there.
QMap<QString, Section> sections(const QString& elf)
{
    QMap<QString, Section> found;
    const Outcome objdump = run(QStringLiteral("arm-none-eabi-objdump"), {QStringLiteral("-h"), elf}, QDir::tempPath());
    // Matches a row such as "0 .text 00000100 080000c0 080000c0 ...": index, name, size, vma and
    // lma, the numbers in hexadecimal without 0x. The line of flags under each row does not begin
    // with an index and is passed over.
    static const QRegularExpression row(
        QStringLiteral("^\\s*\\d+\\s+(\\S+)\\s+([0-9a-f]+)\\s+([0-9a-f]+)\\s+([0-9a-f]+)\\s"));
    for (const QString& line : objdump.out.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = row.match(line);
        if (match.hasMatch())
            found.insert(match.captured(1),
                         {match.captured(2).toULongLong(nullptr, 16), match.captured(3).toULongLong(nullptr, 16),
                          match.captured(4).toULongLong(nullptr, 16)});
    }
    return found;
}

// Takes the address from the ELF header as it is stored, with the Thumb bit included. Returns 0
// when readelf prints no such line.
quint64 entryPoint(const QString& elf)
{
    const Outcome readelf = run(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-h"), elf}, QDir::tempPath());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Entry point address:\\s+0x([0-9a-f]+)")).match(readelf.out);
    return match.hasMatch() ? match.captured(1).toULongLong(nullptr, 16) : 0;
}

// A CubeF0 project's script: the vector table opens flash, the start-up code
// finds .data's load image and .bss, the constructors run and the C library's
// _init hook is a Thumb return; the temporary GNU script is gone afterwards.
TEST(ZarqinLd, LinksCorpusProjectThroughItsPlacementFile)
{
    if (!haveTools())
        GTEST_SKIP() << "zarqin-ld or arm-none-eabi-gcc is missing";
    Workspace w;
    ASSERT_NO_FATAL_FAILURE(w.prepare());
    const QString icf =
        w.convert(kLdCubeF0 + "STM32F0308-Discovery/Templates/SW4STM32/STM32F0308-Discovery/STM32F030R8Tx_FLASH.ld");

    // The second case gives a region as size@start on the command line. It has the name of one in
    // the placement file and must replace it: flash then starts at 0x08010000 and has 16 KiB
    // instead of 64.
    const struct {
        const char* name;
        QStringList extra;
        quint64 flash;
        quint64 flashSize;
    } cases[] = {
        {"placement file's regions", {}, 0x08000000, 0x10000},
        {"region from the command line", {"--add-region", "FLASH=0x00004000@0x08010000"}, 0x08010000, 0x4000},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        const Outcome linked = w.link(icf, t.extra);
        ASSERT_EQ(linked.status, 0) << linked.out.toStdString() << linked.err.toStdString();
        // Checked inside the loop, so each link has to clean up after itself, hidden files
        // included.
        EXPECT_TRUE(QDir(w.temporary()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        EXPECT_TRUE(QFileInfo::exists(w.path("out/app.log")));
        EXPECT_TRUE(QFileInfo::exists(w.path("out/app.map")));

        const QString elf = w.path("out/app.elf");
        const QMap<QString, Section> placed = sections(elf);
        const QMap<QString, quint64> symbol = symbols(elf);
        // Has to stop the test here: the lookups below give zeros for a missing section, and the
        // comparisons would then fail without naming the cause.
        ASSERT_TRUE(placed.contains(".isr_vector") && placed.contains(".text") && placed.contains(".data") &&
                    placed.contains(".bss"))
            << QStringList(placed.keys()).join(' ').toStdString();
        EXPECT_EQ(placed[".isr_vector"].vma, t.flash);
        // .text follows the vector table without a gap, so its address is the start of flash plus
        // the table's size.
        EXPECT_EQ(placed[".text"].vma, t.flash + placed[".isr_vector"].size);

        const Section data = placed[".data"];
        EXPECT_EQ(data.vma, 0x20000000u);
        EXPECT_GE(data.size, 4u);
        // The start-up code copies .data from _sidata to _sdata, so the symbol has to be the load
        // address in flash and not the run address.
        EXPECT_EQ(symbol["_sidata"], data.lma);
        EXPECT_GE(data.lma, placed[".text"].vma + placed[".text"].size);
        // The load image has to fit as well: in the second case it must end at or below 0x08010000
        // + 0x4000 = 0x08014000.
        EXPECT_LE(data.lma + data.size, t.flash + t.flashSize);
        EXPECT_EQ(symbol["_sdata"], data.vma);
        EXPECT_EQ(symbol["_edata"], data.vma + data.size);
        EXPECT_EQ(symbol["_sbss"], placed[".bss"].vma);
        EXPECT_EQ(symbol["_ebss"], placed[".bss"].vma + placed[".bss"].size);
        EXPECT_GE(symbol["_sbss"], symbol["_edata"]);
        // RAM starts at 0x20000000 and the stack's end lies 8 KiB above it.
        EXPECT_EQ(symbol["_estack"], 0x20002000u);
        EXPECT_GE(placed[".heap"].size, 1536u);
        EXPECT_GE(placed[".heap"].vma, symbol["_ebss"]);
        // Four bytes hold a single 32-bit pointer, so exactly one constructor is listed. A zero
        // here would mean that the array was dropped as unreferenced.
        EXPECT_EQ(symbol["__init_array_end"] - symbol["__init_array_start"], 4u);
        // Bit 0 of a code address marks Thumb state. A Cortex-M core runs only Thumb code, so the
        // entry point must have the bit set whether or not nm shows it.
        EXPECT_EQ(entryPoint(elf), symbol["Reset_Handler"] | 1);

        // Clears the Thumb bit to get the address of the instruction itself, from which objdump is
        // to read.
        const quint64 init = symbol["_init"] & ~quint64(1);
        ASSERT_GE(init, placed[".text"].vma);
        // 47 70 is the Thumb "bx lr", stored little-endian.
        const Outcome bytes = run(QStringLiteral("arm-none-eabi-objdump"),
                                  {QStringLiteral("-s"), QStringLiteral("-j.text"),
                                   QStringLiteral("--start-address=0x") + QString::number(init, 16),
                                   QStringLiteral("--stop-address=0x") + QString::number(init + 2, 16), elf},
                                  w.dir.path());
        // objdump prints the bytes in memory order after the address, so the halfword 0x4770
        // appears as 7047. The address in the pattern makes sure that it is the code at _init and
        // not some other line.
        EXPECT_TRUE(bytes.out.contains(QStringLiteral("%1 7047 ").arg(init, 0, 16))) << bytes.out.toStdString();
    }
}

// The placement file of every complete STM32 script in the corpus links, with
// the vector table at the start of the region it is placed in; so does the
// generic layout, whose __StackTop names a __stack_end__ that no block defines.
TEST(ZarqinLd, EveryCorpusPlacementFileLinks)
{
    if (!haveTools())
        GTEST_SKIP() << "zarqin-ld or arm-none-eabi-gcc is missing";
    // One workspace serves the whole list: the firmware is compiled once, and each conversion adds
    // its files to the same folder.
    Workspace w;
    ASSERT_NO_FATAL_FAILURE(w.prepare());
    const char* const scripts[] = {
        "cdt-projects/STM32F1_TrueStudio/F1_GPIO/stm32_flash.ld",
        "cdt-projects/STM32F1_TrueStudio/I2C_HAL/STM32F407VG_FLASH.ld",
        "cdt-projects/stm32f103-sw4stm32/stm32f103-hal-gpio-input/LinkerScript.ld",
        "cdt-projects/STM32CubeF0/Projects/STM32F072B-Discovery/Applications/USB_Device/HID_Standalone/SW4STM32/"
        "STM32F072B-Discovery_USB/STM32F072RBTx_FLASH.ld",
        "cdt-projects/STM32CubeF0/Projects/STM32F091RC-Nucleo/Applications/FreeRTOS/FreeRTOS_ThreadCreation/"
        "SW4STM32/STM32F091RC-Nucleo/STM32F091RCTx_FLASH.ld",
        "ldscripts/STM32CubeL4-HEAD/Projects/NUCLEO-L476RG/Templates/STM32CubeIDE/STM32L476RGTX_FLASH.ld",
    };
    // Finds the region that holds the vector table from the placement file itself, because the
    // scripts do not agree on one name or start address.
    static const QRegularExpression vectorsPlacement(QStringLiteral("place in (\\w+) \\{ section \\.isr_vector \\};"));
    for (const char* script : scripts) {
        // Both layouts are tried on each script, and the second conversion writes to the same
        // placement file name as the first.
        for (const bool stm32Layout : {true, false}) {
            SCOPED_TRACE(std::string(script) + (stm32Layout ? " (STM32 layout)" : " (generic layout)"));
            const QString icf = w.convert(
                QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/") + QLatin1String(script), stm32Layout);
            const QString text = QString::fromLatin1(readTextFile(w.path(icf)));
            const QRegularExpressionMatch vectors = vectorsPlacement.match(text);
            ASSERT_TRUE(vectors.hasMatch()) << text.toStdString();
            // Captures the start without its 0x: from "define region FLASH = [0x8000000 " it takes
            // 8000000, which is then read as hexadecimal.
            const QRegularExpression regionPattern(
                QStringLiteral("define region %1 = \\[0x([0-9a-f]+) ").arg(vectors.captured(1)));
            const QRegularExpressionMatch region = regionPattern.match(text);
            ASSERT_TRUE(region.hasMatch());

            const Outcome linked = w.link(icf);
            ASSERT_EQ(linked.status, 0) << linked.err.toStdString();
            // link() removed the previous app.elf before running, so this address comes from the
            // link just made.
            EXPECT_EQ(sections(w.path("out/app.elf"))[".isr_vector"].vma, region.captured(1).toULongLong(nullptr, 16));
        }
    }
}

// Scripts of the corpus that the projects link together with others.
const char* const kLdScriptGroups[][8] = {
    {"cdt-projects/eclipse-demo-projects/f4discovery-blinky-micro-os-plus/ldscripts/", "mem.ld", "libs.ld",
     "sections.ld", nullptr},
    {"cdt-projects/STM32F103C8-STM32CubeMX-GnuARMEclipse/ldscripts/", "mem.ld", "libs.ld", "sections.ld", nullptr},
    {"cdt-projects/kinetis-K60-smartCar-using-pid/ldscripts/", "mem.ld", "libs.ld", "sections.ld", nullptr},
    {"cdt-projects/altshuler-Atollic/Atollic/Mirror/", "stm32_flash_bootable.ld", "bootloaderrequest.ld", "appinfo.ld",
     "factoryinfo.ld", "bootinfo.ld", "bootparam.ld", "flash_checksum.ld"},
};

// Every script of the corpus, or group of scripts linked together, whose
// conversion succeeds; those that only make sense in a group fail alone.
QList<QStringList> corpusLinks()
{
    // Builds the list in two parts: first each script that stands alone, as a list of one, then
    // the groups. Within a group the order is the one of the table, which is also the order of
    // conversion.
    QList<QStringList> links;
    QDirIterator it(QString::fromStdString(ZQ_CORPUS_DIR), {QStringLiteral("*.ld")}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList scripts;
    while (it.hasNext())
        scripts.append(it.next());
    // The directory iterator promises no order; sorting makes the runs, and the failures they
    // report, come in the same order each time.
    scripts.sort();
    // The slash and the $ make it match whole file names only: "/mem.ld" is a part,
    // "/stm32_mem.ld" would not be. A new group needs its dependent scripts named here, or they
    // are also tried alone.
    static const QRegularExpression part(
        QStringLiteral("/(mem|libs|sections|appinfo|bootinfo|bootloaderrequest|bootparam|factoryinfo|"
                       "flash_checksum|MKL25Z128xxx4_ProtoThreads_Debug_library|"
                       "MKL25Z128xxx4_ProtoThreads_Debug_memory)\\.ld$"));
    for (const QString& script : qAsConst(scripts)) {
        if (!part.match(script).hasMatch())
            links.append({script});
    }
    for (const auto& group : kLdScriptGroups) {
        QStringList paths;
        // Slot 0 holds the directory and the scripts follow. A null pointer ends a shorter row,
        // but the last row fills all eight slots and has none, so the bound of 8 is needed too.
        for (int i = 1; i < 8 && group[i]; ++i)
            paths.append(QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/") + QLatin1String(group[0]) +
                         QLatin1String(group[i]));
        links.append(paths);
    }
    return links;
}

// Every placement file converted from the corpus is one zarqin-ld accepts:
// an empty program links through it.
TEST(ZarqinLd, EveryCorpusScriptConvertsToAnAcceptedPlacementFile)
{
    if (!haveTools())
        GTEST_SKIP() << "zarqin-ld or arm-none-eabi-gcc is missing";
    Workspace w;
    const QList<QStringList> links = corpusLinks();
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(links.isEmpty()) << "no corpus";
    for (const QStringList& link : links) {
        for (const bool stm32Layout : {false, true}) {
            SCOPED_TRACE(link.join(QLatin1Char(' ')).toStdString() + (stm32Layout ? " (STM32 layout)" : ""));
            QString icf;
            // The conversion is run inside messageOf so that a failure comes back as text and can
            // be compared. The one message accepted, and only for the STM32 layout, skips the
            // script; any other fails the test.
            const std::string failure = messageOf([&] { icf = w.convert(link, stm32Layout); });
            // The STM32 layout ends the stack at _estack, which only STM32 scripts assign.
            if (failure.find("_estack, the end of the stack, is never assigned") != std::string::npos && stm32Layout)
                continue;
            // messageOf returns this text when nothing was thrown. Stopping here matters because
            // the placement file's name would otherwise be empty.
            ASSERT_EQ(failure, "(no exception)");
            // No firmware is needed for this, so prepare() is not called; the link shows only that
            // the placement file is understood.
            const Outcome linked = w.linkEmpty(icf);
            EXPECT_EQ(linked.status, 0) << linked.err.toStdString();
            EXPECT_TRUE(QFileInfo::exists(w.path("out.elf")));
        }
    }
}

// So is the placement file of each script the converter's own tests read,
// in the layout they read it in: absolute placements, kept sections, the
// stack block and scripts without placements among them.
TEST(ZarqinLd, TestScriptsConvertToAcceptedPlacementFiles)
{
    if (!haveTools())
        GTEST_SKIP() << "zarqin-ld or arm-none-eabi-gcc is missing";
    Workspace w;
    // Each script is paired with its layout because not every one fits both; sizes.ld is listed
    // twice to cover the two.
    const struct {
        const char* script;
        bool stm32Layout;
    } cases[] = {
        {"regions.ld", false},      {"no-blanks.ld", true},  {"expression.ld", true},  {"include.ld", false},
        {"early-symbol.ld", false}, {"group-odd.ld", false}, {"group-even.ld", false}, {"sections.ld", false},
        {"symbols.ld", false},      {"sizes.ld", false},     {"sizes.ld", true},       {"worked.ld", true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(std::string(t.script) + (t.stm32Layout ? " (STM32 layout)" : ""));
        const QString icf =
            w.convert(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/ldscripts/") + QLatin1String(t.script),
                      t.stm32Layout);
        const Outcome linked = w.linkEmpty(icf);
        EXPECT_EQ(linked.status, 0) << linked.err.toStdString();
        EXPECT_TRUE(QFileInfo::exists(w.path("out.elf")));
    }
}

// A kept output section keeps the input sections it holds: the vector table
// that sections.ld puts in ".interrupts" survives --gc-sections although
// nothing refers to it.
TEST(ZarqinLd, KeptOutputSectionKeepsWhatItHolds)
{
    if (!haveTools())
        GTEST_SKIP() << "zarqin-ld or arm-none-eabi-gcc is missing";
    Workspace w;
    // Two words make the table 8 bytes long, which is the size checked at the end. The section is
    // allocatable but nothing refers to it, so without the keep rule --gc-sections would be free
    // to drop it.
    ASSERT_TRUE(writeTextFile(w.path("vectors.s"), ".section .isr_vector,\"a\"\n.word 0x20001000, 0x11\n"
                                                   ".text\n.global Reset_Handler\n.thumb_func\nReset_Handler: b .\n"));
    ASSERT_EQ(
        run(QStringLiteral("arm-none-eabi-as"),
            {QStringLiteral("-mthumb"), QStringLiteral("-o"), QStringLiteral("vectors.o"), QStringLiteral("vectors.s")},
            w.dir.path())
            .status,
        0);
    const QString icf =
        w.convert(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/ldscripts/sections.ld"), false);
    // Called directly instead of through link(), whose -ug_pfnVectors option and firmware object
    // have no place in this small program.
    const Outcome linked = run(kZarqinLd,
                               {QStringLiteral("-T") + icf, QStringLiteral("--gc-sections"), QStringLiteral("-o"),
                                QStringLiteral("out.elf"), QStringLiteral("vectors.o")},
                               w.dir.path(), w.environment);
    ASSERT_EQ(linked.status, 0) << linked.err.toStdString();
    // A dropped section is missing from the map and reads as size 0, so this one comparison covers
    // both its presence and its full length.
    EXPECT_EQ(sections(w.path("out.elf"))[".isr_vector"].size, 8u);
}

// The symbols the placement file defines have the values GNU ld gives them
// from the original scripts, for a program with code, data and zeroed data.
TEST(ZarqinLd, SymbolValuesAgreeWithGnuLd)
{
    if (!haveTools())
        GTEST_SKIP() << "zarqin-ld or arm-none-eabi-gcc is missing";
    Workspace w;
    // One object for each kind of memory: "zeroed" takes zeroed data, "one" initialized data and
    // the function code, so that symbols at the bounds of those sections get values that differ.
    ASSERT_TRUE(writeTextFile(w.path("program.c"), "int zeroed; int one = 1; void f(void) {}\n"));
    ASSERT_EQ(run(QStringLiteral("arm-none-eabi-gcc"),
                  {QStringLiteral("-mcpu=cortex-m0"), QStringLiteral("-mthumb"), QStringLiteral("-c"),
                   QStringLiteral("program.c"), QStringLiteral("-o"), QStringLiteral("program.o")},
                  w.dir.path())
                  .status,
              0);
    // GNU ld finds no place of its own for its interworking sections in a
    // script without .text.
    ASSERT_TRUE(writeTextFile(w.path("glue.lds"), "SECTIONS { .glue : { *(.glue_7*) *(.vfp11_veneer) *(.v4_bx) } }\n"));
    // Scripts name the C library, for instance to discard its sections.
    QStringList libraryDirectories;
    // Only the directories are used, as -L options for GNU ld, so that a script can name a library
    // without its path.
    for (const char* query : {"-print-file-name=libc.a", "-print-libgcc-file-name"}) {
        const Outcome found = run(QStringLiteral("arm-none-eabi-gcc"), {QLatin1String(query)}, w.dir.path());
        libraryDirectories << QStringLiteral("-L") + QFileInfo(found.out.trimmed()).absolutePath();
    }
    const QString data = QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/ldscripts/");
    // Each entry is a list of scripts and the layout to convert them in. The corpus scripts are
    // added below, all in the generic layout.
    QList<QPair<QStringList, bool>> links = {
        {{data + "symbols.ld"}, false},   {{data + "regions.ld"}, false}, {{data + "early-symbol.ld"}, false},
        {{data + "expression.ld"}, true}, {{data + "include.ld"}, false}, {{data + "sizes.ld"}, false},
        {{data + "worked.ld"}, true},
    };
    for (const QStringList& link : corpusLinks()) {
        if (!link.last().endsWith(QLatin1String("_Debug.ld")))
            links.append({link, false});
    }
    // Matches only definitions at the start of a line in the placement file, and captures the name
    // for lookup in both programs.
    static const QRegularExpression defined(QStringLiteral("^define symbol (\\w+) = "));
    int compared = 0;
    for (const auto& link : qAsConst(links)) {
        SCOPED_TRACE(link.first.join(QLatin1Char(' ')).toStdString());
        // Has to come before the GNU link: it also copies the scripts into the work directory,
        // where GNU ld opens them by bare file name.
        const QString icf = w.convert(link.first, link.second);
        QStringList gnuArguments;
        for (const QString& script : link.first)
            gnuArguments << QStringLiteral("-T") + QFileInfo(script).fileName();
        // GNU ld reads several -T scripts one after another, so the glue script adds to the group
        // instead of replacing it.
        gnuArguments << QStringLiteral("-Tglue.lds") << QStringLiteral("-L") + w.dir.path() << libraryDirectories
                     << QStringLiteral("-o") << QStringLiteral("gnu.elf") << QStringLiteral("program.o");
        const Outcome gnu = run(QStringLiteral("arm-none-eabi-ld"), gnuArguments, w.dir.path());
        ASSERT_EQ(gnu.status, 0) << gnu.err.toStdString();
        // The same object goes through both linkers, so a difference in a symbol's value comes
        // from the scripts and not from the input.
        const Outcome ours = run(
            kZarqinLd,
            {QStringLiteral("-T") + icf, QStringLiteral("-o"), QStringLiteral("ours.elf"), QStringLiteral("program.o")},
            w.dir.path(), w.environment);
        ASSERT_EQ(ours.status, 0) << ours.err.toStdString();

        const QMap<QString, quint64> expected = symbols(w.path("gnu.elf"));
        const QMap<QString, quint64> actual = symbols(w.path("ours.elf"));
        for (const QString& line : QString::fromLatin1(readTextFile(w.path(icf))).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = defined.match(line);
            // GNU ld leaves out PROVIDEd symbols nothing refers to.
            if (!match.hasMatch() || !expected.contains(match.captured(1)))
                continue;
            // The default for a missing symbol is the largest 64-bit number, not 0, so a symbol
            // absent from this program cannot agree with one whose value is 0.
            EXPECT_EQ(actual.value(match.captured(1), ~0ull), expected.value(match.captured(1))) << line.toStdString();
            ++compared;
        }
    }
    // Symbols missing from the GNU result are skipped silently, so this lower limit keeps the test
    // from passing when hardly anything was compared.
    EXPECT_GE(compared, 40);
}

// Start-up code of the GNU ARM Eclipse templates takes the vector table's
// address and the heap's bounds from symbols its scripts set inside SECTIONS,
// which no placement file carries: zarqin-ld provides them, after every
// zeroed section when no heap block is placed.
TEST(ZarqinLd, ProvidesTheStartupSymbolsOfVendorScripts)
{
    if (!haveTools())
        GTEST_SKIP() << "zarqin-ld or arm-none-eabi-gcc is missing";
    const QString kinetis =
        QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects/kinetis-K60-smartCar-using-pid/ldscripts/");
    // The two cases take different paths in the checks below: with a heap block the bounds come
    // from that block, without one from the end of the zeroed data and the script's own limit.
    const struct {
        const char* name;
        QStringList scripts;
        bool stm32Layout;
    } cases[] = {
        {"heap block",
         {kLdCubeF0 + "STM32F0308-Discovery/Templates/SW4STM32/STM32F0308-Discovery/STM32F030R8Tx_FLASH.ld"},
         true},
        {"no heap block", {kinetis + "mem.ld", kinetis + "libs.ld", kinetis + "sections.ld"}, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // Created inside the loop, so each case starts with an empty folder and compiles its own
        // firmware.
        Workspace w;
        ASSERT_NO_FATAL_FAILURE(w.prepare());
        // Each -u makes the symbol an undefined reference. The firmware need not mention them, and
        // without these options a symbol provided on demand could be missing from the result.
        const Outcome linked =
            w.link(w.convert(t.scripts, t.stm32Layout), {"-u__vectors_start", "-u_Heap_Begin", "-u_Heap_Limit"});
        ASSERT_EQ(linked.status, 0) << linked.out.toStdString() << linked.err.toStdString();
        const QString elf = w.path("out/app.elf");
        const QMap<QString, Section> placed = sections(elf);
        const QMap<QString, quint64> symbol = symbols(elf);
        EXPECT_EQ(symbol["__vectors_start"], placed[".isr_vector"].vma);
        EXPECT_GE(symbol["_Heap_Begin"], placed[".bss"].vma + placed[".bss"].size);
        EXPECT_GT(symbol["_Heap_Limit"], symbol["_Heap_Begin"]);
        // Rounds the section's start up to a multiple of 8: for example 0x20000044 + 7 =
        // 0x2000004b, and clearing the low three bits gives 0x20000048.
        if (placed.contains(".heap")) {
            // The heap block's own bounds: it is aligned to 8.
            EXPECT_EQ(symbol["_Heap_Begin"], (placed[".heap"].vma + 7) & ~quint64(7));
            EXPECT_EQ(symbol["_Heap_Limit"], placed[".heap"].vma + placed[".heap"].size);
        } else {
            // The script sets the limit itself: the main stack's 1 KiB below the top of RAM.
            EXPECT_EQ(symbol["_Heap_Limit"], 0x20010000u - 1024);
            // Goes through each section that starts in RAM, since .bss need not be the last one
            // there. Empty sections take no space and are left out.
            for (const Section& section : placed) {
                if (section.vma >= 0x1fff0000 && section.vma < 0x20010000 && section.size > 0) {
                    EXPECT_GE(symbol["_Heap_Begin"], section.vma + section.size);
                }
            }
        }
    }
}

// Bad command lines and placement files stop before GNU ld runs, with a
// message and status 1; GNU ld's own failure comes back as its status.
TEST(ZarqinLd, ErrorsNameTheProblem)
{
    if (!haveTools())
        GTEST_SKIP() << "zarqin-ld or arm-none-eabi-gcc is missing";
    Workspace w;
    ASSERT_NO_FATAL_FAILURE(w.prepare());
    const QByteArray region = "define region FLASH = [0x8000000 size 0x10000];\n";
    // Each block holds the previous one twice, so b31 stands for 2^31 copies of .text from about
    // thirty short lines. The linker has to stop with a message instead of expanding them.
    QByteArray doublingBlocks;
    for (int i = 1; i < 32; ++i)
        doublingBlocks += QStringLiteral("define block b%1 { block b%2, block b%2 };\n").arg(i).arg(i - 1).toLatin1();
    // A placement written as {} is a null byte array, which means that no file is written and no
    // -T is added; the arguments then stand alone. The message need only be part of the error
    // text.
    const struct {
        const char* name;
        QByteArray placement;
        QStringList arguments;
        const char* message;
    } cases[] = {
        {"no placement file", {}, {}, "no placement file given (-T)"},
        {"-T without its file", {}, {"-T"}, "missing value after -T"},
        {"unreadable placement file", {}, {"-Tmissing.icf"}, "cannot read placement file missing.icf"},
        {"bad --add-region", region, {"--add-region", "FLASH=64K"}, "invalid region FLASH=64K"},
        {"no regions", "place in FLASH { section .text };\n", {}, "no regions defined"},
        {"region without size", "define region FLASH = [0x8000000 size];\n", {}, ":1: invalid region \"FLASH\""},
        {"region past 4G", "define region FLASH = [0xffffff00 size 0x200000000];\n", {}, ":1: invalid region"},
        {"unknown statement", region + "\nfrobnicate { };\n", {}, ":3: unsupported statement \"frobnicate\""},
        {"missing semicolon", region + "define symbol x = 1\n", {}, "unexpected end of file"},
        {"unterminated comment", region + "/* placement", {}, ":2: unterminated comment"},
        {"symbol breaking out of its statement",
         region + "define symbol x = 1 } SECTIONS { ;\n",
         {},
         ":2: unexpected \"}\""},
        {"comment inside an expression", region + "define symbol x = 1/*;\n", {}, ":2: invalid expression \"1/*\""},
        {"unknown region", region + "place in RAM { section .data };\n", {}, ":2: unknown region \"RAM\""},
        {"unknown block", region + "place in FLASH { block ctors };\n", {}, "unknown block \"ctors\""},
        {"block in itself",
         region + "define block a { block b };\ndefine block b { block a };\nplace in FLASH { block a };\n",
         {},
         "block \"a\" contains itself"},
        {"deeply nested blocks",
         region + "define block a { " + QByteArray("block with order { ").repeated(100000) + " };\n",
         {},
         ":2: blocks nested too deeply"},
        {"blocks doubling at every level",
         region + "define block b0 { section .text };\n" + doublingBlocks + "place in FLASH { block b31 };\n",
         {},
         "too many sections placed"},
        {"bad section pattern", region + "place in FLASH { section .text\"x };\n", {}, ":2: invalid section pattern"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        QStringList arguments{QStringLiteral("-o"), QStringLiteral("out.elf"), QStringLiteral("firmware.o")};
        arguments += t.arguments;
        // Tests for null and not for empty, because a case may have no placement file at all.
        if (!t.placement.isNull()) {
            ASSERT_TRUE(writeTextFile(w.path("bad.icf"), t.placement));
            arguments.append(QStringLiteral("-Tbad.icf"));
        }
        const Outcome linked = run(kZarqinLd, arguments, w.dir.path(), w.environment);
        EXPECT_EQ(linked.status, 1);
        EXPECT_TRUE(linked.err.startsWith(QStringLiteral("zarqin-ld: "))) << linked.err.toStdString();
        EXPECT_TRUE(linked.err.contains(QLatin1String(t.message))) << linked.err.toStdString();
        // No case in this loop may write a program, so one left by an earlier case would be
        // noticed here too.
        EXPECT_FALSE(QFileInfo::exists(w.path("out.elf")));
        EXPECT_TRUE(QDir(w.temporary()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // Without the C library the start-up code's call stays unresolved.
    ASSERT_TRUE(writeTextFile(w.path("good.icf"), region + "place in FLASH { section .isr_vector, section .text };\n"));
    // This placement file is valid, so GNU ld does run. The libraries are left out on purpose to
    // make it fail, and its own message has to reach the caller.
    const Outcome unresolved = run(
        kZarqinLd,
        {QStringLiteral("-Tgood.icf"), QStringLiteral("-o"), QStringLiteral("out.elf"), QStringLiteral("firmware.o")},
        w.dir.path(), w.environment);
    EXPECT_EQ(unresolved.status, 1);
    EXPECT_TRUE(unresolved.err.contains(QStringLiteral("undefined reference to `__libc_init_array'")))
        << unresolved.err.toStdString();
    // The temporary script must also be gone after GNU ld has run and failed, not only after a
    // good link or an early stop.
    EXPECT_TRUE(QDir(w.temporary()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

} // namespace
