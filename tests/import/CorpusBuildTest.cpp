// Imports and builds real Eclipse CDT projects and the repository's sample with the staged tool.

#include <algorithm>
#include <iostream>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CliTestSupport.h"
#include "tests/support/ZqPaths.h"

namespace {

const QString kCorpus = QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects");
const QString kSample = QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/../../samples/blinky");
// Fifteen minutes for one run of the tool, which may build several configurations and projects.
const int kBuildTimeoutMs = 900000;

// Tests that compile call this first and skip themselves without the compiler. Those that only
// import do not need it.
bool haveArmGcc()
{
    return !QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc")).isEmpty();
}

// One result line from the tool's output, split into its verdict, the project file and the
// configuration name.
struct BuildLine {
    bool success = false;
    QString projectFile;
    QString configuration;
};

// Picks the result lines out of the verbose output and keeps their order. A line with neither
// prefix, or without the configuration part, is passed over.
QList<BuildLine> buildLines(const QString& out)
{
    QList<BuildLine> lines;
    for (const QString& line : out.split('\n')) {
        for (const bool success : {true, false}) {
            const QString prefix = success ? QStringLiteral("Success building ") : QStringLiteral("Failed building ");
            if (!line.startsWith(prefix))
                continue;
            const int at = line.indexOf(QStringLiteral(" in Configuration "));
            if (at < 0)
                continue;
            // " in Configuration " is 18 characters long. In "Failed building /t/.project in
            // Configuration Debug External" the prefix takes 16 and the marker is found at 27, so
            // the path is the 11 characters from 16 and the configuration starts at 27 + 18 = 45.
            lines.append({success, line.mid(prefix.size(), at - prefix.size()), line.mid(at + 18)});
        }
    }
    return lines;
}

// The ELF files under a project's directory.
QStringList elfFiles(const QString& directory)
{
    QStringList files;
    QDirIterator it(directory, {QStringLiteral("*.elf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // The directory iterator promises no order; sorting keeps failure messages the same from run
    // to run.
    files.sort();
    return files;
}

bool sizeReads(const QString& elf, QString& output)
{
    QProcess size;
    size.start(QStringLiteral("arm-none-eabi-size"), {elf});
    // Also false when the program could not be started, so a missing tool counts as an unreadable
    // file and does not hang the test.
    if (!size.waitForFinished(30000))
        return false;
    // Both streams are kept, so the caller can print the tool's complaint when the check fails.
    output = QString::fromLatin1(size.readAllStandardOutput() + size.readAllStandardError());
    // The exit code means something only after a normal exit, hence the order. The word "text"
    // comes from the column heading that the tool prints above its figures.
    return size.exitStatus() == QProcess::NormalExit && size.exitCode() == 0 && output.contains(QStringLiteral("text"));
}

// The section table line of the vector table; empty when there is none or not one.
QString vectorTableLine(const QString& elf)
{
    QProcess readelf;
    // The wide format puts each section on a single line, so that the address can be looked for on
    // the same line as the name.
    readelf.start(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), elf});
    if (!readelf.waitForFinished(30000))
        return QString();
    // The spaces on both sides demand the exact section name; a relocation section whose name
    // merely ends in it does not match.
    const QStringList vectors =
        QString::fromLatin1(readelf.readAllStandardOutput()).split('\n').filter(QStringLiteral(" .isr_vector "));
    return vectors.size() == 1 ? vectors.first() : QString();
}

// The DWARF version of each compilation unit of an ELF file, by the unit's name.
QMap<QString, int> unitVersions(const QString& elf)
{
    // Walks the dump as a small state machine. A "Version:" line opens a unit, the first name
    // after it is the unit's own, and names of functions, types and variables are ignored until
    // the next unit opens.
    QProcess readelf;
    readelf.start(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("--debug-dump=info"), elf});
    QMap<QString, int> versions;
    if (!readelf.waitForFinished(60000))
        return versions;
    int version = 0;
    // Starts as true so that a name before the first unit header is not taken for a unit.
    bool named = true;
    for (const QString& line : QString::fromLatin1(readelf.readAllStandardOutput()).split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("Version:"))) {
            version = trimmed.mid(8).trimmed().toInt();
            named = false;
        } else if (!named && trimmed.contains(QLatin1String("DW_AT_name"))) {
            // The dump has two forms of name. For "DW_AT_name : (indirect string, offset: 0x1a):
            // /p/main.c" the first cut leaves "/p/main.c". For "DW_AT_name : main.c" the first cut
            // changes nothing, and the second takes what follows the last colon. Of two units with
            // the same name, the later one stays.
            versions.insert(trimmed.section(QStringLiteral("): "), -1).section(QLatin1Char(':'), -1).trimmed(),
                            version);
            named = true;
        }
    }
    return versions;
}

