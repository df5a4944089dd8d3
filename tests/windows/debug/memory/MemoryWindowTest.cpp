// The display-window base, the memory window and the frame-buffer window on
// the real main window over a debugger of RAM.

#include "FakeMemoryDebugger.h"

#include "app/services/CodeDocument.h"
#include "app/services/DocumentFactories.h"
#include "app/services/Services.h"
#include "app/services/SessionNames.h"
#include "gui/commands/Actions.h"
#include "gui/lists/RezovoListView.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "images/Icons.h"
#include "project/model/ProjectElement.h"
#include "qtx/q3/Q3Action.h"
#include "windows/binary/BinaryEdit.h"
#include "windows/binary/FileBinaryEdit.h"
#include "windows/debug/DisplayWindow.h"
#include "windows/debug/memory/FrameBufferWindow.h"
#include "windows/debug/memory/MemoryImageFiles.h"
#include "windows/debug/memory/MemoryWindow.h"
#include "windows/debug/memory/MemoryWindowView.h"
#include "windows/debug/memory/MemoryWindowsInstaller.h"

#include "ByteMutator.h"
#include "MainWindowTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDomDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using windowtest::MainWindowTest;

namespace {

// The fixture puts a main window over a fake debugger in place of the usual one and fills its
// first 256 bytes so that each byte equals the low byte of its address. A value seen in a window
// thus tells where it was read from.
class DisplayWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The factory has to be set before makeWindow(), which creates the window through it; the
        // unchecked cast below relies on that type.
        StartUp::setWindowFactory([] { return new MemoryTargetWindow; });
        makeWindow(false);
        target = static_cast<MemoryTargetWindow*>(window.get());
        for (quint32 i = 0; i < 0x100; ++i)
            target->memory.setByte(0x20000000 + i, quint8(i));
        // Lets "&buf" evaluate to the start of the filled bytes, so the tests can use an
        // expression as well as a number.
        target->memory.symbols.insert(QStringLiteral("&buf"), 0x20000000);
    }
    void TearDown() override
    {
        // The factory is shared by the whole process, so it is cleared before the next test can
        // make a window with it.
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }
    // Borrowed from window, which owns it; it gives access to the fake memory and to the connected
    // flag.
    MemoryTargetWindow* target = nullptr;
};

// A display window of lines, as the text-saving windows are.
class LinesWindow : public DisplayWindow {
public:
    // The list doubles as the message view: the texts for no connection, running and so on appear
    // as its empty text, and "Nothing selected" is the one for a stopped target.
    explicit LinesWindow(QWidget* parent)
        : DisplayWindow(QStringLiteral("Lines"), QIcon(), QStringLiteral("LinesWindow"), parent, "Lines", 0, true)
    {
        list = new RezovoListView(this);
        setMessageView(list, QStringLiteral("Nothing selected"));
    }
    QString defaultDockSite(const QString&) override { return QStringLiteral("DockBottom"); }
    QStringList lines;
    // Answers canSaveText(), so a test can switch the save and export entries of the menu on and
    // off.
    bool savable = true;
    // Counts the calls of update(), which tells a test whether Refresh reached the window.
    int updates = 0;
    RezovoListView* list;
    // The entries of the context menu, read while it is open.
    QStringList menuEntries()
    {
        QStringList entries;
        // The menu runs its own event loop inside contextMenuEvent(), so the timer is started
        // first and fires while the menu is open. Closing the menu lets the call return, and the
        // captured list is complete by then.
        QTimer::singleShot(0, [&entries] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    if (!action->isSeparator())
                        entries << action->text();
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), mapToGlobal(QPoint(5, 5)));
        contextMenuEvent(&event);
        return entries;
    }
    // Works like menuEntries() but triggers the entry whose text matches in full, including the
    // ampersand of its key. With no such entry nothing is triggered.
    void triggerEntry(const QString& text)
    {
        QTimer::singleShot(0, [text] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                for (QAction* action : menu->actions())
                    if (action->text() == text) {
                        action->trigger();
                        menu->close();
                    }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), mapToGlobal(QPoint(5, 5)));
        contextMenuEvent(&event);
    }

protected:
    void update() override { ++updates; }
    bool canSaveText() override { return savable; }
    QStringList textLines() override { return lines; }
};

// The smallest text document the export can fill: it remembers its path, is never modified and
// always saves. setLines() joins with line feeds and adds none at the end, so two lines give
// "first\nsecond".
class LinesDocument : public QPlainTextEdit, public CodeDocument {
public:
    explicit LinesDocument(QWidget* parent) : QPlainTextEdit(parent) {}
    QWidget* editWidget() override { return this; }
    Path path() const override { return filePath; }
    void setPath(const Path& path, bool) override { filePath = path; }
    bool isModified() const override { return false; }
    bool save() override { return true; }
    bool close(bool) override { return QWidget::close(); }
    void setLines(const QStringList& lines) override { setPlainText(lines.join(QLatin1Char('\n'))); }
    Path filePath;
};

} // namespace

TEST_F(DisplayWindowTest, HiddenWindowReadsNothingUntilShown)
{
    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    // The window is hidden before the main window is shown, so it has not been visible once when
    // the refreshes arrive.
    memory->hide();
    window->show();
    memory->setAddressText(QStringLiteral("&buf"));
    memory->setSizeText(QStringLiteral("16"));
    memory->setAutoEvaluate(true);
    // Three refreshes while hidden must be remembered as one pending read: the counter stays 0
    // here and becomes 1, not 3, when the window is shown.
    for (int i = 0; i < 3; ++i)
        window->emit_invalidateDisplayWindows();
    EXPECT_EQ(target->memory.dumps, 0);
    EXPECT_FALSE(memory->isUpToDate());
    memory->show();
    EXPECT_EQ(target->memory.dumps, 1);
    EXPECT_TRUE(memory->isUpToDate());
}

TEST_F(DisplayWindowTest, MemoryWindowReadsTheEvaluatedBlock)
{
    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    memory->resize(800, 300);
    memory->show();
    memory->setAddressText(QStringLiteral("&buf"));
    memory->setSizeText(QStringLiteral("16"));
    memory->update(QStringLiteral("&buf"), QStringLiteral("16"));
    const MemoryViewModel& model = memory->view()->model();
    ASSERT_EQ(model.count(), 16);
    EXPECT_EQ(model.cellAddress(0), 0x20000000u);
    // Byte i of the fake memory holds i, so the last of the 16 cells reads 15.
    EXPECT_EQ(model.entry(15).value, 15u);
    EXPECT_EQ(MemoryWindow::currentMemoryWindow(), nullptr) << "only update() makes it current";

    memory->setColumnsText(QStringLiteral("16"));
    memory->setWidth(4);
    // The row keeps its length in bytes: 16 cells of one byte become 4 cells of four.
    EXPECT_EQ(memory->columnsText(), QStringLiteral("4"));
    // The bytes 00 01 02 03 are put together lowest first, which gives 0x03020100.
    EXPECT_EQ(memory->view()->model().entry(0).value, 0x03020100u);

    memory->setAddressOrder(IncrementToAddress);
    memory->update(QStringLiteral("0x20000100"), QStringLiteral("16"));
    // The last of the four words starts at the address, so the block begins three words earlier:
    // 0x20000100 - 12 = 0x200000F4.
    EXPECT_EQ(memory->blockStart(), 0x200000F4u);

    target->memory.failReads = true;
    memory->update(QStringLiteral("&buf"), QStringLiteral("16"));
    // A failed read empties the model, so the earlier values cannot stand next to the error.
    EXPECT_EQ(memory->view()->model().count(), 0);
    EXPECT_EQ(memory->view()->message(), QStringLiteral("Memory secured or not readable"));
    EXPECT_TRUE(memory->view()->messageIsError());
}

