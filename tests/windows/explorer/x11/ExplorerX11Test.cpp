// The explorer under real input through the X server: solution files
// dragged from another window onto the tree, typing in the name filter and
// Escape, the context menu chosen from by keys, and the properties dialog.
#include "tests/windows/explorer/ExplorerFixture.h"

#include "GuiTestSupport.h"
#include "gui/commands/RezovoAction.h"
#include "gui/properties/PropertyListViewItem.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/SearchBox.h"
#include "project/model/ProjectSystem.h"
#include "windows/explorer/CMakeListsDialog.h"
#include "windows/explorer/DTSEditDialog.h"
#include "windows/explorer/PropertyListDialog.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <QDrag>
#include <QElapsedTimer>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

namespace {

// A window that drags its URLs once the pointer moves with the button held.
class UrlDragSource : public QWidget {
public:
    QList<QUrl> urls;

protected:
    void mousePressEvent(QMouseEvent* e) override { pressed = e->pos(); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!(e->buttons() & Qt::LeftButton) || (e->pos() - pressed).manhattanLength() < 10)
            return;
        auto* drag = new QDrag(this);
        auto* payload = new QMimeData;
        payload->setUrls(urls);
        drag->setMimeData(payload);
        drag->exec(Qt::CopyAction);
    }

private:
    QPoint pressed;
};

class ExplorerX11 : public ExplorerTest {
protected:
    // Loads solution S, whose project App holds the given folders, and shows
    // it on the screen with every row open.
    void showApp(const QByteArray& folders)
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const QString path = dir.path() + "/S.qvProject";
        write(path, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                    "  <configuration Name=\"Common\"/>\n  <project Name=\"App\">\n"
                    "    <configuration Name=\"Common\" project_directory=\"app\"/>\n" +
                        folders + "  </project>\n</solution>\n");
        ASSERT_TRUE(load(path));
        window->setGeometry(100, 100, 400, 500);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        window->listView()->expandAll();
        QTest::qWait(200);
    }
};

TEST_F(ExplorerX11, DroppedSolutionFilesOpenTheFirst)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    UrlDragSource source;
    source.urls = {QUrl::fromLocalFile(dir.path() + "/b.qvProject"), QUrl::fromLocalFile(dir.path() + "/a.qvProject"),
                   QUrl::fromLocalFile(dir.path() + "/x.QVPROJECT"), QUrl::fromLocalFile(dir.path() + "/y.wqp")};
    source.setGeometry(50, 100, 200, 200);
    window->setGeometry(500, 100, 400, 500);
    source.show();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QPoint from = source.mapToGlobal(source.rect().center());
    const QPoint to = window->listView()->viewport()->mapToGlobal(window->listView()->viewport()->rect().center());
    gui::Xdotool input;
    input.moveTo(from).sleep(200).press(1).sleep(200).glide(from, from + QPoint(30, 0), 4, 50);
    input.glide(from + QPoint(30, 0), to, 12, 40).sleep(300).release(1).sleep(300);
    ASSERT_TRUE(input.run());
    QElapsedTimer clock;
    clock.start();
    while (mainWindow.solutionsOpened.isEmpty() && clock.elapsed() < 10000)
        QTest::qWait(20);
    QTest::qWait(200);
    EXPECT_EQ(mainWindow.solutionsOpened, QStringList{dir.path() + "/b.qvProject"});
}

