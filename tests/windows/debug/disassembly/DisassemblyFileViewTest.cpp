// The listings of ELF files and load files, with the GNU tools as the
// oracle: the test program is built with arm-none-eabi-gcc, objdump gives
// the instruction addresses and the section bytes, and Debian's newlib
// objects are outside input.

#include "windows/breakpoints/BreakpointWindow.h"
#include "windows/breakpoints/BreakpointsInstaller.h"
#include "windows/debug/disassembly/DisassemblyWindowsInstaller.h"
#include "windows/debug/disassembly/ElfDisassemblyCodeEdit.h"
#include "windows/debug/disassembly/LoadFileDisassemblyCodeEdit.h"

#include "app/mainwindow/PlainRezovoWindow.h"
#include "app/mainwindow/StartUp.h"
#include "app/services/DebugViewsService.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "base/HException.h"
#include "debugger/ElfDwarfFiles.h"
#include "debugger/FileDisassemblyHosts.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "objfile/ElfDump.h"
#include "objfile/ElfFile.h"
#include "objfile/LoadFileFactory.h"
#include "objfile/LoadFileReaders.h"

#include "tests/fuzz/ElfViewHarness.h"

#include "ByteMutator.h"
#include "MainWindowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>
#include <ctime>

using windowtest::MainWindowTest;

namespace {

// Gives a tool's standard output as text. A program that cannot start, runs past 120 seconds or
// exits with a nonzero code yields a null string, so callers see a failed tool as empty output and
// have to check for that themselves.
QString run(const QString& program, const QStringList& arguments, const QString& directory = QString())
{
    QProcess process;
    // Needed for tools that write into their current directory, as "ar x" does when the newlib
    // members are extracted.
    if (!directory.isEmpty())
        process.setWorkingDirectory(directory);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// objdump -d: the instruction addresses of each section, in order.
QMap<QString, QList<quint32>> objdumpAddresses(const QString& text)
{
    // Keyed by section name because addresses alone are ambiguous: in a relocatable object the
    // sections start at 0, so the same address turns up in several of them. The values are lists,
    // so a missing, extra or reordered instruction makes a comparison fail.
    QMap<QString, QList<quint32>> sections;
    QString section;
    static const QRegularExpression header(QStringLiteral("^Disassembly of section (\\S+):$"));
    // Takes lines such as " 8000100:" followed by a tab. A symbol line like "08000100 <main>:" has
    // a blank after its digits, so it does not match.
    static const QRegularExpression instruction(QStringLiteral("^\\s*([0-9a-f]+):\\t"));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const auto h = header.match(line);
        if (h.hasMatch()) {
            section = h.captured(1);
            continue;
        }
        const auto i = instruction.match(line);
        // Lines before the first section header, and lines where an ellipsis stands for left-out
        // bytes, name no instruction to compare.
        if (i.hasMatch() && !section.isEmpty() && !line.contains(QLatin1String("...")))
            sections[section].append(i.captured(1).toUInt(nullptr, 16));
    }
    return sections;
}

// The same of a listing: the addresses of the instruction lines under each
// "section " line, by the view's margin.
QMap<QString, QList<quint32>> viewAddresses(DisassemblyCodeEdit2& view, const QString& prefix = QString())
{
    QMap<QString, QList<quint32>> sections;
    QString section;
    const QStringList lines = view.textLines();
    for (int i = 0; i < lines.size(); ++i) {
        // "section " is eight characters long, so mid(8) leaves the bare name, for example
        // ".text".
        if (lines[i].startsWith(QLatin1String("section "))) {
            section = lines[i].mid(8);
            continue;
        }
        // lineAddress counts lines from 0, like the list from textLines. The line map counts from
        // 1, so its numbers need one taken off before they are used here.
        const quint32 address = view.lineAddress(i);
        // 0xFFFFFFFF marks a line without an address. Hex rows of data sections do have addresses,
        // so a caller that wants only code passes a prefix such as ".text"; without one the data
        // rows are collected as well.
        if (address != 0xFFFFFFFF && (prefix.isEmpty() || section.startsWith(prefix)))
            sections[section].append(address);
    }
    return sections;
}

// objdump -s -j: the section's bytes.
QByteArray objdumpBytes(const QString& elf, const QString& section)
{
    QByteArray bytes;
    const QString text =
        run(QStringLiteral("arm-none-eabi-objdump"), {QStringLiteral("-s"), QStringLiteral("-j"), section, elf});
    // A row is an address, then up to four groups of up to four bytes, then the text column. The
    // groups allow a single blank between them while at least two blanks come before the text, so
    // letters there that look like hex digits are not read as bytes.
    static const QRegularExpression row(QStringLiteral("^ [0-9a-f]+ ((?:[0-9a-f]{2,8} ?){1,4}) "));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const auto m = row.match(line);
        if (m.hasMatch())
            bytes += QByteArray::fromHex(m.captured(1).remove(QLatin1Char(' ')).toLatin1());
    }
    return bytes;
}