// Units compiled from the project's own sources carry DWARF 4, which the debugger reads.
void expectProjectUnitsDwarf4(const QString& elf, const QString& projectDir)
{
    const QMap<QString, int> versions = unitVersions(elf);
    int projectUnits = 0;
    for (auto it = versions.begin(); it != versions.end(); ++it) {
        // Units from the C library and other code built elsewhere keep whatever version they came
        // with. The test on the prefix needs the compiler to have been given full paths.
        if (!it.key().startsWith(projectDir))
            continue;
        ++projectUnits;
        EXPECT_EQ(it.value(), 4) << it.key().toStdString() << " in " << elf.toStdString();
    }
    // Without this an empty map, as left by a failed readelf, would pass the loop with nothing
    // checked.
    EXPECT_GT(projectUnits, 0) << elf.toStdString();
}

// Copies a corpus folder below root, keeping its path relative to the corpus.
bool copyFromCorpus(const QString& folder, const QString& root)
{
    QProcess cp;
    // The folder is given relative to the corpus, and cp recreates that relative path below root:
    // "STM32CubeF0/Drivers" copied to /t becomes /t/STM32CubeF0/Drivers. Projects that reach
    // shared folders through "../" paths depend on this layout.
    cp.setWorkingDirectory(kCorpus);
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral("--parents"), folder, root});
    return cp.waitForFinished(120000) && cp.exitStatus() == QProcess::NormalExit && cp.exitCode() == 0;
}

// One parameter of the build test. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct CorpusProject {
    const char* name;
    // Folders copied below the temporary directory, relative to the corpus.
    QStringList folders;
    // The project's directory, relative to the corpus.
    const char* project;
};

// GoogleTest prints a parameter with this operator; without it a failure would show the raw bytes
// of the structure.
std::ostream& operator<<(std::ostream& stream, const CorpusProject& project)
{
    return stream << project.name;
}

const QString kCubeF0 = QStringLiteral("STM32CubeF0");

// The first four projects take sources from a shared driver folder outside their own, and two of
// these need the middleware folder too, so those are copied along. The last one has all it needs
// in its own folder.
QList<CorpusProject> buildableProjects()
{
    const QString drivers = kCubeF0 + "/Drivers";
    const QString middlewares = kCubeF0 + "/Middlewares";
    return {
        {"F0308Templates",
         {kCubeF0 + "/Projects/STM32F0308-Discovery/Templates", drivers},
         "STM32CubeF0/Projects/STM32F0308-Discovery/Templates/SW4STM32/STM32F0308-Discovery"},
        {"F0308GpioIoToggle",
         {kCubeF0 + "/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle", drivers},
         "STM32CubeF0/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle/SW4STM32/STM32F0308-Discovery"},
        {"F072UsbHid",
         {kCubeF0 + "/Projects/STM32F072B-Discovery/Applications/USB_Device/HID_Standalone", drivers, middlewares},
         "STM32CubeF0/Projects/STM32F072B-Discovery/Applications/USB_Device/HID_Standalone/SW4STM32/"
         "STM32F072B-Discovery_USB"},
        {"F091FreeRtos",
         {kCubeF0 + "/Projects/STM32F091RC-Nucleo/Applications/FreeRTOS/FreeRTOS_ThreadCreation", drivers, middlewares},
         "STM32CubeF0/Projects/STM32F091RC-Nucleo/Applications/FreeRTOS/FreeRTOS_ThreadCreation/SW4STM32/"
         "STM32F091RC-Nucleo"},
        {"F1I2cHal", {QStringLiteral("STM32F1_TrueStudio/I2C_HAL")}, "STM32F1_TrueStudio/I2C_HAL"},
    };
}

