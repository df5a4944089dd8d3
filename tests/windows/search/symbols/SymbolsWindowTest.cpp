// The symbol browser on the real main window: a firmware compiled here with
// arm-none-eabi-gcc, its list beside arm-none-eabi-nm and readelf, the
// filter, grouping, columns, commands and properties, the program combo box
// over a debugger with two programs, and hostile program files.
#include "tests/windows/debug/variables/ScriptedDebugger.h"

#include "app/services/DebugViewsService.h"
#include "app/services/DialogService.h"
#include "app/services/DocumentFactories.h"
#include "app/services/SearchService.h"
#include "app/services/Services.h"
#include "debugger/ElfDwarfFile.h"
#include "debugger/ElfDwarfObjectFileInterface.h"
#include "gui/commands/RezovoAction.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "images/Pixmaps.h"
#include "objfile/SymbolInformation.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"
#include "qtx/FindParameters.h"
#include "windows/search/symbols/SymbolBrowserInstaller.h"
#include "windows/search/symbols/SymbolsListView.h"
#include "windows/search/symbols/SymbolsWindow.h"

#include "MainWindowTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>
#include <map>
#include <set>

using windowtest::MainWindowTest;

namespace {

QString fixtureDir()
{
    return QString::fromStdString(std::string(ZQ_SYMBOLS_FIXTURE_DIR));
}

// The shell's "command -v" exits with a nonzero status for a tool it cannot find.
// QProcess::execute returns a negative number when sh itself cannot be started, so that also
// counts as a missing tool.
bool haveTools()
{
    for (const char* tool : {"arm-none-eabi-gcc", "arm-none-eabi-nm", "arm-none-eabi-readelf"})
        if (QProcess::execute(
                QStringLiteral("sh"),
                {QStringLiteral("-c"), QStringLiteral("command -v %1 >/dev/null").arg(QLatin1String(tool))}) != 0)
            return false;
    return true;
}

// Waits up to 120000 ms, two minutes. A program that does not start, runs too long or exits with a
// nonzero status is recorded as a test failure that does not stop the test, and the caller gets an
// empty string to parse.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Builds the fixture firmware (or extra sources) into dir; the path, empty
// on failure.
QString buildFirmware(const QString& dir, const QString& name, const QStringList& sources,
                      const QStringList& extra = {})
{
    const QString elf = dir + QLatin1Char('/') + name;
    // The linker options fix the layout the tests rely on: code from 0x08000000, data from
    // 0x20000000, and SCB_BASE as an absolute symbol that belongs to no section. Since -nostdlib
    // leaves out the startup code, main is named as the entry point.
    QStringList arguments{QStringLiteral("-mcpu=cortex-m0"),
                          QStringLiteral("-mthumb"),
                          QStringLiteral("-gdwarf-4"),
                          QStringLiteral("-O0"),
                          QStringLiteral("-nostdlib"),
                          QStringLiteral("-Wl,-Ttext=0x08000000"),
                          QStringLiteral("-Wl,-Tdata=0x20000000"),
                          QStringLiteral("-Wl,--defsym=SCB_BASE=0xE000E000"),
                          QStringLiteral("-Wl,-e,main")};
    arguments << extra << sources << QStringLiteral("-o") << elf;
    run(QStringLiteral("arm-none-eabi-gcc"), arguments);
    // A failed compile has already been reported by run(). The empty path lets the caller stop
    // before opening a program that does not exist.
    return QFile::exists(elf) ? elf : QString();
}

QStringList fixtureSources()
{
    return {fixtureDir() + QStringLiteral("/uart.c"), fixtureDir() + QStringLiteral("/main.c")};
}

// name -> (address, size) of every symbol nm lists with a size.
std::map<QString, std::pair<uint32_t, uint32_t>> nmSymbols(const QString& elf)
{
    std::map<QString, std::pair<uint32_t, uint32_t>> symbols;
    for (const QString& line :
         run(QStringLiteral("arm-none-eabi-nm"), {QStringLiteral("-S"), QStringLiteral("--defined-only"), elf})
             .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A sized symbol gives four words, address, size, type and name, as in "08000100 000004d2
        // R uart_table", which stores 0x08000100 and 1234. Symbols without a size have three words
        // and are left out.
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 4)
            symbols[words[3]] = {words[0].toUInt(nullptr, 16), words[1].toUInt(nullptr, 16)};
    }
    return symbols;
}