TEST_F(DisplayWindowTest, AnAddressWithASpaceSelectsThatSpace)
{
    target->memory.spaces = QStringList({"Flash", "RAM"});
    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    memory->show();
    // With no project there are no stored settings, and the window takes the first of the two
    // spaces.
    memory->switched(nullptr, QString());
    EXPECT_EQ(memory->addressSpace(), QStringLiteral("Flash"));
    // The part after the colon names a space: it moves into the space choice and the address field
    // keeps just "&buf".
    memory->update(QStringLiteral("&buf:RAM"), QStringLiteral("sizeof buf"));
    EXPECT_EQ(memory->addressSpace(), QStringLiteral("RAM"));
    EXPECT_EQ(memory->addressText(), QStringLiteral("&buf"));
    memory->update(QStringLiteral("&buf:ROM"), QStringLiteral("4"));
    EXPECT_EQ(memory->addressSpace(), QStringLiteral("RAM")) << "an unknown space leaves the choice";
}

TEST_F(DisplayWindowTest, FailedWriteBackLeavesTheSlotAndKeepsTheTypedValue)
{
    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    memory->show();
    memory->update(QStringLiteral("&buf"), QStringLiteral("4"));
    // The write fails while the edit is being handled. The failure must stay inside the receiving
    // slot, and value must still hold what was typed.
    target->memory.failWrites = true;
    uint value = 0x7F;
    QMetaObject::invokeMethod(memory->view(), "entryChanged", Q_ARG(uint, 0x20000000), Q_ARG(uint&, value));
    EXPECT_EQ(value, 0x7Fu);
    target->memory.failWrites = false;
    // The next edit, with writes working again, has to reach memory: one failure must not leave
    // the window unable to write.
    QMetaObject::invokeMethod(memory->view(), "entryChanged", Q_ARG(uint, 0x20000001), Q_ARG(uint&, value));
    EXPECT_EQ(target->memory.byteAt(0x20000001), 0x7F);
    // A read-back that delivers no unit leaves the typed value as it is.
    value = 0x5A;
    QMetaObject::invokeMethod(memory->view(), "entryChanged", Q_ARG(uint, 0x30000000), Q_ARG(uint&, value));
    EXPECT_EQ(value, 0x5Au);
}

TEST_F(DisplayWindowTest, AddressErrorsLargeSizesAndTheRefreshTimer)
{
    QStringList boxes;
    // The number the hook returns stands for the button pressed. In the checks below 4 keeps the
    // old block and 3 lets the large size through.
    int answer = 4;
    // The hook holds references to the two locals above, so it has to be removed before they go
    // out of scope; the call with nullptr further down does that.
    setMessageBoxTestHook([&boxes, &answer](const QString& heading, const QString& text) {
        boxes << heading + QStringLiteral(": ") + text;
        return answer;
    });
    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    memory->resize(800, 300);
    memory->show();
    const MemoryViewModel& model = memory->view()->model();

    // Addresses handed in by number, and moves of the start.
    memory->update(uint(0x20000010));
    EXPECT_EQ(memory->addressText(), QStringLiteral("0x20000010"));
    EXPECT_EQ(model.cellAddress(0), 0x20000010u);
    // The casts select the overload that takes numbers, which writes them into the fields as text:
    // the address in hexadecimal, the size in decimal.
    memory->update(uint(0x20000020), uint(8));
    EXPECT_EQ(memory->sizeText(), QStringLiteral("8"));
    ASSERT_EQ(model.count(), 8);
    EXPECT_EQ(model.entry(0).value, 0x20u);
    // Moves the start by bytes and reads again: 0x20000020 - 16 = 0x20000010, whose byte is 0x10.
    memory->adjustAddress(-16);
    EXPECT_EQ(memory->addressText(), QStringLiteral("0x20000010"));
    EXPECT_EQ(model.entry(0).value, 0x10u);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();

    // An address in no memory range is refused with a box; nothing moves.
    const int dumps = target->memory.dumps;
    memory->adjustAddress(-0x20);
    memory->update(uint(0x30000000));
    memory->update(QStringLiteral("0x40000000"), QStringLiteral("4"));
    // The first box comes from the move: 0x20000010 - 0x20 is 0x1FFFFFF0, just below the memory.
    // The other two come from the numeric and the text update.
    EXPECT_EQ(boxes, QStringList({"Memory 1 address error: Address 0x1ffffff0 not in a valid memory range",
                                  "Memory 1 address error: Address 0x30000000 not in a valid memory range",
                                  "Memory 1 address error: Address 0x40000000 not in a valid memory range"}));
    // After three refusals the window still stands on its last good address, and the read counter
    // shows that none of them touched the target.
    EXPECT_EQ(memory->evaluatedStart(), 0x20000010u);
    EXPECT_EQ(target->memory.dumps, dumps);

    // A size typed over 4096 bytes asks, and asks again after a no; 4096
    // does not ask.
    boxes.clear();
    memory->update(QStringLiteral("&buf"), QStringLiteral("16"));
    // Types into the field and presses Return, so the size arrives the way a user enters it and
    // not through a setter.
    const auto typeSize = [memory](const char* text) {
        memory->sizeField()->clear();
        QTest::keyClicks(memory->sizeField(), QLatin1String(text));
        QTest::keyClick(memory->sizeField(), Qt::Key_Return);
    };
    typeSize("5000");
    const QString question = QStringLiteral("Excessive size in Memory 1: You have requested a display of 5000 bytes in "
                                            "Memory 1.  Are you sure you want to go ahead?");
    EXPECT_EQ(boxes, QStringList{question});
    // The answer was no, so the block of 16 bytes stays.
    EXPECT_EQ(model.count(), 16);
    answer = 3;
    // The refused size is still in the field and was not remembered as accepted, so evaluating
    // again asks again; this time the answer lets it through.
    QMetaObject::invokeMethod(memory, "evaluate");
    EXPECT_EQ(boxes, QStringList({question, question}));
    EXPECT_EQ(model.count(), 5000);
    QMetaObject::invokeMethod(memory, "evaluate");
    EXPECT_EQ(boxes.size(), 2) << "asked once a size is accepted";
    typeSize("4096");
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(model.count(), 4096);
    setMessageBoxTestHook(nullptr);

    // Cell counts: 0 empties the field; the field takes at most 256.
    memory->setColumnsText(QStringLiteral("0"));
    // No columns means that the number is chosen automatically, and the field shows that as empty.
    EXPECT_EQ(memory->columnsText(), QString());
    const QValidator* columns = memory->columnsField()->validator();
    ASSERT_NE(columns, nullptr);
    // An empty text has to be fully acceptable and not just an intermediate state, since it is how
    // the automatic choice is entered.
    for (const auto& c : {std::make_pair("300", false), std::make_pair("256", true), std::make_pair("", true),
                          std::make_pair("x", false), std::make_pair("-1", false)}) {
        // validate() takes its text and position by reference and may change them, so each case
        // gets its own variables.
        QString text = QLatin1String(c.first);
        int position = text.size();
        EXPECT_EQ(columns->validate(text, position) == QValidator::Acceptable, c.second) << c.first;
    }

    // A periodic refresh chosen after a delayed one keeps repeating; a
    // period not in the menu switches the refresh off.
    QToolButton* refresh = nullptr;
    // The button is looked up by its text among the window's children; its tool tip changes with
    // the period and would not find it each time.
    for (QToolButton* button : memory->findChildren<QToolButton*>())
        if (button->text() == QLatin1String("Refresh"))
            refresh = button;
    ASSERT_NE(refresh, nullptr);
    memory->delayedRefresh();
    // A delayed refresh uses the same timer for one shot. Choosing a period afterwards has to
    // clear that mode, or the refresh would stop after the first second.
    EXPECT_TRUE(memory->refreshTimer()->isSingleShot());
    memory->setRefreshPeriod(1000);
    EXPECT_TRUE(memory->refreshTimer()->isActive());
    EXPECT_FALSE(memory->refreshTimer()->isSingleShot());
    EXPECT_EQ(memory->refreshTimer()->interval(), 1000);
    EXPECT_EQ(refresh->toolTip(), QStringLiteral("Refresh Every Second"));
    memory->delayedRefresh();
    // The other way round, a delayed refresh asked for while a period is running must not turn the
    // timer into a single shot.
    EXPECT_FALSE(memory->refreshTimer()->isSingleShot());
    memory->setRefreshPeriod(7);
    // 7 ms is none of the offered periods, so it is stored as 0 and the running timer stops.
    EXPECT_EQ(memory->refreshPeriod(), 0);
    EXPECT_FALSE(memory->refreshTimer()->isActive());
    EXPECT_EQ(refresh->toolTip(), QStringLiteral("Refresh"));
}