// TrueSTUDIO projects call the vendor's objcopy by its Windows name in their
// post-build step; an installed TrueSTUDIO tool chain provides it on PATH.
QProcessEnvironment toolEnvironment(const QString& toolsDir)
{
    // The directory must exist before a link can be made in it.
    QDir().mkpath(toolsDir);
    const QString objcopy = QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-objcopy"));
    if (!objcopy.isEmpty())
        QFile::link(objcopy, toolsDir + "/arm-atollic-eabi-objcopy.exe");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The new directory goes in front and the old value stays behind it, so the compiler and the
    // usual programs are still found.
    environment.insert(QStringLiteral("PATH"), toolsDir + ":" + environment.value(QStringLiteral("PATH")));
    return environment;
}

class CorpusBuild : public ::testing::TestWithParam<CorpusProject> {};

// The internal configurations link with the edition's own linker (placement file, its own options).
bool haveEditionLinker()
{
    // False for a missing file as well as for one that may not be executed. Most callers then
    // leave out configurations whose names end in " Internal".
    return QFileInfo(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/zarqin-ld")).isExecutable();
}

// Every configuration builds, and each leaves an ELF file that binutils can read.
void expectEveryConfigurationBuilds(const QString& projectDir, const QString& root,
                                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                                    const char* device = nullptr)
{
    // The tool receives root, while projectDir is where the project file and the ELF files are
    // expected.
    QStringList arguments{root, QStringLiteral("-build"), QStringLiteral("-verbose")};
    if (device)
        arguments << QStringLiteral("-device") << QLatin1String(device);
    const ToolRun run = runTool(arguments, kBuildTimeoutMs, environment);
    const std::string out = run.out.toStdString();
    QList<BuildLine> lines = buildLines(run.out);
    // A failed ASSERT here leaves only this helper; the calling test continues with its next
    // statement.
    ASSERT_FALSE(lines.isEmpty()) << out;
    int successes = 0;
    for (const BuildLine& line : lines) {
        EXPECT_EQ(line.projectFile, projectDir + "/.project");
        successes += line.success ? 1 : 0;
    }
    // The summary must agree with the result lines counted above, so 4 lines with 3 successes need
    // "3 succeded 1 failures". The spelling is the tool's own and has to match letter for letter.
    // This comes before internal lines are removed, because the tool counts those too.
    EXPECT_TRUE(run.out.endsWith(QString("%1 succeded %2 failures\n").arg(successes).arg(lines.size() - successes)))
        << out;
    if (!haveEditionLinker()) {
        std::cout << "note: internal configurations not checked: " + std::string(ZQ_REZOVO_DIR) +
                         "/bin/zarqin-ld is not installed\n";
        // Without the edition's linker the internal builds are not judged, and neither is the exit
        // status, which their failure could affect.
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const BuildLine& line) { return line.configuration.endsWith(" Internal"); }),
                    lines.end());
        // Checked again because the removal may have emptied the list, and the loops below would
        // then pass without testing anything.
        ASSERT_FALSE(lines.isEmpty()) << out;
    } else {
        EXPECT_EQ(run.status, 0) << out << run.err.toStdString();
    }
    for (const BuildLine& line : lines)
        EXPECT_TRUE(line.success) << "configuration " << line.configuration.toStdString() << "\n" << out;

    const QStringList elves = elfFiles(projectDir);
    for (const BuildLine& line : lines) {
        // An external build writes to the Eclipse configuration's folder ("Debug" for "Debug External").
        const bool found = std::any_of(elves.begin(), elves.end(), [&](const QString& elf) {
            // The space added to the folder name makes it match as a whole word: "Debug" fits
            // "Debug External" but not "Debug2 External".
            const QString folder = QFileInfo(elf).dir().dirName();
            return folder == line.configuration || line.configuration.startsWith(folder + " ");
        });
        EXPECT_TRUE(found) << "no ELF file for " << line.configuration.toStdString() << " in "
                           << elves.join(' ').toStdString();
    }
    // Every project is for an STM32, whose flash starts at 0x08000000 with the vector table.
    for (const QString& elf : elves) {
        QString output;
        EXPECT_TRUE(sizeReads(elf, output)) << elf.toStdString() << "\n" << output.toStdString();
        // The surrounding spaces require a complete address field. An ELF file without exactly one
        // vector section gives an empty line and fails as well.
        EXPECT_TRUE(vectorTableLine(elf).contains(QStringLiteral(" 08000000 "))) << elf.toStdString();
    }
}

