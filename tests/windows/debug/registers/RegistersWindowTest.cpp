// The registers window on the real main window over a register file the
// test builds: the tree's operations, the actions that follow the current
// row, add to watch, the groups popup, the search, the view records in the
// session and the properties sheet.

#include "FakeTraceSource.h"
#include "MainWindowTestSupport.h"

#include "app/services/DebugViewsService.h"
#include "app/services/DialogService.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/lists/RezovoListView.h"
#include "gui/properties/BooleanPropertyAcceptors.h"
#include "gui/style/RezovoMenuSeparator.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "gui/widgets/SearchBox.h"
#include "images/Pixmaps.h"
#include "project/model/ProjectElement.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"
#include "qtx/q3/Q3WidgetStack.h"
#include "windows/debug/registers/BitFieldListView.h"
#include "windows/debug/registers/RegistersWindow.h"
#include "windows/debug/registers/RegistersWindowRows.h"

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <ctime>
#include <map>

using windowtest::MainWindowTest;

// Runs a real RegistersWindow against a main window that reports a connected target and answers
// register queries from plain containers. The fixture installs its window factory before the main
// window is made and creates the registers window last; tests that change the containers do so
// before calling switched, which builds the tree from them. Each test then calls the window's
// operations and compares the rows, slider states, enabled actions or saved XML with expected
// text. Stub services stand in for the memory views and dialogs and record each call as a string,
// so nothing modal opens.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Holds two independent sources, the CPU groups and the memory-mapped ones, each as an ordered
// name list plus a map of descriptions. One name may occur in both, as "CPU" does in the fixture,
// and the window then has to merge the two lists.
class RegisterFile : public FakeTraceSource {
public:
    QStringList readRegisterGroups() override { return cpuOrder; }
    void registerGroupFlags(const QString& name, bool& visible, bool& open) override
    {
        // A group is flagged only by an exact, case-sensitive match in these lists, so a group a
        // test forgets to list starts hidden and closed.
        visible = cpuVisible.contains(name);
        open = cpuOpen.contains(name);
    }
    const std::vector<RegisterDescription>* readRegisters(const QString& group) override
    {
        // Uses find because operator[] would insert an empty vector, and an unknown group would
        // then look like a known one with no registers. The pointer handed out stays valid while
        // other groups are added, since map elements do not move.
        auto it = cpu.find(group);
        return it == cpu.end() ? nullptr : &it->second;
    }
    QStringList readPeripheralGroups() override { return mappedOrder; }
    void registerFlags(const QString& name, bool& visible, bool& open) override
    {
        visible = mappedVisible.contains(name);
        // Memory-mapped groups are never open by default, so an open one in a test got that way
        // through the session or an operation.
        open = false;
    }
    const std::vector<RegisterDescription>* findRegister(const QString& group) override
    {
        auto it = mapped.find(group);
        return it == mapped.end() ? nullptr : &it->second;
    }

    QStringList cpuOrder;
    QStringList mappedOrder;
    std::map<QString, std::vector<RegisterDescription>> cpu;
    std::map<QString, std::vector<RegisterDescription>> mapped;
    QStringList cpuVisible;
    QStringList cpuOpen;
    QStringList mappedVisible;
};

// The main window the factory makes. It owns the register file, so the debugger pointer it hands
// out lives exactly as long as the window.
class RegisterHost : public PlainRezovoWindow {
public:
    bool targetConnected() override { return true; }
    SymbolicDebuggerInterface* debugger() override { return &file; }
    QWidget* newTextDocument(const QString&, const QStringList& lines) override
    {
        // Keeps the exported lines and drops the title. The null return means callers get no
        // document widget to work with.
        exported.append(lines);
        return nullptr;
    }
    RegisterFile file;
    QList<QStringList> exported;
};

// The location here is a register number rather than an address, which is why rows built from it
// offer neither Locate Memory nor Add To Watch.
RegisterDescription cpuRegister(const char* name, quint32 number)
{
    RegisterDescription d;
    d.name = QString::fromLatin1(name);
    d.location = number;
    d.isRegisterNumber = true;
    d.size = 4;
    return d;
}

// The location is a memory address. Size and access are stored unchecked, so tests can pass odd
// values such as size 0 or 3 to see how the window copes.
RegisterDescription mappedRegister(const char* name, quint32 address, quint32 size = 4,
                                   quint32 access = RegisterDescription::ReadWrite)
{
    RegisterDescription d;
    d.name = QString::fromLatin1(name);
    d.location = address;
    d.size = size;
    d.access = access;
    return d;
}

class Watches : public DebugViewsService {
public:
    void addWatch(const Path&, int line, const QString& text, const QString& expression) override
    {
        // Packs one call into "text=expression@line" and leaves the path out, so a single list
        // comparison checks the order, number and content of the watches.
        added.append(text + "=" + expression + "@" + QString::number(line));
    }
    void locateMemory(const QString& address, const QString& size) override { located.append(address + "+" + size); }
    QStringList added;
    QStringList located;
};

// Records property sheets instead of showing them, as "title|caption|name=value,...".
class Sheets : public DialogService {
public:
    bool runCaptionedPropertiesDialog(const QString& title, const QString& caption, PropertyValueList* values) override
    {
        QStringList rows;
        // A value whose state flag is off gets a trailing "!", so the expected strings without one
        // also assert that the flag is set on each value listed.
        for (PropertyValue* value : *values)
            rows.append(value->propertyClass()->title() + "=" + value->value() + (value->stateFlag() ? "" : "!"));
        shown.append(title + "|" + caption + "|" + rows.join(","));
        return false;
    }
    QStringList shown;
};

