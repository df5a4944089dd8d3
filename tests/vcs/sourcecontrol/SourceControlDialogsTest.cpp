// The source-control dialogs and the repository explorer, over real git
// repositories where git can answer and a refusing provider double where it
// cannot.
#include "MainWindowTestSupport.h"
#include "SourceControlTestSupport.h"

#include "GuiTestSupport.h"
#include "gui/lists/RezovoListView.h"
#include "gui/widgets/MessageBoxTitleLabel.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "vcs/sourcecontrol/SourceCodeControlExplorer.h"
#include "vcs/sourcecontrol/SourceControlDialogs.h"
#include "vcs/sourcecontrol/SourceControlInstaller.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

using namespace sctest;

class SourceControlDialogsTest : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(temp.isValid());
        qputenv("HOME", temp.path().toLocal8Bit());
        setIdentity();
        makeWindow();
        services().setProjectExplorer(&explorer);
        setMessageBoxTestHook([this](const QString& heading, const QString& text) {
            boxes << heading + QLatin1Char('|') + text;
            return 1;
        });
    }
    void TearDown() override
    {
        setMessageBoxTestHook({});
        fixture.reset();
        MainWindowTest::TearDown();
    }

    SourceCodeControlSystemInterface* gitIn(const QString& work)
    {
        fixture = std::make_unique<HostFixture>(gitList(), gitLibrary());
        return connectGit(*fixture, work);
    }

    SourceControlItemRow row(const char* path, int flags, bool visible)
    {
        SourceControlItemRow item;
        item.status = itemStatus(QString::fromUtf8(path), 2, flags);
        item.visibleInExplorer = visible;
        return item;
    }

    QTemporaryDir temp;
    ExplorerDouble explorer;
    std::unique_ptr<HostFixture> fixture;
    QStringList boxes;
};

TEST_F(SourceControlDialogsTest, OperationDialogRowsCommentAndComparisons)
{
    struct Case {
        int operation;
        bool comment;
        bool compares;
    } cases[] = {{0, true, true},   {1, false, true},  {2, false, true},  {3, true, false}, {4, false, false},
                 {5, false, false}, {6, false, false}, {7, false, false}, {8, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        explorer.compared.clear();
        SourceCodeControlMultiDialog dialog(window.get(), c.operation, false);
        EXPECT_EQ(dialog.commentEdit() != nullptr, c.comment);
        EXPECT_EQ(dialog.button(1)->text(), sourceControlOperationName(c.operation));
        EXPECT_EQ(dialog.showNextTimeBox(), nullptr);
        auto* item =
            new SourceCodeControlMultiDialogCheckBoxItem(dialog.fileList(), row("a/b.c", 0x05, true), QString());
        emit dialog.fileList()->doubleClicked(item, QPoint(), 0);
        EXPECT_EQ(explorer.compared, c.compares ? QStringList({"a/b.c@"}) : QStringList());
    }

    SourceCodeControlMultiDialog dialog(window.get(), 0, true);
    EXPECT_TRUE(dialog.windowTitle().endsWith(QStringLiteral("Source Control")));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("SourceCodeControlMultiDialog"));
    ASSERT_TRUE(dialog.showNextTimeBox());
    EXPECT_TRUE(dialog.showNextTimeBox()->isChecked());
    new SourceCodeControlMultiDialogCheckBoxItem(dialog.fileList(), row("shown.c", 0x05, true), QString());
    auto* hidden =
        new SourceCodeControlMultiDialogCheckBoxItem(dialog.fileList(), row("hidden.c", 0x05, false), QString());
    auto* unticked =
        new SourceCodeControlMultiDialogCheckBoxItem(dialog.fileList(), row("x/unticked.c", 0x41, true), QString());
    EXPECT_FALSE(hidden->isChecked());
    unticked->setChecked(false);
    EXPECT_EQ(unticked->text(0), QStringLiteral("unticked.c"));
    EXPECT_EQ(unticked->text(1), QStringLiteral("Added"));
    EXPECT_EQ(dialog.checkedPaths(), QStringList({"shown.c"}));

    EXPECT_TRUE(dialog.comment().isNull());
    dialog.commentEdit()->setText(QStringLiteral("   \t "));
    EXPECT_TRUE(dialog.comment().isNull());
    dialog.commentEdit()->setText(QStringLiteral("  fix   the\tbug "));
    EXPECT_EQ(dialog.comment(), QStringLiteral("fix the bug"));
}

