// Writing a build down: the export builder's lines, and the commands and
// makefile exports of a real imported project checked against GNU make.

#include "ProcessRun.h"
#include "SolutionTestSupport.h"
#include "app/mainwindow/ExportBuilder.h"
#include "app/mainwindow/MemoryUsage.h"
#include "app/mainwindow/PlainRezovoWindow.h"
#include "app/mainwindow/StartUp.h"
#include "base/HException.h"
#include "gui/output/BuildLog.h"
#include "gui/widgets/RezovoComboBox.h"
#include "objfile/ElfFile.h"
#include "objfile/ObjectFileInterface.h"
#include "project/model/ProjectSystem.h"
#include "qtx/q3/Q3ListView.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

namespace doctest {
namespace {

// Checks how a build is written down as a command script or a makefile, and how the memory figures
// of the built ELF are shown. The first tests feed commands straight to ExportBuilder and compare
// its lines, one of them by letting GNU make run the recipes. The later ones import an example
// project into a temporary copy, build it through the main window and hold the result against
// make, size and readelf. ElfObjectFile hands the sections and segments of that ELF to the window,
// either set by the test or loaded by ElfLoadingWindow. A build has to succeed before elfPath
// finds anything.
TEST(ExportBuilder, CommandScriptChangesDirectoryOnlyWhereItChanges)
{
    // False asks for the plain script form, where the current directory carries over from one line
    // to the next.
    ExportBuilder script(nullptr, false);
    // Both the directory and the program path come out normalized: "/p/a/./b" becomes "/p/a/b" and
    // "/usr/bin/../bin/gcc" becomes "/usr/bin/gcc".
    script.runCommand(QStringLiteral("/p/a/./b"), {QStringLiteral("/usr/bin/../bin/gcc"), QStringLiteral("-c")},
                      QString());
    // The directory is the same as before, so no second cd line is expected. The dollar of "$(V)"
    // stays single, because no make reads this form.
    script.runCommand(QStringLiteral("/p/a/./b"), {QStringLiteral("gcc"), QStringLiteral("-DV=$(V)")}, QString());
    // A new directory brings a new cd line. Quotes go only around the words that hold a blank, so
    // "x" stays bare.
    script.runCommand(QStringLiteral("/p/c"),
                      {QStringLiteral("/opt/my tools/gcc"), QStringLiteral("two words"), QStringLiteral("x")},
                      QString());
    // An error becomes a line of the script itself, in order after the commands that came before
    // it.
    script.error(QStringLiteral("no input"));
    EXPECT_EQ(script.lines(), (QStringList{
                                  QStringLiteral("cd \"/p/a/b\""),
                                  QStringLiteral("/usr/bin/gcc -c"),
                                  QStringLiteral("gcc -DV=$(V)"),
                                  QStringLiteral("cd \"/p/c\""),
                                  QStringLiteral("\"/opt/my tools/gcc\" \"two words\" x"),
                                  QStringLiteral("ERROR occurred no input"),
                              }));
}

// Covers the makefile form, where a line passes through make first and the shell second, so its
// quoting differs from that of the script.
TEST(ExportBuilder, MakefileRecipesAreTabbedWithDollarsDoubledAfterTheFirstWord)
{
    ExportBuilder makefile(nullptr, true);
    // Only the words after the program get their dollars doubled: "$(V)" turns into "$$(V)", which
    // make hands to the shell as "$(V)", while "$tool" is left for make to see as it is.
    makefile.runCommand(QStringLiteral("/p"), {QStringLiteral("$tool"), QStringLiteral("-DVERSION=$(V)")}, QString());
    // The "#" has no blank beside it, yet the word is quoted.
    makefile.runCommand(QStringLiteral("/q"), {QStringLiteral("gcc"), QStringLiteral("/src/a#b/x.c")}, QString());
    // The directory is "/q" again, but make runs each recipe line in a shell of its own, so every
    // line needs its own cd and the builder must not leave it out as the script form does.
    makefile.runCommand(QStringLiteral("/q"), {QStringLiteral("rm"), QStringLiteral("-f")}, QString());
    ASSERT_EQ(makefile.lines().size(), 3);
    EXPECT_EQ(makefile.lines()[0], QStringLiteral("\tcd \"/p\" && $tool -DVERSION=$$(V)"));
    EXPECT_EQ(makefile.lines()[1], QStringLiteral("\tcd \"/q\" && gcc \"/src/a#b/x.c\""));
    // The bare "rm" is written with a full path. Only the end is compared, so both "/bin/rm" and
    // "/usr/bin/rm" pass.
    EXPECT_TRUE(makefile.lines()[2].endsWith(QStringLiteral("/bin/rm -f")));
    // Targets and prerequisites are read by make and not by a shell, so quotes would not help
    // there. Blanks and "#" get a backslash instead, and the dollar is doubled.
    EXPECT_EQ(ExportBuilder::makeRuleWord(QStringLiteral("/a b/c#d$e.o")), QStringLiteral("/a\\ b/c\\#d$$e.o"));
}

// Run by GNU make in a folder without them, the recipes write the engine's
// list files again byte for byte: quotes, "$", "%" and blanks in entries, a
// last entry without a line break, an empty list; other "@" files are left.
TEST(ExportBuilder, MakefileWritesTheListFilesTheToolsRead)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The folder name itself holds an apostrophe, a blank and a dollar, so the paths in the
    // recipes have to survive make and the shell just as the list entries do.
    const QDir dir(folder.path() + QStringLiteral("/it's $HOME"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    // The ".ind" files are lists the makefile has to reproduce; "user.txt" has another suffix and
    // must not be. The percent sign in "a.ind" would be taken as a format directive if an entry
    // were used as a printf format.
    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("a.ind"), "\"/o/it's.o\"\n\"/o/$(X) 100%.o\"\n\"C:\\\\x.o\"\n"},
        {QStringLiteral("b.ind"), "\"one.o\"\n\"last\""},
        {QStringLiteral("c.ind"), ""},
        {QStringLiteral("user.txt"), "-DUSER\n"},
    };
    // The lists have to be on disk before runCommand is called, since the arguments name only the
    // files and their contents are not passed in.
    for (const auto& file : files) {
        QFile out(dir.filePath(file.first));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.second);
    }
    ExportBuilder makefile(nullptr, true);
    // The program "true" does nothing and succeeds, so what the recipes leave behind comes only
    // from the lines that write the lists.
    makefile.runCommand(dir.path(), {QStringLiteral("true"), QStringLiteral("@a.ind"), QStringLiteral("@b.ind")},
                        QString());
    // This command mixes an empty list, a file of another kind and a name that does not exist. The
    // missing one must neither stop the export nor make the recipe fail.
    makefile.runCommand(
        dir.path(),
        {QStringLiteral("true"), QStringLiteral("@c.ind"), QStringLiteral("@user.txt"), QStringLiteral("@missing.ind")},
        QString());
    QFile rules(folder.filePath(QStringLiteral("lists.mak")));
    ASSERT_TRUE(rules.open(QIODevice::WriteOnly));
    // The builder's lines are bare recipes, so they are put under a single target, which make
    // picks as the default because it is the first.
    rules.write(("all:\n" + makefile.lines().join(QLatin1Char('\n')) + QLatin1Char('\n')).toLocal8Bit());
    rules.close();
    // With the originals gone, a file found after the run can only have been written by make.
    for (const auto& file : files)
        ASSERT_TRUE(QFile::remove(dir.filePath(file.first)));

