// The explorer under real input through the X server: solution files
// dragged from another window onto the tree, typing in the name filter and
// Escape.
#include "tests/windows/explorer/ExplorerFixture.h"

#include "GuiTestSupport.h"
#include "gui/commands/RezovoAction.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"

#include <QDrag>
#include <QElapsedTimer>
#include <QMimeData>
#include <QMouseEvent>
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

class ExplorerX11 : public ExplorerTest {};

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
    gui::Xdotool escape;
    escape.key(QStringLiteral("Escape")).sleep(300);
    ASSERT_TRUE(escape.run());
    QTest::qWait(300);
    EXPECT_TRUE(window->filterBar()->isHidden());
    EXPECT_FALSE(window->nameFilterAction()->isOn());
    EXPECT_TRUE(row(QStringLiteral("main.c"))->isVisible());
}

} // namespace
