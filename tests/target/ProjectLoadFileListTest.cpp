// The project load-file list on a solution saved as a file and opened again:
// additional load files and their addresses, additional projects, the format
// of a project's output, and load files named one by one.
#include "LoadTestSupport.h"

#include "TestSupport.h"

#include "project/model/ProjectElement.h"
#include "qtx/Path.h"
#include "tests/project/StandardTestSystem.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

const QByteArray kHex = ":0400000001020304F2\n:00000001FF\n";

// Solution "Board" with projects App and Boot; App names images/extra.bin as
// its additional load file 2, at "0100", and loads Boot's output too.
class LoadFileList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ProjectElement* solution = system.createSolution("Board", dir.path());
        for (const char* name : {"Common", "Debug"}) {
            auto* configuration = new ProjectElement("configuration");
            configuration->setName(name);
            solution->appendChild(configuration);
        }
        system.updateInheritedConfigurations(solution);
        ProjectElement* app = system.createProject(solution, "App", dir.filePath("app"), "Executable");
        ProjectElement* boot = system.createProject(solution, "Boot", dir.filePath("boot"), "Executable");
        system.setProperty(app, "debug_additional_load_file2", "Common", "images/extra.bin");
        system.setProperty(app, "debug_additional_load_file_address2", "Common", "0100");
        system.setProperty(app, "debug_load_additional_projects", "Common", "Boot");
        system.setProperty(boot, "external_load_file_type", "Common", "bin");
        system.setProperty(boot, "external_load_address", "Common", "0x08004000");
        ASSERT_TRUE(system.writeSolutionFile(solution));
        system.closeSolution();
        system.openSolution(dir.filePath("Board.qvProject"), nullptr, nullptr, nullptr);
        ASSERT_TRUE(system.solution());
        project = system.findProject(system.solution(), "App");
        bootProject = system.findProject(system.solution(), "Boot");
        ASSERT_TRUE(project && bootProject);
        extraPath = dir.filePath("app/images/extra.bin");
        bootOutput = system.outputFileName(bootProject, "Debug", true);
        ASSERT_FALSE(bootOutput.isEmpty());
    }
    void set(const QString& name, const QString& value) { system.setProperty(project, name, "Common", value); }
    std::string addFiles()
    {
        return messageOf([&] { loader.addAdditionalLoadFiles(project, "Debug", list, true); });
    }

    QTemporaryDir dir;
    StandardTestSystem system;
    ProjectElement* project = nullptr;
    ProjectElement* bootProject = nullptr;
    QString extraPath;
    QString bootOutput;
    TestLoadFileList loader;
    OwningLoadFileList list;
};

TEST_F(LoadFileList, AdditionalFilesAndProjectsInOrder)
{
    ASSERT_TRUE(writeBytes(extraPath, "\x11\x22\x33\x44"));
    ASSERT_TRUE(writeBytes(bootOutput, QByteArray(16, '\x55')));
    EXPECT_EQ(addFiles(), "(no exception)");
    ASSERT_EQ(list.entries.size(), 2u);
    ASSERT_EQ(list.files.size(), 2u);
    EXPECT_EQ(QString::fromStdString(list.entries[0].fileName), QDir::cleanPath(extraPath));
    EXPECT_TRUE(list.entries[0].flag);
    const auto& extra = list.entries[0].file->sections().programList();
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_EQ(extra[0]->address(), 64u);
    EXPECT_EQ(extra[0]->size(), 4u);
    EXPECT_EQ(QString::fromStdString(list.entries[1].fileName), bootOutput);
    EXPECT_EQ(list.entries[1].file->sections().programList()[0]->address(), 0x08004000u);
}

TEST_F(LoadFileList, MissingFilesAreNamed)
{
    EXPECT_EQ(
        addFiles(),
        ("Additional Load File[2] \"" + dir.filePath("app") + "/images/extra.bin\" does not exist.").toStdString());
    ASSERT_TRUE(writeBytes(extraPath, "\x11"));
    EXPECT_EQ(addFiles(), ("Additional Load File \"" + bootOutput + "\" does not exist.").toStdString());
    // The entries before a failure stay.
    EXPECT_EQ(list.entries.size(), 1u);

    set("debug_load_additional_projects", "\n Boot;;\r");
    list = OwningLoadFileList();
    EXPECT_EQ(addFiles(), "Additional Load Project \" Boot\" not found.");
}