class RegistersWindowTest : public MainWindowTest {
protected:
    // The order matters: the factory must be in place before makeWindow, or the window would not
    // be a RegisterHost and the unchecked cast below would be invalid. The register file is filled
    // before the registers window exists.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        StartUp::setWindowFactory([] { return new RegisterHost; });
        makeWindow(false);
        host = static_cast<RegisterHost*>(window.get());
        host->setState(RezovoWindow::Stopped);
        RegisterFile& f = host->file;
        f.cpuOrder = QStringList{"CPU", "CPU FPU"};
        f.cpu["CPU"] = {cpuRegister("R0", 0), cpuRegister("R1", 1), cpuRegister("SP", 13)};
        f.cpu["CPU FPU"] = {cpuRegister("S0", 64)};
        // Only "CPU" is visible and open by default, so a fresh view is "CPU:R0,R1,SP" and "CPU
        // FPU" has to be asked for.
        f.cpuVisible = QStringList{"CPU"};
        f.cpuOpen = QStringList{"CPU"};
        RegisterDescription cpuid = mappedRegister("CPUID", 0xE000ED00, 4, RegisterDescription::ReadOnly);
        cpuid.description = "CPUID Base Register";
        // The two leading numbers of each field are its bit offset and bit width, so PartNo covers
        // bits 4 to 15 and Implementer bits 24 to 31.
        cpuid.bitFields = {{"Revision", "", 0, 4, 0, 0, {}},
                           {"PartNo", "Part number", 4, 12, 0, 0, {}},
                           {"Implementer", "", 24, 8, 0, 0, {}}};
        f.mappedOrder = QStringList{"SCB", "UART1", "USART2", "A/B"};
        // KEY combines two special cases: size 0, which must fall back to a default, and access 2,
        // which makes it write-only.
        f.mapped["SCB"] = {cpuid, mappedRegister("ICSR", 0xE000ED04), mappedRegister("KEY", 0xE000ED08, 0, 2)};
        f.mapped["UART1"] = {mappedRegister("UART_SR", 0x40011000, 2), mappedRegister("UART_DR", 0x40011004, 1)};
        f.mapped["USART2"] = {mappedRegister("USART_SR", 0x40004400), mappedRegister("WIDE", 0x40004408, 8),
                              mappedRegister("ODD", 0x40004410, 3)};
        // Overlaps with the CPU source on purpose. R1 exists in both and must give one row, while
        // EXTRA exists only here and must be appended after the CPU registers.
        f.mapped["CPU"] = {mappedRegister("R1", 0x100), mappedRegister("EXTRA", 0x104)};
        // Contains the path separator and the list separator of the saved view, so it breaks any
        // code that joins or splits names without escaping them.
        f.mapped["A/B"] = {mappedRegister("C;D", 0x200)};
        // Register numbers and addresses share one key space. Each listed register reads as its
        // own key plus 7, so R0 reads 7 and KEY reads 0xE000ED08 + 7, and a value taken from the
        // wrong register shows up.
        for (quint32 id : {0u, 1u, 13u, 64u, 0xE000ED04u, 0xE000ED08u, 0x40011000u, 0x40011004u, 0x104u, 0x200u})
            f.registers[id] = id + 7;
        // Chosen so that the fields differ: shifting right by 4 gives 0x410FC24, whose low 12 bits
        // are 0xC24 for PartNo, and shifting right by 24 gives 0x41 for Implementer.
        f.registers[0xE000ED00] = 0x410FC241;
        regs = new RegistersWindow(QStringLiteral("Registers 1"), window.get(), "Registers1");
        list = regs->registerListView();
    }
    void TearDown() override
    {
        // Deleted before the base class tears down, while the main window it was constructed with
        // still exists. The factory is then cleared because it is static and would otherwise carry
        // over into later fixtures.
        delete regs;
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }

    // Group rows and their register rows, as "Group:R,R Group:R".
    QString tree() const
    {
        QStringList groups;
        for (Q3ListViewItem* g = list->firstChild(); g; g = g->nextSibling()) {
            QStringList rows;
            // Stops at the second level: bit-field rows below a register are not listed, so tests
            // check those through findItem. Rows come in sibling order, which makes the order part
            // of each comparison.
            for (Q3ListViewItem* r = g->firstChild(); r; r = r->nextSibling())
                rows.append(r->text(0));
            groups.append(g->text(0) + ":" + rows.join(','));
        }
        return groups.join(' ');
    }
    // Returns -1 when the group has no slider. Otherwise the tests see 0 with no register shown, 1
    // after the whole group is switched on and 2 when only some are shown, as with ICSR alone out
    // of SCB's three.
    int slider(const char* group) const
    {
        CheckSlider* s = regs->groupSlider(QString::fromLatin1(group));
        return s ? s->state() : -1;
    }
    void select(const QString& path)
    {
        Q3ListViewItem* row = regs->findItem(path);
        // A failed ASSERT here leaves only this helper, not the calling test, which carries on
        // with the previous current row.
        ASSERT_TRUE(row) << path.toStdString();
        list->setCurrentItem(row);
        // Called directly so that the actions match the new row by the time the helper returns.
        regs->selectionChanged(row);
    }
    QString enabled() const
    {
        QStringList on;
        // The result follows this list's order, whatever order the window keeps its actions in. Of
        // the number formats only Binary is sampled.
        for (const char* name : {"Binary", "Force Read", "Refresh", "Locate Memory", "Add To Watch", "Properties"})
            if (regs->action(QString::fromLatin1(name))->isEnabled())
                on.append(QString::fromLatin1(name));
        return on.join(',');
    }
    // Makes a new element on every call, so two calls with "Blinky" give different objects with
    // the same name. The session tests depend on this: a view can come back only if its record is
    // found by name and not by pointer.
    ProjectElement* project(const char* name)
    {
        projects.push_back(std::make_unique<ProjectElement>(QStringLiteral("project")));
        projects.back()->setName(QString::fromLatin1(name));
        return projects.back().get();
    }

    // Borrowed from the fixture's window and valid only until the base class tears down. The list
    // in turn belongs to the registers window, so it must not be used once that is deleted.
    RegisterHost* host = nullptr;
    RegistersWindow* regs = nullptr;
    RegistersWindowListView* list = nullptr;
    // Owns the elements handed to the window. As a member it outlives TearDown, so the registers
    // window never holds a dangling project while it is being deleted.
    std::vector<std::unique_ptr<ProjectElement>> projects;
};

} // namespace

