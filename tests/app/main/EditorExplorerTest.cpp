// The editor and the project explorer as the application joins them: an
// editor's Add File to Project goes through the real explorer window.
#include "tests/windows/explorer/ExplorerFixture.h"

#include "app/services/ProjectExplorerService.h"
#include "app/services/Services.h"
#include "editor/CodeEdit.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/model/ProjectSystem.h"
#include "windows/explorer/ProjectExplorerInstaller.h"

#include "gui/lists/RezovoListView.h"

namespace {

// One project with one file. The file name is relative to the project directory, which is why
// SetUp writes main.c under app.
const char* const kSolution = R"(<!DOCTYPE Quandrel_Project_File>
<solution Name="S" version="2">
  <configuration Name="Common"/>
  <configuration Name="Debug"/>
  <project Name="App">
    <configuration Name="Common" project_directory="app" project_type="Executable"/>
    <folder Name="Src">
      <file file_name="main.c"/>
    </folder>
  </project>
</solution>
)";

class EditorExplorerTest : public ExplorerTest {
protected:
    // Both files are written before the load, and the explorer service is made from the window
    // that holds the loaded solution.
    void SetUp() override
    {
        path = dir.path() + "/S.qvProject";
        write(path, kSolution);
        write(dir.path() + "/app/main.c", "int main(void) { return 0; }\n");
        ASSERT_TRUE(load(path));
        service = makeProjectExplorerService(window.get());
        // Kept so that TearDown can put it back; the service installed next belongs to this
        // fixture and dies with it.
        before = services().projectExplorer();
        services().setProjectExplorer(service.get());
        // Replaces the message box: the text is recorded and answer is returned as the pressed
        // button. The hook captures this, so TearDown must clear it before the fixture goes.
        setMessageBoxTestHook([this](const QString& heading, const QString& text) {
            shown << heading + QLatin1Char('|') + text;
            return answer;
        });
    }
    void TearDown() override
    {
        setMessageBoxTestHook({});
        services().setProjectExplorer(before);
    }
    // Marks the solution modified first, so that a save is due even when the preceding step
    // changed nothing. The result is what was written to disk, not the state in memory.
    QByteArray saved()
    {
        system->solution()->setModified(true);
        EXPECT_TRUE(window->saveSolution());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QString path;
    std::unique_ptr<ProjectExplorerService> service;
    ProjectExplorerService* before = nullptr;
    QStringList shown;
    int answer = 1;
};

// The file joins the project and its new row becomes current; a second time
// the explorer asks, No leaves the project and the selection as they were,
// and Yes adds the file again.
TEST_F(EditorExplorerTest, AddFileToProjectAsksTheSecondTime)
{
    const QString file = dir.path() + "/app/extra.c";
    write(file, "int extra;\n");
    CodeEdit edit;
    ASSERT_TRUE(edit.loadFile(Path(file)));
    ProjectElement* app = system->findProject(system->solution(), QStringLiteral("App"));
    ASSERT_TRUE(app);
    const QString configuration = ProjectWindow::buildConfiguration();
    const int files = system->countFiles(app);
    // Without this starting point the later containsFile check would prove nothing.
    ASSERT_FALSE(system->containsFile(app, configuration, file));

    // Called by name through Qt's meta-object system. The editor lives in this thread, so the call
    // runs at once and its effects can be checked on the next line. A wrong name would fail only
    // at run time.
    QMetaObject::invokeMethod(&edit, "addFileToProject", Q_ARG(QString, "App"));
    EXPECT_EQ(system->countFiles(app), files + 1);
    EXPECT_TRUE(system->containsFile(app, configuration, file));
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_TRUE(window->listView()->currentItem());
    EXPECT_EQ(window->listView()->currentItem()->text(0), QStringLiteral("extra.c"));
    // The saved bytes with the file added once, kept for comparison after the refused second
    // attempt.
    const QByteArray once = saved();
    EXPECT_TRUE(once.contains("extra.c"));

    // Moves the selection off extra.c; otherwise a refused add that still selected the file would
    // go unnoticed.
    window->listView()->setCurrentItem(row("main.c"));
    // Here 4 is the No answer, and 3 further down is Yes.
    answer = 4;
    QMetaObject::invokeMethod(&edit, "addFileToProject", Q_ARG(QString, "App"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("File already in project|")));
    EXPECT_TRUE(shown.first().contains(file));
    EXPECT_EQ(system->countFiles(app), files + 1);
    EXPECT_EQ(window->listView()->currentItem(), row("main.c"));
    // Byte for byte the same file, so refusing leaves no trace in the saved solution either.
    EXPECT_EQ(saved(), once);

    answer = 3;
    QMetaObject::invokeMethod(&edit, "addFileToProject", Q_ARG(QString, "App"));
    EXPECT_EQ(shown.size(), 2);
    // The same path now counts twice: files + 2, because an accepted repeat adds a second entry
    // instead of reusing the first.
    EXPECT_EQ(system->countFiles(app), files + 2);
    EXPECT_EQ(window->listView()->currentItem()->text(0), QStringLiteral("extra.c"));
}

} // namespace
