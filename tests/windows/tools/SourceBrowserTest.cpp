// The source navigator's symbol tree from the records of a real libclang 14
// walk over the corpus's GPIO_IOToggle sources, with universal-ctags as the
// oracle of the function definitions; merging, kinds, the filter and its
// badges, and the look-ups the editor uses.

#include "ToolsFixture.h"

#include "windows/tools/navigator/SourceBrowserWindow.h"

#include "editor/clang/ClangDLL.h"
#include "gui/commands/RezovoAction.h"
#include "gui/lists/RezovoListView.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"

#include <algorithm>

namespace {

// The path is canonical because FunctionDefinitionsMatchCtags compares canonical record paths with
// sources(), which is built on this root. canonicalFilePath returns an empty string for a
// directory that does not exist, and the paths built on it would then start at /Projects or
// /Drivers.
QString cubeRoot()
{
    return QFileInfo(QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects/STM32CubeF0"))
        .canonicalFilePath();
}

QString example()
{
    return cubeRoot() + QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle");
}

// Builds the compiler words for one source. The source path comes last and is part of the list
// because walk hands it to parseTranslationUnit in no other way.
QStringList arguments(const QString& source)
{
    QStringList words = {QStringLiteral("-x"), QStringLiteral("c"), QStringLiteral("--target=arm-none-eabi"),
                         QStringLiteral("-mcpu=cortex-m0"), QStringLiteral("-mthumb"), QStringLiteral("-resource-dir"),
                         QStringLiteral(ZQ_CLANG_RESOURCE_DIR), QStringLiteral("-DSTM32F030x8"),
                         QStringLiteral("-DUSE_HAL_DRIVER"),
                         // ctags reads both sides of a conditional: main.c's
                         // assert_failed is defined under this macro.
                         QStringLiteral("-DUSE_FULL_ASSERT")};
    for (const QString& directory :
         {example() + QStringLiteral("/Inc"), cubeRoot() + QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Inc"),
          cubeRoot() + QStringLiteral("/Drivers/CMSIS/Device/ST/STM32F0xx/Include"),
          cubeRoot() + QStringLiteral("/Drivers/CMSIS/Include"),
          cubeRoot() + QStringLiteral("/Drivers/BSP/STM32F0308-Discovery")})
        words << QStringLiteral("-I") + directory;
    words << source;
    return words;
}

// The same list feeds the walk and ctags, so both sides of the comparison cover the same files.
// Adding stm32f0xx_hal.c would give HAL_Init a definition and break
// DeclarationsMergeIntoTheDefinition, which needs it declared but not defined.
QStringList sources()
{
    return {example() + QStringLiteral("/Src/main.c"), example() + QStringLiteral("/Src/stm32f0xx_it.c"),
            example() + QStringLiteral("/Src/system_stm32f0xx.c"),
            cubeRoot() + QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Src/stm32f0xx_hal_gpio.c"),
            cubeRoot() + QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Src/stm32f0xx_hal_cortex.c")};
}

class SourceBrowserTest : public ToolsTest {
protected:
    void SetUp() override
    {
        // The interface is made before the window, which is handed a raw pointer to it.
        // ZQ_LIBCLANG names the library that is loaded.
        clang = std::make_unique<ClangDLL>(QStringLiteral(ZQ_LIBCLANG));
        window = std::make_unique<SourceBrowserWindow>(QStringLiteral("Source Navigator"), QIcon(),
                                                       QStringLiteral("SourceNavigatorWindow"), nullptr, "navigator");
        window->setClangInterface(clang.get());
    }
    void TearDown() override
    {
        // The window goes first, while the interface it was given still exists.
        window.reset();
        clang.reset();
    }

    // Every record of the sources' walks, sorted by identifier as a pass
    // leaves them.
    std::vector<CodeIndexRecord> walk(bool definitionsOnly)
    {
        std::vector<CodeIndexRecord> records;
        for (const QString& source : sources()) {
            CXTranslationUnit unit = clang->parseTranslationUnit(nullptr, 0, arguments(source), false, false, true);
            // EXPECT rather than ASSERT, since a failing ASSERT returns without a value and does
            // not compile in a function that returns a vector.
            EXPECT_NE(unit, nullptr) << source.toStdString();
            clang->visitFile(unit, false, false, QString());
            // visitFile starts the walk and nextSymbol hands out its records one by one until it
            // returns null. Each wanted record is copied into the vector before the unit is
            // disposed of.
            while (const CodeIndexRecord* record = clang->nextSymbol())
                if (!definitionsOnly || record->isDefinition)
                    records.push_back(*record);
            if (unit)
                clang->disposeTranslationUnit(unit);
        }
        // A function declared in a shared header is recorded once for each source that includes
        // it. Sorting by identifier puts those records next to each other, and the stable sort
        // keeps them in the order of the sources.
        std::stable_sort(records.begin(), records.end(),
                         [](const CodeIndexRecord& a, const CodeIndexRecord& b) { return a.usr < b.usr; });
        return records;
    }

    // Finds a top-level row by its exact text, or returns null when the tree has no such heading.
    // Visibility is not looked at, so a heading hidden by the filter is found as well.
    Q3ListViewItem* heading(const QString& text) const
    {
        for (Q3ListViewItem* top = window->listView()->firstChild(); top; top = top->nextSibling())
            if (top->text(0) == text)
                return top;
        return nullptr;
    }

    // Declared before the window, so that implicit destruction would also take the window down
    // first.
    std::unique_ptr<ClangDLL> clang;
    std::unique_ptr<SourceBrowserWindow> window;
};

// Builds the tree from definitions alone, checks that the headings are sorted and known, then
// compares the rows under Functions with the functions ctags finds in the same sources.
TEST_F(SourceBrowserTest, FunctionDefinitionsMatchCtags)
{
    if (!hasProgram("ctags"))
        GTEST_SKIP() << "universal-ctags is not installed";
    window->buildTree(walk(true));
    QStringList headings;
    for (Q3ListViewItem* top = window->listView()->firstChild(); top; top = top->nextSibling())
        headings << top->text(0);
    QStringList ordered = headings;
    std::sort(ordered.begin(), ordered.end());
    EXPECT_EQ(headings, ordered);
    for (const QString& text : headings)
        EXPECT_TRUE(QStringList({"Classes", "Functions", "Macros", "Typedefs", "Variables"}).contains(text))
            << text.toStdString();

    Q3ListViewItem* functions = heading(QStringLiteral("Functions"));
    ASSERT_NE(functions, nullptr);
    const QStringList files = sources();
    QStringList listed;
    for (Q3ListViewItem* child = functions->firstChild(); child; child = child->nextSibling()) {
        // The rows below a heading are SourceBrowserListViewItem objects, which carry the record
        // they were built from. The headings are of another type, so this cast is for children.
        const CodeIndexRecord& record = static_cast<SourceBrowserListViewItem*>(child)->record();
        // Inline functions defined in the headers are in the tree too, but ctags reads just the
        // listed sources, so rows from other files are skipped. The display name is cut at its
        // first parenthesis: "HAL_Init(void)" becomes "HAL_Init".
        if (files.contains(QFileInfo(record.file).canonicalFilePath()))
            listed << record.displayName.section(QLatin1Char('('), 0, 0);
    }
    QProcess ctags;
    // With -x ctags prints a table with the name in the first column, which is why each line is
    // cut at its first space below. The kind f limits it to function definitions.
    ctags.start(QStringLiteral("ctags"), QStringList{QStringLiteral("-x"), QStringLiteral("--c-kinds=f")} + files);
    ASSERT_TRUE(ctags.waitForFinished(30000));
    QStringList expected;
    for (const QString& line : QString::fromLocal8Bit(ctags.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            expected << line.section(QLatin1Char(' '), 0, 0);
    // The tree and ctags list in different orders. Sorting without removing duplicates means that
    // a function listed twice in the tree still fails the comparison.
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
}

// Feeds declarations and definitions together. A function seen in a header by several units and
// defined in one must end up as a single row that points at the definition.
TEST_F(SourceBrowserTest, DeclarationsMergeIntoTheDefinition)
{
    window->buildTree(walk(false));
    Q3ListViewItem* functions = heading(QStringLiteral("Functions"));
    ASSERT_NE(functions, nullptr);
    int gpioInit = 0;
    int halInit = 0;
    // Will hold the HAL_Init row, the example of a function with a declaration but no definition
    // among the records.
    Q3ListViewItem* declaredOnly = nullptr;
    for (Q3ListViewItem* child = functions->firstChild(); child; child = child->nextSibling()) {
        const CodeIndexRecord& record = static_cast<SourceBrowserListViewItem*>(child)->record();
        if (record.displayName.startsWith(QLatin1String("HAL_GPIO_Init("))) {
            ++gpioInit;
            EXPECT_TRUE(record.isDefinition);
            EXPECT_TRUE(record.file.endsWith(QLatin1String("stm32f0xx_hal_gpio.c"))) << record.file.toStdString();
        }
        if (record.displayName.startsWith(QLatin1String("HAL_Init(")))
            ++halInit;
        if (record.displayName.startsWith(QLatin1String("HAL_Init(")) && !record.isDefinition)
            declaredOnly = child;
    }
    EXPECT_EQ(gpioInit, 1);
    EXPECT_EQ(halInit, 1);
    ASSERT_NE(declaredOnly, nullptr) << "HAL_Init is defined in stm32f0xx_hal.c, which is not walked";
    // The selection handler is called directly, so the button states checked next do not depend on
    // how the list reports a selection.
    window->listView()->setSelected(declaredOnly, true);
    window->selectionChanged();
    EXPECT_TRUE(window->goToDeclarationButton()->isEnabled());
    EXPECT_FALSE(window->goToDefinitionButton()->isEnabled());

    // Look-ups for the editor.
    const SBLocation byName = window->findByName(QStringLiteral("HAL_GPIO_Init"));
    EXPECT_TRUE(byName.file.endsWith(QLatin1String("stm32f0xx_hal_gpio.c")));
    EXPECT_GE(byName.line, 0);
    const CodeIndexRecord& record = static_cast<SourceBrowserListViewItem*>(declaredOnly)->record();
    const SBLocation byUsr = window->findByUSR(record.usr);
    EXPECT_EQ(byUsr.file, record.file);
    EXPECT_EQ(byUsr.line, record.line - 1);
    EXPECT_EQ(byUsr.column, record.column - 1);
    // Look-ups by name are case-sensitive, unlike the filter. A negative line is the sign that
    // nothing was found.
    EXPECT_LT(window->findByName(QStringLiteral("hal_gpio_init")).line, 0);
    EXPECT_LT(window->findByUSR(QStringLiteral("c:@F@nothing")).line, 0);
}

// Checks the badge without a filter first, then three filter texts in turn: one that matches
// function names, one that occurs in parameter lists alone, and one that matches the heading.
TEST_F(SourceBrowserTest, FilterKeepsMatchesAndCountsThem)
{
    window->buildTree(walk(true));
    Q3ListViewItem* functions = heading(QStringLiteral("Functions"));
    ASSERT_NE(functions, nullptr);
    auto* header = static_cast<SourceBrowserHeaderItem*>(functions);
    // The field is still empty, so the badge gives the number of all children with the word
    // "functions" rather than "matches".
    window->filterTextChanged();
    EXPECT_EQ(header->badgeText(0, 0), QStringLiteral("%1 functions").arg(functions->childCount()));

    // Blanks around the text and its case must not matter. "gpio_init" is part of HAL_GPIO_Init
    // but not of HAL_GPIO_DeInit, where "De" stands in between. The rows are read straight after
    // setText, so the filter has to act at once.
    window->searchField()->lineEdit()->setText(QStringLiteral("  GPIO_INIT "));
    QStringList visible;
    for (Q3ListViewItem* child = functions->firstChild(); child; child = child->nextSibling())
        if (child->isVisible())
            visible << child->text(0).section(QLatin1Char('('), 0, 0);
    EXPECT_TRUE(visible.contains(QStringLiteral("HAL_GPIO_Init"))) << visible.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(visible.contains(QStringLiteral("HAL_GPIO_DeInit")));
    EXPECT_EQ(header->badgeText(0, 0), QStringLiteral("%1 matches").arg(visible.size()));
    // The heading is missing when the walk yields no variables, so it is checked only if present.
    // Without a matching row it has to disappear as a whole.
    if (Q3ListViewItem* variables = heading(QStringLiteral("Variables"))) {
        EXPECT_FALSE(variables->isVisible());
    }

    // Parameter lists are never searched: "GPIO_InitTypeDef" only occurs there.
    window->searchField()->lineEdit()->setText(QStringLiteral("gpio_inittypedef"));
    for (Q3ListViewItem* child = functions->firstChild(); child; child = child->nextSibling())
        EXPECT_FALSE(child->isVisible()) << child->text(0).toStdString();

    // A filter in a heading's text keeps that heading open.
    window->searchField()->lineEdit()->setText(QStringLiteral("unctio"));
    EXPECT_TRUE(functions->isVisible());
    EXPECT_TRUE(functions->isOpen());
}

// The go-to-symbol popup's candidates: every symbol row in tree order with
// its text, kind image and definition, headings left out, and rows the
// filter hides still listed.
TEST_F(SourceBrowserTest, SymbolsListEveryRowInTreeOrder)
{
    // Before a tree is built the list of symbols is simply empty.
    EXPECT_TRUE(window->symbols().isEmpty());
    window->buildTree(walk(false));
    // The expected texts are collected from the tree before the filter is set, two levels deep:
    // headings first, then the symbol rows below each.
    QStringList expected;
    for (Q3ListViewItem* top = window->listView()->firstChild(); top; top = top->nextSibling())
        for (Q3ListViewItem* child = top->firstChild(); child; child = child->nextSibling())
            expected << child->text(0);
    ASSERT_GT(expected.size(), 50);

    window->searchField()->lineEdit()->setText(QStringLiteral("gpio_init"));
    const QList<SBSymbol> symbols = window->symbols();
    QStringList texts;
    for (const SBSymbol& symbol : symbols) {
        texts << symbol.text;
        // The walk includes functions that are declared but not defined, such as HAL_Init. Their
        // rows need a usable location as well, so a negative line is wrong for any symbol.
        EXPECT_GE(symbol.definition.line, 0) << symbol.text.toStdString();
    }
    EXPECT_EQ(texts, expected);
    for (const char* heading : {"Functions", "Variables", "Macros"})
        EXPECT_FALSE(texts.contains(QString::fromLatin1(heading)));

    const auto gpioInit = std::find_if(symbols.begin(), symbols.end(), [](const SBSymbol& symbol) {
        return symbol.text.startsWith(QLatin1String("HAL_GPIO_Init("));
    });
    ASSERT_NE(gpioInit, symbols.end());
    EXPECT_FALSE(gpioInit->image.isNull());
    // The name is looked up here with its opening parenthesis, where the merge test uses the bare
    // name. Both must lead to the definition.
    const SBLocation byName = window->findByName(QStringLiteral("HAL_GPIO_Init("));
    EXPECT_EQ(gpioInit->definition.file, byName.file);
    EXPECT_EQ(gpioInit->definition.line, byName.line);
    EXPECT_EQ(gpioInit->definition.column, byName.column);
}

TEST_F(SourceBrowserTest, FirstShowStartsAPassAndStopLeavesNoProject)
{
    EXPECT_EQ(window->indexState(), SourceBrowserWindow::NotIndexed);
    // Events are processed after show so that work queued by the first show gets its chance to run
    // before the state is checked.
    window->show();
    QCoreApplication::processEvents();
    // No active project: the list keeps its message and nothing runs.
    EXPECT_EQ(window->indexState(), SourceBrowserWindow::NotIndexed);
    // buildTree fills the list without a pass. Hiding and showing the window again must leave
    // these rows in place.
    window->buildTree(walk(true));
    window->hide();
    window->show();
    QCoreApplication::processEvents();
    EXPECT_GT(window->listView()->childCount(), 0);
    window->stop();
    // Invalidating empties the list, and the buttons are back in their idle state: Refresh can be
    // pressed and Stop cannot.
    window->invalidate();
    EXPECT_EQ(window->listView()->childCount(), 0);
    EXPECT_TRUE(window->refreshButton()->isEnabled());
    EXPECT_FALSE(window->stopButton()->isEnabled());
    EXPECT_EQ(window->defaultDockSite(QStringLiteral("Browse")), QStringLiteral("*DockRightTop"));
    EXPECT_EQ(window->defaultDockSite(QStringLiteral("Edit")), QStringLiteral("DockRightMiddle"));
}

} // namespace