TEST_F(RegistersWindowTest, TreeKeepsOneRowPerRegisterAndGroupStatesFollow)
{
    regs->switched(nullptr, QString());
    // A fresh record shows the default-visible CPU group, open.
    EXPECT_EQ(tree(), "CPU:R0,R1,SP");
    EXPECT_EQ(slider("CPU"), 1);
    // The second identical call must change nothing; the next check would show "ICSR,ICSR" if rows
    // were added without looking for an existing one.
    regs->showRegister("SCB", "ICSR");
    regs->showRegister("SCB", "ICSR");
    EXPECT_EQ(tree(), "CPU:R0,R1,SP SCB:ICSR");
    EXPECT_EQ(slider("SCB"), 2);
    // Hiding the last register also removes its group row, so the tree returns to exactly its
    // earlier text and the slider to 0.
    regs->hideRegister("SCB", "ICSR");
    EXPECT_EQ(tree(), "CPU:R0,R1,SP");
    EXPECT_EQ(slider("SCB"), 0);

    // In both sources: CPU registers first, then the memory map's others by
    // name; the slider compares with the memory map's list.
    regs->removeGroup("CPU");
    EXPECT_EQ(slider("CPU"), 0);
    regs->loadGroup("CPU");
    // R1 appears once although both sources describe it, and EXTRA follows SP because the CPU
    // source's order is kept in front.
    EXPECT_EQ(tree(), "CPU:R0,R1,SP,EXTRA");
    EXPECT_EQ(slider("CPU"), 2);

    // Paths match case-sensitively and by whole parts.
    EXPECT_TRUE(regs->findItem("CPU/R0"));
    // The failures cover wrong case and a partial name; the success that follows shows that empty
    // parts from leading, doubled or trailing slashes are ignored.
    EXPECT_FALSE(regs->findItem("cpu/r0"));
    EXPECT_FALSE(regs->findItem("CPU/R"));
    EXPECT_TRUE(regs->findItem("/CPU//R0/"));

    // Accepts "CPU" alone or followed by a space and more text. "CPUX" fails although it starts
    // with the same letters, which rules out a plain prefix test.
    for (const char* name : {"CPU", "CPU 2", "CPU FPU"})
        EXPECT_TRUE(RegistersWindow::isCPUGroupName(name)) << name;
    for (const char* name : {"CPUX", "cpu", "XCPU", ""})
        EXPECT_FALSE(RegistersWindow::isCPUGroupName(name)) << name;

    // Size 0 takes the default size; a write-only register is read only
    // when forced.
    regs->loadGroup("SCB");
    auto* key = dynamic_cast<RegistersWindowListViewItem*>(regs->findItem("SCB/KEY"));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->fieldWidth(), 4);
    EXPECT_FALSE(key->hasValue());
    // The read count, not just the missing value, proves that loading the group left the
    // write-only register untouched on the target.
    EXPECT_EQ(host->file.reads.value(0xE000ED08), 0);
    // forceRead works on the current row, so KEY has to be selected first.
    select("SCB/KEY");
    regs->forceRead();
    EXPECT_TRUE(key->hasValue());
    EXPECT_EQ(key->value(), 0xE000ED08u + 7);

    // Fields show their bits of the value read.
    EXPECT_EQ(regs->findItem("SCB/CPUID/PartNo")->text(1), "0xc24");
    EXPECT_EQ(regs->findItem("SCB/CPUID/Implementer")->text(1), "0x41");

    // Show and hide all CPU groups.
    regs->hideCPURegistersGroup();
    EXPECT_EQ(tree(), "SCB:CPUID,ICSR,KEY");
    // Showing brings back every CPU group, including "CPU FPU", which is not visible by default,
    // and appends them after the groups already there. "CPU" returns merged, with EXTRA, and not
    // as the shorter list of the fresh view.
    regs->showCPURegistersGroup();
    EXPECT_EQ(tree(), "SCB:CPUID,ICSR,KEY CPU:R0,R1,SP,EXTRA CPU FPU:S0");
}