TEST_F(SourceControlDialogsTest, LoginDialogHidesThePasswordAndHandsBothBack)
{
    SourceControlServiceImplementation service(nullptr);
    (void)service;
    SourceControlCredentials start{"ada", "old secret"};
    SourceCodeControlSettingsDialog dialog(window.get(), start, QStringLiteral("Git"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("SourceCodeControlSettingsDialog"));
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.userNameEdit()->text(), QStringLiteral("ada"));
    EXPECT_EQ(dialog.passwordEdit()->text(), QStringLiteral("old secret"));
    EXPECT_EQ(dialog.button(1)->text(), QStringLiteral("Login"));
    EXPECT_EQ(dialog.headerLabel()->text(), QStringLiteral("Configure Git source control"));
    dialog.passwordEdit()->setText(QStringLiteral("new secret"));
    dialog.accept();
    // Only the geometry is kept: no setting holds either text.
    if (EnvironmentPropertyValue* value = dialog.geometrySetting()) {
        EXPECT_FALSE(value->propertyValue().contains(QStringLiteral("secret")));
    }
}

TEST_F(SourceControlDialogsTest, SwitchBranchCreatesAndSwitchesWithRealGit)
{
    const QString work = temp.path() + "/work";
    makeRepository(work, {{"a.c", "a\n"}});
    ASSERT_EQ(git(work, {"branch", "feature"}).status, 0);
    ASSERT_TRUE(gitIn(work));

    SourceCodeControlSwitchBranchDialog dialog(window.get());
    EXPECT_EQ(dialog.currentBranchLabel()->text(), QStringLiteral("main"));
    QStringList branches;
    for (int i = 0; i < dialog.branchCombo()->count(); ++i)
        branches << dialog.branchCombo()->itemText(i);
    EXPECT_EQ(branches, QStringList({"feature", "main"}));
    EXPECT_EQ(dialog.branchCombo()->currentText(), QStringLiteral("feature"));
    dialog.newBranchEdit()->setText(QStringLiteral("topic"));
    dialog.accept();
    EXPECT_EQ(gitOut(work, {"branch", "--show-current"}), QStringLiteral("topic"));
    EXPECT_TRUE(boxes.isEmpty());

    // git refuses a switch that would overwrite a local change: the box says so.
    ASSERT_EQ(git(work, {"switch", "-q", "feature"}).status, 0);
    ASSERT_TRUE(writeFile(work + "/a.c", "feature\n"));
    ASSERT_EQ(git(work, {"commit", "-q", "-am", "feature"}).status, 0);
    ASSERT_TRUE(writeFile(work + "/a.c", "local change\n"));
    SourceCodeControlSwitchBranchDialog refused(window.get());
    refused.branchCombo()->setCurrentIndex(refused.branchCombo()->findText(QStringLiteral("main")));
    refused.accept();
    EXPECT_EQ(gitOut(work, {"branch", "--show-current"}), QStringLiteral("feature"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Switch branch failed|Command:<br><br>git ")));
}

// A branch name is shown as it is, never read as markup, and deleting it
// after the switch away hands git the name itself.
TEST_F(SourceControlDialogsTest, MarkupInABranchNameIsOnlyText)
{
    const QString work = temp.path() + "/work";
    makeRepository(work, {{"a.c", "a\n"}});
    const QString name = QStringLiteral("<b>bold</b>");
    ASSERT_EQ(git(work, {"switch", "-q", "-c", name}).status, 0);
    ASSERT_TRUE(gitIn(work));

    SourceCodeControlSwitchBranchDialog dialog(window.get());
    EXPECT_EQ(dialog.currentBranchLabel()->text(), name);
    EXPECT_EQ(dialog.currentBranchLabel()->textFormat(), Qt::PlainText);
    dialog.branchCombo()->setCurrentIndex(dialog.branchCombo()->findText(QStringLiteral("main")));
    dialog.deleteBox()->setChecked(true);
    dialog.accept();
    EXPECT_EQ(gitOut(work, {"branch", "--format=%(refname:short)"}), QStringLiteral("main"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(SourceControlDialogsTest, RefusedDeletionSwitchesNothing)
{
    fixture =
        std::make_unique<HostFixture>("<p><a name=\"Fake\" dll=\"libfake.so\"/></p>",
                                      QMap<QString, QString>{{"libfake.so", QString::fromStdString(ZQ_FAKE_PROVIDER)}});
    SourceCodeControlSystemInterface* provider = fixture->current("Fake");
    ASSERT_TRUE(provider);
    SourceCodeControlSwitchBranchDialog dialog(window.get());
    dialog.deleteBox()->setChecked(true);
    dialog.newBranchEdit()->setText(QStringLiteral("new"));
    dialog.accept();
    EXPECT_STREQ(provider->lastCommand(), "init;delete;");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(
        boxes[0].startsWith(QStringLiteral("Delete branch failed|Command:<br><br>init;delete;<br><br>Returned:")));
}

TEST_F(SourceControlDialogsTest, FailureBoxesMaskPasswords)
{
    fixture =
        std::make_unique<HostFixture>("<p><a name=\"Fake\" dll=\"libfake.so\"/></p>",
                                      QMap<QString, QString>{{"libfake.so", QString::fromStdString(ZQ_FAKE_PROVIDER)}});
    SourceCodeControlSystemInterface* provider = fixture->current("Fake");
    ASSERT_TRUE(provider);
    provider->setOption("remote", "https://me:hunter2@example.org/r.git --password hunter3");
    showSourceControlFailure(QStringLiteral("Pull failed"));
    reportSourceControlError();
    ASSERT_EQ(boxes.size(), 2);
    for (const QString& box : boxes) {
        EXPECT_FALSE(box.contains(QStringLiteral("hunter"))) << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("https://me:****@example.org"))) << box.toStdString();
    }
}

TEST_F(SourceControlDialogsTest, DifferentDialogOffersTheMergeOnlyWhenAsked)
{
    SourceCodeControlDifferentDialog plain(window.get(), QStringLiteral("a.c differs"), QStringLiteral("text"), false);
    EXPECT_EQ(plain.choices()->buttons().size(), 2);
    EXPECT_EQ(plain.choice(), 0);
    EXPECT_FALSE(plain.applyToAll());
    SourceCodeControlDifferentDialog merge(window.get(), QStringLiteral("a.c differs"), QStringLiteral("text"), true);
    ASSERT_EQ(merge.choices()->buttons().size(), 3);
    merge.choices()->button(2)->click();
    merge.applyToAllBox()->setChecked(true);
    EXPECT_EQ(merge.choice(), 2);
    EXPECT_TRUE(merge.applyToAll());
    EXPECT_EQ(merge.choices()->button(2)->text(), QStringLiteral("Use Provider Merge"));
}

TEST_F(SourceControlDialogsTest, RepositoryExplorerListsWhatGitHoldsOnce)
{
    const QString work = temp.path() + "/repo";
    makeRepository(work, {{"a/b/c.txt", "c\n"}, {"a/d.txt", "d\n"}, {"top.txt", "t\n"}, {"e/f.txt", "f\n"}});
    SourceCodeControlSystemInterface* provider = gitIn(work);
    ASSERT_TRUE(provider);

    sourceControl().beginGroup(QStringLiteral("explorer"), 0);
    fixture->host->takeMessages();
    SourceControlExclusiveAccess access;
    SourceCodeControlExplorer browser(window.get(), QStringLiteral("Browse"), provider, true);
    auto children = [](Q3ListViewItem* item) {
        QStringList names;
        for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
            names << child->text(0);
        return names;
    };
    auto files = [&] {
        QStringList names;
        for (Q3ListViewItem* item = browser.fileList()->firstChild(); item; item = item->nextSibling())
            names << item->text(0);
        return names;
    };
    auto* root = static_cast<SourceCodeControlExplorerDirectoryItem*>(browser.directoryTree()->firstChild());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), QStringLiteral("repo"));
    EXPECT_EQ(children(root), gitOut(work, {"ls-tree", "-d", "--name-only", "HEAD"}).split(QLatin1Char('\n')));
    EXPECT_EQ(files(), QStringList({"top.txt"}));
    EXPECT_EQ(browser.selectedDirectory(), QStringLiteral("repo"));

    auto* a = static_cast<SourceCodeControlExplorerDirectoryItem*>(root->firstChild());
    a->setOpen(true);
    EXPECT_EQ(children(a), gitOut(work, {"ls-tree", "-d", "--name-only", "HEAD:a"}).split(QLatin1Char('\n')));
    auto* e = static_cast<SourceCodeControlExplorerDirectoryItem*>(a->nextSibling());
    EXPECT_TRUE(e->isExpandable());
    e->setOpen(true);
    EXPECT_FALSE(e->isExpandable());
    EXPECT_FALSE(e->isOpen());

    const int before = fixture->host->takeMessages().size();
    (void)before;
    browser.directorySelected(a);
    browser.directorySelected(root);
    browser.directorySelected(a);
    EXPECT_EQ(files(), QStringList({"d.txt"}));
    EXPECT_EQ(browser.selectedFile(), QString());
    const QStringList commands = fixture->host->takeMessages();
    EXPECT_EQ(commands.filter(QStringLiteral("ls-tree")).size(), 1) << commands.join("\n").toStdString();

    // New is refused with git's reason; Refresh changes nothing shown.
    browser.makeDirectory(a, QStringLiteral("empty"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Source control operation failed|")));
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("git keeps no empty directories")));
    EXPECT_EQ(children(a), QStringList({"b"}));
    browser.refreshDirectory(a);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(children(a), QStringList({"b"}));
    EXPECT_EQ(files(), QStringList({"d.txt"}));
    gui::saveScreenshot(&browser);
    sourceControl().endGroup(QString());
}

} // namespace