TEST_F(DisplayWindowTest, ContextMenuEntriesNeedATargetAndASelection)
{
    window->show();
    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    memory->show();
    memory->update(QStringLiteral("&buf"), QStringLiteral("16"));
    // The enabled state of each file entry, read while the menu is open.
    const auto entries = [memory] {
        QMap<QString, bool> enabled;
        // The popup blocks in its own event loop, so the timer is queued before the event is sent
        // and reads the entries from inside that loop. If no popup is open it leaves the map
        // empty, and the size check below reports that.
        QTimer::singleShot(0, [&enabled] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions()) {
                if (action->text() == QLatin1String("E&xport To Binary Editor"))
                    enabled.insert(action->text(), action->isEnabled());
                // The two submenus left out hold display options. The rest hold one entry per
                // image format; the key joins both texts, as in "Sa&ve As/" and the format,
                // because the same formats appear in each submenu.
                if (action->menu() && action->text() != QLatin1String("Add&ress Order") &&
                    action->text() != QLatin1String("Auto &Refresh"))
                    for (QAction* entry : action->menu()->actions())
                        enabled.insert(action->text() + QLatin1Char('/') + entry->text(), entry->isEnabled());
            }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), memory->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(memory, &event);
        return enabled;
    };
    // Counts the entries under a prefix that have the given state. An empty prefix matches every
    // key, which the last check uses to cover the whole map.
    const auto count = [](const QMap<QString, bool>& map, const QString& prefix, bool on) {
        int n = 0;
        for (auto it = map.begin(); it != map.end(); ++it)
            n += it.key().startsWith(prefix) && it.value() == on;
        return n;
    };
    QMap<QString, bool> open = entries();
    // One export entry and three submenus of five formats each make 16.
    ASSERT_EQ(open.size(), 16);
    EXPECT_TRUE(open.value(QStringLiteral("E&xport To Binary Editor")));
    EXPECT_EQ(count(open, QStringLiteral("Sa&ve As/"), true), 5);
    EXPECT_EQ(count(open, QStringLiteral("&Load From/"), true), 5);
    // Without a selection the submenu's five entries are there but disabled, while saving and
    // loading the block need just the target.
    EXPECT_EQ(count(open, QStringLiteral("Save Se&lection As/"), false), 5) << "no selection";
    memory->selectAll();
    ASSERT_TRUE(memory->view()->hasSelection());
    open = entries();
    EXPECT_EQ(count(open, QStringLiteral("Save Se&lection As/"), true), 5);
    // The selection still exists at this point, so the disabled entries below are due to the
    // missing connection alone.
    target->connected = false;
    open = entries();
    EXPECT_EQ(count(open, QString(), false), 16) << "no target, no file entry";
    target->connected = true;
}

TEST_F(DisplayWindowTest, OptionButtonsShowTheirChoiceAndPopUpTheirMenus)
{
    window->show();
    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    // Room for the tools, as a dock gives it: a window narrower than its tool
    // strip clips the buttons.
    memory->resize(900, 300);
    memory->show();
    // Lets the layout settle, so the buttons have their final places before one of them is
    // clicked.
    QApplication::processEvents();
    memory->update(QStringLiteral("&buf"), QStringLiteral("16"));
    // The button showing a choice of the group, found by its tool tip.
    const auto button = [memory](const QString& tip) -> QToolButton* {
        for (QToolButton* b : memory->findChildren<QToolButton*>())
            if (b->toolTip() == tip)
                return b;
        return nullptr;
    };
    // One row per choice: the action's object name, which is also the button's tool tip, its menu
    // text, its icon, and a check that the setting really arrived in the window or its view.
    struct Option {
        const char* name;
        const char* menuText;
        QIcon* (*icon)();
        std::function<bool()> applied;
    };
    // Within a group the later row replaces the earlier one. Hexadecimal is the last base
    // triggered, and the checks after the loop count on radix 16.
    const Option options[] = {
        {"Binary", "&Binary", binaryIcon, [memory] { return memory->radix() == 2; }},
        {"Signed Decimal", "&Signed Decimal", signedDecimalIcon, [memory] { return memory->radix() == 11; }},
        {"Hexadecimal", "&Hexadecimal", hexadecimalIcon, [memory] { return memory->radix() == 16; }},
        {"32 Bits", "&32 Bits", bits32Icon, [memory] { return memory->width() == 4; }},
        {"16 Bits", "1&6 Bits", bits16Icon, [memory] { return memory->width() == 2; }},
        {"View Text Only", "View &Text Only", viewTextOnlyIcon,
         [memory] { return memory->view()->displayMode() == 2; }},
        {"Addresses Increment To Address", "Addresses I&ncrement To Address", addressesIncrementToIcon,
         [memory] { return memory->view()->addressOrder() == 3; }},
        {"Addresses Decrement From Address", "Addresses &Decrement From Address", addressesDecrementFromIcon,
         [memory] { return memory->view()->addressOrder() == 1; }},
    };
    for (const Option& option : options) {
        const QString name = QLatin1String(option.name);
        auto* action = memory->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << option.name;
        EXPECT_EQ(action->text(), QLatin1String(option.menuText)) << option.name;
        // Icons cannot be compared directly, but copies of one QIcon share their cache key, so
        // equal keys mean the same icon.
        EXPECT_EQ(action->icon().cacheKey(), option.icon()->cacheKey()) << option.name;
        action->trigger();
        EXPECT_TRUE(option.applied()) << option.name;
        QToolButton* shown = button(name);
        ASSERT_NE(shown, nullptr) << option.name;
        EXPECT_EQ(shown->icon().cacheKey(), option.icon()->cacheKey()) << option.name;
    }
    // The size and column fields hint "Auto" only without the focus.
    for (QLineEdit* field : {memory->sizeField(), memory->columnsField()}) {
        auto* edit = qobject_cast<RezovoLineEdit*>(field);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->description(), QStringLiteral("Auto"));
        EXPECT_FALSE(edit->alwaysShowDescription());
    }
    auto* spaces = qobject_cast<RezovoComboBoxQt4*>(memory->spaceBox());
    ASSERT_NE(spaces, nullptr);
    EXPECT_TRUE(spaces->isFlat());
    // An unknown base keeps the choice.
    memory->setRadix(7);
    EXPECT_EQ(memory->radix(), 16);
    EXPECT_NE(button(QStringLiteral("Hexadecimal")), nullptr);

    // A click pops the group's menu up under the button, without key hints.
    QToolButton* base = button(QStringLiteral("Hexadecimal"));
    ASSERT_NE(base, nullptr);
    QStringList shown;
    bool below = false;
    // The menu opened by the click blocks inside mouseClick(), so the timer that reads and closes
    // it has to be waiting beforehand. The locals it captures outlive that call.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // An entry that shows a shortcut gets "+key" added to its text, so the comparison below
        // fails if a key hint creeps into the popup.
        for (QAction* action : menu->actions())
            shown << action->text() + (action->shortcut().isEmpty() ? QString() : QStringLiteral("+key"));
        below = menu->geometry().top() >= base->mapToGlobal(QPoint(0, 0)).y();
        menu->close();
    });
    QTest::mouseClick(base, Qt::LeftButton);
    EXPECT_EQ(shown, QStringList({"&Binary", "&Octal", "&Unsigned Decimal", "&Signed Decimal", "&Hexadecimal"}));
    EXPECT_TRUE(below);

    // The refresh button shows whether it refreshes by itself.
    QToolButton* refresh = nullptr;
    for (QToolButton* b : memory->findChildren<QToolButton*>())
        if (b->text() == QLatin1String("Refresh"))
            refresh = b;
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->icon().cacheKey(), reloadIcon()->cacheKey());
    // A period swaps the plain reload icon for the automatic one, and 0 brings the plain one back.
    memory->setRefreshPeriod(1000);
    EXPECT_EQ(refresh->icon().cacheKey(), autoRefreshIcon()->cacheKey());
    memory->setRefreshPeriod(0);
    EXPECT_EQ(refresh->icon().cacheKey(), reloadIcon()->cacheKey());

    // The context menu ends with the environment's Select All and Copy,
    // which reach the window through the focus.
    Actions* actions = Actions::instance();
    ASSERT_NE(actions, nullptr);
    Q3Action* selectAll = actions->findAction(QStringLiteral("EditSelectAll"));
    Q3Action* copy = actions->findAction(QStringLiteral("EditCopy"));
    ASSERT_TRUE(selectAll && copy);
    QList<QAction*> tail;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Takes the last two entries, whatever the menu holds before them.
        tail = menu->actions().mid(menu->actions().size() - 2);
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), memory->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(memory, &event);
    // The menu must hold the very action objects of the environment, not copies with the same
    // text; comparing pointers checks that.
    EXPECT_EQ(tail, QList<QAction*>({selectAll, copy}));
    EXPECT_FALSE(selectAll->shortcut().isEmpty()) << "the shared action keeps its key";
}