// The view under test without its surroundings. It lets a test choose whether the header tables
// are listed, and lets loading come back empty-handed without touching the file on disk.
class TestElfView : public ElfDisassemblyCodeEdit {
public:
    TestElfView(const Path& path, bool withHeader = false)
        : ElfDisassemblyCodeEdit(nullptr, path, nullptr, 0), header(withHeader)
    {
    }
    bool header;
    // Can be switched between builds of one view, so the same object can go through a failure and
    // then a success.
    bool noFile = false;

protected:
    bool showElfHeader() const override { return header; }
    std::unique_ptr<ElfFile> loadElfFile() override { return noFile ? nullptr : ElfDisassemblyCodeEdit::loadElfFile(); }
};

class DisassemblyFileViewTest : public MainWindowTest {
protected:
    // Builds a fresh program for each test, so a test may truncate or patch its copy without
    // affecting the next one. The skip comes first because every test of this fixture depends on
    // the compiler's output.
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc")).isEmpty())
            GTEST_SKIP() << "arm-none-eabi-gcc is not installed";
        MainWindowTest::SetUp();
        makeWindow(false);
        // The breakpoint test reads its row back through BreakpointWindow::instance().
        installBreakpointWindow(window.get());
        ASSERT_TRUE(directory.isValid());
        elf = directory.filePath(QStringLiteral("program.elf"));
        const QString fixtures = QString::fromStdString(std::string(ZQ_DISASSEMBLY_FIXTURE_DIR));
        QProcess gcc;
        // The linker script and -nostdlib keep the layout in the fixture's hands; the tests name
        // addresses such as 0x8000100 and 0x08000170 outright. The debug information adds sections
        // that are not loaded, which the listing has to leave out.
        gcc.start(QStringLiteral("arm-none-eabi-gcc"),
                  {QStringLiteral("-mcpu=cortex-m3"), QStringLiteral("-mthumb"), QStringLiteral("-O0"),
                   QStringLiteral("-gdwarf-4"), QStringLiteral("-nostdlib"), QStringLiteral("-T"),
                   fixtures + QStringLiteral("/program.ld"), fixtures + QStringLiteral("/program.c"),
                   QString::fromStdString(std::string(ZQ_VECTORS_SOURCE)), QStringLiteral("-o"), elf});
        ASSERT_TRUE(gcc.waitForFinished(120000));
        ASSERT_EQ(gcc.exitCode(), 0) << gcc.readAllStandardError().toStdString();
        // Records each message as "heading: text" and answers 1, so tests can count the messages
        // and compare their wording.
        setMessageBoxTestHook([this](const QString& heading, const QString& text) {
            boxes << heading + QStringLiteral(": ") + text;
            return 1;
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it has to go before the fixture does; a later message
        // would otherwise write into a destroyed list.
        setMessageBoxTestHook(nullptr);
        MainWindowTest::TearDown();
    }

    QTemporaryDir directory;
    QString elf;
    QStringList boxes;
};

} // namespace