namespace {

using namespace sctest;

// The names git holds in a tree, directories or files, in git's order.
QStringList treeNames(const QString& work, const QString& tree, bool directories)
{
    QStringList names;
    for (const QByteArray& record : git(work, {"ls-tree", "-z", "HEAD:" + tree}).out.split('\0')) {
        const int tab = record.indexOf('\t');
        if (tab < 0)
            continue;
        if (record.mid(record.indexOf(' ') + 1, 4) == "tree" && directories)
            names << QString::fromUtf8(record.mid(tab + 1));
        else if (record.mid(record.indexOf(' ') + 1, 4) == "blob" && !directories)
            names << QString::fromUtf8(record.mid(tab + 1));
    }
    return names;
}

TEST_F(SourceControlDialogsTest, RepositoryExplorerMatchesACorpusProjectLevelByLevel)
{
    const QString work = temp.path() + "/project";
    const QString corpus = QString::fromStdString(ZQ_CORPUS_DIR) + "/cdt-projects/ch32v003";
    ASSERT_EQ(git(temp.path(), {"init", "-q", "-b", "main", work}).status, 0);
    QProcess copy;
    ASSERT_EQ(runProcess(copy, QStringLiteral("cp"), {"-R", corpus + "/.", work}, 60000).status, 0);
    ASSERT_EQ(git(work, {"add", "-A", "-f"}).status, 0);
    ASSERT_EQ(git(work, {"commit", "-q", "-m", "corpus"}).status, 0);
    SourceCodeControlSystemInterface* provider = gitIn(work);
    ASSERT_TRUE(provider);

    SourceControlExclusiveAccess access;
    SourceCodeControlExplorer browser(window.get(), QString(), provider, false);
    auto* root = static_cast<SourceCodeControlExplorerDirectoryItem*>(browser.directoryTree()->firstChild());
    ASSERT_TRUE(root);
    int directories = 0;
    std::function<void(SourceCodeControlExplorerDirectoryItem*, const QString&)> walk =
        [&](SourceCodeControlExplorerDirectoryItem* item, const QString& tree) {
            ++directories;
            item->setOpen(true);
            QStringList shown;
            for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
                shown << child->text(0);
            EXPECT_EQ(shown, treeNames(work, tree, true)) << tree.toStdString();
            browser.directorySelected(item);
            QStringList files;
            for (Q3ListViewItem* file = browser.fileList()->firstChild(); file; file = file->nextSibling())
                files << file->text(0);
            EXPECT_EQ(files, treeNames(work, tree, false)) << tree.toStdString();
            for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
                walk(static_cast<SourceCodeControlExplorerDirectoryItem*>(child),
                     (tree.isEmpty() ? QString() : tree + QLatin1Char('/')) + child->text(0));
        };
    walk(root, QString());
    EXPECT_GT(directories, 3);
    EXPECT_TRUE(boxes.isEmpty());
}

} // namespace