TEST_F(DisplayWindowTest, SettingsFollowTheProjectAndTheSession)
{
    target->memory.spaces = QStringList({"Flash", "RAM"});
    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    // Two projects with different settings show that each has its own record in the window and
    // that switching stores one before it loads the other.
    ProjectElement a(QStringLiteral("project"));
    a.setName(QStringLiteral("A"));
    ProjectElement b(QStringLiteral("project"));
    b.setName(QStringLiteral("B"));
    memory->start(&a, QStringLiteral("Debug"));
    memory->update(QStringLiteral("&buf:RAM"), QStringLiteral("32"));
    // The order matters: eight cells are set while the width is still one byte, and the later
    // change to four bytes turns them into two cells of the same row length.
    memory->setColumnsText(QStringLiteral("8"));
    memory->setRadix(11);
    memory->setWidth(4);
    memory->setAutoEvaluate(true);
    memory->setRefreshPeriod(2000);
    memory->setDisplayMode(DataOnly);
    memory->setAddressOrder(DecrementFromAddress);
    // From here on the changes belong to B. They differ from A's in nearly every setting, so a
    // value that leaks between the records shows up after the switch back.
    memory->switched(&b, QStringLiteral("Debug"));
    memory->update(QStringLiteral("0x20000040:Flash"), QStringLiteral("16"));
    memory->setRadix(2);
    memory->setWidth(1);
    memory->setRefreshPeriod(0);
    memory->setAutoEvaluate(false);
    memory->switched(&a, QStringLiteral("Debug"));
    EXPECT_EQ(memory->addressText(), QStringLiteral("&buf"));
    EXPECT_EQ(memory->sizeText(), QStringLiteral("32"));
    // Eight bytes a row in both: A's two words, B's eight bytes.
    EXPECT_EQ(memory->columnsText(), QStringLiteral("2"));
    EXPECT_EQ(memory->view()->model().columns(), 2);
    EXPECT_EQ(memory->radix(), 11);
    EXPECT_EQ(memory->width(), 4);
    EXPECT_EQ(memory->addressSpace(), QStringLiteral("RAM"));
    EXPECT_EQ(memory->refreshPeriod(), 2000);
    EXPECT_TRUE(memory->autoEvaluate());
    EXPECT_EQ(memory->view()->displayMode(), int(DataOnly));
    EXPECT_EQ(memory->view()->addressOrder(), int(DecrementFromAddress));
    // Each option menu keeps one choice checked, and a user can go back to
    // the first one.
    memory->findChild<QAction*>(QStringLiteral("8 Bits"))->trigger();
    EXPECT_EQ(memory->width(), 1);
    // After the choice went from 32 bits to 8, exactly the "8 Bits" action may be checked.
    for (const char* name : {"8 Bits", "16 Bits", "32 Bits"})
        EXPECT_EQ(memory->findChild<QAction*>(QString::fromLatin1(name))->isChecked(), qstrcmp(name, "8 Bits") == 0)
            << name;
    memory->findChild<QAction*>(QStringLiteral("32 Bits"))->trigger();
    EXPECT_EQ(memory->width(), 4);
    // The width was last set to 4 under A, so the 1 found here comes from B's record.
    memory->switched(&b, QStringLiteral("Debug"));
    EXPECT_EQ(memory->addressSpace(), QStringLiteral("Flash"));
    EXPECT_EQ(memory->width(), 1);
    EXPECT_EQ(memory->columnsText(), QStringLiteral("8"));
    EXPECT_EQ(memory->refreshPeriod(), 0);
    // Goes back to A, so the session is saved with A's record in force and the restored window is
    // expected to show A's address.
    memory->switched(&a, QStringLiteral("Debug"));

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Session"));
    memory->saveSession(document, element, QString());
    // One element for each project's record.
    EXPECT_EQ(element.elementsByTagName(QStringLiteral("MemoryWindow")).count(), 2);
    auto* other = new MemoryWindow(QStringLiteral("Memory 2"), window.get());
    other->resetSession();
    // The second window never saw either project, so its two records and the address it shows come
    // from the XML alone.
    other->restoreSession(document, element, QString());
    ASSERT_EQ(other->records().size(), 2);
    EXPECT_EQ(other->addressText(), QStringLiteral("&buf"));

    // Garbage attributes give 0 or empty texts.
    QDomDocument garbage;
    QDomElement root = garbage.createElement(QStringLiteral("Session"));
    QDomElement bad = garbage.createElement(QStringLiteral("MemoryWindow"));
    bad.setAttribute(QStringLiteral("radix"), QStringLiteral("\x01zz"));
    // Too large for an int, so the conversion fails and the setting reads as 0, like the radix
    // that is no number at all.
    bad.setAttribute(QStringLiteral("dataSize"), QStringLiteral("99999999999999"));
    root.appendChild(bad);
    // A QDomElement is a handle to a shared node, so attributes set after appendChild() still
    // reach the tree that is restored.
    bad.setAttribute(QStringLiteral("viewMode"), QStringLiteral("9"));
    bad.setAttribute(QStringLiteral("addressOrder"), QStringLiteral("-7"));
    bad.setAttribute(QStringLiteral("refreshPeriod"), QStringLiteral("1"));
    auto* third = new MemoryWindow(QStringLiteral("Memory 3"), window.get());
    third->restoreSession(garbage, root, QString());
    ASSERT_EQ(third->records().size(), 1);
    EXPECT_EQ(third->records()[0].radix, 0);
    EXPECT_EQ(third->records()[0].dataSize, 0);
    EXPECT_TRUE(third->records()[0].addressText.isEmpty());
    // Applied, values outside their choices leave the window as it was; a
    // 1 ms refresh would read the target without a pause.
    const int radix = third->radix();
    const int mode = third->view()->displayMode();
    const int order = third->view()->addressOrder();
    third->start(nullptr, QStringLiteral("Debug"));
    EXPECT_EQ(third->radix(), radix);
    EXPECT_EQ(third->view()->displayMode(), mode);
    EXPECT_EQ(third->view()->addressOrder(), order);
    // The stored period of 1 is none of the menu's choices, so the refresh stays off.
    EXPECT_EQ(third->refreshPeriod(), 0);
    EXPECT_FALSE(third->findChild<QTimer*>() && third->refreshPeriod() != 0);
}