// Commas go in from the right, so the positions still to come do not shift: 1234567 becomes
// 1234,567 at position 4 and 1,234,567 at position 1. The loop ends at zero, so 123 gets no
// leading comma.
QString grouped(uint32_t value)
{
    QString digits = QString::number(value);
    for (int at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

// One program file open for its object-file view.
struct OpenProgram {
    // The file is opened before the object-file view is built on it. The view is declared after
    // the file, so it is destroyed first, while the file still exists.
    explicit OpenProgram(const QString& path) : file(Path(path))
    {
        file.open(true, 0, false, false, false);
        objects = std::make_unique<ElfDwarfObjectFileInterface>(&file);
    }
    ElfDwarfFile file;
    std::unique_ptr<ElfDwarfObjectFileInterface> objects;
};

// Answers from a map that the test edits while the window is running, so programs can appear and
// vanish between two updates. A path that is not in the map gives null. The map does not own the
// views; the test has to keep them alive while they are listed.
class TwoProgramDebugger : public ScriptedDebugger {
public:
    QList<Path> loadedFiles() override { return programs.keys(); }
    ObjectFileInterface* objectFileInterface(const Path& path) override { return programs.value(path); }
    QMap<Path, ObjectFileInterface*> programs;
};

// Its debugger starts with no programs, so most tests see the window's cached object file instead.
// The test with two programs casts the main window to this type to reach the debugger's map.
class SymbolTargetWindow : public PlainRezovoWindow {
public:
    SymbolicDebuggerInterface* debugger() override { return &loaded; }
    TwoProgramDebugger loaded;
};

// What the browser asks of the debug windows.
class RecordingDebugViews : public DebugViewsService {
public:
    // The full path is recorded here, but just the file name for a watch, since the temporary
    // folder differs from run to run. An empty path leaves two spaces in a row in the recorded
    // text.
    void setExpressionBreakpoint(const Path& file, int line, const QString& expression) override
    {
        calls << QStringLiteral("breakpoint %1 %2 %3").arg(file.toString()).arg(line).arg(expression);
    }
    void addWatch(const Path& file, int line, const QString& text, const QString& expression) override
    {
        calls << QStringLiteral("watch %1 %2 %3 %4").arg(file.fileName()).arg(line).arg(text, expression);
    }
    void locateMemory(const QString& address, const QString& size) override
    {
        calls << QStringLiteral("memory %1 %2").arg(address, size);
    }
    QStringList calls;
};

// The properties sheet the browser asks for.
class RecordingSearch : public SearchService {
public:
    // Keeps a copy of the parameters and runs no search, so a test can compare the requests after
    // the slots have returned.
    void runFindInFiles(QDialog* dialog, const FindParameters& parameters) override
    {
        (void)dialog;
        requests.append(parameters);
    }
    QList<FindParameters> requests;
};

// Text documents that keep the lines they are given.
class LinesDocument : public windowtest::TestCodeDocument {
public:
    explicit LinesDocument(QWidget* parent) : TestCodeDocument(QString(), parent) {}
    void setLines(const QStringList& text) override { lines = text; }
    void setPath(const Path& path, bool hasFile) override
    {
        (void)hasFile;
        documentPath = path.toString();
    }
    QStringList lines;
};

// Remembers the latest document it made, so a test can read what an export wrote. The document is
// created with the given parent, and the pointer here does not own it.
class TextFactory : public DocumentFactory {
public:
    Edit* createDocument(QWidget* parent, const QString& objectName) override
    {
        (void)objectName;
        made = new LinesDocument(parent);
        return made;
    }
    LinesDocument* made = nullptr;
};

class RecordingDialogs : public DialogService {
public:
    // The properties are turned into "title=value" text during the call, so the test needs nothing
    // from the list afterwards. No dialog opens, and the caller gets false.
    bool runCaptionedPropertiesDialog(const QString& title, const QString& caption, PropertyValueList* values) override
    {
        header = title;
        windowCaption = caption;
        for (PropertyValue* value : *values)
            rows << value->propertyClass()->title() + QLatin1Char('=') + value->value();
        return false;
    }
    QString header;
    QString windowCaption;
    QStringList rows;
};

// SetUp compiles the fixture firmware, opens it and hands it to the window as the cached object
// file, so every test starts with a program to list. The helpers change settings and columns and
// then look rows up by name. Row pointers should be looked up again after each refill, since the
// list is filled anew.
class SymbolsWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // Skipping leaves SetUp before the base class has been set up and before a window exists,
        // yet TearDown still runs. That is why TearDown checks the window before using it.
        if (!haveTools())
            GTEST_SKIP() << "arm-none-eabi binutils and gcc are needed";
        MainWindowTest::SetUp();
        // The factory has to be in place before makeWindow(), or the window would lack the
        // debugger that the tests steer.
        StartUp::setWindowFactory([] { return new SymbolTargetWindow; });
        makeWindow(false);
        installSymbolBrowser(window.get());
        symbols = SymbolsWindow::instance();
        ASSERT_NE(symbols, nullptr);
        ASSERT_TRUE(dir.isValid());
        elf = buildFirmware(dir.path(), QStringLiteral("firmware.elf"), fixtureSources());
        ASSERT_FALSE(elf.isEmpty());
        program = std::make_unique<OpenProgram>(elf);
        window->setCachedObjectFile(program->objects.get());
    }
    void TearDown() override
    {
        // The window holds a bare pointer to the program's view, which is a member of this
        // fixture, so the pointer is withdrawn before anything is taken down.
        if (window)
            window->setCachedObjectFile(nullptr);
        MainWindowTest::TearDown();
        StartUp::setWindowFactory(nullptr);
    }

    // This writes just the setting. Tests that go on to read rows call update() or change the
    // filter first.
    void setGrouping(int mode) { setting("Environment/Symbol Browser/Grouping")->setValue(mode); }
    // Shows exactly the fields given.
    void showFields(std::initializer_list<int> fields)
    {
        // Switching all the optional columns off first means that earlier choices cannot leave
        // extra columns beside the requested ones.
        symbols->noColumnsAction()->activate();
        for (int field : fields)
            symbols->columnAction(field)->setOn(true);
    }
    // A field's column index depends on which other fields are shown, so it is looked up on each
    // use instead of being kept.
    int column(int field) const { return symbols->fieldColumn()[field]; }
    SymbolsListView* list() const { return symbols->symbolList(); }
    std::vector<Q3ListViewItem*> topLevelRows() const
    {
        std::vector<Q3ListViewItem*> rows;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            rows.push_back(static_cast<Q3ListViewItem*>(list()->topLevelItem(i)));
        return rows;
    }
    // Walks the whole tree with its own stack, so the same lookup works for flat and grouped
    // lists. Group rows that carry no symbol are passed over, but their children are still
    // searched, while a section's own row can be found by its name. Returns null when nothing
    // matches, which some tests expect.
    SymbolsListViewItem* row(const QString& name) const
    {
        std::vector<Q3ListViewItem*> pending = topLevelRows();
        while (!pending.empty()) {
            Q3ListViewItem* item = pending.back();
            pending.pop_back();
            auto* symbolRow = dynamic_cast<SymbolsListViewItem*>(item);
            if (symbolRow && symbolRow->symbol() && symbolRow->text(0) == name)
                return symbolRow;
            for (int i = 0; i < item->childCount(); ++i)
                pending.push_back(static_cast<Q3ListViewItem*>(item->child(i)));
        }
        return nullptr;
    }
    QStringList headers() const
    {
        QStringList texts;
        for (int i = 0; i < list()->columnCount(); ++i)
            texts << list()->headerItem()->text(i);
        return texts;
    }

    QTemporaryDir dir;
    QString elf;
    std::unique_ptr<OpenProgram> program;
    SymbolsWindow* symbols = nullptr;
};