TEST_F(RegistersWindowTest, ActionsFollowTheCurrentRow)
{
    regs->switched(nullptr, QString());
    regs->loadGroup("SCB");
    // Checked before any row is selected: Properties is on at this point and goes off once a group
    // row is current.
    EXPECT_EQ(enabled(), "Properties");
    select("CPU");
    EXPECT_EQ(enabled(), "Refresh");
    select("CPU/R0");
    // A CPU register can be read and formatted but has no address, so Locate Memory and Add To
    // Watch stay off until ICSR is selected.
    EXPECT_EQ(enabled(), "Binary,Force Read,Properties");
    EXPECT_TRUE(regs->action("Hexadecimal")->isOn());
    select("SCB/ICSR");
    EXPECT_EQ(enabled(), "Binary,Force Read,Locate Memory,Add To Watch,Properties");
    select("SCB/CPUID/PartNo");
    // The format belongs to the row, not to the window. PartNo's 0xC24 turns into 0b110000100100,
    // its parent CPUID still reports hexadecimal, and going back to PartNo finds Binary switched
    // on again.
    regs->action("Binary")->setOn(true);
    EXPECT_EQ(regs->findItem("SCB/CPUID/PartNo")->text(1), "0b110000100100");
    select("SCB/CPUID");
    EXPECT_TRUE(regs->action("Hexadecimal")->isOn());
    select("SCB/CPUID/PartNo");
    EXPECT_TRUE(regs->action("Binary")->isOn());
    // A bit field can be formatted, but reading, locating and watching are offered only on its
    // register.
    EXPECT_EQ(enabled(), "Binary,Properties");

    // Refresh on a group row reads that group's readable registers only.
    const int before = host->file.reads.value(0);
    // The count for R0 was taken just before, so an unchanged value shows that the refresh stayed
    // inside SCB. KEY's count must still be 0, because a refresh is not a forced read.
    select("SCB");
    regs->refresh();
    EXPECT_EQ(host->file.reads.value(0), before);
    EXPECT_EQ(host->file.reads.value(0xE000ED08), 0);

    EXPECT_EQ(regs->defaultDockSite("Debug"), "^DockRightBottom");
    EXPECT_EQ(regs->defaultDockSite("Edit"), "DockRightBottom");
    // A second window on the same main window. It differs from the first in its "Debug" dock site,
    // and being a local it is destroyed before TearDown runs.
    RegistersWindow second(QStringLiteral("Registers 2"), window.get(), "Registers2");
    EXPECT_EQ(second.defaultDockSite("Debug"), "DockRightBottom");
    EXPECT_EQ(second.registerListView()->emptyText(), "No target connection");
    // The text for an empty list changes from the connection message to the selection message only
    // once update has run.
    second.update();
    EXPECT_EQ(second.registerListView()->emptyText(), "No registers selected");
}