// Works on copies in a temporary directory, because builds write their output into the project
// folder.
TEST_P(CorpusBuild, EveryConfigurationBuilds)
{
    if (!haveArmGcc())
        GTEST_SKIP() << "arm-none-eabi-gcc is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& folder : GetParam().folders)
        ASSERT_TRUE(copyFromCorpus(folder, dir.path())) << folder.toStdString();
    const QString projectDir = dir.path() + "/" + GetParam().project;
    // The tools folder lies beside the copied corpus and outside projectDir, so the import does
    // not come across it.
    expectEveryConfigurationBuilds(projectDir, projectDir, toolEnvironment(dir.path() + "/tools"));
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusBuild, ::testing::ValuesIn(buildableProjects()),
                         [](const ::testing::TestParamInfo<CorpusProject>& testInfo) { return testInfo.param.name; });

// The global symbols an ELF file defines.
QStringList definedSymbols(const QString& elf)
{
    // Undefined symbols have no address, which would shift the columns; leaving them out keeps the
    // name in the same place on each line.
    QProcess nm;
    nm.start(QStringLiteral("arm-none-eabi-nm"), {QStringLiteral("--defined-only"), elf});
    QStringList symbols;
    if (!nm.waitForFinished(30000))
        return symbols;
    // A line such as "08000100 T main" splits at its spaces into address, type and name, and
    // section 2 to the end is the name.
    for (const QString& line : QString::fromLatin1(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        symbols.append(line.section(' ', 2));
    return symbols;
}

// The parameter supplies the project dialect to write, the test's name and, where one is set, the
// device passed to the tool.
class RootFolderBuild : public ::testing::TestWithParam<CdtDialect> {};

// A project whose sources lie under its own folder, its one source entry that
// folder, builds every configuration in each dialect; each configuration
// links its own main and leaves out what the other compiles.
TEST_P(RootFolderBuild, EachConfigurationLinksItsOwnExample)
{
    if (!haveArmGcc())
        GTEST_SKIP() << "arm-none-eabi-gcc is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString projectDir = dir.path() + "/rootfolder";
    writeRootFolderProject(projectDir, GetParam());
    expectEveryConfigurationBuilds(projectDir, projectDir, QProcessEnvironment::systemEnvironment(), GetParam().device);
    // What the builds wrote changes nothing of the next import.
    const QByteArray solution = readFile(projectDir + "/project.qvProject");
    // The second import gets the same device as the first but no -build, so a difference in the
    // solution file can come only from what the builds left in the folder.
    QStringList arguments{projectDir};
    if (GetParam().device)
        arguments << QStringLiteral("-device") << QLatin1String(GetParam().device);
    EXPECT_EQ(runTool(arguments).status, 0);
    EXPECT_EQ(readFile(projectDir + "/project.qvProject"), solution);

    // External builds write to the plain folders A and B, internal ones to folders that carry the
    // full configuration name.
    QStringList outputs{QStringLiteral("A"), QStringLiteral("B")};
    if (haveEditionLinker())
        outputs << QStringLiteral("A Internal") << QStringLiteral("B Internal");
    for (const QString& output : outputs) {
        SCOPED_TRACE(output.toStdString());
        const bool a = output.startsWith('A');
        const QStringList symbols = definedSymbols(projectDir + "/" + output + "/rootfolder.elf");
        EXPECT_TRUE(symbols.contains("main"));
        // Each symbol must be present in one configuration and absent from the other, so linking
        // both sources into one file fails here.
        EXPECT_EQ(symbols.contains("chose_a"), a);
        EXPECT_EQ(symbols.contains("chose_b"), !a);
        // Looks at the object file too, since a source that was compiled but not linked would
        // leave no trace in the symbols.
        EXPECT_EQ(QFileInfo::exists(projectDir + "/" + output + "/only_b.o"), !a);
    }
}

INSTANTIATE_TEST_SUITE_P(Dialects, RootFolderBuild, ::testing::ValuesIn(cdtDialects()),
                         [](const ::testing::TestParamInfo<CdtDialect>& testInfo) { return testInfo.param.name; });

TEST(CorpusBuildSample, EveryConfigurationBuilds)
{
    if (!haveArmGcc())
        GTEST_SKIP() << "arm-none-eabi-gcc is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString projectDir = dir.path() + "/blinky";
    // The sample is copied first, so that the build output does not end up in the repository.
    ASSERT_TRUE(copyTree(kSample, projectDir));
    expectEveryConfigurationBuilds(projectDir, projectDir);

    // The external builds follow the project's linker script, the internal ones
    // its placement file: vectors at the start of flash either way.
    QStringList configurations{QStringLiteral("Debug"), QStringLiteral("Release")};
    if (haveEditionLinker())
        configurations << QStringLiteral("Debug Internal") << QStringLiteral("Release Internal");
    for (const QString& configuration : configurations) {
        const QString elf = projectDir + "/" + configuration + "/blinky.elf";
        // A missing ELF file yields an empty line and so fails at this point, which makes a
        // separate check for existence unnecessary.
        EXPECT_TRUE(vectorTableLine(elf).contains(QStringLiteral(" 08000000 "))) << elf.toStdString();
        expectProjectUnitsDwarf4(elf, projectDir);
    }
}

// A "Cross ARM GCC" project with quoted include items, ${ProjDirPath} forms and
// three linker scripts on a search path builds for an orderable part number,
// both ways; a project of an unknown tool chain beside it fails alone.
TEST(CorpusBuildSample, KinetisK60BuildsBesideAnUnknownToolchain)
{
    if (!haveArmGcc())
        GTEST_SKIP() << "arm-none-eabi-gcc is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString kinetis = dir.path() + "/kinetis";
    ASSERT_TRUE(copyTree(kCorpus + "/kinetis-K60-smartCar-using-pid", kinetis));
    ASSERT_TRUE(copyTree(kCorpus + "/LX_Play_S32K148", dir.path() + "/s32k"));

    // Both projects go through a single run with one device name, so the failure of one and the
    // success of the other are seen together.
    const ToolRun run = runTool({dir.path(), QStringLiteral("-device"), QStringLiteral("MK60DN512VLQ10"),
                                 QStringLiteral("-build"), QStringLiteral("-verbose")},
                                kBuildTimeoutMs);
    const std::string out = run.out.toStdString();
    // One failed project is enough for status 1, even when the other one builds.
    EXPECT_EQ(run.status, 1) << out;
    // Splitting first compares whole lines, so the message must match completely and not merely
    // appear inside a longer line.
    EXPECT_TRUE(run.out.split('\n').contains(
        QStringLiteral("error: Unsupported toolchain ARM Bare-Metal 32-bit Target Binary Toolchain")))
        << out;
    QStringList built;
    for (const BuildLine& line : buildLines(run.out)) {
        // The rejected project must not produce a result line at all; its only trace is the error
        // line.
        EXPECT_EQ(line.projectFile, kinetis + "/.project");
        // Only the Debug configurations are judged. The trailing space restricts the match to
        // names such as "Debug External".
        if (line.configuration.startsWith(QLatin1String("Debug "))) {
            EXPECT_TRUE(line.success) << line.configuration.toStdString() << "\n" << out;
            built.append(line.configuration);
        }
    }
    const QStringList debug = {QStringLiteral("Debug External"), QStringLiteral("Debug Internal")};
    // Compares the complete list, order included, so a missing or repeated configuration fails as
    // well as an additional one.
    EXPECT_EQ(built, haveEditionLinker() ? debug : QStringList(debug.first())) << out;
    for (const QString& elf : {kinetis + "/Debug/kinetis.elf", kinetis + "/Debug Internal/kinetis.elf"}) {
        if (elf.contains(QLatin1String("Internal")) && !haveEditionLinker())
            continue;
        QString output;
        EXPECT_TRUE(sizeReads(elf, output)) << elf.toStdString() << "\n" << output.toStdString();
        expectProjectUnitsDwarf4(elf, kinetis);
    }
}

// Incomplete projects fail with a clear line and the run goes on to the next project.
TEST(CorpusBuildSample, IncompleteProjectsFailAndTheRunGoesOn)
{
    if (!haveArmGcc())
        GTEST_SKIP() << "arm-none-eabi-gcc is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // These go below "a" and the working sample below "z". A run that takes directories by name
    // thus reaches the sample only after the failures, and its success shows that the run carried
    // on.
    const QStringList incomplete = {QStringLiteral("eclipse-demo-projects"), QStringLiteral("stm32f103-sw4stm32")};
    for (const QString& folder : incomplete)
        ASSERT_TRUE(copyTree(kCorpus + "/" + folder, dir.path() + "/a/" + folder)) << folder.toStdString();
    const QString sample = dir.path() + "/z/blinky";
    ASSERT_TRUE(copyTree(kSample, sample));

    const ToolRun run = runTool({dir.path(), QStringLiteral("-build"), QStringLiteral("-verbose")}, kBuildTimeoutMs);
    const std::string out = run.out.toStdString();
    EXPECT_EQ(run.status, 1) << out;
    const QStringList lines = run.out.split('\n');
    // The SW4STM32 project lacks its HAL sources: every configuration fails to compile.
    const QString sw4stm32 = dir.path() + "/a/stm32f103-sw4stm32/stm32f103-hal-gpio-input/.project";
    int sw4stm32Failures = 0;
    for (const BuildLine& line : buildLines(run.out)) {
        if (line.projectFile == sw4stm32) {
            EXPECT_FALSE(line.success) << line.configuration.toStdString();
            ++sw4stm32Failures;
        }
    }
    // The loop above passes when no line matches, so at least one failed build has to be counted.
    EXPECT_GT(sw4stm32Failures, 0) << out;
    // The demo project names no device: its import stops with an error line.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& line) {
        // Matches a fixed start and a phrase, leaving the rest of the message free to vary.
        return line.startsWith("error: ") && line.contains("not supported");
    })) << out;
    int sampleSuccesses = 0;
    for (const BuildLine& line : buildLines(run.out)) {
        // Internal configurations of the sample count only where their linker is installed.
        if (line.projectFile == sample + "/.project" &&
            (haveEditionLinker() || !line.configuration.endsWith(" Internal"))) {
            EXPECT_TRUE(line.success) << line.configuration.toStdString() << "\n" << out;
            ++sampleSuccesses;
        }
    }
    EXPECT_GT(sampleSuccesses, 0) << out;
    // Only the end of the summary is fixed here; it shows that the run reached its last line in
    // spite of the failures.
    EXPECT_TRUE(run.out.endsWith(" failures\n")) << out;
}