// A directory and a file dragged from another window onto a folder row: the
// directory becomes a dynamic folder with its files, the file a row.
TEST_F(ExplorerX11, DirectoryAndFileDraggedFromAnotherWindowOntoARow)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QString path = dir.path() + "/S.qvProject";
    write(path, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                "  <configuration Name=\"Common\"/>\n  <project Name=\"App\">\n"
                "    <configuration Name=\"Common\" project_directory=\"app\"/>\n"
                "    <folder Name=\"Src\">\n      <file file_name=\"main.c\"/>\n    </folder>\n"
                "  </project>\n</solution>\n");
    write(dir.path() + "/app/main.c", "int main(void) { return 0; }\n");
    write(dir.path() + "/drivers/uart.c", "int uart;\n");
    write(dir.path() + "/drivers/spi.c", "int spi;\n");
    write(dir.path() + "/extra/board.c", "int board;\n");
    ASSERT_TRUE(load(path));
    UrlDragSource source;
    source.urls = {QUrl::fromLocalFile(dir.path() + "/drivers"), QUrl::fromLocalFile(dir.path() + "/extra/board.c")};
    source.setGeometry(50, 100, 200, 200);
    window->setGeometry(500, 100, 400, 500);
    source.show();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->listView()->expandAll();
    QTest::qWait(200);
    ProjectItem* src = row(QStringLiteral("Src"));
    ASSERT_TRUE(src);
    const QPoint from = source.mapToGlobal(source.rect().center());
    const QPoint to = window->listView()->viewport()->mapToGlobal(window->listView()->visualItemRect(src).center());
    gui::Xdotool input;
    input.moveTo(from).sleep(200).press(1).sleep(200).glide(from, from + QPoint(30, 0), 4, 50);
    input.glide(from + QPoint(30, 0), to, 12, 40).sleep(300).release(1).sleep(300);
    ASSERT_TRUE(input.run());
    ProjectElement* folder = nullptr;
    QElapsedTimer clock;
    clock.start();
    while (!(folder = system->findFolder(src->element(), QStringLiteral("drivers"))) && clock.elapsed() < 10000)
        QTest::qWait(20);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->property(QStringLiteral("path")), QStringLiteral("../drivers"));
    QStringList names;
    for (ProjectElement* child : folder->childElements())
        names << child->name();
    names.sort();
    EXPECT_EQ(names, (QStringList{"spi.c", "uart.c"}));
    ProjectItem* board = row(QStringLiteral("board.c"));
    ASSERT_TRUE(board);
    EXPECT_EQ(board->element()->parentElement(), src->element());
    board->element()->resolveFilePath(QStringLiteral("Common"));
    EXPECT_EQ(board->element()->resolvedPath().toString(), dir.path() + "/extra/board.c");
}

TEST_F(ExplorerX11, TypingFiltersAndEscapeCancels)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QString path = dir.path() + "/S.qvProject";
    write(path, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                "  <project Name=\"App\">\n    <folder Name=\"Src\">\n      <file file_name=\"main.c\"/>\n"
                "      <file file_name=\"util.c\"/>\n    </folder>\n  </project>\n</solution>\n");
    ASSERT_TRUE(load(path));
    window->setGeometry(100, 100, 400, 500);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    window->startNameFiltering();
    QTest::qWait(200);
    gui::Xdotool typing;
    typing.moveTo(window->searchBox()->lineEdit()->mapToGlobal(QPoint(10, 5))).sleep(100).click(1).sleep(100);
    typing.type(QStringLiteral("util")).sleep(400);
    ASSERT_TRUE(typing.run());
    QTest::qWait(300);
    EXPECT_EQ(window->searchBox()->text(), QStringLiteral("util"));
    EXPECT_TRUE(row(QStringLiteral("util.c"))->isVisible());
    EXPECT_FALSE(row(QStringLiteral("main.c"))->isVisible());
    gui::saveScreenshot(window.get(), QStringLiteral("explorer-filter"));
    // The first Escape empties the text, the second closes the filter.
    gui::Xdotool clear;
    clear.key(QStringLiteral("Escape")).sleep(300);
    ASSERT_TRUE(clear.run());
    QTest::qWait(300);
    EXPECT_TRUE(window->searchBox()->text().isEmpty());
    EXPECT_FALSE(window->filterBar()->isHidden());
    gui::Xdotool escape;
    escape.key(QStringLiteral("Escape")).sleep(300);
    ASSERT_TRUE(escape.run());
    QTest::qWait(300);
    EXPECT_TRUE(window->filterBar()->isHidden());
    EXPECT_FALSE(window->nameFilterAction()->isOn());
    EXPECT_TRUE(row(QStringLiteral("main.c"))->isVisible());
}