TEST_F(DisplayWindowTest, ImagesRoundTripInEveryFormat)
{
    QTemporaryDir dir;
    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    memory->show();
    memory->update(QStringLiteral("&buf"), QStringLiteral("64"));
    // Each format saves the same 64 bytes, which are then cleared in memory, so what the inner
    // check finds can have come from the file alone. It also leaves memory as it was for the next
    // format.
    for (const QString& format : MemoryImageFiles::formatNames()) {
        const QString file = dir.filePath(QStringLiteral("image.") + format);
        ASSERT_TRUE(memory->saveBlockTo(format, file)) << format.toStdString();
        FakeMemoryDebugger& ram = target->memory;
        for (quint32 i = 0; i < 64; ++i)
            ram.setByte(0x20000000 + i, 0);
        ASSERT_TRUE(memory->loadFrom(format, file)) << format.toStdString();
        for (quint32 i = 0; i < 64; ++i)
            ASSERT_EQ(ram.byteAt(0x20000000 + i), i) << format.toStdString() << " byte " << i;
    }
    // A name without an extension gets the format's; one that has an extension keeps it, even when
    // another format was chosen.
    EXPECT_EQ(MemoryImageFiles::withExtension(QStringLiteral("/tmp/dump"), QStringLiteral("srec")),
              QStringLiteral("/tmp/dump.srec"));
    EXPECT_EQ(MemoryImageFiles::withExtension(QStringLiteral("/tmp/a.bin"), QStringLiteral("srec")),
              QStringLiteral("/tmp/a.bin"));
    EXPECT_EQ(MemoryImageFiles::withExtension(QStringLiteral("/tmp/x.d/name"), QStringLiteral("hex")),
              QStringLiteral("/tmp/x.d/name"));

    // A file whose section lies outside memory is refused and writes nothing.
    QFile outside(dir.filePath(QStringLiteral("outside.srec")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    // One S1 record: the count 07 covers two address bytes, four data bytes and the checksum. The
    // bytes 07 00 00 01 02 03 04 add up to 0x11, whose complement is the EE at the end. The record
    // is well formed, so it is refused for its address and not for its form.
    outside.write("S107000001020304EE\n");
    outside.close();
    // The loads above were recorded as writes; the list is emptied so that the check below sees
    // just the refused file.
    target->memory.writes.clear();
    RezovoStatusBar* status = window->rezovoStatusBar();
    // Removes the previous failure's text, so the next check cannot pass on an old message.
    const auto clearStatus = [status] {
        status->clearMessage();
        status->removeMessage();
    };
    EXPECT_FALSE(memory->loadFrom(QStringLiteral("srec"), outside.fileName()));
    EXPECT_TRUE(target->memory.writes.empty());
    EXPECT_EQ(status->overlayText(),
              QStringLiteral("The section at 0x00000000 of 4 bytes in outside.srec is outside target memory"));
    // A file its reader refuses, and a save the disk refuses, say why.
    QFile garbage(dir.filePath(QStringLiteral("garbage.hex")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // A record that starts correctly but has no hexadecimal digits after the colon.
    garbage.write(":zz\n");
    garbage.close();
    clearStatus();
    EXPECT_FALSE(memory->loadFrom(QStringLiteral("hex"), garbage.fileName()));
    EXPECT_TRUE(target->memory.writes.empty());
    EXPECT_FALSE(status->overlayText().isEmpty());
    // The folder does not exist, so the file cannot be created and the save has to report the name
    // it failed on.
    const QString unwritable = dir.filePath(QStringLiteral("no such folder/image.bin"));
    clearStatus();
    EXPECT_FALSE(memory->saveBlockTo(QStringLiteral("bin"), unwritable));
    EXPECT_TRUE(status->overlayText().startsWith(QStringLiteral("Cannot write ") + unwritable))
        << status->overlayText().toStdString();

    // A selection of four words, shown downwards from the address, saves
    // its 16 bytes from the lowest.
    memory->setWidth(4);
    // In this order the view shows the highest word first, while a file has to run from the lowest
    // address up. The comparison below goes upwards from the start of the selection.
    memory->setAddressOrder(DecrementFromAddress);
    memory->update(QStringLiteral("0x20000020"), QStringLiteral("16"));
    memory->selectAll();
    const QString selected = dir.filePath(QStringLiteral("selection.bin"));
    ASSERT_TRUE(memory->saveSelectionTo(QStringLiteral("bin"), selected));
    QFile words(selected);
    ASSERT_TRUE(words.open(QIODevice::ReadOnly));
    const QByteArray saved = words.readAll();
    ASSERT_EQ(saved.size(), 16);
    const quint32 lowest = memory->view()->selectionStart();
    // Everything is selected, so the selection's lowest address is that of the block.
    EXPECT_EQ(lowest, memory->blockStart());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(quint8(saved[i]), target->memory.byteAt(lowest + quint32(i))) << i;
    memory->setAddressOrder(IncrementFromAddress);

    QProcess srecCat;
    // srec_cat serves as an outside reader of the hex image. The offset brings 0x20000000 down to
    // 0, so its output starts with the first byte of the block.
    srecCat.start(QStringLiteral("srec_cat"), {dir.filePath(QStringLiteral("image.hex")), QStringLiteral("-intel"),
                                               QStringLiteral("-offset"), QStringLiteral("-0x20000000"),
                                               QStringLiteral("-o"), QStringLiteral("-"), QStringLiteral("-binary")});
    // Skipping comes last in the test, so the checks above count even where the tool is missing.
    if (!srecCat.waitForFinished(10000) || srecCat.exitCode() != 0)
        GTEST_SKIP() << "srec_cat is not installed";
    const QByteArray bytes = srecCat.readAllStandardOutput();
    ASSERT_EQ(bytes.size(), 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(quint8(bytes[i]), i);
}

TEST_F(DisplayWindowTest, HugeBlocksReadOnlyTheReadableMemory)
{
    QTemporaryDir dir;
    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    memory->show();
    FakeMemoryDebugger& ram = target->memory;
    // The size is an expression: near 2^32 from 16 bytes into the 64 KiB.
    memory->update(QStringLiteral("0x20000010"), QStringLiteral("0xFFFFFF00"));
    const QString file = dir.filePath(QStringLiteral("huge.bin"));
    // Forgets the reads made by update(), so the list holds just those of the save.
    ram.reads.clear();
    ASSERT_TRUE(memory->saveBlockTo(QStringLiteral("bin"), file));
    // The fake memory ends at 0x20010000 and the block starts 0x10 into it, which leaves 0x10000 -
    // 0x10 = 65520 bytes, however large the size asked for.
    EXPECT_EQ(QFileInfo(file).size(), 0x10000 - 0x10);
    // The block is cut to the memory range before reading: there is one read of the final length,
    // not a series of attempts past the end.
    ASSERT_EQ(ram.reads.size(), 1u);
    EXPECT_EQ(ram.reads[0].size, 0x10000u - 0x10);
    EXPECT_EQ(memory->readBlock().size(), 0x10000 - 0x10);

    // The first field overrides the length of the memory range the fake debugger reports; 0 leaves
    // the real 64 KiB.
    const struct {
        quint32 claimed;
        quint32 address;
        const char* message;
    } refused[] = {
        // One range claimed over the whole address space: no 4 GiB buffer.
        {0xFFFFFFFFu, 0x20000010, "A block of 4294967040 bytes is too large: at most 67108864 bytes are read at once"},
        // The block's start has left target memory since it was evaluated.
        {0, 0x30000000, "Address 0x30000000 not in a valid memory range"},
    };
    // 0xFFFFFF00 is 4294967040, far over the limit of 67108864 bytes, which is 64 MiB. Both
    // refusals must come before the target is read and before the file is created, so a failed
    // save leaves nothing behind.
    for (const auto& c : refused) {
        ram.claimedLength = c.claimed;
        ram.reads.clear();
        const QString name = dir.filePath(QStringLiteral("refused.bin"));
        EXPECT_FALSE(memory->saveTo(QStringLiteral("bin"), name, c.address, 0xFFFFFF00u)) << c.message;
        EXPECT_EQ(target->rezovoStatusBar()->currentMessage(), QString::fromLatin1(c.message));
        EXPECT_TRUE(ram.reads.empty()) << c.message;
        EXPECT_FALSE(QFileInfo::exists(name)) << c.message;
    }
    ram.claimedLength = 0;
}

// The bytes of a file; empty when it cannot be read.
QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A soft limit on the size of the files the process writes, as a full disk
// would set one; writes past it fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    // The signal is ignored before the limit is lowered, since a write past the limit would
    // otherwise end the process. Just the soft limit changes: the hard one stays, so the
    // destructor can raise the soft one again.
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    // Undone in reverse: the old limit returns first, so there is no moment with the low limit and
    // the default signal action.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }
    // Tells whether the limit took effect; the test stops if not, as a save without a limit would
    // succeed and prove nothing.
    bool set = false;

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

TEST(MemoryImageFiles, SavesReplaceTheFileWholeOrLeaveItAsItWas)
{
    QTemporaryDir dir;
    QByteArray block(64 * 1024, '\0');
    // Seven is odd, so the low byte runs through all 256 values before it repeats, and misplaced
    // bytes are noticed within each such stretch.
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(i * 7);
    for (const QString& format : MemoryImageFiles::formatNames()) {
        SCOPED_TRACE(format.toStdString());
        // A pipe in the file's place, its other end held so that opening it
        // would not wait: it is refused, not written into.
        const QString pipe = dir.filePath(QStringLiteral("pipe.") + format);
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // Opening for both reading and writing does not wait for a partner, and this end then
        // counts as a reader, so a writer would not have to wait either.
        const int held = ::open(QFile::encodeName(pipe).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(held, 0);
        EXPECT_THROW(MemoryImageFiles::writeImage(format, pipe, 0x20000000, block.left(64)), HException);
        char drained[128];
        // As this descriptor is itself a writer, an empty pipe does not read as the end of the
        // file: the non-blocking read fails with -1. A result of 0 or more would mean that
        // something else happened to the pipe.
        EXPECT_LT(::read(held, drained, sizeof drained), 0) << "nothing was written into the pipe";
        ::close(held);
        // The pipe must still be in its place: it was neither deleted nor replaced by a regular
        // file.
        EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());

        // A disk that fills up: the previous file stays whole.
        const QString name = dir.filePath(QStringLiteral("image.") + format);
        {
            QFile previous(name);
            ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
            previous.write("previous\n");
        }
        bool refused = false;
        {
            // The limit of 4096 bytes is far below the 64 KiB of the block, so even the binary
            // image, which adds nothing to the data, cannot be finished. The scope lifts the limit
            // before the checks run.
            FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.set);
            try {
                MemoryImageFiles::writeImage(format, name, 0x20000000, block);
            } catch (const HException&) {
                refused = true;
            }
        }
        EXPECT_TRUE(refused);
        EXPECT_EQ(fileBytes(name), QByteArray("previous\n"));
        // No half-written file may stay next to the old one under this name.
        EXPECT_FALSE(QFileInfo::exists(name + QStringLiteral(".new")));

        // With room, the new image replaces it.
        ASSERT_NO_THROW(MemoryImageFiles::writeImage(format, name, 0x20000000, block));
        EXPECT_NE(fileBytes(name), QByteArray("previous\n"));
    }
    // The images are what srec_cat reads, the S-record's header naming the
    // file rather than where its text was made.
    QProcess srecCat;
    srecCat.start(QStringLiteral("srec_cat"), {dir.filePath(QStringLiteral("image.hex")), QStringLiteral("-intel"),
                                               QStringLiteral("-offset"), QStringLiteral("-0x20000000"),
                                               QStringLiteral("-o"), QStringLiteral("-"), QStringLiteral("-binary")});
    if (!srecCat.waitForFinished(20000) || srecCat.exitCode() != 0)
        GTEST_SKIP() << "srec_cat is not installed";
    // Written after the limited save had failed and then repeated with room, the hex image has to
    // give back the whole block.
    EXPECT_EQ(srecCat.readAllStandardOutput(), block);
    const QString srec = dir.filePath(QStringLiteral("image.srec"));
    QProcess srecInfo;
    srecInfo.start(QStringLiteral("srec_info"), {srec});
    ASSERT_TRUE(srecInfo.waitForFinished(20000));
    ASSERT_EQ(srecInfo.exitCode(), 0) << srecInfo.readAllStandardError().constData();
    const QByteArray info = srecInfo.readAllStandardOutput();
    // The name in the header has to be the final one, not that of an intermediate file.
    EXPECT_TRUE(info.contains("Header: \"" + QFile::encodeName(srec) + "\"")) << info.constData();
}

TEST(MemoryImageFiles, ABinaryImageLargerThanTheMemoryIsRefusedBeforeItIsRead)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.bin"));
    QProcess truncate;
    // Makes a file of one GiB without writing its contents, so the test needs hardly any disk
    // space.
    truncate.start(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("1G"), big});
    ASSERT_TRUE(truncate.waitForFinished(10000));
    ASSERT_EQ(truncate.exitCode(), 0);
    // 64 KiB of memory, so the file is 16384 times too large for it.
    FakeMemoryDebugger debugger(0x20000000, 0x10000);
    // Reading the file whole would take a GiB: the address space may grow
    // by a quarter of that while it loads.
    std::string caught;
    {
        long pages = 0;
        // The first number in statm is the size of the process's address space in pages; times the
        // page size it gives the bytes in use now, to which 256 MiB are added.
        std::ifstream("/proc/self/statm") >> pages;
        rlimit previous{};
        ASSERT_EQ(getrlimit(RLIMIT_AS, &previous), 0);
        rlimit limited = previous;
        limited.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
        // An existing lower limit is kept, so the test never asks for more than the process
        // already had.
        if (previous.rlim_cur != RLIM_INFINITY && previous.rlim_cur < limited.rlim_cur)
            limited.rlim_cur = previous.rlim_cur;
        ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
        try {
            MemoryImageFiles::loadImage(QStringLiteral("bin"), big, &debugger, QString(), 0x20000000);
        } catch (const HException& error) {
            caught = error.message;
        } catch (const std::bad_alloc&) {
            caught = "out of memory";
        }
        // Restored before the checks, which may themselves need memory to build their messages.
        setrlimit(RLIMIT_AS, &previous);
    }
    // 1073741824 is one GiB, the size of the file: the refusal knows it without having read the
    // contents.
    EXPECT_EQ(caught, "The section at 0x20000000 of 1073741824 bytes in big.bin is outside target memory");
    EXPECT_TRUE(debugger.writes.empty());
}

TEST_F(DisplayWindowTest, FrameBufferDrawsThePatternAndLimitsItsSize)
{
    const quint32 colours[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFFFFFFFF};
    // Stores each colour lowest byte first, so 0x00FF0000 becomes 00 00 FF 00. The pixels lie from
    // 0x20000100 on, just after the bytes the fixture filled.
    for (quint32 i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            target->memory.setByte(0x20000100 + 4 * i + quint32(b), quint8(colours[i] >> (8 * b)));
    auto* frame = new FrameBufferWindow(QStringLiteral("Frame Buffer"), window.get());
    // The size fields hint their meaning only without the focus; the refresh
    // button shows its icon.
    for (const auto& field :
         {std::make_pair(frame->widthField(), "Width"), std::make_pair(frame->heightField(), "Height")}) {
        auto* edit = qobject_cast<RezovoLineEdit*>(field.first);
        ASSERT_NE(edit, nullptr) << field.second;
        EXPECT_EQ(edit->description(), QLatin1String(field.second));
        EXPECT_FALSE(edit->alwaysShowDescription());
    }
    bool refreshIconShown = false;
    for (QToolButton* button : frame->findChildren<QToolButton*>())
        refreshIconShown |=
            button->text() == QLatin1String("Refresh") && button->icon().cacheKey() == refreshIcon()->cacheKey();
    EXPECT_TRUE(refreshIconShown);
    frame->setAddressText(QStringLiteral("0x20000100"));
    frame->widthField()->setText(QStringLiteral("2"));
    frame->heightField()->setText(QStringLiteral("2"));
    QMetaObject::invokeMethod(frame, "evaluate");
    ASSERT_TRUE(frame->hasImage());
    const QImage& image = frame->image();
    // The four words fill the 2 by 2 image row by row, so the third, blue, is the first pixel of
    // the second row.
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));

    // The largest size is 1280 by 1024. One more in either field, or a text that is no number,
    // makes that side -1 and leaves the other as entered.
    struct Row {
        const char* width;
        const char* height;
        int w, h;
    } rows[] = {{"1281", "2", -1, 2}, {"2", "1025", 2, -1}, {"1280", "1024", 1280, 1024}, {"abc", "2", -1, 2}};
    for (const Row& row : rows) {
        frame->widthField()->setText(QLatin1String(row.width));
        frame->heightField()->setText(QLatin1String(row.height));
        QMetaObject::invokeMethod(frame, "evaluate");
        EXPECT_EQ(frame->bufferWidth(), row.w) << row.width;
        EXPECT_EQ(frame->bufferHeight(), row.h) << row.height;
    }

    // A buffer past the end of memory shows black where nothing was read.
    frame->setAddressText(QStringLiteral("0x2000FFF8"));
    frame->widthField()->setText(QStringLiteral("4"));
    frame->heightField()->setText(QStringLiteral("1"));
    QMetaObject::invokeMethod(frame, "evaluate");
    ASSERT_TRUE(frame->hasImage());
    EXPECT_EQ(frame->image().pixel(3, 0), qRgb(0, 0, 0));

    // A failed read says so in the window; a link failure is also shown,
    // and neither leaves the slot.
    RezovoStatusBar* status = window->rezovoStatusBar();
    frame->setAddressText(QStringLiteral("0x20000100"));
    target->memory.failReads = true;
    QMetaObject::invokeMethod(frame, "evaluate");
    EXPECT_EQ(frame->shownMessage(), QStringLiteral("Can't read memory"));
    // A plain read failure belongs to the window alone; the status bar must stay empty, so that
    // the link failure below is what fills it.
    EXPECT_TRUE(status->overlayText().isEmpty());
    target->memory.failReads = false;
    target->memory.linkFailure = "the GDB server is not connected";
    // The exception of the broken link has to be caught in evaluate(). The window shows the same
    // text as before, and the cause goes to the status bar.
    QMetaObject::invokeMethod(frame, "evaluate");
    EXPECT_EQ(frame->shownMessage(), QStringLiteral("Can't read memory"));
    EXPECT_EQ(status->overlayText(), QStringLiteral("the GDB server is not connected"));
    target->memory.linkFailure.clear();
    QMetaObject::invokeMethod(frame, "evaluate");
    // A successful read has to remove the message of the two failures.
    EXPECT_TRUE(frame->shownMessage().isEmpty());
    // Gives the saved session an address other than the one of the failures; the fields still hold
    // 4 and 1 from the row past the end.
    frame->setAddressText(QStringLiteral("0x2000FFF8"));

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Session"));
    frame->saveSession(document, element, QString());
    auto* other = new FrameBufferWindow(QStringLiteral("Frame Buffer 2"), window.get());
    // A second window takes over the size and the address from the XML, which has to hold all
    // three.
    other->restoreSession(document, element, QString());
    EXPECT_EQ(other->bufferWidth(), 4);
    EXPECT_EQ(other->bufferHeight(), 1);
    EXPECT_EQ(other->addressText(), QStringLiteral("0x2000FFF8"));
}

TEST_F(DisplayWindowTest, StartUpMakesTheWindowsThatLocateMemoryReaches)
{
    installMemoryWindows(window.get());
    const auto& objects = window->sessionObjects();
    // The object is found under its session name; the cast then gives a null pointer if something
    // of another type was registered there.
    auto* memory = dynamic_cast<MemoryWindow*>(objects.value(QString::fromLatin1(SessionNames::MemoryWindows)));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->windowName(), QStringLiteral("Memory 1"));
    EXPECT_NE(dynamic_cast<FrameBufferWindow*>(objects.value(QString::fromLatin1(SessionNames::FrameBufferWindows))),
              nullptr);

    // With no current memory window the request is dropped without a read, rather than picking a
    // window by itself.
    services().debugViews()->locateMemory(QStringLiteral("&buf"), QStringLiteral("16"));
    EXPECT_EQ(target->memory.dumps, 0) << "no memory window is current before one refreshes";

    window->show();
    window->showWindow(QStringLiteral("Memory 1"));
    memory->update(QStringLiteral("&buf"), QStringLiteral("4"));
    // The refresh of a visible window is what makes it the current one; the update with an address
    // and a size just above does not.
    window->emit_invalidateDisplayWindows();
    ASSERT_EQ(MemoryWindow::currentMemoryWindow(), memory);
    services().debugViews()->locateMemory(QStringLiteral("0x20000004"), QStringLiteral("8"));
    // The request went to the current window and replaced both its address and its size; byte 4 of
    // the fake memory holds 4.
    EXPECT_EQ(memory->addressText(), QStringLiteral("0x20000004"));
    ASSERT_EQ(memory->view()->model().count(), 8);
    EXPECT_EQ(memory->view()->model().entry(0).value, 4u);
}