// Needs no compiler, since the tool chain is refused before a build starts; the tool's default
// time limit is enough for the same reason.
TEST(CorpusBuildSample, ToolchainOutsideTheKnownOnesIsAnError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString projectDir = dir.path() + "/blinky";
    ASSERT_TRUE(copyTree(kSample, projectDir));
    QFile cproject(projectDir + "/.cproject");
    ASSERT_TRUE(cproject.open(QIODevice::ReadOnly));
    QByteArray text = cproject.readAll();
    cproject.close();
    // Changes only the tool chain's name in a project that is otherwise supported, so the error
    // can be put down to that name alone.
    text.replace("name=\"Ac6 STM32 MCU GCC\"", "name=\"MCU ARM GCC\"");
    ASSERT_TRUE(cproject.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cproject.write(text);
    // Closing writes the buffered text to disk, which has to happen before the tool reads the
    // file.
    cproject.close();

    const ToolRun run = runTool({projectDir, QStringLiteral("-build"), QStringLiteral("-verbose")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.split('\n').contains(QStringLiteral("error: Unsupported toolchain MCU ARM GCC")))
        << run.out.toStdString();
    EXPECT_TRUE(buildLines(run.out).isEmpty()) << run.out.toStdString();
    // The refused project still counts as one failure in the summary, although it had no build.
    EXPECT_TRUE(run.out.endsWith("0 succeded 1 failures\n")) << run.out.toStdString();
}

// The files the import writes, by path relative to the tree, with their contents.
QHash<QString, QByteArray> writtenFiles(const QString& root, const QHash<QString, QByteArray>& before)
{
    // Compares the tree with an earlier snapshot and keeps files that are new or changed. With an
    // empty snapshot it records the tree itself. A new file without contents equals the default
    // value of a missing entry and is left out, and deleted files are not reported.
    QHash<QString, QByteArray> files;
    // The hidden flag is needed for names that start with a dot, such as .project and .cproject.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Cuts off the root but keeps the slash: with root /t, the file /t/blinky/a.c is stored as
        // "/blinky/a.c".
        const QString relative = path.mid(root.size());
        const QByteArray contents = file.readAll();
        if (before.value(relative) != contents)
            files.insert(relative, contents);
    }
    return files;
}

TEST(CorpusBuildSample, ImportingTwiceWritesTheSameSolutionFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(copyTree(kSample, dir.path() + "/blinky"));
    ASSERT_TRUE(copyTree(kCorpus + "/STM32F1_TrueStudio/I2C_HAL", dir.path() + "/I2C_HAL"));
    const QHash<QString, QByteArray> original = writtenFiles(dir.path(), {});

    ToolRun run = runTool({dir.path(), QStringLiteral("-verbose")});
    ASSERT_EQ(run.status, 0) << run.out.toStdString();
    const QHash<QString, QByteArray> first = writtenFiles(dir.path(), original);
    EXPECT_TRUE(first.contains("/blinky/project.qvProject")) << QStringList(first.keys()).join(' ').toStdString();
    EXPECT_TRUE(first.contains("/I2C_HAL/project.qvProject")) << QStringList(first.keys()).join(' ').toStdString();

    run = runTool({dir.path(), QStringLiteral("-verbose")});
    ASSERT_EQ(run.status, 0) << run.out.toStdString();
    // Compared with the original tree and not with the first result, since files that the second
    // import leaves unchanged would otherwise drop out of the set.
    const QHash<QString, QByteArray> second = writtenFiles(dir.path(), original);
    // Equal sizes together with equal contents for each file of the first run mean that the two
    // sets are the same, so the loop need not be repeated the other way round.
    EXPECT_EQ(QStringList(second.keys()).size(), QStringList(first.keys()).size());
    for (auto it = first.begin(); it != first.end(); ++it)
        EXPECT_EQ(second.value(it.key()), it.value()) << it.key().toStdString();
}

} // namespace
