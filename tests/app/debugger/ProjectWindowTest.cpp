// The explorer's extension by the edition: the option filter, the target
// entries of an executable project's context menu and the programming run
// they start, and the import of a memory-map file into the project.

#include "EditionTestSupport.h"

#include "app/debugger/QuandrelProjectWindow.h"
#include "base/HException.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"
#include "qtx/q3/Q3ListView.h"
#include "target/RezovoCancelException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>

namespace editiontest {

namespace {

// A list of options by name and value, with the classes it needs.
class OptionList {
public:
    // Makes one string class and one value for each row, in row order. The list holds plain
    // pointers to the values, so it can be used only as long as this object lives.
    explicit OptionList(const std::vector<std::pair<const char*, const char*>>& rows)
    {
        for (const auto& row : rows) {
            classes.push_back(
                std::make_unique<PropertyClass>(QString::fromLatin1(row.first), PropertyClass::String, 0));
            values.push_back(
                std::make_unique<SimplePropertyValue>(classes.back().get(), QString::fromLatin1(row.second)));
            list.append(values.back().get());
        }
    }
    // Turns a filter result into names. A star marks a GDB server option whose state flag is set,
    // which is how the table below tells a locked option from a free one. The flag of other
    // options is ignored.
    QStringList names(const QList<PropertyValue*>& filtered) const
    {
        QStringList result;
        for (PropertyValue* value : filtered) {
            const QString name = value->propertyClass()->name();
            const bool locked = QuandrelProjectWindow::isGdbServerOption(name) && value->stateFlag();
            result.append(name + (locked ? QStringLiteral("*") : QString()));
        }
        return result;
    }

    // Declared before the values, and so destroyed after them, because each value refers to its
    // class.
    std::vector<std::unique_ptr<PropertyClass>> classes;
    std::vector<std::unique_ptr<SimplePropertyValue>> values;
    QList<PropertyValue*> list;
};

// Filters with a null project. The names are taken out before returning, because the filtered list
// still points into the local OptionList.
QStringList filtered(const std::vector<std::pair<const char*, const char*>>& rows)
{
    OptionList options(rows);
    return options.names(QuandrelProjectWindow::filterOptions(options.list, nullptr, QString()));
}

} // namespace

TEST(OptionFilterTest, OptionsFollowTheDecidingValues)
{
    // Each case gives the rows and the names that must remain, in the same order. Where a deciding
    // row is missing, a default applies: the case without a linker variant and without a script
    // switch is treated as the GNU linker without a script. In the case without trace the deciding
    // row comes last and two dropped rows are neighbours, so neither the row order nor a removal
    // may make the filter skip one.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> rows;
        QStringList expected;
    } cases[] = {
        {"JTAG with adaptive clocking drops the speed",
         {{"target_interface_type", "JTAG"}, {"adaptive", "Yes"}, {"speed", "1000"}},
         {"target_interface_type", "adaptive"}},
        {"SWD drops adaptive and the post paddings, keeps the speed",
         {{"arm_target_interface_type", "SWD"},
          {"adaptive", "Yes"},
          {"speed", "1000"},
          {"arm_linker_jtag_pad_post_ir", "0"},
          {"arm_linker_jtag_pad_pre_ir", "0"}},
         {"arm_target_interface_type", "speed", "arm_linker_jtag_pad_pre_ir"}},
        {"SWO keeps its speed, clock, ITM and DWT",
         {{"arm_target_trace_interface_type", "SWO"},
          {"arm_target_trace_SWO_speed", "1"},
          {"arm_target_trace_clock_speed", "1"},
          {"arm_target_trace_port_size", "4"},
          {"arm_target_itm_enable", "Yes"},
          {"arm_target_dwt_enable", "Yes"},
          {"arm_target_mtb_buffer", "1"}},
         {"arm_target_trace_interface_type", "arm_target_trace_SWO_speed", "arm_target_trace_clock_speed",
          "arm_target_itm_enable", "arm_target_dwt_enable"}},
        {"no trace drops every trace option, adjacent ones too",
         {{"arm_target_itm_a", "1"}, {"arm_target_itm_b", "1"}, {"arm_target_trace_interface_type", "None"}},
         {"arm_target_trace_interface_type"}},
        {"output None drops the gap fill",
         {{"linker_output_format", "None"}, {"arm_linker_additional_output_file_gap_fill", "0xff"}},
         {"linker_output_format"}},
        {"the vendor's linker drops the GNU linker's options",
         {{"arm_linker_variant", "Zarqin"},
          {"link_use_linker_script_file", "Yes"},
          {"linker_section_placement_file", "p.xml"},
          {"linker_log_file", "Yes"}},
         {"arm_linker_variant", "linker_log_file"}},
        {"the GNU linker with a script drops placement and stacks",
         {{"arm_linker_variant", "GNU"},
          {"link_use_linker_script_file", "Yes"},
          {"link_linker_script_file", "a.ld"},
          {"linker_section_placement_file", "p.xml"},
          {"arm_linker_stack_size", "1024"},
          {"link_inline", "Yes"}},
         {"arm_linker_variant", "link_use_linker_script_file", "link_linker_script_file"}},
        {"the GNU linker without a script drops the script",
         {{"link_linker_script_file", "a.ld"}, {"linker_section_placement_file", "p.xml"}},
         {"linker_section_placement_file"}},
        {"a custom GDB server unlocks its options",
         {{"gdb_server_type", "Custom"}, {"gdb_server_reset_command", "reset"}, {"gdb_server_register_access", "x"}},
         {"gdb_server_type", "gdb_server_reset_command", "gdb_server_register_access"}},
        {"any other GDB server locks them",
         {{"gdb_server_type", "OpenOCD"}, {"gdb_server_reset_command", "reset"}},
         {"gdb_server_type", "gdb_server_reset_command*"}},
    };
    // Joining the names makes a failed case print both lists as readable text.
    for (const Case& c : cases)
        EXPECT_EQ(filtered(c.rows).join(' ').toStdString(), c.expected.join(' ').toStdString()) << c.what;