TEST_F(DisassemblyFileViewTest, ListsTheLoadableSectionsAsObjdumpDoes)
{
    TestElfView view{Path(elf)};
    ASSERT_TRUE(view.build(true));
    QStringList sections;
    for (const QString& line : view.textLines())
        if (line.startsWith(QLatin1String("section ")))
            sections << line.mid(8);
    // The whole list is compared, so this fixes the order and also that no debug section slips in.
    EXPECT_EQ(sections, (QStringList{".isr_vector", ".text", ".rodata", ".table33", ".data"}));

    // -z makes objdump print runs of zeros too. Without it they are folded into an ellipsis and
    // their addresses would be missing from the expected list.
    const auto expected = objdumpAddresses(run(QStringLiteral("arm-none-eabi-objdump"), {QStringLiteral("-dz"), elf}));
    const auto listed = viewAddresses(view, QStringLiteral(".text"));
    // A failed objdump gives an empty map, and two empty lists would compare equal.
    ASSERT_FALSE(expected.value(QStringLiteral(".text")).isEmpty());
    EXPECT_EQ(listed.value(QStringLiteral(".text")), expected.value(QStringLiteral(".text")));

    // Every data section's rows hold objdump's bytes of that section.
    for (const char* section : {".isr_vector", ".rodata", ".table33", ".data"}) {
        const QString name = QString::fromLatin1(section);
        QByteArray bytes;
        const QStringList lines = view.textLines();
        bool inside = false;
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("section "))) {
                // Set again at each section line, so collecting stops where the next section
                // begins.
                inside = line.mid(8) == name;
            } else if (inside && !line.isEmpty()) {
                // Sixteen bytes of three characters each fill the first 48 columns. Cutting there
                // keeps the text column out, where a letter such as "A" would be taken for a
                // digit; fromHex skips the blanks.
                bytes += QByteArray::fromHex(line.left(48).toLatin1());
            }
        }
        EXPECT_EQ(bytes.toHex(), objdumpBytes(elf, name).toHex()) << name.toStdString();
    }
}

TEST_F(DisassemblyFileViewTest, HexRowsKeepTheirColumnsAndTheCLocalesPrintables)
{
    TestElfView view{Path(elf)};
    ASSERT_TRUE(view.build(true));
    const QStringList lines = view.textLines();
    const int at = lines.indexOf(QStringLiteral("section .table33"));
    ASSERT_GE(at, 0);
    // 41 and 42 print as "AB", then 00, 7F, 80 and FF become four dots, 20 stays a blank, 7E is
    // "~", and 01 to 08 give eight dots: sixteen characters in all.
    EXPECT_EQ(lines.at(at + 1), QStringLiteral(" 41 42 00 7F 80 FF 20 7E 01 02 03 04 05 06 07 08  AB.... ~........"));
    // The table's 33 bytes make rows of 16, 16 and 1. The last row pads its 15 missing bytes with
    // 45 blanks, and its text with 15 more, so the columns stay aligned.
    EXPECT_EQ(lines.at(at + 3), QStringLiteral(" 7A") + QString(45, QLatin1Char(' ')) + QStringLiteral("  z") +
                                    QString(15, QLatin1Char(' ')));
    EXPECT_EQ(lines.at(at + 4), QString());
    // Two full rows of 16 bytes come before this one, so its address is the section's start plus
    // 0x20, which puts the start at 0x08000150.
    EXPECT_EQ(view.lineAddress(at + 3), 0x08000170u);
}

TEST_F(DisassemblyFileViewTest, HeaderTablesComeFirstWhenAsked)
{
    ElfFile file(false);
    file.load(Path(elf));
    // The expected lines come from the dump functions themselves, in the order header, program
    // table, section table. The test therefore checks that the view places them first and
    // unchanged, not how they are worded.
    QStringList tables;
    headerLines(file, tables);
    programTable(file, tables);
    sectionTable(file, tables);
    TestElfView view{Path(elf), true};
    ASSERT_TRUE(view.build(true));
    EXPECT_EQ(view.textLines().mid(0, tables.size()), tables);
    EXPECT_TRUE(view.textLines().at(tables.size()).startsWith(QLatin1String("section ")));
}