// A right click on a memory-map file opens its menu; Down keys and Return
// choose "Use This Memory Map File", which names the file in the project.
TEST_F(ExplorerX11, ContextMenuEntryChosenByKeys)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QString path = dir.path() + "/S.qvProject";
    write(dir.path() + "/app/board.xml", "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"b\"/>\n");
    write(path, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                "  <project Name=\"App\">\n"
                "    <configuration Name=\"Common\" project_directory=\"app\" project_type=\"Executable\"/>\n"
                "    <folder Name=\"Src\">\n      <file file_name=\"board.xml\"/>\n    </folder>\n"
                "  </project>\n</solution>\n");
    ASSERT_TRUE(load(path));
    window->setGeometry(100, 100, 400, 500);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->listView()->expandAll();
    QTest::qWait(200);
    ProjectItem* board = row(QStringLiteral("board.xml"));
    ASSERT_TRUE(board);
    window->listView()->ensureItemVisible(board);
    QTest::qWait(100);
    const QRect rect = window->listView()->visualItemRect(board);
    ASSERT_TRUE(rect.isValid());
    QString shown;
    int steps = -1;
    QTimer poll;
    poll.setInterval(50);
    QString requested;
    QObject::connect(window->listView(), &Q3ListView::contextMenuRequested,
                     [&](Q3ListViewItem* item, const QPoint&, int column) {
                         requested = (item ? item->text(0) : QStringLiteral("none")) + QString::number(column);
                     });
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QApplication::activePopupWidget())
            requested += QString::fromLatin1(QApplication::activePopupWidget()->metaObject()->className());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || steps >= 0 || menu->actions().isEmpty())
            return;
        QList<QAction*> reachable;
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->isEnabled() && action->isVisible())
                reachable << action;
        int from = reachable.indexOf(menu->activeAction());
        int to = -1;
        for (int i = 0; i < reachable.size(); ++i) {
            if (reachable[i]->text() == QLatin1String("Use This Memory Map File"))
                to = i;
            shown += reachable[i]->text() + QLatin1Char('|');
        }
        if (to < 0)
            return;
        steps = from < 0 ? to + 1 : to - from;
        gui::saveScreenshot(menu, QStringLiteral("explorer-context-menu"));
        gui::Xdotool keys;
        for (int i = 0; i < steps; ++i)
            keys.key(QStringLiteral("Down")).sleep(60);
        keys.key(QStringLiteral("Return"));
        keys.run();
    });
    poll.start();
    gui::Xdotool click;
    click.moveTo(window->listView()->viewport()->mapToGlobal(rect.center())).sleep(150).click(3);
    ASSERT_TRUE(click.run());
    QElapsedTimer clock;
    clock.start();
    PropertyClass* option = system->findPropertyClass(QStringLiteral("linker_memory_map_file"));
    ProjectElement* app = system->findProject(system->solution(), QStringLiteral("App"));
    while (
        clock.elapsed() < 10000 &&
        system->propertyValueByName(app, QStringLiteral("linker_memory_map_file"), QStringLiteral("Debug")).isEmpty())
        QTest::qWait(50);
    poll.stop();
    ASSERT_TRUE(option);
    EXPECT_GE(steps, 0) << shown.toStdString() << requested.left(200).toStdString();
    EXPECT_EQ(system->propertyValueByName(app, QStringLiteral("linker_memory_map_file"), QStringLiteral("Debug")),
              QStringLiteral("board.xml"))
        << shown.toStdString();
}

// A folder renamed in place by typed keys: Return keeps the new name in the
// project and the undo list, Escape leaves the name and records nothing,
// and a typed name in use is refused with its box.
TEST_F(ExplorerX11, RenameTypedWithKeysReturnKeepsEscapeAbandons)
{
    ASSERT_NO_FATAL_FAILURE(
        showApp("    <folder Name=\"Lib\"/>\n    <folder Name=\"Src\">\n      <file file_name=\"main.c\"/>\n"
                "    </folder>\n"));
    QStringList boxes;
    setMessageBoxTestHook([&](const QString& heading, const QString& text) {
        boxes << heading + QLatin1Char('|') + text;
        return 1;
    });
    ProjectElement* app = system->findProject(system->solution(), QStringLiteral("App"));
    const auto renameByKeys = [&](const QString& from, const QString& typed, const QString& key) {
        ProjectItem* folder = row(from);
        ASSERT_TRUE(folder) << from.toStdString();
        const QRect rect = window->listView()->visualItemRect(folder);
        gui::Xdotool select;
        select.moveTo(window->listView()->viewport()->mapToGlobal(rect.center())).sleep(100).click(1).sleep(200);
        ASSERT_TRUE(select.run());
        QTest::qWait(200);
        ASSERT_EQ(window->listView()->currentItem(), folder);
        window->rename();
        QTest::qWait(200);
        gui::Xdotool keys;
        keys.type(typed).sleep(200);
        ASSERT_TRUE(keys.run());
        QTest::qWait(200);
        if (key == QLatin1String("Return"))
            gui::saveScreenshot(window.get(), QStringLiteral("explorer-rename"));
        gui::Xdotool end;
        end.key(key).sleep(300);
        ASSERT_TRUE(end.run());
        QTest::qWait(300);
    };
    renameByKeys(QStringLiteral("Src"), QStringLiteral("Drivers"), QStringLiteral("Return"));
    EXPECT_TRUE(system->findFolder(app, QStringLiteral("Drivers")));
    EXPECT_FALSE(system->findFolder(app, QStringLiteral("Src")));
    ASSERT_TRUE(row(QStringLiteral("Drivers")));
    EXPECT_EQ(window->undoList().size(), 1);

    renameByKeys(QStringLiteral("Lib"), QStringLiteral("Gone"), QStringLiteral("Escape"));
    EXPECT_TRUE(system->findFolder(app, QStringLiteral("Lib")));
    EXPECT_FALSE(system->findFolder(app, QStringLiteral("Gone")));
    EXPECT_TRUE(row(QStringLiteral("Lib")));
    EXPECT_EQ(window->undoList().size(), 1);

    renameByKeys(QStringLiteral("Lib"), QStringLiteral("Drivers"), QStringLiteral("Return"));
    EXPECT_EQ(boxes, QStringList{"Rename error|Drivers is already in use"});
    EXPECT_TRUE(system->findFolder(app, QStringLiteral("Lib")));
    EXPECT_TRUE(row(QStringLiteral("Lib")));
    EXPECT_EQ(window->undoList().size(), 1);
    setMessageBoxTestHook({});

    window->undo();
    EXPECT_TRUE(system->findFolder(app, QStringLiteral("Src")));
    EXPECT_TRUE(row(QStringLiteral("Src")));
}