    // These are the options whose values decide what else is shown. speed is the counterexample:
    // it is dropped or kept because of others, but decides nothing.
    for (const char* name :
         {"arm_target_interface_type", "target_interface_type", "adaptive", "arm_target_trace_interface_type",
          "linker_output_format", "link_use_linker_script_file", "arm_linker_variant", "gdb_server_type"})
        EXPECT_TRUE(QuandrelProjectWindow::isDecidingOption(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(QuandrelProjectWindow::isDecidingOption(QStringLiteral("speed")));
}

// A recording target with a flash that only erases and a RAM that only verifies.
class MemoryTypesTarget : public RecordingTarget {
public:
    // A block of 0x1000 bytes whose erase and verify abilities are set by the test. Lock and
    // unlock are always refused, so the menu has no reason to offer them.
    class Memory : public RamMemory {
    public:
        Memory(uint32_t start, bool erases, bool verifies)
            : RamMemory(start, 0x1000), m_erases(erases), m_verifies(verifies)
        {
        }
        bool canErase() override { return m_erases; }
        bool canVerify() override { return m_verifies; }
        bool canLock() override { return false; }
        bool canUnlock() override { return false; }
        void writeBlockChecked(uint32_t address, uint32_t length, const uint8_t* data, bool last) override
        {
            // The flag is noted before the write is passed on, so the list also holds a write that
            // fails. The data still ends up in the bytes of the base class.
            lastFlags.push_back(last);
            RamMemory::writeBlockChecked(address, length, data, last);
        }

        // One entry per checked write: its last flag.
        std::vector<bool> lastFlags;

    private:
        bool m_erases;
        bool m_verifies;
    };

    // The two memories start at 0 and at 0x20000000 and have opposite abilities, so each gives a
    // different set of menu entries.
    explicit MemoryTypesTarget(TargetInterfaceHelperFunctions* services)
        : RecordingTarget(services, "Board"), flash(0x00000000, true, false), sram(0x20000000, false, true)
    {
    }
    QStringList memoryTypes() override { return {"Flash", "RAM"}; }
    void selectMemoryType(const QString& type) override
    {
        selected = type;
        selections.append(type);
    }
    // The memory handed out depends on the last selection. Any name other than Flash, or no
    // selection at all, gives the RAM.
    TargetMemoryInterface* memory() override
    {
        return selected == QLatin1String("Flash") ? static_cast<TargetMemoryInterface*>(&flash) : &sram;
    }

    Memory flash;
    Memory sram;
    // Empty until something is selected. Several tests check that it is empty again afterwards,
    // which shows that the edition restored the selection it found.
    QString selected;
    QStringList selections;
};

// Loads a solution with an externally built executable and a library, and connects the target with
// the two memory types. The executable's load file puts the bytes 1, 2, 3, 4 at 0x20000000.
class ProgrammingTest : public EditionTest {
protected:
    void SetUp() override
    {
        EditionTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // An externally built executable whose load file is a HEX image in RAM.
        writeFile("image.hex", ":020000042000DA\n:0400000001020304F2\n:00000001FF\n");
        const QString solution =
            writeFile("board.qvProject",
                      "<!DOCTYPE Quandrel_Project_File>\n"
                      "<solution Name=\"Board\" version=\"2\">\n"
                      "  <configuration Name=\"Common\"/>\n"
                      "  <configuration Name=\"Debug\"/>\n"
                      "  <project Name=\"App\"><configuration Name=\"Common\" project_type=\"Externally Built "
                      "Executable\" external_build_file_name=\"$(ProjectDir)/image.hex\"/></project>\n"
                      "  <project Name=\"Lib\"><configuration Name=\"Common\" project_type=\"Library\"/></project>\n"
                      "</solution>\n");
        ASSERT_TRUE(explorer.loadSolution(Path(solution), nullptr));
        app = explorer.project(QStringLiteral("App"));
        library = explorer.project(QStringLiteral("Lib"));
        ASSERT_NE(app, nullptr);
        target = std::make_unique<MemoryTypesTarget>(targetServices.get());
        edition->connectTargetInterface(target.get(), false, nullptr, QString());
        // With this setting on, an out-of-date project is built without a question, so no such box
        // gets in the way of the checks on message boxes.
        setting("Environment/Build/Build Before Debug")->setBoolValue(true);
    }
    void TearDown() override
    {
        // The edition must drop its pointer to the target before the target is destroyed.
        edition->connectTargetInterface(nullptr, false, nullptr, QString());
        target.reset();
        EditionTest::TearDown();
    }
    // Returns the full path of the new file. The file is closed when the local QFile goes out of
    // scope, so callers can open it at once. A folder in the name must already exist.
    QString writeFile(const char* name, const QByteArray& text)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    // Has the hooks fill a fresh menu for the element and returns text and id of its entries. Ids
    // below 0x100 and items without a text are left out.
    QList<QPair<QString, int>> entries(ProjectElement* element)
    {
        RezovoPopupMenu menu;
        edition->projectWindowHooks()->addProjectMenuItems(&menu, element, QStringLiteral("Debug"));
        QList<QPair<QString, int>> result;
        for (int i = 0; i < menu.count(); ++i) {
            const int id = menu.idAt(i);
            if (id >= 0x100 && !menu.text(id).isEmpty())
                result.append({menu.text(id), id});
        }
        return result;
    }

    QTemporaryDir dir;
    ProjectElement* app = nullptr;
    ProjectElement* library = nullptr;
    std::unique_ptr<MemoryTypesTarget> target;
};

TEST_F(ProgrammingTest, ContextMenuOffersTheTargetEntriesOfAnIdleExecutable)
{
    {
        RezovoPopupMenu menu;
        edition->projectWindowHooks()->addProjectMenuItems(&menu, app, QStringLiteral("Debug"));
        // The menu is never shown, so it needs its size set before it can be grabbed as an image.
        menu.adjustSize();
        EXPECT_FALSE(gui::saveScreenshot(menu.grab().toImage(), QStringLiteral("appdebugger-explorer-target-entries"))
                         .isEmpty());
    }
    // The low byte of an id is the position in memoryTypes and the rest is the action. 0x201 is
    // thus verify, 0x200, on type 1, the RAM, and 0x700 is program on type 0, the flash. The flash
    // gets no verify entry and the RAM no erase entry, as their abilities say.
    const QList<QPair<QString, int>> expected = {
        {"Program Flash", 0x700}, {"Erase Flash", 0x100}, {"Program RAM", 0x701}, {"Verify RAM", 0x201}};
    EXPECT_EQ(entries(app), expected);
    // A library has nothing to load, so it gets no target entries.
    EXPECT_TRUE(entries(library).isEmpty());
    // The abilities of a memory can only be asked for after selecting its type, and filling the
    // menu must not leave that selection behind.
    EXPECT_EQ(target->selected, QString());

    // The entries vanish while building and while running. The state goes back to idle in between,
    // so that each is tried from the same start.
    edition->setState(RezovoWindow::Building);
    EXPECT_TRUE(entries(app).isEmpty());
    edition->setState(RezovoWindow::Idle);
    edition->setState(RezovoWindow::Running);
    EXPECT_TRUE(entries(app).isEmpty());
}

TEST_F(ProgrammingTest, VerifyAloneReportsCompletionAndProgramStaysQuiet)
{
    QuandrelProjectWindow* hooks = edition->projectWindowHooks();
    // Sets the project and configuration that the next calls work on. The id goes to activated
    // first, then programProject does the run.
    hooks->setMenuTarget(app, QStringLiteral("Debug"));
    // The same four bytes as in image.hex, so the verify finds no difference.
    target->sram.bytes[0] = 1;
    target->sram.bytes[1] = 2;
    target->sram.bytes[2] = 3;
    target->sram.bytes[3] = 4;
    int invalidations = 0;
    QObject::connect(edition, &RezovoWindow::invalidateMemoryWindows, [&] { ++invalidations; });

    hooks->activated(0x201);
    hooks->programProject();
    EXPECT_TRUE(boxes.contains(QStringLiteral("Verify complete | Verifier has found no errors.")))
        << boxes.join("\n").toStdString();
    // Exactly one invalidation shows that the two calls together made a single run.
    EXPECT_EQ(invalidations, 1);
    EXPECT_EQ(target->selected, QString());

    boxes.clear();
    // Programming the RAM succeeds without a completion box; only a verify chosen by itself
    // reports one.
    hooks->activated(0x701);
    hooks->programProject();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    EXPECT_EQ(target->loadDepth, 0);
}

// An additional load file larger than the main one: each file is programmed
// in its own log group, and its own final block carries the last flag.
TEST_F(ProgrammingTest, EachLoadFileEndsWithItsOwnLastBlock)
{
    // The first record sets the upper half of the address to 0x2000 for the data records that
    // follow.
    QByteArray extra = ":020000042000DA\n";
    for (int line = 0; line < 4; ++line) {
        // Each record has the count 0x10, the address 0x0100 plus 0x10 for each line, type 0 and
        // 16 equal bytes. The lines hold 0x40, 0x41, 0x42 and 0x43, so the content tells which
        // record a byte came from.
        QByteArray record = QByteArray::fromHex("10") + QByteArray::fromHex("01") + char(0x10 * line) +
                            QByteArray(1, '\0') + QByteArray(16, char(0x40 + line));
        uint8_t sum = 0;
        for (char c : record)
            sum += uint8_t(c);
        record.append(char(uint8_t(-sum)));
        extra += ":" + record.toHex().toUpper() + "\n";
    }
    extra += ":00000001FF\n";
    writeFile("extra.hex", extra);
    // This second solution names both files: image.hex as the main load file and extra.hex as the
    // additional one.
    const QString solution =
        writeFile("two.qvProject", "<!DOCTYPE Quandrel_Project_File>\n"
                                   "<solution Name=\"Two\" version=\"2\">\n"
                                   "  <configuration Name=\"Common\"/>\n"
                                   "  <configuration Name=\"Debug\"/>\n"
                                   "  <project Name=\"App\"><configuration Name=\"Common\" project_type=\"Externally "
                                   "Built Executable\" external_build_file_name=\"$(ProjectDir)/image.hex\" "
                                   "debug_additional_load_file=\"$(ProjectDir)/extra.hex\"/></project>\n"
                                   "</solution>\n");
    ASSERT_TRUE(explorer.loadSolution(Path(solution), nullptr));
    // The pointer from SetUp belongs to the solution loaded there, so the project has to be looked
    // up again.
    app = explorer.project(QStringLiteral("App"));
    ASSERT_NE(app, nullptr);
    // With blocks of 4 bytes the main file takes one write and the 64 bytes of the extra file take
    // 16, which gives the 17 flags below.
    target->sram.writeSize = 4;

    QuandrelProjectWindow* hooks = edition->projectWindowHooks();
    hooks->setMenuTarget(app, QStringLiteral("Debug"));
    hooks->activated(0x701);
    hooks->programProject();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    // The main file (4 bytes) is sorted first, then the 64 bytes at
    // 0x20000100, whose first block ends the main file's progress total.
    std::vector<bool> flags(1 + 16, false);
    // Entry 0 is both the first and the last block of the main file, and entry 16 is the last
    // block of the extra file. The 15 in between must stay false.
    flags.front() = flags.back() = true;
    EXPECT_EQ(target->sram.lastFlags, flags);
    // Offsets 0x100 and 0x13F are the first and last byte of the extra file, from its first and
    // its fourth record.
    EXPECT_EQ(target->sram.bytes[0x100], 0x40);
    EXPECT_EQ(target->sram.bytes[0x13F], 0x43);
    const QStringList rows = targetLogRows();
    // The expected text is built with the same quoting as the log, and Board is the name the
    // target was constructed with. The order of the rows is not checked.
    for (const char* file : {"image.hex", "extra.hex"})
        EXPECT_TRUE(rows.contains(QStringLiteral("Programming ") +
                                  g_punctuationProvider.quoted(QString::fromLatin1(file)) +
                                  QStringLiteral(" on Board")))
            << file << "\n"
            << rows.join('\n').toStdString();
}

TEST_F(ProgrammingTest, CancelClosesTheLoadOperationAndGroupWithoutInvalidating)
{
    QuandrelProjectWindow* hooks = edition->projectWindowHooks();
    hooks->setMenuTarget(app, QStringLiteral("Debug"));
    int invalidations = 0;
    QObject::connect(edition, &RezovoWindow::invalidateMemoryWindows, [&] { ++invalidations; });
    // The request is already pending when the run starts, and it is lowered by hand after the run.
    edition->cancelOperation();
    hooks->activated(0x701);
    hooks->programProject();
    edition->clearCancelFlag();
    // A cancelled run must still clean up: one loadEnd for the operation it began, no log group
    // left open and the memory selection put back. Unlike a finished run, it sends no
    // invalidation.
    EXPECT_EQ(target->loadDepth, 0);
    EXPECT_EQ(target->calls.count(QStringLiteral("loadEnd")), 1);
    EXPECT_EQ(targetServices->groupItem(), nullptr);
    EXPECT_EQ(target->selected, QString());
    EXPECT_EQ(invalidations, 0);
}

TEST_F(ProgrammingTest, MemoryMapImportMakesTheSystemFilesFolderOnceAndAsksBeforeOverwriting)
{
    // writeFile does not create folders. The source is kept apart from the project's own folder,
    // so the import has to make a copy.
    QDir(dir.path()).mkpath(QStringLiteral("shared"));
    const QString source =
        writeFile("shared/board.xml", "<!DOCTYPE Board_Memory_Definition_File>\n"
                                      "<Root name=\"Board\">\n"
                                      "  <MemorySegment name=\"RAM\" start=\"0x20000000\" size=\"0x1000\"/>\n"
                                      "</Root>\n");
    QuandrelProjectWindow* hooks = edition->projectWindowHooks();
    hooks->setMenuTarget(app, QStringLiteral("Debug"));
    const QString copy = app->filePath() + QStringLiteral("/board.xml");

    hooks->importSystemFile(source);
    ASSERT_TRUE(QFileInfo::exists(copy)) << copy.toStdString() << boxes.join(QLatin1Char(10)).toStdString();
    // The first import creates the System Files folder and adds the copy to it, not the source
    // file.
    EXPECT_EQ(explorer.foldersAdded, 1);
    EXPECT_EQ(explorer.filesAdded, QStringList({QStringLiteral("System Files:") + copy}));
    EXPECT_NE(g_projectSystem->findElementByName(app, QStringLiteral("System Files")), nullptr);

    // With this answer the import goes ahead: the file is added a second time, but the existing
    // folder is used again.
    answers = {3};
    hooks->importSystemFile(source);
    EXPECT_EQ(explorer.foldersAdded, 1);
    EXPECT_EQ(explorer.filesAdded.size(), 2);
    EXPECT_TRUE(boxes.last().startsWith(QStringLiteral("File already exists | ")));

    {
        // The copy gets a content of its own, so that an overwrite would show. The block closes
        // the file before the next import looks at it.
        QFile changed(copy);
        ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
        changed.write("mine");
    }
    // With this answer the import stops. The count of added files stays at 2 and the changed
    // content survives.
    answers = {4};
    hooks->importSystemFile(source);
    EXPECT_EQ(explorer.filesAdded.size(), 2);
    QFile kept(copy);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("mine"));
}

TEST_F(ProgrammingTest, ActiveProjectNamingAnotherInterfaceDisconnectsAndSwitchesTheAnswers)
{
    PropertyClass* connection = g_projectSystem->findPropertyClass(QStringLiteral("debug_target_connection"));
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(edition->targetConnected());
    edition->onTargetDisconnect();
    // The library names an interface other than the connected one, which is what the change of
    // active project below has to act on.
    g_projectSystem->setPropertyValue(library, connection, QStringLiteral("Common"), QStringLiteral("GDB Server"));
    edition->activeProjectChanged(library);
    EXPECT_EQ(edition->currentTarget(), nullptr);
    // The count covers onTargetDisconnect and the change of project together, so the target must
    // have been disconnected just once.
    EXPECT_EQ(target->disconnects, 1);
    // With no target connected, the answers come from the interface the project names. Here that
    // means debugging is possible but memory access is not.
    EXPECT_EQ(edition->autoConnectTarget(), QStringLiteral("GDB Server"));
    EXPECT_EQ(edition->autoConnectCapabilities(), GdbServerTargetInterface::capabilityWord);
    EXPECT_TRUE(edition->targetCanDebug());
    EXPECT_FALSE(edition->targetCanAccessMemory());
}

TEST_F(ProgrammingTest, ProjectOptionsGiveTheLoadAddressAndTheJtagPadding)
{
    PropertyClass* address = g_projectSystem->findPropertyClass(QStringLiteral("external_load_address"));
    ASSERT_NE(address, nullptr);
    const QString image = writeFile("image.bin", QByteArray(16, '\x11'));
    // The project option has to settle the address, so the question itself counts as a failure if
    // it is ever asked.
    QuandrelWindow::setAddressQuestion([](QWidget*, bool* accepted) {
        ADD_FAILURE() << "asked for the load address";
        *accepted = false;
        return QString();
    });
    // A prefix without digits and a number too large for 32 bits must both be refused, not read as
    // zero or cut to size. The start is not looked at for a refused case.
    struct Case {
        const char* option;
        bool refused;
        uint32_t start;
    } cases[] = {{"0x20000000", false, 0x20000000u}, {"0x", true, 0}, {"99999999999999999999", true, 0}};
    for (const Case& c : cases) {
        g_projectSystem->setPropertyValue(app, address, QStringLiteral("Common"), QString::fromLatin1(c.option));
        if (c.refused) {
            EXPECT_THROW(edition->openLoadFile(Path(image), QStringLiteral("bin"), app, QStringLiteral("Debug")),
                         HException)
                << c.option;
            continue;
        }
        std::unique_ptr<LoadFileInterface> file =
            edition->openLoadFile(Path(image), QStringLiteral("bin"), app, QStringLiteral("Debug"));
        EXPECT_EQ(file->sections().firstAddress(), c.start) << c.option;
    }
    QuandrelWindow::setAddressQuestion(nullptr);

    // The padding is stored in the active project, so one has to be set first.
    explorer.active = app;
    edition->setJtagPadding(5, 0, 1, 0);
    QStringList values;
    // Read back in the order of the arguments: before and after IR, then before and after DR. The
    // values must be the project's own, in its Common configuration.
    for (PropertyClass* option :
         {target->jtagPadPreIrClass, target->jtagPadPostIrClass, target->jtagPadPreDrClass, target->jtagPadPostDrClass})
        values.append(g_projectSystem->ownPropertyValue(app, option, QStringLiteral("Common")));
    EXPECT_EQ(values, QStringList({"5", "0", "1", "0"}));
}

TEST_F(ProgrammingTest, OutOfDateProjectAsksBeforeBuildingUnlessToldToBuild)
{
    // An executable with a source file that was never built.
    const QString source = writeFile("main.c", "int main(void) { return 0; }\n");
    // Created through the project system, not loaded from a file, and given one source file so
    // that there is something to build.
    ProjectElement* program = g_projectSystem->createProject(g_projectSystem->solution(), QStringLiteral("Program"),
                                                             dir.path(), QStringLiteral("Executable"));
    ASSERT_NE(program, nullptr);
    auto* file = new ProjectElement(QStringLiteral("file"));
    file->setProperty(QStringLiteral("file_name"), source);
    program->appendChild(file);

    // With the setting off, the edition has to ask. This answer makes the check return false.
    setting("Environment/Build/Build Before Debug")->setBoolValue(false);
    answers = {2};
    EXPECT_FALSE(edition->checkProjectStatus(program, QStringLiteral("Debug")));
    // An assertion, because the lines below read the first box.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Project out of date | The project 'Program' is out of date")))
        << boxes.first().toStdString();
    EXPECT_TRUE(boxes.first().endsWith(QStringLiteral("Build the project before debugging?")));
    // The status check is a group of the build log that ends out of date.
    auto checkStatus = [&]() -> QString {
        // Looks through the top level of the log and returns the status of the first matching row.
        // If the log has another type or no such row, the fallback text makes the comparison fail
        // with a clear message.
        auto* log = dynamic_cast<BuildLog*>(edition->mainBuildLog());
        for (Q3ListViewItem* item = log ? log->listView()->firstChild() : nullptr; item; item = item->nextSibling()) {
            auto* row = dynamic_cast<BuildLogItem*>(item);
            if (row && row->text() == QLatin1String("Checking project status"))
                return row->status();
        }
        return QStringLiteral("(no group)");
    };
    EXPECT_EQ(checkStatus(), QStringLiteral("Project out of date"));

    boxes.clear();
    // This answer to the same question lets the check return true.
    answers = {4};
    EXPECT_TRUE(edition->checkProjectStatus(program, QStringLiteral("Debug")));

    // Told to build first, it builds without a question.
    boxes.clear();
    setting("Environment/Build/Build Before Debug")->setBoolValue(true);
    explorer.active = program;
    // The result is not checked here. What counts is that no question came up and that the build
    // log names the project.
    edition->checkProjectStatus(program, QStringLiteral("Debug"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    const QStringList built = buildLogRows(dynamic_cast<BuildLog*>(edition->mainBuildLog()));
    EXPECT_TRUE(built.join('\n').contains(QStringLiteral("Program"))) << built.join('\n').toStdString();
    // More than one row is required, so a lone heading is not enough.
    EXPECT_GT(built.size(), 1) << built.join('\n').toStdString();
}

} // namespace editiontest
