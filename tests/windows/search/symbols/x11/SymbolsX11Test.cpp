// The symbol browser on a real X window: the firmware compiled by the test
// grouped by source file with its totals, then narrowed by typing into the
// filter with xdotool; screenshots of both for scripts/screens.sh.
#include "debugger/ElfDwarfFile.h"
#include "debugger/ElfDwarfObjectFileInterface.h"
#include "gui/commands/RezovoAction.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "windows/search/symbols/SymbolBrowserInstaller.h"
#include "windows/search/symbols/SymbolsListView.h"
#include "windows/search/symbols/SymbolsWindow.h"

#include "GuiTestSupport.h"
#include "MainWindowTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using windowtest::MainWindowTest;

namespace {

// Joins the name to the fixture directory without checking that the file exists. A wrong name
// makes the compile in SetUp fail, which shows up at the check for firmware.elf.
QString fixture(const char* name)
{
    return QString::fromStdString(std::string(ZQ_SYMBOLS_FIXTURE_DIR)) + QLatin1Char('/') + QLatin1String(name);
}

class SymbolsX11Test : public MainWindowTest {
protected:
    void SetUp() override
    {
        // "command -v" is built into the shell, so it has to run through sh. The skip returns from
        // SetUp before the window is made, but gtest still calls TearDown.
        if (QProcess::execute(QStringLiteral("sh"),
                              {QStringLiteral("-c"), QStringLiteral("command -v arm-none-eabi-gcc >/dev/null")}) != 0)
            GTEST_SKIP() << "arm-none-eabi-gcc is needed";
        MainWindowTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        makeWindow(false);
        installSymbolBrowser(window.get());
        ASSERT_TRUE(dir.isValid());
        elf = dir.path() + QStringLiteral("/firmware.elf");
        // The compiler's exit code is not looked at. The directory is new for each test, so
        // finding the ELF afterwards is proof enough that the build worked. With -nostdlib there
        // is no startup code, hence main is named as the entry point; code is linked at 0x08000000
        // and data at 0x20000000.
        QProcess::execute(QStringLiteral("arm-none-eabi-gcc"),
                          {QStringLiteral("-mcpu=cortex-m0"), QStringLiteral("-mthumb"), QStringLiteral("-gdwarf-4"),
                           QStringLiteral("-O0"), QStringLiteral("-nostdlib"), QStringLiteral("-Wl,-Ttext=0x08000000"),
                           QStringLiteral("-Wl,-Tdata=0x20000000"), QStringLiteral("-Wl,-e,main"), fixture("uart.c"),
                           fixture("main.c"), QStringLiteral("-o"), elf});
        ASSERT_TRUE(QFile::exists(elf));
        file = std::make_unique<ElfDwarfFile>(Path(elf));
        file->open(true, 0, false, false, false);
        objects = std::make_unique<ElfDwarfObjectFileInterface>(file.get());
        window->setCachedObjectFile(objects.get());
    }
    void TearDown() override
    {
        // The window is null when SetUp skipped. Otherwise it holds a raw pointer to the fixture's
        // object file, which has to be taken back before the fixture's members are destroyed.
        if (window)
            window->setCachedObjectFile(nullptr);
        MainWindowTest::TearDown();
    }

    QTemporaryDir dir;
    QString elf;
    std::unique_ptr<ElfDwarfFile> file;
    // Built on the raw pointer from file, so it is declared after it: members are destroyed in
    // reverse order and this one goes first.
    std::unique_ptr<ElfDwarfObjectFileInterface> objects;
};

TEST_F(SymbolsX11Test, GroupedBySourceFileThenFilteredByTyping)
{
    // With this grouping the top-level rows are source files, which the loops below look up by
    // name.
    setting("Environment/Symbol Browser/Grouping")->setValue(int(SymbolGroupBySourceFile));
    SymbolsWindow* symbols = SymbolsWindow::instance();
    ASSERT_NE(symbols, nullptr);
    // Without a parent the browser is a window of its own that can be activated for xdotool.
    // setParent also hides a widget, so show() has to follow.
    symbols->setParent(nullptr);
    symbols->resize(760, 360);
    symbols->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(symbols));
    // The slot is called by name, so renaming it would still compile and fail only at run time.
    QMetaObject::invokeMethod(symbols, "noColumns");
    for (int field : {SymbolFieldValue, SymbolFieldSize, SymbolFieldCode, SymbolFieldData, SymbolFieldConst})
        symbols->columnAction(field)->setOn(true);
    SymbolsListView* list = symbols->symbolList();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        static_cast<Q3ListViewItem*>(list->topLevelItem(i))
            ->setOpen(list->topLevelItem(i)->text(0) != QLatin1String("(Unknown)"));
    QTest::qWait(200);
    bool sawTotals = false;
    // The row is found by its name, so the order of the groups does not matter, and without a
    // uart.c group sawTotals stays false. The column number comes from fieldColumn() because it
    // depends on the columns shown. The trailing space is part of the cell's text.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == QLatin1String("uart.c"))
            sawTotals =
                static_cast<Q3ListViewItem*>(list->topLevelItem(i))->text(symbols->fieldColumn()[SymbolFieldConst]) ==
                QLatin1String("1234 ");
    EXPECT_TRUE(sawTotals);
    EXPECT_FALSE(gui::saveScreenshot(symbols, QStringLiteral("symbol-browser-grouped-by-file")).isEmpty());

    // xdotool types into whatever has the X focus, so the window is activated and its find slot
    // called first. The check of the filter's text then shows that the keys arrived there.
    symbols->activateWindow();
    QMetaObject::invokeMethod(symbols, "find");
    QTest::qWait(100);
    ASSERT_TRUE(gui::Xdotool().type(QStringLiteral("UART")).run());
    QTest::qWait(200);
    EXPECT_EQ(symbols->filterBox()->text(), QStringLiteral("UART"));
    // While filtered, the list is flat: each top-level row is a symbol without children. "UART"
    // has to find Uart_Init and my_uart, so the match ignores case and may start inside a name.
    // Both lists are sorted, which leaves the row order out of the comparison.
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        names << list->topLevelItem(i)->text(0);
        EXPECT_EQ(list->topLevelItem(i)->childCount(), 0);
    }
    QStringList expected{"my_uart", "Uart_Init", "uart_count", "uart_helper", "uart_table"};
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(gui::saveScreenshot(symbols, QStringLiteral("symbol-browser-filtered")).isEmpty());
    // Makes the browser a child of the main window again, so that it is destroyed with it.
    symbols->setParent(window.get());
}

} // namespace