// The expected rows come from nm and readelf, and the shown rows are compared with them as exact
// cell texts, so a missing row, an extra row or a different number format fails. Both sides are
// maps keyed by name, so the order of the rows does not matter here.
TEST_F(SymbolsWindowTest, FlatListEqualsNmAndTheProgramSectionsOfReadelf)
{
    setGrouping(SymbolGroupByNone);
    showFields({SymbolFieldValue, SymbolFieldSize});
    symbols->update();

    // name -> (value text, size text) of every symbol nm lists, and of the
    // sections readelf lists that hold program bytes.
    std::map<QString, std::pair<QString, QString>> expected;
    for (const QString& line :
         run(QStringLiteral("arm-none-eabi-nm"), {QStringLiteral("-S"), QStringLiteral("--defined-only"), elf})
             .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString name = words.last();
        // Names such as $t and $d are ARM mapping symbols, which mark where code and data begin.
        // The browser is expected not to list them.
        if (name.startsWith(QLatin1Char('$')))
            continue;
        // A line has three words when nm knows no size, and the size then counts as zero. The Size
        // cell is empty for zero and otherwise has grouped digits and a trailing space, so 1234
        // reads "1,234 ".
        const uint32_t size = words.size() == 4 ? words[1].toUInt(nullptr, 16) : 0;
        expected[name] = {words[0], size ? grouped(size) + QLatin1Char(' ') : QString()};
    }
    // Captures the name, type, address, size and flags of a section, while the file offset and
    // entry size are matched but not kept. The flags may be empty, as they are for many debug
    // sections, so that group accepts no letters at all.
    const QRegularExpression sectionLine(QStringLiteral(
        R"(^\s*\[\s*\d+\]\s+(\S+)\s+(\S+)\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)\s+[0-9a-f]+\s+([A-Za-z]*)\s+\d+)"));
    int sections = 0;
    for (const QString& line :
         run(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-SW"), elf}).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = sectionLine.match(line);
        if (!match.hasMatch())
            continue;
        static const QStringList programTypes{QStringLiteral("PROGBITS"), QStringLiteral("NOBITS"),
                                              QStringLiteral("INIT_ARRAY"), QStringLiteral("FINI_ARRAY"),
                                              QStringLiteral("ARM_EXIDX")};
        const QString flags = match.captured(5);
        // A section counts when its type is in the list and it is writable, allocated or
        // executable. Debug sections are PROGBITS as well but have none of these flags, so they
        // drop out here.
        if (!programTypes.contains(match.captured(2)) || !flags.contains(QRegularExpression(QStringLiteral("[WAX]"))))
            continue;
        const uint32_t size = match.captured(4).toUInt(nullptr, 16);
        expected[match.captured(1)] = {match.captured(3), size ? grouped(size) + QLatin1Char(' ') : QString()};
        ++sections;
    }
    // These minimums show that the output of both tools was really parsed, so the comparison below
    // is not made against a nearly empty map.
    ASSERT_GE(sections, 4);
    ASSERT_GE(expected.size(), 15u);

    std::map<QString, std::pair<QString, QString>> shown;
    for (Q3ListViewItem* item : topLevelRows()) {
        EXPECT_EQ(item->childCount(), 0) << item->text(0).toStdString();
        shown[item->text(0)] = {item->text(column(SymbolFieldValue)), item->text(column(SymbolFieldSize))};
    }
    EXPECT_EQ(shown, expected);
    // A fixed value checked apart from nm, so a mistake shared by the expected map and the list
    // would still show up.
    EXPECT_EQ(row(QStringLiteral("uart_table"))->text(column(SymbolFieldSize)), QStringLiteral("1,234 "));
    // With a single program there is nothing to choose, so the box stays hidden, though it still
    // names the program.
    EXPECT_TRUE(symbols->executableCombo()->isHidden());
    EXPECT_EQ(symbols->executableCombo()->currentText(), QStringLiteral("firmware.elf"));
}

// Each file row must show the sum of its symbols' sizes, split into code, data and constants. The
// expected sums are added up from nm's sizes.
TEST_F(SymbolsWindowTest, GroupingBySourceFileTotalsEachFilesSizes)
{
    setGrouping(SymbolGroupBySourceFile);
    showFields({SymbolFieldCode, SymbolFieldData, SymbolFieldConst});
    symbols->update();

    std::map<QString, uint32_t> nmSize;
    for (const auto& symbol : nmSymbols(elf))
        nmSize[symbol.first] = symbol.second.second;
    // Reads the three total cells of a file's row. The "no row" answer makes a missing group fail
    // with a readable difference instead of a null pointer.
    auto totals = [&](const char* file) {
        for (Q3ListViewItem* item : topLevelRows())
            if (item->text(0) == QLatin1String(file))
                return QStringList{item->text(column(SymbolFieldCode)), item->text(column(SymbolFieldData)),
                                   item->text(column(SymbolFieldConst))};
        return QStringList{QStringLiteral("no row")};
    };
    // These columns use plain digits with a trailing space, "1234 ", unlike the Size column, which
    // shows "1,234 ".
    auto cell = [](uint32_t size) { return QString::number(size) + QLatin1Char(' '); };
    EXPECT_EQ(totals("uart.c"), (QStringList{cell(nmSize["Uart_Init"] + nmSize["uart_helper"]),
                                             cell(nmSize["my_uart"] + nmSize["uart_count"]), cell(1234)}));
    // main.c contributes no constants, and a total of zero is shown as an empty cell, not as "0 ".
    EXPECT_EQ(totals("main.c"), (QStringList{cell(nmSize["main"]), cell(nmSize["ticks"]), QString()}));
    // Symbols without a source file gather under "(Unknown)", which has no
    // totals.
    EXPECT_EQ(totals("(Unknown)"), (QStringList{QString(), QString(), QString()}));
    SymbolsListViewItem* table = row(QStringLiteral("uart_table"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->parent()->text(0), QStringLiteral("uart.c"));
    // A symbol's size appears in the one column that fits its kind: uart_table is constant data,
    // so its Code cell stays empty.
    EXPECT_EQ(table->text(column(SymbolFieldCode)), QString());
    EXPECT_EQ(table->text(column(SymbolFieldConst)), QStringLiteral("1234 "));

    // A filter lists flat; clearing it brings the groups and totals back.
    symbols->filterBox()->lineEdit()->setText(QStringLiteral("uart"));
    for (Q3ListViewItem* item : topLevelRows())
        EXPECT_EQ(item->childCount(), 0);
    symbols->filterBox()->lineEdit()->setText(QString());
    // The totals have to be computed again when the groups return, as the filtered list had no
    // group rows to carry them.
    EXPECT_EQ(totals("uart.c")[2], cell(1234));
}

// Grouping by section is switched on first to show that a filter overrides it. Changing the text
// refills the list by itself, so update() is not called.
TEST_F(SymbolsWindowTest, FilterListsMatchesFlatWithTheMatchMarked)
{
    setGrouping(SymbolGroupBySection);
    // The spaces and capitals check the clean-up of the filter: it is trimmed and lowercased to
    // "uart" and then matched without regard to case, so Uart_Init is found as well.
    symbols->filterBox()->lineEdit()->setText(QStringLiteral("  UART "));
    EXPECT_EQ(symbols->filterText(), QStringLiteral("uart"));
    std::set<QString> names;
    for (Q3ListViewItem* item : topLevelRows()) {
        names.insert(item->text(0));
        EXPECT_EQ(item->childCount(), 0);
    }
    EXPECT_EQ(names,
              (std::set<QString>{QStringLiteral("Uart_Init"), QStringLiteral("my_uart"), QStringLiteral("uart_count"),
                                 QStringLiteral("uart_helper"), QStringLiteral("uart_table")}));
    SymbolsListViewItem* init = row(QStringLiteral("Uart_Init"));
    SymbolsListViewItem* mine = row(QStringLiteral("my_uart"));
    ASSERT_TRUE(init && mine);
    // The mark is a start and a length within the name as shown: "uart" begins at 0 in Uart_Init
    // and at 3 in my_uart, and is 4 characters long in both.
    EXPECT_EQ(std::make_pair(init->markedStart(), init->markedLength()), std::make_pair(0, 4));
    EXPECT_EQ(std::make_pair(mine->markedStart(), mine->markedLength()), std::make_pair(3, 4));
    EXPECT_EQ(mine->markedColour(), QColor(255, 0, 0));
}

TEST_F(SymbolsWindowTest, SectionGroupingPutsSymbolsUnderTheirSectionRows)
{
    setGrouping(SymbolGroupBySection);
    showFields({SymbolFieldValue, SymbolFieldRange});
    symbols->update();
    std::set<QString> sections;
    for (Q3ListViewItem* item : topLevelRows()) {
        // Each row is a section's own, but for the symbols without a section.
        auto* section = dynamic_cast<SymbolsListViewItem*>(item);
        // The group for symbols without a section is a plain row, while every other top-level row
        // must be a symbol row whose symbol is the section itself. Anything else is reported by
        // its name.
        if (item->text(0) == QLatin1String("(No section)"))
            EXPECT_EQ(section, nullptr);
        else if (section && section->symbol() && section->symbol()->kind() == SymbolKindSection)
            sections.insert(item->text(0));
        else
            ADD_FAILURE() << item->text(0).toStdString();
    }
    EXPECT_TRUE(sections.count(QStringLiteral(".text")) && sections.count(QStringLiteral(".rodata")));
    SymbolsListViewItem* table = row(QStringLiteral("uart_table"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->parent()->text(0), QStringLiteral(".rodata"));
    const std::pair<uint32_t, uint32_t> nm = nmSymbols(elf)[QStringLiteral("uart_table")];
    // The range ends at the last byte and not one past it. A table of 1234 bytes at 08000100 would
    // read 08000100-080005d1, which is the address plus 1233.
    EXPECT_EQ(table->text(column(SymbolFieldRange)), QString::asprintf("%08x-%08x", nm.first, nm.first + 1233));
    // The absolute symbol has no section.
    EXPECT_EQ(row(QStringLiteral("SCB_BASE"))->parent()->text(0), QStringLiteral("(No section)"));
    // Static and global functions have different icons, and a section such as .bss uses the icon
    // for data.
    EXPECT_EQ(row(QStringLiteral("uart_helper"))->pixmap(0), staticFunctionSymbolIcon());
    EXPECT_EQ(row(QStringLiteral("Uart_Init"))->pixmap(0), functionSymbolIcon());
    EXPECT_EQ(row(QStringLiteral(".bss"))->pixmap(0), dataSymbolIcon());

    setGrouping(SymbolGroupByType);
    symbols->update();
    QStringList groups;
    for (Q3ListViewItem* item : topLevelRows()) {
        groups << item->text(0);
        EXPECT_TRUE(item->isOpen());
    }
    // Sorting means that the set of groups is checked, not the order in which the list shows them.
    groups.sort();
    EXPECT_EQ(groups, (QStringList{QStringLiteral("Functions"), QStringLiteral("Labels"), QStringLiteral("Sections"),
                                   QStringLiteral("Variables")}));
}

TEST_F(SymbolsWindowTest, ValueOrderIsNumericAndColumnsKeepTheirFieldOrder)
{
    setGrouping(SymbolGroupByNone);
    symbols->allColumnsAction()->activate();
    EXPECT_EQ(headers(), (QStringList{"Name", "Value", "Range", "Size", "Section", "Type", "Frame Size", "Code", "Data",
                                      "Const"}));
    // Toggling a column takes effect in the header at once and is also written to the environment
    // setting, as the next two checks show.
    symbols->columnAction(SymbolFieldSize)->setOn(false);
    EXPECT_FALSE(headers().contains(QStringLiteral("Size")));
    EXPECT_FALSE(setting("Environment/Symbol Browser/Display Size")->boolValue());
    symbols->columnAction(SymbolFieldSize)->setOn(true);
    // The column returns to its own place, after Name, Value and Range, and is not added at the
    // end.
    EXPECT_EQ(headers().indexOf(QStringLiteral("Size")), 3);
    symbols->noColumnsAction()->activate();
    EXPECT_EQ(headers(), QStringList{"Name"});

    showFields({SymbolFieldValue});
    symbols->update();
    // The sort column has to be looked up after showFields(), as the index of Value depends on the
    // columns that are shown.
    list()->setSorting(column(SymbolFieldValue), true);
    list()->sort();
    QStringList order;
    for (Q3ListViewItem* item : topLevelRows())
        if (item->text(0) == QLatin1String("Uart_Init") || item->text(0) == QLatin1String("my_uart") ||
            item->text(0) == QLatin1String("SCB_BASE"))
            order << item->text(0);
    // The three lie in code at 0x08000000 and up, in data at 0x20000000 and up, and at 0xE000E000.
    // The last is above 0x7FFFFFFF, so a comparison of signed 32-bit numbers would wrongly put it
    // first.
    EXPECT_EQ(order, (QStringList{"Uart_Init", "my_uart", "SCB_BASE"}));
}

// Each step sets its own starting mode, so a wrong step does not carry over into the next one. The
// four steps together form a closed loop that ends where it began.
TEST_F(SymbolsWindowTest, CyclingTheGroupingFollowsTheButtonOrder)
{
    struct Step {
        int from;
        int to;
    };
    const Step steps[] = {{SymbolGroupByNone, SymbolGroupBySourceFile},
                          {SymbolGroupBySourceFile, SymbolGroupByType},
                          {SymbolGroupByType, SymbolGroupBySection},
                          {SymbolGroupBySection, SymbolGroupByNone}};
    for (const Step& step : steps) {
        setGrouping(step.from);
        // The slot is invoked by its name, as a signal would reach it. If the name did not
        // resolve, the grouping would stay at its old value and the next check would fail.
        QMetaObject::invokeMethod(symbols, "cycleGroupByType");
        EXPECT_EQ(symbols->grouping(), step.to) << step.from;
        EXPECT_TRUE(symbols->groupAction(step.to)->isOn());
    }
}

TEST_F(SymbolsWindowTest, HiddenWindowDefersTheFillToItsFirstShow)
{
    // Showing the main window does not show the symbol browser, so the browser is still hidden for
    // the next checks.
    window->show();
    // Two requests while hidden cause no fill, and they are merged: the first show fills the list
    // once, not twice.
    symbols->invalidate();
    symbols->invalidate();
    EXPECT_EQ(symbols->fillCount(), 0);
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    symbols->show();
    EXPECT_EQ(symbols->fillCount(), 1);
    EXPECT_GT(list()->topLevelItemCount(), 0);
    EXPECT_TRUE(symbols->setUpDone());
    // Once the browser is visible, a request through the search service refills it immediately,
    // without waiting for another show.
    services().search()->invalidateSymbols();
    EXPECT_EQ(symbols->fillCount(), 2);
}

TEST_F(SymbolsWindowTest, PropertiesAndCommandsOfARow)
{
    setGrouping(SymbolGroupByNone);
    symbols->update();
    // The property rows describe the current row, so the named row is made current before they are
    // read.
    auto titles = [&](const char* name) {
        list()->setCurrentItem(row(QLatin1String(name)));
        QStringList texts;
        for (const auto& property : symbols->propertyRows())
            texts << property.first;
        return texts;
    };
    // The set of properties depends on the kind of symbol: a function has a code range and a frame
    // size, and a variable has a data range but no frame size.
    EXPECT_EQ(titles("Uart_Init"),
              (QStringList{"(Name)", "Section", "Code Range", "File Name", "Code Size", "Frame Size", "Type"}));
    EXPECT_EQ(titles("my_uart"), (QStringList{"(Name)", "Section", "Data Range", "File Name", "Data Size", "Type"}));
    // The linker's _edata has no size, so it gets a single address in place of a range and no size
    // row. A section such as .text has a range and a size but no file name.
    EXPECT_EQ(titles("_edata"), (QStringList{"(Name)", "Section", "Data Address", "File Name", "Type"}));
    EXPECT_EQ(titles(".text"), (QStringList{"(Name)", "Section", "Data Range", "Data Size", "Type"}));

    list()->setCurrentItem(row(QStringLiteral("Uart_Init")));
    // Index 3 is File Name in the list of titles checked above. The full path depends on where the
    // fixture lies, so just its last part is compared.
    EXPECT_EQ(symbols->propertyRows()[3].second.section(QLatin1Char('/'), -1), QStringLiteral("uart.c"));
    EXPECT_TRUE(symbols->findInProjectAction()->isEnabled());
    EXPECT_TRUE(symbols->goToDefinitionAction()->isEnabled());
    RecordingDebugViews views;
    // The service keeps a pointer to this local object, so it is set back to null before the
    // object goes out of scope. The same is done with the search and dialog services below.
    services().setDebugViews(&views);
    for (const char* slot : {"setExpressionBreakpoint", "addToWatch", "locateMemory"})
        QMetaObject::invokeMethod(symbols, slot);
    ASSERT_EQ(views.calls.size(), 3);
    const std::pair<uint32_t, uint32_t> nm = nmSymbols(elf)[QStringLiteral("Uart_Init")];
    // The breakpoint is set on the expression alone, with an empty file and line -1, hence the two
    // spaces. The watch carries the symbol's file and line. The memory request has the address as
    // 0x and eight hexadecimal digits, and the size in decimal.
    EXPECT_EQ(views.calls,
              (QStringList{QStringLiteral("breakpoint  -1 Uart_Init"),
                           QStringLiteral("watch uart.c %1 Uart_Init Uart_Init")
                               .arg(row(QStringLiteral("Uart_Init"))->symbol()->line()),
                           QStringLiteral("memory 0x%1 %2").arg(nm.first, 8, 16, QLatin1Char('0')).arg(nm.second)}));
    services().setDebugViews(nullptr);

    // Find in project and in solution: the name, whole word and letter case,
    // every file; dependencies as the find-in-files setting says.
    RecordingSearch search;
    services().setSearch(&search);
    list()->setCurrentItem(row(QStringLiteral("Uart_Init")));
    // This gives four requests: project and solution without dependencies, then project and
    // solution with them.
    for (const bool dependencies : {false, true}) {
        settings->findInFilesSearchDependencies->setBoolValue(dependencies);
        QMetaObject::invokeMethod(symbols, "findInProject");
        QMetaObject::invokeMethod(symbols, "findInSolution");
    }
    settings->findInFilesSearchDependencies->setBoolValue(false);
    services().setSearch(nullptr);
    ASSERT_EQ(search.requests.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const FindParameters& request = search.requests.at(i);
        EXPECT_EQ(request.searchText, QStringLiteral("Uart_Init"));
        // Odd requests come from the solution slot and even ones from the project slot, so scope 2
        // stands for the project and 3 for the solution. The last two requests also carry the
        // dependencies flag.
        EXPECT_EQ(request.scope, i % 2 ? 3 : 2);
        EXPECT_EQ(request.flags, FindWholeWord | FindMatchCase | (i >= 2 ? FindSearchDependencies : 0)) << i;
        EXPECT_EQ(request.fileTypes, QStringLiteral("*.*"));
    }

    // Export as Text opens the list's lines in a new text document.
    TextFactory factory;
    // The factory is registered just for the export and removed right after it, as it is a local
    // object and the registry holds its address.
    registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), &factory);
    QMetaObject::invokeMethod(symbols, "exportAsText");
    registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), nullptr);
    ASSERT_TRUE(factory.made);
    EXPECT_TRUE(factory.made->lines.join(QLatin1Char('\n')).contains(QStringLiteral("Uart_Init")));
    EXPECT_TRUE(factory.made->documentPath.endsWith(QStringLiteral(".txt")));

    RecordingDialogs dialogs;
    services().setDialogs(&dialogs);
    list()->setCurrentItem(row(QStringLiteral("uart_table")));
    QMetaObject::invokeMethod(symbols, "properties");
    services().setDialogs(nullptr);
    EXPECT_EQ(dialogs.header, QStringLiteral("Set symbol properties"));
    EXPECT_EQ(dialogs.windowCaption, QStringLiteral("Symbol Properties [uart_table]"));
    // The six rows have the titles listed for my_uart above, so index 1 is Section and index 4 is
    // Data Size. The size here has grouped digits but no trailing space.
    ASSERT_EQ(dialogs.rows.size(), 6) << dialogs.rows.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialogs.rows[0], QStringLiteral("(Name)=uart_table"));
    EXPECT_EQ(dialogs.rows[1], QStringLiteral("Section=.rodata"));
    EXPECT_EQ(dialogs.rows[4], QStringLiteral("Data Size=1,234"));
}

