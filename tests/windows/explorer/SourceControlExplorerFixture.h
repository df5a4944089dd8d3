/*
 * Sets up the repositories, provider host, service and message box hook for explorer tests, and
 * takes them down again. A test normally calls open(), which loads the solution, connects and runs
 * the event loop until the status cycle has ended. When the window then asks for a dialog, the
 * call reaches the registered service, which answers from fields the test set beforehand and
 * records what it was given. Message boxes go through the hook into the fixture's own list.
 * Service and host depend on each other's lifetime, so replacing or destroying them follows a
 * fixed order.
 */
#pragma once

// The explorer over real git working copies: a bare repository and two
// clones made with git, the git provider loaded by the provider host, and a
// source-control service that answers the operation dialogs or leaves them
// to the real ones and records the comparisons.
#include "ExplorerFixture.h"

#include "tests/vcs/sourcecontrol/SourceControlTestSupport.h"

#include "app/services/SourceControl.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/SearchBox.h"
#include "vcs/sourcecontrol/SourceControlDialogs.h"
#include "vcs/sourcecontrol/SourceControlInstaller.h"
#include "windows/explorer/sourcecontrol/SourceControlForeground.h"
#include "windows/explorer/sourcecontrol/SourceControlLoginStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace sctest {

// src/a.c is listed in both Src and Again, so one file on disk has two places in the tree.
// src/new.c is listed too, but the fixture's constructor does not create it.
const char* const kSolution = R"(<!DOCTYPE Quandrel_Project_File>
<solution Name="S" version="2">
  <configuration Name="Common"/>
  <project Name="App">
    <configuration Name="Common" project_directory="."/>
    <folder Name="Src">
      <file file_name="src/a.c"/>
      <file file_name="src/b.c"/>
      <file file_name="src/c.c"/>
      <file file_name="src/d.c"/>
      <file file_name="src/new.c"/>
    </folder>
    <folder Name="Again">
      <file file_name="src/a.c"/>
    </folder>
  </project>
</solution>
)";

inline QByteArray lines(const char* tag)
{
    QByteArray text;
    for (int i = 1; i <= 9; ++i)
        text += QByteArray(tag) + " line " + QByteArray::number(i) + "\n";
    return text;
}

// Records the operation dialogs and the comparisons; other questions go to
// the real dialogs.
class RecordingService : public SourceControlServiceImplementation {
public:
    using SourceControlServiceImplementation::SourceControlServiceImplementation;

    bool runOperationDialog(QWidget* parent, int operation, bool offer, const QList<SourceControlItemRow>& rows,
                            QStringList* checked, QString* comment, bool* showNextTime) override
    {
        // Counted and stored before the choice below, so both fields are also filled when the real
        // dialog runs.
        ++dialogs;
        lastRows = rows;
        if (!answerDialogs)
            return SourceControlServiceImplementation::runOperationDialog(parent, operation, offer, rows, checked,
                                                                          comment, showNextTime);
        // Accepts the operation for just the rows visible in the explorer. Paths are appended, so
        // anything the caller already had in the list stays checked.
        for (const SourceControlItemRow& row : rows)
            if (row.visibleInExplorer)
                *checked << row.status.relativePath;
        *comment = QString();
        *showNextTime = true;
        return true;
    }
    // Answers the login dialogs in turn with the user "ada"; past the list
    // it cancels.
    bool runLoginDialog(QWidget* parent, SourceControlCredentials* credentials) override
    {
        // Returns before the counter moves, so real logins neither count nor use up an answer.
        if (realLogins)
            return SourceControlServiceImplementation::runLoginDialog(parent, credentials);
        // The counter doubles as the index of the next answer. With loginAnswers {false, true} the
        // first call cancels, the second logs in and the third, past the end, cancels again.
        const bool answer = logins < loginAnswers.size() && loginAnswers.at(logins);
        ++logins;
        if (answer && credentials)
            credentials->userName = "ada";
        return answer;
    }
    void runDiffDialog(QWidget*, const QString& first, const QString& second, const QStringList&, const QStringList&,
                       const QString& header) override
    {
        // One string per comparison, in the form first|second|header; the two string lists are not
        // recorded.
        diffs << first + "|" + second + "|" + header;
    }
    // Takes events for a while, as a modal dialog does.
    bool runSwitchBranchDialog(QWidget*) override
    {
        // Runs the event loop for about 200 ms, so timers and queued calls can re-enter the
        // explorer while its call to this dialog is still on the stack.
        QElapsedTimer open;
        open.start();
        while (open.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return false;
    }

    bool answerDialogs = true;
    int dialogs = 0;
    int logins = 0;
    QList<bool> loginAnswers;
    bool realLogins = false;
    QList<SourceControlItemRow> lastRows;
    QStringList diffs;
};

class SourceControlExplorerTest : public ExplorerTest {
protected:
    // The fake provider in place of git, sleeping in each status query.
    void useSlowProvider(int milliseconds)
    {
        // Unregister first, then destroy the service before the host it holds a raw pointer to.
        // The new service starts with default fields, so answers set on the old one must be set
        // again after this call.
        services().setSourceControl(nullptr);
        service.reset();
        host.reset();
        host = std::make_unique<HostFixture>(
            "<p><a name=\"Slow\" dll=\"libfake.so\"><property name=\"accept\" type=\"Boolean\" default=\"Yes\"/>"
            "<property name=\"name\" type=\"String\" default=\"" +
                work.toUtf8() + "\"/><property name=\"sleep\" type=\"Integer\" default=\"" +
                QByteArray::number(milliseconds) + "\"/></a></p>",
            QMap<QString, QString>{{QStringLiteral("libfake.so"), QString::fromStdString(ZQ_FAKE_PROVIDER)}});
        service = std::make_unique<RecordingService>(host->host.get());
        services().setSourceControl(service.get());
    }