TEST_F(RegistersWindowTest, AddToWatchCastsBySize)
{
    // The default size decides between the two four-byte types: size 4 with default 4 gives
    // "unsigned", while size 4 with default 2 gives "unsigned long". A size with no matching type,
    // such as 3, gives an empty expression.
    struct Case {
        quint32 size;
        int defaultSize;
        const char* expression;
    };
    const Case cases[] = {
        {2, 4, "*(unsigned short *)0x4000"},     {4, 4, "*(unsigned *)0x4000"},
        {4, 2, "*(unsigned long *)0x4000"},      {1, 4, "*(unsigned char *)0x4000"},
        {8, 4, "*(unsigned long long *)0x4000"}, {3, 4, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(registerWatchExpression(0x4000, c.size, c.defaultSize), QString::fromLatin1(c.expression)) << c.size;

    Watches watches;
    services().setDebugViews(&watches);
    regs->switched(nullptr, QString());
    regs->loadGroup("UART1");
    regs->loadGroup("USART2");
    // ODD comes last so that its message is the one left in the status bar. R0 adds no watch
    // because it has no address.
    for (const char* path : {"UART1/UART_SR", "USART2/WIDE", "CPU/R0", "USART2/ODD"}) {
        select(path);
        regs->addToWatch();
    }
    EXPECT_EQ(watches.added,
              (QStringList{"UART_SR=*(unsigned short *)0x40011000@0", "WIDE=*(unsigned long long *)0x40004408@0"}));
    EXPECT_EQ(host->rezovoStatusBar()->currentMessage(), "Cannot watch ODD: no type of 3 bytes");
}

TEST_F(RegistersWindowTest, ExportNeedsRows)
{
    // Runs before any switched call, while the tree is empty, so no document may be requested.
    regs->exportAsText();
    EXPECT_TRUE(host->exported.isEmpty());
    regs->switched(nullptr, QString());
    regs->exportAsText();
    ASSERT_EQ(host->exported.size(), 1);
    const QStringList lines = host->exported[0];
    // One line for the CPU group row and one each for R0, R1 and SP. The register line is trimmed
    // before comparing, so any indentation is not part of the check.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[1].trimmed().startsWith("R0")) << lines[1].toStdString();
}

TEST_F(RegistersWindowTest, GroupsPopupHasASliderPerGroup)
{
    regs->switched(nullptr, QString());
    EXPECT_TRUE(regs->groupsToolButton()->isEnabled());
    // Four memory-mapped groups and two CPU groups make seven names, counting "CPU" twice, but a
    // name found in both sources gets a single slider: CPU, CPU FPU, SCB, UART1, USART2 and A/B.
    EXPECT_EQ(regs->sliderGroups().size(), 6);
    CheckSlider* uart = regs->groupSlider("UART1");
    ASSERT_TRUE(uart);
    EXPECT_EQ(uart->minimumWidth(), regs->groupSlider("CPU")->minimumWidth());
    // Every cluster fits the first column, after a horizontal line.
    const QList<WidgetSeparator*> lines = regs->groupsPanel()->findChildren<WidgetSeparator*>();
    EXPECT_FALSE(lines.isEmpty());
    for (WidgetSeparator* line : lines)
        EXPECT_EQ(line->maximumHeight(), 3);
    // One click switches the whole group on in the order of its descriptions, and the next click
    // removes it again along with its group row.
    uart->click();
    EXPECT_EQ(tree(), "CPU:R0,R1,SP UART1:UART_SR,UART_DR");
    EXPECT_EQ(slider("UART1"), 1);
    uart->click();
    EXPECT_EQ(tree(), "CPU:R0,R1,SP");

    // The register menu of a title row lists the memory map's registers,
    // sorted, checked when shown; a CPU-only group is not configurable.
    regs->showRegister("USART2", "WIDE");
    auto* usart = dynamic_cast<RegisterGroupListItem*>(regs->findItem("USART2"));
    ASSERT_TRUE(usart);
    QMenu* menu = usart->button(TitleItemWithButtons::PinnedButton)->menu();
    ASSERT_TRUE(menu);
    // Emitted by hand because the menu fills itself on this signal and is never really opened
    // here.
    emit menu->aboutToShow();
    auto* popup = static_cast<RezovoPopupMenu*>(menu);
    QStringList entries;
    // Starts at 1 to skip the menu's first entry, which is not a register. That entry is also what
    // the count of 1 for "CPU FPU" refers to at the end of the test.
    for (int i = 1; i < popup->count(); ++i)
        entries.append(popup->text(popup->idAt(i)) + (popup->isItemChecked(popup->idAt(i)) ? "+" : ""));
    EXPECT_EQ(entries.join(','), "ODD,USART_SR,WIDE+");
    // Index 1 is ODD, the first register in the sorted menu. Its row lands after WIDE, so the tree
    // keeps the order in which registers were shown rather than the menu's order.
    popup->QWidget::actions().at(1)->trigger();
    EXPECT_EQ(tree(), "CPU:R0,R1,SP USART2:WIDE,ODD");
    regs->removeGroup("CPU");
    regs->showRegister("CPU FPU", "S0");
    QMenu* fpu = dynamic_cast<RegisterGroupListItem*>(regs->findItem("CPU FPU"))
                     ->button(TitleItemWithButtons::PinnedButton)
                     ->menu();
    emit fpu->aboutToShow();
    EXPECT_EQ(static_cast<RezovoPopupMenu*>(fpu)->count(), 1);
}

TEST_F(RegistersWindowTest, SearchFindsMemoryMapRegistersCaseBlind)
{
    regs->switched(nullptr, QString());
    const auto results = [&] {
        QStringList rows;
        for (Q3ListViewItem* row = regs->searchResultsView()->firstChild(); row; row = row->nextSibling()) {
            // Rows that do not match may remain in the list but hidden, so they are skipped here,
            // and the lookups further down step over them in the same way.
            if (!row->isVisible())
                continue;
            auto* item = static_cast<RezovoListViewItem*>(row);
            // The two names go in through one arg call, which replaces both markers at once, so a
            // percent sign in a name could not be taken for a later marker. "UART1/UART_DR@0+4"
            // means the match starts at character 0 and is 4 long.
            rows.append(QStringLiteral("%1/%2@%3+%4")
                            .arg(row->text(1), row->text(0))
                            .arg(item->markedStart())
                            .arg(item->markedLength()));
        }
        return rows.join(' ');
    };
    RezovoLineEdit* edit = regs->registerSearchBox()->lineEdit();
    // Text made only of blanks does not count as a search, so the register tree stays visible.
    edit->setText("   ");
    EXPECT_EQ(regs->viewStackWidget()->visibleWidget(), list);
    edit->setText("uart");
    EXPECT_EQ(regs->viewStackWidget()->visibleWidget(), regs->searchResultsView());
    const QString lower = results();
    EXPECT_EQ(lower, "UART1/UART_DR@0+4 UART1/UART_SR@0+4");
    edit->setText("UART");
    EXPECT_EQ(results(), lower);
    // R0 exists only in the CPU source, which the search does not cover, so the result is empty
    // although the tree shows a row of that name.
    edit->setText("R0");
    EXPECT_EQ(results(), "");

    // A pinned register shows its value at once, as a group switched on does.
    edit->setText("cpuid");
    Q3ListViewItem* cpuid = regs->searchResultsView()->firstChild();
    while (cpuid && !cpuid->isVisible())
        cpuid = cpuid->nextSibling();
    ASSERT_TRUE(cpuid);
    // Makes sure the press that follows pins the register; were it already shown, the same press
    // would hide it.
    ASSERT_FALSE(regs->isRegisterShown("SCB", "CPUID"));
    regs->selectListViewItemPressed(cpuid);
    auto* pinned = dynamic_cast<RegistersWindowListViewItem*>(regs->findItem("SCB/CPUID"));
    ASSERT_TRUE(pinned);
    EXPECT_TRUE(pinned->hasValue());
    EXPECT_EQ(regs->findItem("SCB/CPUID/PartNo")->text(1), "0xc24");
    // A second press takes CPUID out again.
    regs->selectListViewItemPressed(cpuid);

    // Pressing a row shows or hides its register, and the pin follows.
    edit->setText("C;D");
    Q3ListViewItem* odd = regs->searchResultsView()->firstChild();
    while (odd && !odd->isVisible())
        odd = odd->nextSibling();
    ASSERT_TRUE(odd);
    regs->selectListViewItemPressed(odd);
    EXPECT_TRUE(regs->isRegisterShown("A/B", "C;D"));
    // Equal cache keys mean that both pixmaps share the same image data, which identifies the icon
    // without comparing pixels.
    EXPECT_EQ(odd->pixmap(0)->cacheKey(), pinnedIcon()->cacheKey());
    regs->selectListViewItemPressed(odd);
    EXPECT_FALSE(regs->isRegisterShown("A/B", "C;D"));
    // The group row goes with its last register. The slash inside the group's name is escaped, as
    // findItem would otherwise split the path there.
    EXPECT_FALSE(regs->findItem("A\\/B"));
    edit->setText("");
    EXPECT_EQ(regs->viewStackWidget()->visibleWidget(), list);
}

TEST_F(RegistersWindowTest, ViewRecordsPerProjectRoundTripThroughTheSession)
{
    QDomDocument document;
    QDomElement element = document.createElement("Registers");
    document.appendChild(element);
    QDomElement saved = document.createElement("RegisterWindow");
    saved.setAttribute("name", "Blinky");
    // Mixes valid paths with an empty entry, a bit-field path and an unknown group. Only the
    // register paths may give rows, so the tree becomes SCB with two registers and CPU with one.
    saved.setAttribute("visibleNodes", "SCB/CPUID;;SCB/ICSR;SCB/CPUID/PartNo;CPU/R0;NOPE/X");
    saved.setAttribute("binaryNodes", "SCB/CPUID/PartNo");
    saved.setAttribute("decimalNodes", "CPU/R0");
    saved.setAttribute("openNodes", "SCB");
    element.appendChild(saved);
    // Clears the records held so far before the restore.
    regs->resetSession();
    regs->restoreSession(document, element, QString());
    EXPECT_FALSE(regs->isFreshViewState());

    regs->start(project("Blinky"), QString());
    // The restored rows need a read before their texts can be checked. R0 then shows 7 in decimal,
    // and CPUID stays hexadecimal although its field PartNo is binary.
    regs->update();
    EXPECT_EQ(tree(), "SCB:CPUID,ICSR CPU:R0");
    EXPECT_EQ(regs->findItem("SCB/CPUID/PartNo")->text(1), "0b110000100100");
    EXPECT_EQ(regs->findItem("SCB/CPUID")->text(1), "0x410fc241");
    EXPECT_EQ(regs->findItem("CPU/R0")->text(1), "7");
    EXPECT_TRUE(regs->findItem("SCB")->isOpen());
    // The default would open CPU, but a restored record overrides it, and this one lists only SCB
    // as open.
    EXPECT_FALSE(regs->findItem("CPU")->isOpen());
    EXPECT_EQ(regs->groupsToolButton()->isEnabled(), true);

    // A second project starts from the defaults; switching back brings the
    // first one's view as it was left, names with separators included.
    regs->showRegister("A/B", "C;D");
    // Leaving Blinky records its current tree, including the register just added. Other has no
    // record yet and therefore gets the default view.
    regs->switched(project("Other"), QString());
    EXPECT_EQ(tree(), "CPU:R0,R1,SP");
    regs->switched(project("Blinky"), QString());
    EXPECT_EQ(tree(), "SCB:CPUID,ICSR CPU:R0 A/B:C;D");

    // Saving writes every record with all eight attributes.
    QDomDocument out;
    QDomElement root = out.createElement("Registers");
    out.appendChild(root);
    regs->saveSession(out, root, QString());
    const QDomNodeList records = root.elementsByTagName("RegisterWindow");
    ASSERT_EQ(records.size(), 2);
    const QDomElement first = records.at(0).toElement();
    EXPECT_EQ(first.attributes().size(), 8);
    EXPECT_EQ(first.attribute("name"), "Blinky");
    // The bit-field path, the empty entry and the unknown group from the input are gone.
    // Separators inside names carry a backslash, so the group A/B with register C;D is written as
    // A\/B/C\;D and splits correctly when read back.
    EXPECT_EQ(first.attribute("visibleNodes"), "SCB/CPUID;SCB/ICSR;CPU/R0;A\\/B/C\\;D");
    EXPECT_EQ(first.attribute("binaryNodes"), "SCB/CPUID/PartNo");
    EXPECT_EQ(records.at(1).toElement().attribute("octalNodes"), "");

    // Stopping records the tree; a new window restores the same view.
    regs->reset();
    EXPECT_EQ(list->childCount(), 0);
    EXPECT_FALSE(regs->groupsToolButton()->isEnabled());
    // Restores from the XML saved above, not from the first window's memory, so the view has to
    // survive the escaping in both directions. Only child counts are compared; the single child
    // under A/B shows that its names were parsed as one path.
    RegistersWindow again(QStringLiteral("Registers 1"), window.get(), "Again");
    again.restoreSession(out, root, QString());
    again.start(project("Blinky"), QString());
    QStringList rows;
    for (Q3ListViewItem* g = again.registerListView()->firstChild(); g; g = g->nextSibling())
        rows.append(g->text(0) + ":" + QString::number(g->childCount()));
    EXPECT_EQ(rows.join(' '), "SCB:2 CPU:1 A/B:1");
}

TEST_F(RegistersWindowTest, PropertiesListTheRowAndItsRegister)
{
    Sheets sheets;
    services().setDialogs(&sheets);
    regs->switched(nullptr, QString());
    regs->loadGroup("SCB");
    // With no current row, and then with a group row, there is nothing to describe and no sheet
    // may open.
    regs->properties();
    select("SCB");
    regs->properties();
    EXPECT_TRUE(sheets.shown.isEmpty());
    select("CPU/R0");
    regs->properties();
    select("SCB/CPUID");
    regs->properties();
    // A field's sheet lists the field's own values first and then repeats those of its register.
    // The expected strings also show that an empty description is left out and that a CPU register
    // has no address line.
    select("SCB/CPUID/PartNo");
    regs->properties();
    EXPECT_EQ(sheets.shown, (QStringList{
                                "Set register properties|Register Properties|(Name)=R0,Size=4,Access=Read/Write",
                                "Set register properties|Register Properties|(Name)=CPUID,Description=CPUID Base "
                                "Register,Address=0xe000ed00,Size=4,Access=ReadOnly",
                                "Set register properties|Register Properties|(Name)=PartNo,Description=Part "
                                "number,Bit Offset=4,Bit Size=12,(Name)=CPUID,Description=CPUID Base "
                                "Register,Address=0xe000ed00,Size=4,Access=ReadOnly",
                            }));
}

TEST_F(RegistersWindowTest, HostileDescriptionsAndSessionsStayBounded)
{
    RegisterFile& f = host->file;
    RegisterDescription wide = mappedRegister("WIDE64", 0x300, 8);
    // Each field strains the bit arithmetic in its own way. PAST starts at bit 30, and 0xFFFFFFFF
    // shifted right by 30 leaves 3, shown with two digits for its width of 8. OUTSIDE starts at
    // bit 70, beyond a 64-bit value, and must show 0. ALL and EMPTY try a full 64-bit width and a
    // width of 0.
    wide.bitFields = {{"PAST", "", 30, 8, 0, 0, {}},
                      {"OUTSIDE", "", 70, 4, 0, 0, {}},
                      {"ALL", "", 0, 64, 0, 0, {}},
                      {"EMPTY", "", 4, 0, 0, 0, {}}};
    RegisterDescription zero = mappedRegister("ZERO", 0x308, 0);
    RegisterDescription longName = mappedRegister("", 0x30C);
    // Set after construction to get a name of 10,000 characters, which must still be found by an
    // exact match.
    longName.name = QString(10000, QLatin1Char('N'));
    f.mappedOrder.append("ODD");
    f.mapped["ODD"] = {wide, zero, longName};
    f.registers[0x300] = 0xFFFFFFFFu;
    f.registers[0x308] = 5;
    f.registers[0x30C] = 6;
    regs->switched(nullptr, QString());
    regs->loadGroup("ODD");
    EXPECT_EQ(regs->findItem("ODD/WIDE64/PAST")->text(1), "0x03");
    EXPECT_EQ(regs->findItem("ODD/WIDE64/OUTSIDE")->text(1), "0x0");
    EXPECT_EQ(dynamic_cast<RegistersWindowListViewItem*>(regs->findItem("ODD/ZERO"))->fieldWidth(), 4);
    EXPECT_TRUE(regs->isRegisterShown("ODD", longName.name));

    // 100,000 paths, most naming nothing, restore in bounded time and add
    // no rows for what they do not name.
    QStringList paths;
    // Every thousandth path is SCB/ICSR, which makes 100 repeats among 99,900 unknown paths. The
    // repeats must still end in a single row.
    for (int i = 0; i < 100000; ++i)
        paths.append(i % 1000 == 0 ? QStringLiteral("SCB/ICSR") : QStringLiteral("G%1/R%1").arg(i));
    QDomDocument document;
    QDomElement element = document.createElement("Registers");
    // Has no name attribute, and the later switch without a project picks it up: the tree shows
    // ICSR instead of the default CPU group.
    QDomElement saved = document.createElement("RegisterWindow");
    saved.setAttribute("visibleNodes", paths.join(';'));
    element.appendChild(saved);
    regs->reset();
    regs->resetSession();
    regs->restoreSession(document, element, QString());
    // Measures processor time, not elapsed time, so waiting on a busy machine counts little
    // towards the limit.
    const std::clock_t start = std::clock();
    regs->switched(nullptr, QString());
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 10.0);
    EXPECT_EQ(tree(), "SCB:ICSR");
}

TEST_F(RegistersWindowTest, GroupsPopupOfFiveThousandPeripheralsBuildsWithinASecond)
{
    // Names as device descriptions have them: numbered instances that
    // cluster, and unrelated ones.
    RegisterFile& f = host->file;
    // Drops the fixture's memory-mapped groups so that the popup is built from the generated names
    // and the CPU groups alone.
    f.mappedOrder.clear();
    f.mapped.clear();
    for (int i = 0; i < 5000; ++i) {
        // Multiples of 3 become TIM names, 1,667 of them up to TIM4998, and the other 3,333 carry
        // the number in the middle. As 4999 is not a multiple of 3 it becomes PERIPH_4999_X, so a
        // slider for TIM4999 must not exist.
        const QString name = i % 3 == 0 ? QStringLiteral("TIM%1").arg(i) : QStringLiteral("PERIPH_%1_X").arg(i);
        f.mappedOrder.append(name);
        f.mapped[name] = {mappedRegister("CR", 0x40000000u + quint32(i) * 0x400u)};
    }
    const std::clock_t start = std::clock();
    regs->switched(nullptr, QString());
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_LT(seconds, 1.0);
    EXPECT_NE(regs->groupSlider(QStringLiteral("TIM4998")), nullptr);
    EXPECT_NE(regs->groupSlider(QStringLiteral("PERIPH_4999_X")), nullptr);
    EXPECT_EQ(regs->groupSlider(QStringLiteral("TIM4999")), nullptr);
}

TEST_F(RegistersWindowTest, RowCommandsMenuAndClipboard)
{
    Watches views;
    services().setDebugViews(&views);
    regs->switched(nullptr, QString());
    regs->loadGroup("SCB");

    // Locate Memory hands the register's address and size to the memory
    // windows; a register without an address hands nothing.
    select("SCB/ICSR");
    regs->action("Locate Memory")->activate();
    // The method is called directly here, not through its action, so the missing address has to be
    // handled by the method itself.
    select("CPU/R0");
    regs->locateMemory();
    EXPECT_EQ(views.located, QStringList{"0xe000ed04+4"});

    // The context menu opens only over a row, without the actions' key hints.
    regs->action("Properties")->setAccel(QKeySequence(Qt::ALT | Qt::Key_Return));
    const auto menuOver = [&](Q3ListViewItem* row) {
        QStringList entries;
        // Queued before the menu is requested, because an open menu may run its own event loop and
        // hold up the call below; the timer then fires inside that loop, collects the entries and
        // closes the menu.
        QTimer::singleShot(0, [&entries] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions()) {
                    if (!action->isSeparator())
                        entries << action->text().remove('&') +
                                       (action->isShortcutVisibleInContextMenu() && !action->shortcut().isEmpty()
                                            ? "[key]"
                                            : "");
                }
                menu->close();
            }
        });
        regs->contextMenuRequested(row, list->mapToGlobal(QPoint(5, 5)), 0);
        // Runs the timer when no menu opened, as over a null row. It must fire before this lambda
        // returns, since it holds a reference to the local entries.
        QCoreApplication::processEvents();
        return entries.join(',');
    };
    EXPECT_EQ(menuOver(nullptr), "");
    EXPECT_EQ(menuOver(regs->findItem("SCB/ICSR")), "Binary,Octal,Decimal,Hexadecimal,Unsigned,Character,Force Read,"
                                                    "Refresh,Locate Memory,Add To Watch,Properties");

    // Copy puts the exported lines on the clipboard; an empty tree leaves it.
    regs->exportAsText();
    ASSERT_EQ(host->exported.size(), 1);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A marker text, so that a copy that does nothing can be told from one that overwrites the
    // clipboard.
    clipboard->setText("kept");
    regs->copyToClipboard();
    // The clipboard gets the same lines as the text export, joined by newlines and with one more
    // at the end.
    EXPECT_EQ(clipboard->text(), host->exported[0].join('\n') + '\n');
    regs->reset();
    clipboard->setText("kept");
    regs->copyToClipboard();
    EXPECT_EQ(clipboard->text(), "kept");
}