TEST_F(LoadFileList, AddressTextsReadAsCNumbers)
{
    ASSERT_TRUE(writeBytes(extraPath, "\x11"));
    set("debug_load_additional_projects", "");
    const struct {
        const char* text;
        uint32_t address;
    } cases[] = {
        {"", 0},
        {"0x8000", 0x8000},
        {"0100", 64},
        {"  0x20000000", 0x20000000},
        {"0x", 0},
        {"-1", 0xFFFFFFFF},
        {"1234567890123456789012345678901234567890", 0xCE3F0AD2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        set("debug_additional_load_file_address2", c.text);
        list = OwningLoadFileList();
        ASSERT_EQ(addFiles(), "(no exception)");
        ASSERT_EQ(list.entries.size(), 1u);
        EXPECT_EQ(list.entries[0].file->sections().programList()[0]->address(), c.address);
    }
}

TEST_F(LoadFileList, TypeOptionsChooseTheReader)
{
    set("debug_load_additional_projects", "");
    set("debug_additional_load_file2", "");
    set("debug_additional_load_file", dir.filePath("code.dat"));
    ASSERT_TRUE(writeBytes(dir.filePath("code.dat"), kHex));
    EXPECT_EQ(addFiles(), "Cannot load unknown load file type code.dat");
    set("debug_additional_load_file_type", "ihex");
    list = OwningLoadFileList();
    EXPECT_EQ(addFiles(), "(no exception)");
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_TRUE(list.entries[0].file->hasAddresses());
    EXPECT_EQ(list.entries[0].file->sections().programList()[0]->size(), 4u);
}

TEST_F(LoadFileList, OutputFormatFromTheProjectOrTheName)
{
    EXPECT_EQ(loader.loadFileFormat(Path("x/app.elf"), bootProject, "Debug"), "bin");
    EXPECT_EQ(loader.loadFileFormat(Path("x/app.srec"), project, "Debug"), "srec");
    system.setProperty(bootProject, "external_load_file_type", "Common", "Detect");
    EXPECT_EQ(loader.loadFileFormat(Path("x/app.hex"), bootProject, "Debug"), "ihex");
    EXPECT_EQ(loader.loadFileFormat(Path("x/app.hex"), nullptr, "Debug"), "ihex");
    EXPECT_EQ(loader.loadFileFormat(Path("x/app.elf"), nullptr, "Debug"), "");
}

TEST_F(LoadFileList, OpenLoadFileNeedsAPathAFileAndAFormat)
{
    const QString hex = dir.filePath("app.hex");
    EXPECT_EQ(messageOf([&] { loader.openLoadFile(Path(""), "ihex"); }), "No executable to load");
    EXPECT_EQ(messageOf([&] { loader.openLoadFile(Path(hex), "ihex"); }), "app.hex does not exist.");
    ASSERT_TRUE(writeBytes(hex, kHex));
    EXPECT_EQ(messageOf([&] { loader.openLoadFile(Path(hex), ""); }), "Cannot load unknown load file type app.hex");
    EXPECT_EQ(messageOf([&] { loader.openLoadFile(Path(hex), "elf"); }), "Cannot load unknown load file type app.hex");
    EXPECT_TRUE(loader.openLoadFile(Path(hex), "ihex"));
}

TEST_F(LoadFileList, FilesByNameShareOneLoadAddress)
{
    const QString first = dir.filePath("first.bin");
    const QString second = dir.filePath("second.bin");
    const QString hex = dir.filePath("app.hex");
    ASSERT_TRUE(writeBytes(first, "\x01\x02"));
    ASSERT_TRUE(writeBytes(second, "\x03"));
    ASSERT_TRUE(writeBytes(hex, kHex));
    ASSERT_TRUE(writeBytes(dir.filePath("notes.dat"), "x"));

    EXPECT_EQ(loader.loadFilesByName({}, list), nullptr);
    EXPECT_EQ(messageOf([&] { loader.loadFilesByName({first}, list); }),
              "no load address specified (-load address option)");

    loader.answer = true;
    loader.chosenAddress = 0x20000000;
    loader.questions = 0;
    EXPECT_EQ(messageOf([&] {
                  loader.loadFilesByName({hex, first, second}, list);
              }),
              "only one load file without address information can be specified");
    EXPECT_EQ(loader.questions, 1);
    ASSERT_EQ(list.entries.size(), 2u);
    LoadFileInterface* binary = list.entries[1].file;
    EXPECT_EQ(binary->sections().programList()[0]->address(), 0x20000000u);
    EXPECT_TRUE(binary->hasEntryPoint());
    EXPECT_EQ(binary->entryPoint(), 0u);
    EXPECT_TRUE(list.entries[0].file->hasEntryPoint());

    list = OwningLoadFileList();
    LoadFileInterface* last = loader.loadFilesByName({hex, hex}, list);
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(last, list.entries[1].file);
    EXPECT_EQ(messageOf([&] { loader.loadFilesByName({dir.filePath("notes.dat")}, list); }),
              "Cannot determine type of file \"notes.dat\"");
}

} // namespace