// Session files are outside input: mutated elements restore without a crash,
// a number that does not parse reads as 0 and the window still reads memory.
TEST_F(DisplayWindowTest, MutatedSessionElementsRestoreSafely)
{
    const QByteArray good = "<MemoryWindows><MemoryWindow name=\"A\" addressText=\"&amp;buf\" sizeText=\"16\" "
                            "columnsText=\"8\" addressSpace=\"\" radix=\"16\" dataSize=\"4\" autoEvaluate=\"1\" "
                            "refreshPeriod=\"0\" viewMode=\"0\" addressOrder=\"0\"/></MemoryWindows>";
    const QByteArray frameGood = "<FrameBufferWindows><FrameBufferWindow bufferWidth=\"4\" bufferHeight=\"4\" "
                                 "addressText=\"&amp;buf\" addressSpace=\"\"/></FrameBufferWindows>";
    const std::vector<QByteArray> seeds{good, frameGood};
    // The first list holds pieces that hurt XML and numbers most: quotes, tag ends, a negative and
    // an overflowing number, a second radix attribute.
    ByteMutator mutator({"\"", "=\"", "x", "-1", "99999999999", "<", "/>", " radix=\"", ""}, {8, 4}, 20261221, &seeds);
    window->show();
    for (int i = 0; i < 200; ++i) {
        // Even rounds take the memory window's element and odd ones the frame buffer's, in step
        // with the seed chosen below.
        const bool frame = i % 2 == 1;
        const QByteArray input = mutator.mutate(seeds[size_t(i % 2)]);
        QDomDocument document;
        // Text that is no longer XML never reaches a window, since restoring starts from a parsed
        // document; such rounds are skipped.
        if (!document.setContent(input))
            continue;
        QDomElement element = document.documentElement();
        SCOPED_TRACE(input.toStdString());
        if (frame) {
            auto* buffer = new FrameBufferWindow(QStringLiteral("Frame Buffer"), window.get());
            buffer->restoreSession(document, element, QString());
            buffer->show();
            // -1 is the value of a refused or missing width, so nothing below it may come out,
            // whatever number the attribute held.
            EXPECT_GE(buffer->bufferWidth(), -1);
            delete buffer;
            continue;
        }
        auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
        memory->restoreSession(document, element, QString());
        // The mutation may have damaged the element's name, in which case there is no record to
        // compare.
        if (!memory->records().isEmpty()) {
            const QDomElement first = element.firstChildElement();
            const MemoryWindowSettings& record = memory->records().first();
            const std::pair<const char*, int> numbers[] = {
                {"radix", record.radix}, {"dataSize", record.dataSize}, {"refreshPeriod", record.refreshPeriod}};
            for (const auto& number : numbers) {
                bool ok = false;
                // Parses the attribute again with the same conversion. A missing attribute is an
                // empty text and fails too, so it also has to read as 0; numbers that do parse are
                // not checked here.
                first.attribute(QLatin1String(number.first)).toInt(&ok);
                if (!ok) {
                    EXPECT_EQ(number.second, 0) << number.first;
                }
            }
        }
        // A stored width outside the three choices must not reach the window, as it is the divisor
        // between bytes and cells.
        EXPECT_TRUE(memory->width() == 1 || memory->width() == 2 || memory->width() == 4);
        memory->show();
        memory->update(QStringLiteral("&buf"), QStringLiteral("16"));
        // Paints at once instead of waiting for the event loop, so that the restored settings also
        // go through the drawing code.
        memory->view()->repaint();
        // Deleted each round, so the windows of 200 rounds do not pile up under the main window
        // and answer its refreshes.
        delete memory;
    }
}