TEST_F(SymbolsWindowTest, ContextMenuOnlyForSymbolRows)
{
    setGrouping(SymbolGroupBySourceFile);
    symbols->update();
    // The texts of the menu the row pops up; empty when none comes up.
    auto menuTexts = [&](Q3ListViewItem* item) {
        QStringList texts;
        // The timer fires once the event loop runs, whether inside the menu's own loop or in
        // processEvents() below. It reads the popup that is open at that moment and closes it, so
        // that a menu waiting for the user cannot hang the test.
        QTimer::singleShot(0, [&texts] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    if (!action->isSeparator())
                        texts << action->text();
                menu->close();
            }
        });
        QMetaObject::invokeMethod(symbols, "contextMenuRequested", Q_ARG(Q3ListViewItem*, item),
                                  Q_ARG(QPoint, QPoint(10, 10)), Q_ARG(int, 0));
        // Makes sure the timer has fired before this function returns, since its callback writes
        // to a local list.
        QApplication::processEvents();
        return texts;
    };
    SymbolsListViewItem* init = row(QStringLiteral("Uart_Init"));
    ASSERT_NE(init, nullptr);
    // The commands act on the current row, so the row that is asked for a menu is made current as
    // well.
    list()->setCurrentItem(init);
    const QStringList texts = menuTexts(init);
    EXPECT_TRUE(texts.contains(QStringLiteral("Go To &Definition"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Find in &Project")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Find in &Solution")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Go To Disassembly")));
    EXPECT_EQ(texts.last(), QStringLiteral("Pr&operties"));
    // The menu texts name the symbol they apply to, so the breakpoint entry must contain
    // "Uart_Init" in quotes once the menu has been shown for that row.
    Q3Action* breakpoint = action("SetExpressionBreakpoint");
    ASSERT_NE(breakpoint, nullptr);
    EXPECT_TRUE(breakpoint->menuText().contains(QStringLiteral("\"Uart_Init\"")))
        << breakpoint->menuText().toStdString();
    // A file row has no symbol: no menu.
    EXPECT_TRUE(menuTexts(init->parent()).isEmpty());
    // Without a find entry enabled the menu leaves them out.
    symbols->findInProjectAction()->setEnabled(false);
    // Turning off the project entry removes the solution entry as well, so the two appear and
    // disappear together.
    EXPECT_FALSE(menuTexts(init).contains(QStringLiteral("Find in &Solution")));
}

// Goes from two programs to one and then to none, calling update() after each change to the
// debugger's map. The combo box should show with two and hide with one.
TEST_F(SymbolsWindowTest, TwoLoadedProgramsShowTheComboAndKeepTheChoice)
{
    // The second program is built from main.c alone, so it has no uart_table, and that symbol
    // tells the two lists apart. Uart_Init, which uart.c defines in the first program, is supplied
    // here as an absolute address whose low bit is set, as it is for Thumb code.
    const QString other =
        buildFirmware(dir.path(), QStringLiteral("other.elf"), {fixtureDir() + QStringLiteral("/main.c")},
                      {QStringLiteral("-Wl,--defsym=Uart_Init=0x08000001")});
    ASSERT_FALSE(other.isEmpty());
    OpenProgram second(other);
    auto* target = static_cast<SymbolTargetWindow*>(window.get());
    target->loaded.programs.insert(Path(elf), program->objects.get());
    target->loaded.programs.insert(Path(other), second.objects.get());
    window->setState(2);
    window->setState(3);
    setGrouping(SymbolGroupByNone);
    symbols->update();
    EXPECT_FALSE(symbols->executableCombo()->isHidden());
    ASSERT_EQ(symbols->executableCombo()->count(), 2);
    // The index is found by name, as the test does not rely on the order in which the box lists
    // the programs.
    const int firmware = symbols->executableCombo()->findText(QStringLiteral("firmware.elf"));
    symbols->executableCombo()->setCurrentIndex(firmware);
    QMetaObject::invokeMethod(symbols, "executableSelected", Q_ARG(int, firmware));
    EXPECT_NE(row(QStringLiteral("uart_table")), nullptr);
    // Changing the filter refills the list, and this refill must keep the chosen program and not
    // fall back to another.
    symbols->filterBox()->lineEdit()->setText(QStringLiteral("table"));
    EXPECT_EQ(symbols->executableCombo()->currentText(), QStringLiteral("firmware.elf"));
    EXPECT_NE(row(QStringLiteral("uart_table")), nullptr);

    target->loaded.programs.remove(Path(elf));
    // The chosen program is gone, so the list has to move to the one that is left. The filter is
    // still "table", so uart_table would show up if the old program were still listed.
    symbols->update();
    EXPECT_TRUE(symbols->executableCombo()->isHidden());
    EXPECT_EQ(row(QStringLiteral("uart_table")), nullptr);
    target->loaded.programs.clear();
    symbols->update();
    // With no program loaded the list is empty, although SetUp gave the window a cached object
    // file with a symbol that matches the filter.
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    window->setState(0);
}

// Writes a program of `count` global objects and empties the names of every
// seventh in its symbol table.
QString hostileProgram(const QString& dir, int count)
{
    QFile source(dir + QStringLiteral("/many.s"));
    if (!source.open(QIODevice::WriteOnly))
        return QString();
    QByteArray text = ".syntax unified\n.thumb\n.data\n";
    // Each object takes one word of data. For 5 the text declares s5 as a global object of size 4
    // and defines it as "s5: .word 5".
    for (int i = 0; i < count; ++i)
        text += ".globl s" + QByteArray::number(i) + "\n.type s" + QByteArray::number(i) + ",%object\n.size s" +
                QByteArray::number(i) + ",4\ns" + QByteArray::number(i) + ": .word " + QByteArray::number(i) + "\n";
    // buildFirmware() names main as the entry point, so the program needs one. It just branches to
    // itself.
    text += ".text\n.globl main\n.type main,%function\nmain: b main\n";
    source.write(text);
    source.close();
    const QString elf = buildFirmware(dir, QStringLiteral("many.elf"), {source.fileName()});
    QFile file(elf);
    if (elf.isEmpty() || !file.open(QIODevice::ReadWrite))
        return QString();
    QByteArray bytes = file.readAll();
    // Reads a little-endian 32-bit number, so the bytes 78 56 34 12 give 0x12345678. Each byte
    // goes through uint8_t first, because a plain char may be signed and a byte such as 0xFF would
    // then spread its sign over the upper bits.
    auto u32 = [&](int at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    // In a 32-bit ELF header the file offset of the section table is at 0x20 and the number of
    // sections is at 0x30.
    const uint32_t sectionTable = u32(0x20);
    const int sectionCount = uint8_t(bytes[0x30]) | uint8_t(bytes[0x31]) << 8;
    for (int s = 0; s < sectionCount; ++s) {
        // A 32-bit section header is 40 bytes long, with the type at offset 4, the file offset at
        // 16 and the size at 20.
        const int header = int(sectionTable) + s * 40;
        if (u32(header + 4) != 2) // SHT_SYMTAB
            continue;
        const uint32_t offset = u32(header + 16);
        const uint32_t size = u32(header + 20);
        // Symbol entries are 16 bytes long, and entry 0 is the reserved empty one, so the walk
        // starts at entry 1. Entry 7, at byte 112, is the first to be changed. An entry begins
        // with its name's offset in the string table, and zero there means no name.
        for (uint32_t entry = 16, index = 1; entry + 16 <= size; entry += 16, ++index)
            if (index % 7 == 0)
                for (int b = 0; b < 4; ++b)
                    bytes[int(offset + entry) + b] = 0;
    }
    // Only bytes within the table were changed, so the contents have the same length and overwrite
    // the file in place.
    file.seek(0);
    file.write(bytes);
    return elf;
}

TEST_F(SymbolsWindowTest, HundredThousandSymbolsWithEmptyNamesFillInBoundedTime)
{
    const QString many = hostileProgram(dir.path(), 100000);
    ASSERT_FALSE(many.isEmpty());
    int expected = 0;
    for (const QString& line : run(QStringLiteral("arm-none-eabi-nm"), {QStringLiteral("--defined-only"), many})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // An unnamed symbol leaves just an address and a type on nm's line, which makes two words,
        // so it is not counted. The browser is expected to leave the same symbols out.
        if (words.size() == 3 && !words[2].startsWith(QLatin1Char('$')))
            ++expected;
    }
    // About one name in seven is emptied, which leaves roughly 85,700 of the 100,000 objects. The
    // limit of 80,000 shows that the large program really was built.
    ASSERT_GT(expected, 80000);
    OpenProgram hostile(many);
    window->setCachedObjectFile(hostile.objects.get());
    setGrouping(SymbolGroupByNone);
    // std::clock() counts processor time and not elapsed time, so waiting for other processes on a
    // busy machine does not count towards the limit.
    const std::clock_t start = std::clock();
    symbols->update();
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    int symbolRows = 0;
    for (Q3ListViewItem* item : topLevelRows()) {
        auto* symbolRow = dynamic_cast<SymbolsListViewItem*>(item);
        // Section rows are left out of the count, because the lines counted from nm hold symbols
        // and not sections.
        if (symbolRow && symbolRow->symbol()->kind() != SymbolKindSection)
            ++symbolRows;
        EXPECT_FALSE(item->text(0).isEmpty());
    }
    EXPECT_EQ(symbolRows, expected);
    EXPECT_LT(seconds, 60.0);
    setGrouping(SymbolGroupBySourceFile);
    symbols->update();
    // Only the assembled function has a source line: two groups.
    QStringList groups;
    for (Q3ListViewItem* item : topLevelRows())
        groups << item->text(0);
    groups.sort();
    EXPECT_EQ(groups, (QStringList{QStringLiteral("(Unknown)"), QStringLiteral("many.s")}));
    // The local program is about to be destroyed, so the window is given back the fixture's own
    // view first.
    window->setCachedObjectFile(program->objects.get());
}

} // namespace