TEST_F(RegistersWindowTest, GroupsPopupFitsTheScreen)
{
    // A scroll area makes its widget a child of its viewport, so the area itself is two parents
    // up. The lookup is repeated on every call, so it follows whichever panel is current.
    const auto scroll = [&] { return regs->groupsPanel()->parentWidget()->parentWidget(); };
    const auto bar = [&] { return static_cast<QScrollArea*>(scroll())->horizontalScrollBar()->sizeHint().height(); };
    regs->switched(nullptr, QString());
    QWidget* panel = regs->groupsPanel();
    ASSERT_TRUE(panel && qobject_cast<QScrollArea*>(scroll()));
    const QSize small = panel->layout()->sizeHint();
    // While the groups fit, the popup's minimum is the panel's own size plus 40 in each direction.
    EXPECT_EQ(scroll()->minimumSize(), small + QSize(40, 40));

    // Groups wider than the screen: the popup takes the screen's width less
    // 20 and grows by the scroll bar's height.
    RegisterFile& f = host->file;
    for (int i = 0; i < 400; ++i) {
        // Padded to three digits, so the 400 names run from PERIPHERAL_000 to PERIPHERAL_399 and
        // are all equally long.
        const QString name = QStringLiteral("PERIPHERAL_%1").arg(i, 3, 10, QLatin1Char('0'));
        f.mappedOrder.append(name);
        f.mapped[name] = {mappedRegister("R", 0x50000000 + 0x100 * i)};
    }
    regs->switched(nullptr, QString());
    // Asked for again after the second switch, so that the measurements belong to the panel with
    // the added groups.
    panel = regs->groupsPanel();
    const QSize wide = panel->layout()->sizeHint();
    const int available = QGuiApplication::primaryScreen()->availableGeometry().width() - 20;
    // Guards the premise: on a screen wide enough for all the groups the width would not be
    // capped, and the checks below would test the wrong case.
    ASSERT_GT(wide.width() + 40, available);
    EXPECT_EQ(scroll()->minimumWidth(), available);
    EXPECT_EQ(scroll()->minimumHeight(), wide.height() + 40 + bar());
}