    SourceControlExplorerTest()
    {
        setIdentity();
        mainWindow.configuration = QStringLiteral("Common");
        remote = dir.path() + "/remote.git";
        work = dir.path() + "/work";
        other = dir.path() + "/other";
        QDir().mkpath(remote);
        // The initial branch is named so that the bare repository's HEAD matches the main branch
        // pushed below, which lets the later clone check it out.
        git(remote, {"init", "-q", "--bare", "-b", "main"});
        makeRepository(work, {{"src/a.c", lines("a")},
                              {"src/b.c", lines("b")},
                              {"src/c.c", lines("c")},
                              {"src/d.c", lines("d")},
                              {"S.qvProject", kSolution}});
        git(work, {"remote", "add", "origin", remote});
        git(work, {"push", "-q", "-u", "origin", "main"});
        // Cloned after the push, so both working copies start from the same commit.
        git(dir.path(), {"clone", "-q", remote, other});
        host = std::make_unique<HostFixture>(gitList(), gitLibrary());
        service = std::make_unique<RecordingService>(host->host.get());
        services().setSourceControl(service.get());
        // Each box is recorded before it is answered; without a boxAnswer the reply is 1. The hook
        // captures this, so the destructor has to remove it.
        setMessageBoxTestHook([this](const QString& heading, const QString& text) {
            boxes << heading + "|" + text;
            return boxAnswer ? boxAnswer(heading) : 1;
        });
    }
    ~SourceControlExplorerTest() override
    {
        // The solution closes while service and hook are still in place; the service is then
        // unregistered before it is destroyed, and the host goes last.
        window->closeSolution();
        setMessageBoxTestHook({});
        services().setSourceControl(nullptr);
        service.reset();
        host.reset();
    }

    // Loads the solution, connects and waits for the status cycle.
    void open()
    {
        // A failed ASSERT_TRUE leaves only open(), not the calling test, which continues without a
        // settled window.
        ASSERT_TRUE(load(work + "/S.qvProject"));
        window->connectSourceControl();
        ASSERT_TRUE(window->sourceControlConnected());
        settle();
    }

    void settle()
    {
        // Needs four things at once: both queues empty, no query running and the closing message
        // in the log. After 30 seconds it adds a non-fatal failure, so the test continues.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (window->refreshQueue().isEmpty() && window->updateQueue().isEmpty() && !sourceControlQueryRunning() &&
                logTexts().contains("Source control information is now up to date"))
                return;
            QThread::msleep(2);
        }
        ADD_FAILURE() << "status cycle did not end";
    }

    QStringList logTexts() const
    {
        QStringList texts;
        BuildLog* log = sourceControl().log();
        // Without a log the list is empty, which makes settle() keep waiting.
        if (!log)
            return texts;
        QList<Q3ListViewItem*> stack;
        for (Q3ListViewItem* item = log->listView()->firstChild(); item; item = item->nextSibling())
            stack << item;
        // Walks the tree level by level, so nested texts come after all rows of the level above,
        // not in display order. Rows of other types add no text, but their children are still
        // visited.
        while (!stack.isEmpty()) {
            Q3ListViewItem* item = stack.takeFirst();
            if (auto* row = dynamic_cast<BuildLogItem*>(item))
                texts << row->text();
            for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
                stack << child;
        }
        return texts;
    }

    // The folder must be the direct parent, which tells the two a.c rows apart: fileRow("a.c",
    // "Again") finds the second. Returns null when nothing matches.
    ProjectItem* fileRow(const QString& name, const QString& folder = QStringLiteral("Src")) const
    {
        for (ProjectItem* item : rows())
            if (item->text(0) == name && item->parent() && item->parent()->text(0) == folder)
                return item;
        return nullptr;
    }

    ProjectItem* projectRow() const
    {
        return ProjectWindow::findItemByKind(static_cast<ProjectItem*>(window->listView()->firstChild()),
                                             ProjectItem::Project);
    }

    QString lastMessage() const { return gitOut(work, {"log", "-1", "--format=%s"}); }
    QStringList lastFiles() const
    {
        // The empty format drops the commit header, leaving one changed path per line.
        return gitOut(work, {"show", "--name-only", "--format=", "HEAD"}).split('\n', Qt::SkipEmptyParts);
    }

    QString remote;
    QString work;
    QString other;
    // Declared before the service, so that implicit destruction too would remove the service
    // first.
    std::unique_ptr<HostFixture> host;
    std::unique_ptr<RecordingService> service;
    QStringList boxes;
    // Gets the heading only and returns the box's result.
    std::function<int(const QString&)> boxAnswer;
};

} // namespace sctest