TEST_F(DisplayWindowTest, ExportsOpenNumberedBinaryEditorsHoldingTheBlock)
{
    class Factory : public DocumentFactory {
    public:
        Edit* createDocument(QWidget* parent, const QString& objectName) override
        {
            return new BinaryEdit(parent, objectName.toLatin1().constData(), Qt::WindowFlags(), Path());
        }
    } factory;
    // The registration holds the address of a local object, so it has to be taken back before the
    // test returns; the call with nullptr after the exports does that.
    registerDocumentFactory(QString::fromLatin1(DocumentKinds::Binary), &factory);
    auto* memory = new MemoryWindow(QStringLiteral("Memory 1"), window.get());
    memory->show();
    memory->update(QStringLiteral("&buf"), QStringLiteral("16"));
    memory->exportToBinary();
    memory->exportToBinary();
    registerDocumentFactory(QString::fromLatin1(DocumentKinds::Binary), nullptr);
    const QList<BinaryEdit*> edits = window->findChildren<BinaryEdit*>();
    ASSERT_EQ(edits.size(), 2);
    QStringList names;
    for (BinaryEdit* edit : edits) {
        // The cast relies on the editors made here keeping their bytes in a FileBinaryEdit.
        const auto* store = static_cast<const FileBinaryEdit*>(edit->store());
        EXPECT_EQ(store->bytes(), QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"));
        // The bytes are on no disk: closing must ask first.
        EXPECT_TRUE(edit->isModified());
        names << edit->windowTitle();
    }
    // Cuts the number out of the title: "Binary12.bin" loses the six letters in front and the four
    // characters ".bin", which leaves 12.
    const auto number = [](const QString& name) { return name.mid(6).chopped(4).toInt(); };
    // Sorted by number, because as texts "Binary10.bin" would come before "Binary9.bin"; the order
    // in which the editors are found does not matter then.
    std::sort(names.begin(), names.end(),
              [&number](const QString& a, const QString& b) { return number(a) < number(b); });
    EXPECT_TRUE(names[0].startsWith(QLatin1String("Binary")) && names[0].endsWith(QLatin1String(".bin")))
        << names[0].toStdString();
    // The first number is taken as found, since earlier exports in the same process may have used
    // up some; what counts is that the second follows it.
    const int first = number(names[0]);
    EXPECT_EQ(names[1], QStringLiteral("Binary%1.bin").arg(first + 1));
}

TEST_F(DisplayWindowTest, DisplayBaseMessagesMenuAndTextOutput)
{
    auto* lines = new LinesWindow(window.get());
    // Reads the text the list shows while empty and checks on each call that its style has stayed
    // the same.
    const auto message = [&lines] {
        EXPECT_EQ(lines->list->emptyTextStyle(), 0xF21);
        return lines->list->emptyText().toStdString();
    };
    EXPECT_EQ(message(), "No target connection");
    lines->onConnect();
    EXPECT_EQ(message(), "Not attached");
    // Starting clears "Not attached", but the target is not yet stopped, so the window reports it
    // as running.
    lines->start(nullptr, QString());
    EXPECT_EQ(message(), "Running...");
    target->setState(RezovoWindow::Stopped);
    // Changing the target's state does not by itself change the text here; the window works it out
    // anew when asked. Stopped is the one state that shows the window's own text.
    lines->updateMessage();
    EXPECT_EQ(message(), "Nothing selected");
    lines->reset();
    // After a reset the answer depends on the connection: still connected it is "Not debugging",
    // and once the flag is off the same call gives "No target connection".
    EXPECT_EQ(message(), "Not debugging");
    lines->onDisconnect();
    EXPECT_EQ(message(), "No connection");
    target->connected = false;
    lines->reset();
    EXPECT_EQ(message(), "No target connection");
    target->connected = true;

    // The menu: Refresh alone without text; with it, save and export too.
    window->show();
    lines->show();
    lines->savable = false;
    EXPECT_EQ(lines->menuEntries(), QStringList({"&Refresh"}));
    lines->savable = true;
    EXPECT_EQ(lines->menuEntries(), QStringList({"&Refresh", "&Save To File", "&Export To Rezovo"}));
    // Showing the window and opening the menus may already have updated it, so the count is
    // compared with its value just before the click.
    const int updates = lines->updates;
    lines->triggerEntry(QStringLiteral("&Refresh"));
    EXPECT_EQ(lines->updates, updates + 1);

    // Saving: each line ends with a line feed; no lines, an empty file; a
    // file that cannot be written says so.
    QTemporaryDir dir;
    // One file name serves all the cases, so the empty list also checks that the four bytes of the
    // first case are gone, and the third that an empty line is kept as a bare line feed.
    const struct {
        QStringList lines;
        QByteArray bytes;
    } saves[] = {{{"a", "b"}, "a\nb\n"}, {{}, ""}, {{"", "x y"}, "\nx y\n"}};
    for (const auto& c : saves) {
        lines->lines = c.lines;
        const QString name = dir.filePath(QStringLiteral("lines.txt"));
        ASSERT_TRUE(lines->saveLinesTo(name));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.bytes);
    }
    EXPECT_FALSE(lines->saveLinesTo(dir.filePath(QStringLiteral("no such folder/lines.txt"))));

    // Export: no lines, no editor; lines, a numbered text editor holding them.
    class Factory : public DocumentFactory {
    public:
        // Keeps a pointer to each document it makes, which lets the test count them and look
        // inside without searching the window.
        Edit* createDocument(QWidget* parent, const QString&) override
        {
            auto* document = new LinesDocument(parent);
            created << document;
            return document;
        }
        QList<LinesDocument*> created;
    } factory;
    // As with any local factory, this registration must not outlive the object; it is removed
    // right after the second export.
    registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), &factory);
    lines->lines.clear();
    lines->triggerEntry(QStringLiteral("&Export To Rezovo"));
    // An export without lines returns before it asks the factory for a document.
    EXPECT_TRUE(factory.created.isEmpty());
    lines->lines = QStringList({"first", "second"});
    lines->triggerEntry(QStringLiteral("&Export To Rezovo"));
    registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), nullptr);
    ASSERT_EQ(factory.created.size(), 1);
    // The lines reach the editor joined by line feeds, without the one that saving to a file puts
    // after the last line.
    EXPECT_EQ(factory.created[0]->toPlainText(), "first\nsecond");
    // The document gets a path although it is on no disk; its name starts with "File" and ends
    // with the text extension.
    EXPECT_TRUE(factory.created[0]->filePath.fileName().startsWith(QLatin1String("File")));
    EXPECT_TRUE(factory.created[0]->filePath.fileName().endsWith(QLatin1String(".txt")));
}