TEST_F(RegistersWindowTest, SearchPinsFollowTheSlidersAndMarksAreRed)
{
    regs->switched(nullptr, QString());
    regs->registerSearchBox()->lineEdit()->setText("uart");
    // Lists the visible results and marks a row "+" when its icon is the pinned one. The colour is
    // checked inside, so every call verifies the marks as well.
    const auto pins = [&] {
        QStringList rows;
        for (Q3ListViewItem* row = regs->searchResultsView()->firstChild(); row; row = row->nextSibling()) {
            if (!row->isVisible())
                continue;
            EXPECT_EQ(static_cast<RezovoListViewItem*>(row)->markedColour(), QColor(Qt::red))
                << row->text(0).toStdString();
            rows.append(row->text(0) +
                        (row->pixmap(0)->cacheKey() == pinnedIcon()->cacheKey() ? QStringLiteral("+") : QString()));
        }
        return rows.join(',');
    };
    EXPECT_EQ(pins(), "UART_DR,UART_SR");
    // The results are already on screen when the slider changes, so their pins have to be updated
    // without a new search.
    regs->groupSlider("UART1")->click();
    EXPECT_EQ(pins(), "UART_DR+,UART_SR+");
    regs->groupSlider("UART1")->click();
    EXPECT_EQ(pins(), "UART_DR,UART_SR");
}

TEST_F(RegistersWindowTest, SavingWhileDebuggingWritesTheViewOfTheLastSwitch)
{
    regs->start(project("Blinky"), QString());
    regs->showRegister("UART1", "UART_SR");
    // Switching to the same project name records the tree with UART_SR in it. ICSR is added
    // afterwards and so exists only in the live tree.
    regs->switched(project("Blinky"), QString());
    regs->showRegister("SCB", "ICSR");
    const auto saved = [&] {
        QDomDocument out;
        QDomElement root = out.createElement("Registers");
        out.appendChild(root);
        regs->saveSession(out, root, QString());
        // Reads only the first record, which is enough because this test uses a single project
        // name.
        return root.firstChildElement("RegisterWindow").attribute("visibleNodes");
    };
    EXPECT_EQ(saved(), "CPU/R0;CPU/R1;CPU/SP;UART1/UART_SR");
    // Resetting records the live tree before it is cleared, so ICSR joins the saved paths only
    // now.
    regs->reset();
    EXPECT_EQ(saved(), "CPU/R0;CPU/R1;CPU/SP;UART1/UART_SR;SCB/ICSR");
}