// A pasted folder's rows are made when the pointer opens it by its expander,
// or the Right key does.
TEST_F(ExplorerX11, PastedFolderOpensByItsExpanderAndByKey)
{
    ASSERT_NO_FATAL_FAILURE(
        showApp("    <folder Name=\"Src\">\n      <file file_name=\"main.c\"/>\n      <file file_name=\"util.c\"/>\n"
                "    </folder>\n"));
    ProjectElement* app = system->findProject(system->solution(), QStringLiteral("App"));
    window->listView()->setCurrentItem(row(QStringLiteral("Src")));
    window->copy();
    const auto paste = [&] {
        window->listView()->setCurrentItem(app->explorerItem());
        window->paste();
        return app->childElements().last()->explorerItem();
    };
    ProjectItem* byPointer = paste();
    ProjectItem* byKey = paste();
    ASSERT_TRUE(byPointer && byKey);
    QTest::qWait(200);
    Q3ListView* view = window->listView();
    for (ProjectItem* pasted : {byPointer, byKey}) {
        EXPECT_TRUE(pasted->childrenDeferred());
        EXPECT_EQ(pasted->childCount(), 0);
    }
    const QRect first = view->visualItemRect(byPointer);
    const QPoint expander(first.left() - view->indentation() / 2, first.center().y());
    gui::Xdotool click;
    click.moveTo(view->viewport()->mapToGlobal(expander)).sleep(100).click(1).sleep(300);
    ASSERT_TRUE(click.run());
    QTest::qWait(300);
    EXPECT_TRUE(byPointer->isOpen());
    ASSERT_EQ(byPointer->childCount(), 2);
    EXPECT_EQ(byPointer->child(0)->text(0), QStringLiteral("main.c"));
    EXPECT_EQ(byPointer->child(1)->text(0), QStringLiteral("util.c"));
    EXPECT_TRUE(byKey->childrenDeferred());

    const QRect second = view->visualItemRect(byKey);
    gui::Xdotool keys;
    keys.moveTo(view->viewport()->mapToGlobal(second.center())).sleep(100).click(1).sleep(200).key("Right").sleep(300);
    ASSERT_TRUE(keys.run());
    QTest::qWait(300);
    EXPECT_TRUE(byKey->isOpen());
    EXPECT_EQ(byKey->childCount(), 2);
    gui::saveScreenshot(window.get(), QStringLiteral("explorer-pasted-folder"));
}