TEST_F(DisassemblyFileViewTest, BreakpointsAndLocatingUseTheLineMap)
{
    TestElfView view{Path(elf)};
    ASSERT_TRUE(view.build(true));
    uint32_t line = 0;
    ASSERT_TRUE(view.lineMap()->lineForAddress(0x8000100, line));
    // The map's line numbers start at 1 and the view's at 0, hence the minus one here and below.
    view.setLineBreakpoint(int(line) - 1, BreakpointEnabled);
    BreakpointListItem* row = BreakpointWindow::instance()->findBreakpointByText(QStringLiteral("0x8000100"));
    ASSERT_NE(row, nullptr);
    // A breakpoint set in a listing belongs to an address, not to a source line: its row carries
    // the name "disassembly" and line -1.
    EXPECT_EQ(row->filename, Path(QStringLiteral("disassembly")));
    EXPECT_EQ(row->line, -1);
    // Starts as true so that the false checked afterwards must have been written by the call.
    bool trace = true;
    EXPECT_EQ(view.breakpointState(int(line) - 1, nullptr, &trace), BreakpointEnabled);
    EXPECT_FALSE(trace);
    // A "section" line has no address.
    EXPECT_EQ(view.breakpointState(0, nullptr, &trace), -1);

    view.locateAddress(0x8000102);
    const int marked = view.highlightedLine();
    EXPECT_GE(marked, int(line) - 1);
    // An address that cannot be located leaves the mark on the line where it was.
    view.locateAddress(0x20000100);
    EXPECT_EQ(view.highlightedLine(), marked);
    // Without a debug session there is nothing to run to.
    EXPECT_FALSE(view.runToCursor());
    EXPECT_FALSE(view.setNextStatement());
}

TEST_F(DisassemblyFileViewTest, FailuresEmptyTheViewAndOnlyBuildShowsThem)
{
    TestElfView view{Path(elf)};
    view.noFile = true;
    EXPECT_FALSE(view.build(true));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.at(0).startsWith(QLatin1String("Error disassembling: ")));
    EXPECT_EQ(view.lineCount(), 0);

    view.noFile = false;
    // A good build comes first, so the empty view and missing map after the refresh are shown to
    // be cleared, not just never filled.
    ASSERT_TRUE(view.build(true));
    QFile file(elf);
    // An ELF32 header takes 52 bytes, so it survives the cut while the section headers it points
    // to are gone.
    ASSERT_TRUE(file.resize(100));
    view.refresh();
    // Still the one box from the failed build above: refresh reports nothing, even though it fails
    // too.
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(view.lineCount(), 0);
    EXPECT_EQ(view.lineMap(), nullptr);
}