    QProcess make;
    make.setWorkingDirectory(folder.path());
    make.start(QStringLiteral("make"), {QStringLiteral("-f"), rules.fileName()});
    ASSERT_TRUE(make.waitForFinished(30000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    for (const auto& file : files) {
        QFile in(dir.filePath(file.first));
        // For "user.txt" the test is the reverse: it was removed above and no recipe may bring it
        // back.
        if (!file.first.endsWith(QLatin1String(".ind"))) {
            EXPECT_FALSE(in.exists());
            continue;
        }
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file.first.toStdString();
        // The comparison is on raw bytes, so a line break added after "last" in "b.ind" would show
        // up here.
        EXPECT_EQ(in.readAll(), file.second) << file.first.toStdString();
    }
}

// The ELF reader's loadable sections, and its program segments as the
// memory segments, standing in for the edition's object file.
class ElfObjectFile : public ObjectFileInterface {
public:
    // The path is kept beside the loaded ELF because path() has to return it later.
    explicit ElfObjectFile(const QString& path) : elf(false), file(path) { elf.load(Path(path)); }
    // The three totals are zero and the symbol and call graph queries further down come back
    // empty; only sections and segments carry data here.
    unsigned codeSize() override { return 0; }
    unsigned dataSize() override { return 0; }
    unsigned constSize() override { return 0; }
    void rewindSymbols() override {}
    std::unique_ptr<SymbolInformation> nextSymbol() override { return nullptr; }
    std::unique_ptr<SymbolInformation> findSymbol(const QString&) override { return nullptr; }
    bool segments(std::vector<std::unique_ptr<SegmentInformation>>& list) override
    {
        // Counts only the segments that are kept, so the names run LOAD0, LOAD1 without gaps even
        // when other program headers lie between them.
        int index = 0;
        for (const ElfProgram& program : elf.programs()) {
            // Type 1 is a loadable segment in the ELF format. The size in memory is used and not
            // the size in the file, so a segment of zero-initialized data with no bytes in the
            // file still counts.
            if (program.header->p_type == 1 && program.header->p_memsz != 0)
                list.push_back(std::make_unique<SegmentInformation>(QStringLiteral("LOAD%1").arg(index++), QString(),
                                                                    program.header->p_vaddr, program.header->p_memsz,
                                                                    0));
        }
        return true;
    }
    bool sections(std::vector<std::unique_ptr<SectionInformation>>& list) override
    {
        for (uint32_t i = 0; i < elf.sectionCount(); ++i) {
            ElfSection* section = elf.section(i);
            // Flag 2 marks a section that takes up memory when the program runs, which leaves out
            // debug information and symbol tables. Empty sections are dropped too, and the index
            // may give no section at all.
            if (section && (section->header->sh_flags & 2) && section->header->sh_size != 0)
                list.push_back(std::make_unique<SectionInformation>(
                    section->name(), QString(), section->header->sh_addr, section->header->sh_size, true));
        }
        return true;
    }
    Path path() override { return Path(file); }
    void rewindCallGraph() override {}
    std::unique_ptr<SymbolInformation> nextCallGraphRoot() override { return nullptr; }
    bool callees(uint32_t, std::vector<CallSite>&) override { return false; }

    ElfFile elf;
    QString file;
};

// The plain window reading a build's output with the ELF reader; told to,
// it fails as a broken object file does.
class ElfLoadingWindow : public PlainRezovoWindow {
public:
    // The object is created with new and handed out as a raw pointer, to be given back through
    // releaseObjectFile. The second argument makes no difference here.
    ObjectFileInterface* loadObjectFile(const QString& path, bool) override
    {
        // Read on every load, so a test can switch to failing after some builds have succeeded.
        if (failLoads)
            throw HException("broken object file");
        return new ElfObjectFile(path);
    }
    // Has to match the new in loadObjectFile.
    void releaseObjectFile(ObjectFileInterface* objectFile) override { delete objectFile; }

    bool failLoads = false;
};

// The GPIO example of the corpus imported into a copy, opened in the window.
class ExportTest : public SolutionTest {
protected:
    // The base class goes first, because the text factory and temporary folder used below belong
    // to it. A failed copy or import ends the setup through its assertion.
    void SetUp() override
    {
        SolutionTest::SetUp();
        textFactory.writeOnSave = true;
        // A "#" in the folder must survive make's comment rule.
        root = folder.path() + QStringLiteral("/tree#1");
        const QString cube =
            QString::fromStdString(std::string(ZQ_CORPUS_DIR)) + QStringLiteral("/cdt-projects/STM32CubeF0");
        const QString example = QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle");
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO")));
        // The example is put at the same depth below the root as in the corpus, with Drivers
        // beside Projects, so relative paths from the project to the drivers still lead to the
        // right place.
        ASSERT_EQ(run("cp", {"-r", cube + example, root + "/Projects/STM32F0308-Discovery/Examples/GPIO/"}), 0);
        ASSERT_EQ(run("cp", {"-r", cube + "/Drivers", root + "/"}), 0);
        // The copies take over the permissions of their source, and a read-only corpus would
        // otherwise keep the importer and the build from writing here.
        ASSERT_EQ(run("chmod", {"-R", "u+w", root}), 0);
        projectDir = root + example + QStringLiteral("/SW4STM32/STM32F0308-Discovery");
        // The importer runs inside the copy, and the tests open the project.qvProject file in that
        // folder.
        ASSERT_EQ(run(QString::fromStdString(std::string(ZQ_REZOVO_DIR)) + "/bin/duvurov_import", {projectDir}), 0);
    }
    // Runs a program and returns its status. When asked, it stores standard output followed by
    // standard error in one string, so a failed assertion can print both. An empty dir leaves the
    // working directory as it is.
    int run(const QString& program, const QStringList& arguments, QString* out = nullptr,
            const QString& dir = QString())
    {
        QProcess process;
        if (!dir.isEmpty())
            process.setWorkingDirectory(dir);
        const ProcessRun result = runProcess(process, program, arguments, 240000);
        if (out)
            *out = QString::fromLocal8Bit(result.out + result.err);
        return result.status;
    }
    // Looks only in the Debug folder itself and not below it. The result is empty while there is
    // no ELF, which is why callers check it after a build.
    QString elfPath() const
    {
        QDirIterator it(projectDir + QStringLiteral("/Debug"), {QStringLiteral("*.elf")}, QDir::Files);
        return it.hasNext() ? it.next() : QString();
    }

    QString root;
    QString projectDir;
};

TEST_F(ExportTest, TheMakefileRunsTheExportedCommandsAndBuildsTheSameElf)
{
    window->openSolution(projectDir + QStringLiteral("/project.qvProject"));
    ASSERT_TRUE(g_projectSystem->hasSolution());
    ProjectElement* project = solutions.project(QString());
    ASSERT_NE(project, nullptr);
    solutions.selection = project;
    // The box is emptied first so that the external configuration is its only entry and index 0 is
    // sure to select it.
    window->buildConfigurationBox()->clear();
    window->buildConfigurationBox()->insertItem(QStringLiteral("Debug External"));
    window->buildConfigurationBox()->setCurrentItem(0);

    ASSERT_TRUE(window->build(0)) << elfPath().toStdString();
    const QString elf = elfPath();
    ASSERT_FALSE(elf.isEmpty());
    QFile built(elf);
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    // Kept in memory because the whole output folder is deleted before make builds the ELF again.
    const QByteArray windowElf = built.readAll();

    const int before = textFactory.created.size();
    // The export of commands opens a new text document each time it runs, so two runs must add
    // two.
    EXPECT_TRUE(window->build(20));
    EXPECT_TRUE(window->build(20));
    ASSERT_EQ(textFactory.created.size(), before + 2);
    const QString first = textFactory.created[before]->filePath;
    const QString second = textFactory.created[before + 1]->filePath;
    EXPECT_TRUE(first.startsWith(QStringLiteral("File")));
    // Takes the number out of the name by cutting "File" and ".txt": "File3.txt" gives 3, so the
    // second document must be "File4.txt".
    EXPECT_EQ(second, QStringLiteral("File%1.txt").arg(first.mid(4).chopped(4).toInt() + 1));
    QStringList commands;
    for (const QString& line : textFactory.created[before]->toPlainText().split(QLatin1Char('\n'))) {
        // The cd lines are dropped because the makefile has them as a prefix of each recipe and
        // not as lines of their own.
        if (!line.startsWith(QStringLiteral("cd \"")) && !line.isEmpty())
            commands.append(line);
    }
    ASSERT_FALSE(commands.isEmpty());

    EXPECT_TRUE(window->build(29));
    // Beside the project, in its own folder.
    const QString makefile = projectDir + QLatin1Char('/') + project->name() + QStringLiteral(".mak");
    ASSERT_TRUE(QFileInfo::exists(makefile)) << makefile.toStdString();
    const int editors = textFactory.created.size();
    // Exporting the makefile a second time must not open a further editor, unlike the command
    // export above.
    EXPECT_TRUE(window->build(29));
    EXPECT_EQ(textFactory.created.size(), editors);

    // make prints each recipe as the shell gets it: quotes kept, "$$" made "$".
    QString dryRun;
    // With -n make prints the recipes without running them, and -B treats every target as out of
    // date. Without -B nothing would be listed, since the window has just built everything.
    ASSERT_EQ(run("make", {"-n", "-B", "-f", makefile}, &dryRun, projectDir), 0) << dryRun.toStdString();
    QStringList planned;
    // The lines that create folders and write list files have no counterpart among the exported
    // commands and are skipped. From the others the part up to the first quote and "&&" is cut, so
    // 'cd "/p" && gcc -c' leaves "gcc -c".
    for (QString line : dryRun.trimmed().split(QLatin1Char('\n'))) {
        if (!line.startsWith(QStringLiteral("mkdir -p ")) && !line.startsWith(QStringLiteral("printf ")))
            planned.append(line.section(QStringLiteral("\" && "), 1).remove(QLatin1Char('"')));
    }
    // Quotes are removed on both sides, so the comparison covers the words and their order but not
    // how they are quoted.
    for (QString& command : commands)
        command.remove(QLatin1Char('"'));
    EXPECT_EQ(planned, commands);

    // A fresh tree: the output folder goes whole, with the list file the
    // engine wrote for the linker, which the makefile writes again.
    ASSERT_TRUE(QDir(projectDir + QStringLiteral("/Debug")).removeRecursively());
    QString output;
    ASSERT_EQ(run("make", {"-f", makefile}, &output, projectDir), 0) << output.toStdString();
    QFile remade(elf);
    ASSERT_TRUE(remade.open(QIODevice::ReadOnly)) << output.toStdString();
    // Compared inside EXPECT_TRUE so that a mismatch does not print two binaries.
    EXPECT_TRUE(remade.readAll() == windowElf);
}

TEST_F(ExportTest, TheMemoryUsageRowsAgreeWithBinutils)
{
    window->openSolution(projectDir + QStringLiteral("/project.qvProject"));
    ASSERT_TRUE(g_projectSystem->hasSolution());
    window->buildConfigurationBox()->clear();
    window->buildConfigurationBox()->insertItem(QStringLiteral("Debug External"));
    window->buildConfigurationBox()->setCurrentItem(0);
    ASSERT_TRUE(window->build(0));
    const QString elf = elfPath();
    ASSERT_FALSE(elf.isEmpty());

    // "name size address" rows of the allocated sections.
    QString sizes;
    ASSERT_EQ(run("arm-none-eabi-size", {"-A", elf}, &sizes), 0);
    // Maps a section name to its address and size, in that order, the reverse of the columns in
    // the output of size.
    QMap<QString, QPair<uint32_t, uint32_t>> expected;
    for (const QString& line : sizes.split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        // A section line has three words and starts with a dot, which rules out the heading and
        // the total. Debug sections are listed at address 0, so asking for a nonzero address
        // leaves the allocated ones.
        if (words.size() == 3 && words[0].startsWith(QLatin1Char('.')) && words[2].toUInt() != 0 &&
            words[1].toUInt() != 0)
            expected.insert(words[0], {words[2].toUInt(), words[1].toUInt()});
    }
    ASSERT_FALSE(expected.isEmpty()) << sizes.toStdString();

    ElfObjectFile objectFile(elf);
    // The window gets the address of a local object, so it has to be taken back before this test
    // returns.
    window->setCachedObjectFile(&objectFile);
    auto* usage = qobject_cast<MemoryUsageWindow*>(window->toolWindow(QStringLiteral("MemoryUsage")));
    ASSERT_NE(usage, nullptr);
    usage->update();

    // The loaded program segments, as readelf reads the program headers.
    QString programs;
    ASSERT_EQ(run("arm-none-eabi-readelf", {"-lW", elf}, &programs), 0);
    QStringList loads;
    for (const QString& line : programs.split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        // In the wide listing, word 2 is the virtual address and word 5 the size in memory, both
        // hexadecimal. These are the same two values ElfObjectFile::segments passes on.
        if (words.size() >= 6 && words[0] == QLatin1String("LOAD") && words[5].toUInt(nullptr, 16) != 0)
            loads << formatAddressRange(words[2].toUInt(nullptr, 16), words[5].toUInt(nullptr, 16));
    }
    ASSERT_FALSE(loads.isEmpty()) << programs.toStdString();
    QStringList segments;

    QSet<QString> shown;
    // The list is a tree of two levels, with segments at the top and the sections of each as its
    // children.
    for (Q3ListViewItem* segment = usage->listView()->firstChild(); segment; segment = segment->nextSibling()) {
        auto* row = dynamic_cast<MeterListViewItem*>(segment);
        ASSERT_NE(row, nullptr);
        segments << row->addressText();
        // The address text is a range of two hexadecimal numbers joined by a dash, and both ends
        // belong to the range.
        const QStringList range = row->addressText().split(QLatin1Char('-'));
        ASSERT_EQ(range.size(), 2) << row->addressText().toStdString();
        const uint32_t first = range[0].toUInt(nullptr, 16);
        const uint32_t last = range[1].toUInt(nullptr, 16);
        for (Q3ListViewItem* item = segment->firstChild(); item; item = item->nextSibling()) {
            auto* section = dynamic_cast<MeterListViewItem*>(item);
            ASSERT_TRUE(expected.contains(section->title())) << section->title().toStdString();
            const auto [address, size] = expected.value(section->title());
            EXPECT_EQ(section->addressText(), formatAddressRange(address, size)) << section->title().toStdString();
            EXPECT_EQ(section->usageText(), formatMemorySize(size, sizeDisplayStyle(), true) + QStringLiteral(" used"));
            // Only the start of the section is tested against the segment, with both ends
            // inclusive.
            EXPECT_TRUE(first <= address && address <= last) << section->title().toStdString();
            shown.insert(section->title());
        }
    }
    // Every allocated section is shown, each in the one segment that holds
    // it; a segment that holds none is left out.
    const QStringList keys = expected.keys();
    // Compared as sets, because the rows are grouped by segment while the map is sorted by name.
    EXPECT_EQ(shown, QSet<QString>(keys.begin(), keys.end()));
    // The check goes one way only, since readelf may list a loaded segment for which no row is
    // shown.
    for (const QString& range : segments)
        EXPECT_TRUE(loads.contains(range)) << range.toStdString() << " of " << programs.toStdString();
    window->setCachedObjectFile(nullptr);
}

// The same over a window that reads the ELF it built.
class MemorySummaryTest : public ExportTest {
protected:
    // The factory has to be in place before the base setup, which creates the window through it.
    void SetUp() override
    {
        StartUp::setWindowFactory([] { return static_cast<RezovoWindow*>(new ElfLoadingWindow); });
        ExportTest::SetUp();
    }
    // The window goes first and the factory is reset after it, so that later tests get the
    // ordinary window again.
    void TearDown() override
    {
        ExportTest::TearDown();
        StartUp::setWindowFactory(nullptr);
    }
};

TEST_F(MemorySummaryTest, ABuildOfTheActiveProjectEndsWithItsMemorySummaryAndABrokenOutputFailsIt)
{
    window->openSolution(projectDir + QStringLiteral("/project.qvProject"));
    ASSERT_TRUE(g_projectSystem->hasSolution());
    // This test sets the active project, where the other tests set the selection or neither.
    solutions.active = solutions.project(QString());
    window->buildConfigurationBox()->clear();
    window->buildConfigurationBox()->insertItem(QStringLiteral("Debug External"));
    window->buildConfigurationBox()->setCurrentItem(0);
    Q3ListView* list = mainBuildLogWidget()->listView();

    // Each build's log ends with the summary, selected.
    for (const char* round : {"first", "second"}) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(window->build(7));
        auto* summary = dynamic_cast<MemorySummaryListViewItem*>(list->lastItem());
        ASSERT_NE(summary, nullptr);
        EXPECT_TRUE(list->isSelected(summary));
        EXPECT_EQ(summary, list->lastItem());
    }
    const QString elf = elfPath();
    QString sizes;
    ASSERT_EQ(run("arm-none-eabi-size", {"-A", elf}, &sizes), 0);
    // What the loaded sections take, as binutils counts it, is what the
    // summary's segments hold.
    uint64_t allocated = 0;
    for (const QString& line : sizes.split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        // Sections of size zero are not filtered out here, since they add nothing to the sum.
        if (words.size() == 3 && words[0].startsWith(QLatin1Char('.')) && words[2].toUInt() != 0)
            allocated += words[1].toUInt();
    }
    uint64_t used = 0;
    // The last item is still the summary of the second round, as nothing has been built since.
    for (const MemorySegmentSummary& segment : dynamic_cast<MemorySummaryListViewItem*>(list->lastItem())->segments())
        used += segment.used;
    EXPECT_GT(allocated, 0u);
    EXPECT_EQ(used, allocated) << sizes.toStdString();

    // An object file that cannot be read turns the build into a failure
    // after its closing line: no summary.
    static_cast<ElfLoadingWindow*>(window.get())->failLoads = true;
    EXPECT_FALSE(window->build(7));
    EXPECT_EQ(dynamic_cast<MemorySummaryListViewItem*>(list->lastItem()), nullptr);
    EXPECT_TRUE(list->lastItem()->text(0).startsWith(QStringLiteral("Build ")))
        << list->lastItem()->text(0).toStdString();
}

} // namespace
} // namespace doctest