// Rows dragged with the pointer inside the tree: a file onto another
// folder moves there, a folder onto itself or onto a folder below it
// stays where it is.
TEST_F(ExplorerX11, RowsDraggedOntoFoldersButNotIntoThemselves)
{
    ASSERT_NO_FATAL_FAILURE(showApp("    <folder Name=\"Lib\">\n      <folder Name=\"Inner\"/>\n    </folder>\n"
                                    "    <folder Name=\"Src\">\n      <file file_name=\"main.c\"/>\n    </folder>\n"));
    ProjectElement* app = system->findProject(system->solution(), QStringLiteral("App"));
    const auto parentOf = [&](const QString& name) {
        ProjectItem* item = row(name);
        return item && item->parent() ? item->parent()->text(0) : QString();
    };
    const auto drag = [&](const QString& from, const QString& onto) {
        ProjectItem* source = row(from);
        ProjectItem* target = row(onto);
        ASSERT_TRUE(source && target);
        QWidget* viewport = window->listView()->viewport();
        const QPoint start = viewport->mapToGlobal(window->listView()->visualItemRect(source).center());
        const QPoint end = viewport->mapToGlobal(window->listView()->visualItemRect(target).center());
        gui::Xdotool input;
        input.moveTo(start).sleep(150).press(1).sleep(150).glide(start, start + QPoint(0, 12), 4, 40);
        input.glide(start + QPoint(0, 12), end, 12, 40).sleep(300).release(1).sleep(400);
        ASSERT_TRUE(input.run());
        QTest::qWait(300);
    };
    drag(QStringLiteral("main.c"), QStringLiteral("Lib"));
    EXPECT_EQ(parentOf(QStringLiteral("main.c")), QStringLiteral("Lib"));
    ProjectElement* lib = system->findFolder(app, QStringLiteral("Lib"));
    ASSERT_TRUE(lib);
    EXPECT_EQ(row(QStringLiteral("main.c"))->element()->parentElement(), lib);
    const int steps = window->undoList().size();
    EXPECT_GE(steps, 1);

    drag(QStringLiteral("Lib"), QStringLiteral("Lib"));
    drag(QStringLiteral("Lib"), QStringLiteral("Inner"));
    EXPECT_EQ(parentOf(QStringLiteral("Inner")), QStringLiteral("Lib"));
    EXPECT_EQ(row(QStringLiteral("Lib"))->element()->parentElement(), app);
    EXPECT_EQ(window->undoList().size(), steps);
    // The same folder dragged onto another folder does move.
    drag(QStringLiteral("Lib"), QStringLiteral("Src"));
    EXPECT_EQ(parentOf(QStringLiteral("Lib")), QStringLiteral("Src"));
    EXPECT_GT(window->undoList().size(), steps);
}

// The properties dialog of a file as the user sees it, for the screens.
TEST_F(ExplorerX11, PropertiesDialogScreen)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QString path = dir.path() + "/S.qvProject";
    write(path, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                "  <project Name=\"App\">\n"
                "    <configuration Name=\"Common\" project_directory=\"app\" project_type=\"Executable\"/>\n"
                "    <configuration Name=\"Debug\" gcc_optimization_level=\"Level 2\"/>\n"
                "    <folder Name=\"Src\">\n      <file file_name=\"main.c\"/>\n    </folder>\n"
                "  </project>\n</solution>\n");
    ASSERT_TRUE(load(path));
    PropertyListDialog dialog(nullptr, row(QStringLiteral("main.c"))->element(), QStringLiteral("Debug"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    if (PropertyListViewItem* level = dialog.grid()->row(system->findPropertyClass("gcc_optimization_level"))) {
        dialog.grid()->setSelected(level, true);
        dialog.grid()->ensureItemVisible(level);
    }
    QTest::qWait(300);
    EXPECT_FALSE(gui::saveScreenshot(&dialog, QStringLiteral("explorer-properties-dialog")).isEmpty());
}

// The device-tree dialog over a tree compiled by dtc, with an overlaid
// value, and the CMake options dialog, for the screens.
TEST_F(ExplorerX11, DeviceTreeAndCMakeOptionsDialogScreens)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    if (QStandardPaths::findExecutable(QStringLiteral("dtc")).isEmpty())
        GTEST_SKIP() << "dtc is not installed";
    QProcess dtc;
    dtc.start(QStringLiteral("dtc"),
              {"-q", "-I", "dts", "-O", "dts",
               QString::fromStdString(std::string(ZQ_TEST_DATA_DIR)) + "/explorer/devicetree/board.dts"});
    ASSERT_TRUE(dtc.waitForFinished(60000));
    const QByteArray tree = dtc.readAllStandardOutput();
    ASSERT_FALSE(tree.isEmpty());
    DTSEditDialog devices(nullptr, tree, "&{/soc/timer@50000000} { clock-frequency = <5>; };\n");
    devices.resize(600, 420);
    devices.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&devices));
    devices.tree()->expandAll();
    QTest::qWait(300);
    EXPECT_FALSE(gui::saveScreenshot(&devices, QStringLiteral("explorer-device-tree-dialog")).isEmpty());
    devices.hide();

    CMakeListsDialog options(nullptr, {"USE_HAL", "BOARD=2"}, {"inc", "drivers/inc"}, {"-Wall"});
    options.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    QTest::qWait(300);
    EXPECT_EQ(options.definitions(), (QStringList{"USE_HAL", "BOARD=2"}));
    EXPECT_FALSE(gui::saveScreenshot(&options, QStringLiteral("explorer-cmake-options-dialog")).isEmpty());
}

} // namespace