TEST_F(DisassemblyFileViewTest, MutatedProgramsFailCleanlyOrListInsideTheListing)
{
    QFile file(elf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    ElfFile parsed(false);
    parsed.load(Path(elf));
    const uint32_t shoff = parsed.header()->e_shoff;
    QList<QByteArray> variants;
    // The cuts run from an empty file, through the bare magic (4) and a header with nothing behind
    // it (52), to a file that lacks only its last byte.
    for (int cut : {0, 4, 52, 0x1000, 0x1100, original.size() / 2, original.size() - 1})
        variants << original.left(cut);
    // .text claims more bytes than the file holds; .rodata overlaps .text.
    QByteArray huge = original;
    // A 32-bit section header takes 40 bytes. Entry 0 is the null section and 1 is .isr_vector, so
    // .text is entry 2 and .rodata entry 3.
    const uint32_t textHeader = shoff + 2 * 40;
    const uint32_t big = 0x7FFFFFF0;
    // Offset 20 in a section header is its size and offset 16 its place in the file. memcpy is
    // used because these spots in the byte array need not be aligned for a 32-bit access.
    std::memcpy(huge.data() + textHeader + 20, &big, 4);
    variants << huge;
    QByteArray overlap = original;
    std::memcpy(overlap.data() + shoff + 3 * 40 + 16, overlap.constData() + textHeader + 16, 4);
    variants << overlap;
    const QString mutated = directory.filePath(QStringLiteral("mutated.elf"));
    for (int i = 0; i < variants.size(); ++i) {
        QFile out(mutated);
        // One path serves all the variants, so old contents must be cut off, and the file is
        // closed before the view reads it so that buffered bytes have reached it.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(variants[i]);
        out.close();
        TestElfView view{Path(mutated)};
        const bool built = view.build(false);
        // Of the nine variants this is index 7, the oversized .text, the one that must fail. The
        // others may build or fail, as long as the result is consistent. A new variant added at
        // the end would shift this index.
        if (i == variants.size() - 2) {
            EXPECT_FALSE(built);
        }
        if (!built) {
            EXPECT_EQ(view.lineMap(), nullptr);
            continue;
        }
        const int count = view.lineCount();
        const QStringList lines = view.textLines();
        for (int line = 0; line < count; ++line) {
            // A line that claims an address must also have text, so the map cannot point at blank
            // lines.
            if (view.lineAddress(line) != 0xFFFFFFFF) {
                EXPECT_FALSE(lines.at(line).isEmpty());
            }
        }
    }
    // Every variant was built with false, so no failure among them may show a message.
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(DisassemblyFileViewTest, FileTypesOfferTheirActions)
{
    ElfObjectFileType object(window.get());
    ElfExecutableFileType executable(window.get());
    ElfArchiveFileType archive(window.get());
    struct Case {
        FileType* type;
        const char* name;
        int actions;
        int defaults;
    };
    for (const Case& c :
         {Case{&object, "ELF Object File", FileActionDisassemble, FileActionDisassemble},
          Case{&executable, "ELF Executable File", FileActionDisassemble | FileActionRun, FileActionDisassemble},
          Case{&archive, "ELF Archive File", 0, 0}}) {
        EXPECT_EQ(c.type->name(), QString::fromLatin1(c.name));
        EXPECT_EQ(c.type->actions(), c.actions) << c.name;
        EXPECT_EQ(c.type->defaultActions(), c.defaults) << c.name;
    }
    EXPECT_FALSE(archive.disassemble(Path(elf), nullptr));
    EXPECT_TRUE(executable.disassemble(Path(elf), nullptr));
    auto* view = window->findChild<ElfDisassemblyCodeEdit*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("program.elf"));
    // The only one of the three calls that shows a message: the archive type refuses silently,
    // which the single box counted below confirms.
    EXPECT_FALSE(object.disassemble(Path(directory.filePath(QStringLiteral("missing.o"))), nullptr));
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(DisassemblyFileViewTest, NewlibObjectsListAsObjdumpListsThem)
{
    const QString library = QStringLiteral("/usr/lib/arm-none-eabi/newlib/thumb/v7-m/nofp/libc.a");
    // A skip of its own, since the compiler can be installed without the library.
    if (!QFile::exists(library))
        GTEST_SKIP() << "libnewlib-arm-none-eabi is not installed";
    const QStringList members = run(QStringLiteral("arm-none-eabi-ar"), {QStringLiteral("t"), library})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList chosen;
    // Matching on part of the name makes the spelling around the function name irrelevant, and one
    // word may choose several members.
    for (const QString& member : members)
        if (member.contains(QLatin1String("memcpy")) || member.contains(QLatin1String("strlen")) ||
            member.contains(QLatin1String("strtol")) || member.contains(QLatin1String("qsort")))
            chosen << member;
    ASSERT_FALSE(chosen.isEmpty());
    QStringList arguments{QStringLiteral("x"), library};
    // "ar x" extracts into the working directory, so the temporary directory is passed. A member
    // that did not come out makes the build below fail under its name.
    run(QStringLiteral("arm-none-eabi-ar"), arguments + chosen, directory.path());
    for (const QString& member : chosen) {
        const QString path = directory.filePath(member);
        TestElfView view{Path(path)};
        ASSERT_TRUE(view.build(true)) << member.toStdString();
        const auto expected =
            objdumpAddresses(run(QStringLiteral("arm-none-eabi-objdump"), {QStringLiteral("-dz"), path}));
        const auto listed = viewAddresses(view);
        // Goes by objdump's sections. The listing also has addresses for data rows, which -d does
        // not disassemble, and those are left out of the comparison.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            EXPECT_EQ(listed.value(it.key()), it.value()) << member.toStdString() << " " << it.key().toStdString();
    }
}

namespace {

// A main window of the edition's kind for the load-file view: it records
// the sections it is handed and lists one line per halfword.
class RecordingHostWindow : public PlainRezovoWindow, public LoadFileDisassemblyHost, public ElfDisassemblyHost {
public:
    ElfDwarfFiles* elfFiles() const override { return &files; }
    int debugAddressOffset(ProjectElement*, const QString&) override { return 0; }
    bool skipArangesSection(ProjectElement*, const QString&) override { return false; }
    bool skipFrameSection(ProjectElement*, const QString&) override { return false; }
    bool useSectionHeaders(const QString&, ProjectElement*, const QString&) override { return true; }
    void elfHeaderText(const ElfFile&, QStringList& lines) override { lines.append(QStringLiteral("host header")); }
    void disassembleSection(ProjectElement*, const QString&, const ElfFile& file, const ElfSection& section,
                            QStringList& lines, DisassemblyLineMap& addressMap) override
    {
        // Notes how many files the cache holds at the time of the call, so ".text 1" shows that
        // the ELF file is held while its sections are listed.
        calls << section.name() + QStringLiteral(" %1").arg(files.size());
        // 62 is the ELF machine number of x86-64. The throw comes after the call is recorded and
        // before any line is added.
        if (file.header()->e_machine == 62)
            throw HException("x86-64 disassembly not supported.");
        lines.append(QString::asprintf("%8x:\tfirst", section.header->sh_addr));
        // Added after the line, so lines.size() is that line's number counted from 1, as the map
        // expects. Adding the entry first would tie the address to the line above.
        addressMap.add(uint32_t(lines.size()), section.header->sh_addr, 2);
    }

    LoadFileFactory* loadFileFactory() override { return &factory; }
    void disassembleLoadSection(ProjectElement* project, const QString& configuration, uint32_t address, uint32_t size,
                                const uint8_t* bytes, QStringList& lines, DisassemblyLineMap& addressMap) override
    {
        (void)project;
        (void)bytes;
        calls << QStringLiteral("%1 %2 %3").arg(configuration).arg(address, 0, 16).arg(size);
        // One line for every two bytes: a size of 6 at 0x8000000 lists 8000000, 8000002 and
        // 8000004. An odd size still gets a line for its last byte.
        for (uint32_t offset = 0; offset < size; offset += 2) {
            lines.append(QString::asprintf("%8x:\thalf", address + offset));
            addressMap.add(uint32_t(lines.size()), address + offset, 2);
        }
    }

    LoadFileFactory factory;
    // Mutable because elfFiles() is const but hands out a pointer through which the cache is
    // changed.
    mutable ElfDwarfFiles files;
    QStringList calls;
};

} // namespace

TEST_F(DisassemblyFileViewTest, BinaryImageListsFromItsLoadAddressAsObjdumpDoes)
{
    const QString image = directory.filePath(QStringLiteral("program.bin"));
    // A raw binary holds only the bytes of .text and no addresses, so the address of the first
    // instruction has to come from the caller.
    run(QStringLiteral("arm-none-eabi-objcopy"),
        {QStringLiteral("-O"), QStringLiteral("binary"), QStringLiteral("-j"), QStringLiteral(".text"), elf, image});
    ASSERT_TRUE(QFile::exists(image));
    installDisassemblyWindows(window.get());
    // Through the service the file type calls: at the project's load
    // address, and at the image's own start without one.
    for (const quint32 loadAddress : {0x08000000u, 0u}) {
        ASSERT_TRUE(services().debugViews()->openLoadFileDisassemblyAt(Path(image), loadAddress));
        const QList<LoadFileDisassemblyCodeEdit*> views = window->findChildren<LoadFileDisassemblyCodeEdit*>();
        ASSERT_EQ(views.size(), 1);
        LoadFileDisassemblyCodeEdit* view = views.first();
        // objdump cannot tell the instruction set of a raw file, so Thumb is forced, and
        // --adjust-vma moves the listing to the load address. It names the contents ".data" where
        // the view's section is called "data".
        const auto expected = objdumpAddresses(
            run(QStringLiteral("arm-none-eabi-objdump"),
                {QStringLiteral("-D"), QStringLiteral("-b"), QStringLiteral("binary"), QStringLiteral("-marm"),
                 QStringLiteral("-Mforce-thumb"), QStringLiteral("--adjust-vma=0x%1").arg(loadAddress, 0, 16), image}));
        const QList<quint32> addresses = viewAddresses(*view).value(QStringLiteral("data"));
        ASSERT_FALSE(addresses.isEmpty());
        EXPECT_EQ(addresses.first(), loadAddress);
        EXPECT_EQ(addresses, expected.value(QStringLiteral(".data")));
        // Without this the second pass would find two views, or be given the one made for the
        // other address.
        delete view;
    }
}

TEST_F(DisassemblyFileViewTest, TheEditionWindowDisassemblesTheLoadFilesSections)
{
    // The fixture has already made a plain window. It and the services go first, and the factory
    // must be set before makeWindow for the recording window to be created.
    window.reset();
    services().reset();
    StartUp::setWindowFactory([] { return static_cast<RezovoWindow*>(new RecordingHostWindow); });
    makeWindow(false);
    // The factory is global, so it is cleared at once; later tests would otherwise get recording
    // windows too.
    StartUp::setWindowFactory(nullptr);
    auto* host = dynamic_cast<RecordingHostWindow*>(window.get());
    ASSERT_NE(host, nullptr);
    installDisassemblyWindows(window.get());
    const QString image = directory.filePath(QStringLiteral("program.bin"));
    run(QStringLiteral("arm-none-eabi-objcopy"),
        {QStringLiteral("-O"), QStringLiteral("binary"), QStringLiteral("-j"), QStringLiteral(".text"), elf, image});
    ASSERT_TRUE(services().debugViews()->openLoadFileDisassemblyAt(Path(image), 0x08000000));
    const QList<LoadFileDisassemblyCodeEdit*> views = window->findChildren<LoadFileDisassemblyCodeEdit*>();
    ASSERT_EQ(views.size(), 1);
    const qint64 size = QFileInfo(image).size();
    ASSERT_EQ(host->calls.size(), 1);
    // One call covers the whole image, with the address in hex and the size in decimal.
    EXPECT_EQ(host->calls.first(), QStringLiteral("%1 8000000 %2").arg(window->buildConfiguration()).arg(size));
    // The window's lines and map entries are the listing's.
    EXPECT_EQ(views.first()->lineAddress(1), 0x08000000u);
    EXPECT_EQ(views.first()->lineAddress(2), 0x08000002u);
    // A refresh lists again; a second open finds the view.
    views.first()->refresh();
    EXPECT_EQ(host->calls.size(), 2);
    ASSERT_TRUE(services().debugViews()->openLoadFileDisassemblyAt(Path(image), 0x08000000));
    // Still one view, and the call count below stays at 2: opening the same file again neither
    // makes a second view nor lists it anew.
    EXPECT_EQ(window->findChildren<LoadFileDisassemblyCodeEdit*>().size(), 1);
    EXPECT_EQ(host->calls.size(), 2);
}

TEST_F(DisassemblyFileViewTest, TheEditionWindowOpensAndDisassemblesTheElfFile)
{
    window.reset();
    services().reset();
    StartUp::setWindowFactory([] { return static_cast<RezovoWindow*>(new RecordingHostWindow); });
    makeWindow(false);
    StartUp::setWindowFactory(nullptr);
    auto* host = dynamic_cast<RecordingHostWindow*>(window.get());
    ASSERT_NE(host, nullptr);
    {
        TestElfView view{Path(elf), true};
        ASSERT_TRUE(view.build(true));
        // The header from the window, the code from its disassembler, the
        // data rows from the view; the cached file is given back.
        EXPECT_EQ(view.textLines().value(0), QStringLiteral("host header"));
        EXPECT_TRUE(host->calls.contains(QStringLiteral(".text 1"))) << host->calls.join(' ').toStdString();
        EXPECT_TRUE(view.textLines().contains(QStringLiteral("section .rodata")));
        EXPECT_EQ(host->files.size(), 0);
    }
    // A processor the window cannot disassemble fails with its message.
    QFile original(elf);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    // The machine field is the two bytes at offset 18, low byte first. Everything else in the file
    // stays valid, so only the processor can be the cause of the failure.
    bytes[18] = 62;
    bytes[19] = 0;
    const QString x86 = directory.filePath(QStringLiteral("x86.elf"));
    QFile patched(x86);
    ASSERT_TRUE(patched.open(QIODevice::WriteOnly));
    patched.write(bytes);
    patched.close();
    TestElfView view{Path(x86)};
    EXPECT_FALSE(view.build(true));
    // Comparing the whole list also shows that the exception's text is reported once.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Error disassembling: x86-64 disassembly not supported.")});
    EXPECT_EQ(view.lineCount(), 0);
    // The cached file must be given back on the failing path too, although the exception left the
    // listing midway.
    EXPECT_EQ(host->files.size(), 0);
}

TEST_F(DisassemblyFileViewTest, HexFileOpensOnceAndFailuresShowTheDisassemblersStatus)
{
    const QString hex = directory.filePath(QStringLiteral("program.hex"));
    run(QStringLiteral("arm-none-eabi-objcopy"), {QStringLiteral("-O"), QStringLiteral("ihex"), elf, hex});
    // Intel HEX records carry their own addresses, so no load address is given here.
    LoadFileDisassemblyCodeEdit* first = LoadFileDisassemblyCodeEdit::open(Path(hex));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LoadFileDisassemblyCodeEdit::open(Path(hex)), first);
    EXPECT_GT(first->lineCount(), 10);
    const QString broken = directory.filePath(QStringLiteral("broken.hex"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The record announces 0x10 data bytes and then has characters that are not hex digits, so it
    // cannot be read.
    file.write(":10zz\n");
    file.close();
    EXPECT_EQ(LoadFileDisassemblyCodeEdit::open(Path(broken)), nullptr);
    ASSERT_EQ(boxes.size(), 1);
    // Only the beginning is checked, so the status itself may change without breaking the test.
    EXPECT_TRUE(boxes.at(0).startsWith(QLatin1String("Disassembly failure: Disassembler returned status: ")));
}

// Stands outside the fixture: it works from stored seed files and needs neither the cross compiler
// nor a main window.
TEST(ElfViewMutation, MutatedFilesListInsideTheirListing)
{
    std::vector<QByteArray> seeds;
    const QDir dir(QString::fromStdString(std::string(ZQ_FUZZ_SEED_DIR)) + QStringLiteral("/elfview"));
    // Sorting by name gives the seeds the same order on every machine, so a mutant's number means
    // the same input everywhere.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        seeds.push_back(readSeedFile(dir.filePath(name)));
    ASSERT_GE(seeds.size(), 2u);
    // The seeds have to pass unchanged first; a failure further down then comes from a mutation.
    for (const QByteArray& seed : seeds)
        ASSERT_TRUE(runElfView(seed));
    // The magic is split into two literals because "E" is a hex digit and would otherwise be read
    // as part of the \x7f escape.
    ByteMutator mutator({"\x7f"
                         "ELF",
                         "\x01", "\xff\xff\xff\x7f", ""},
                        {64, 4}, 20261218, &seeds);
    // clock() counts processor time, so other work on the machine does not use up the limit.
    const std::clock_t start = std::clock();
    for (int i = 0; i < 300; ++i) {
        // The seeds take turns: with two of them, even mutants come from the first and odd ones
        // from the second.
        const QByteArray input = mutator.mutate(seeds[size_t(i) % seeds.size()]);
        ASSERT_TRUE(runElfView(input)) << "mutant " << i;
    }
    // Small files list in small time, whatever they hold.
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 60.0);
}

TEST_F(DisassemblyFileViewTest, InstallerRegistersTheWindowTheFileTypesAndTheLoadFileListing)
{
    installDisassemblyWindows(window.get());
    EXPECT_NE(window->toolWindow(QString::fromLatin1(ToolWindowRoles::Disassembly)), nullptr);
    EXPECT_NE(services().debugViews()->disassemblyEditor(), nullptr);
    struct Case {
        const char* file;
        const char* type;
    };
    for (const Case& c :
         {Case{"a.elf", "ELF Executable File"}, Case{"b.o", "ELF Object File"}, Case{"c.a", "ELF Archive File"}}) {
        // No file of these names is created, so the type is found from the name alone.
        FileType* type = window->lookupFileType(Path(QString::fromLatin1(c.file)));
        ASSERT_NE(type, nullptr) << c.file;
        EXPECT_EQ(type->name(), QString::fromLatin1(c.type));
    }
    const QString hex = directory.filePath(QStringLiteral("program.hex"));
    run(QStringLiteral("arm-none-eabi-objcopy"), {QStringLiteral("-O"), QStringLiteral("ihex"), elf, hex});
    EXPECT_TRUE(services().debugViews()->openLoadFileDisassembly(Path(hex)));
    // The listing must appear as a child of the main window, and only once. The missing file below
    // must make the service return false.
    EXPECT_EQ(window->findChildren<LoadFileDisassemblyCodeEdit*>().size(), 1);
    EXPECT_FALSE(
        services().debugViews()->openLoadFileDisassembly(Path(directory.filePath(QStringLiteral("none.hex")))));
}
