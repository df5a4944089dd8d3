/*
 * Lets one object play four host interfaces by pointing their global pointers at itself for its
 * lifetime. A test sets the answers, such as boxAnswer, buildResults or failingBuild, runs
 * scripts, and then reads what the overridden methods recorded in the public members. The
 * destructor sets the pointers to null instead of restoring earlier values, so a second instance
 * would take over from the first and leave it unpublished when it goes.
 */
#pragma once
// A main window, project explorer and message boxes for the script host's
// tests: it installs the host objects in every context, records the boxes,
// located bookmarks, script-action states and builds, answers boxes and
// questions as told, and publishes itself while it lives.
#include "base/HException.h"
#include "project/builder/Bookmark.h"
#include "script/host/ScriptEnvironment.h"
#include "script/host/ScriptHostObjects.h"
#include "script/host/ScriptQuestionInterface.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class FakeWindow : public ScriptMainWindow,
                   public ScriptProjectExplorer,
                   public ScriptDialogs,
                   public ScriptQuestionInterface {
public:
    struct Box {
        int badge;
        QString title;
        QString heading;
        QString text;
        std::vector<int> buttons; // the non-zero button words
    };

    FakeWindow()
    {
        scriptMainWindow = this;
        scriptProjectExplorer = this;
        scriptDialogs = this;
        scriptQuestion = this;
    }
    ~FakeWindow() override
    {
        scriptMainWindow = nullptr;
        scriptProjectExplorer = nullptr;
        scriptDialogs = nullptr;
        scriptQuestion = nullptr;
    }
    // A copy would not be published, yet its destructor would clear the pointers while the
    // original still lives.
    FakeWindow(const FakeWindow&) = delete;
    FakeWindow& operator=(const FakeWindow&) = delete;

    // The host objects go in before the hook runs, so onInitialize can use or replace what they
    // defined.
    void initializeScriptContext(ESContext* context) override
    {
        ++contextsPrepared;
        objects.install(context);
        if (onInitialize)
            onInitialize(context);
    }
    void locateBookmark(const Bookmark& bookmark) override { located.push_back(bookmark); }
    void setScriptRunning(bool running) override { runningStates.push_back(running); }
    // Builds are numbered from 0 in call order. With buildResults {false}, build 0 returns false
    // and build 1, past the end, returns true. The kind is recorded before the throw, so a failing
    // build counts too.
    bool build(int kind, bool, bool) override
    {
        buildKinds.push_back(kind);
        const size_t index = buildKinds.size() - 1;
        if (int(index) == failingBuild)
            throw HException("build failed to start");
        return index < buildResults.size() ? buildResults[index] : true;
    }
    QString buildConfiguration() override { return configuration; }
    void setBuildConfiguration(const QString& text) override { configuration = text; }
    SymbolicDebuggerInterface* debugger() override { return activeDebugger; }
    ObjectFileInterface* activeObjectFile(bool) override { return objectFile; }

    ProjectElement* activeProject() override { return active; }
    ProjectElement* firstProject() override { return projects.empty() ? nullptr : projects.front(); }
    // A project that is not in the list leaves the active one unchanged and gives false.
    bool setActiveProject(ProjectElement* project) override
    {
        for (ProjectElement* shown : projects) {
            if (shown == project) {
                active = project;
                return true;
            }
        }
        return false;
    }

    int showMessageBox(int badge, const QString& title, const QString& heading, const QString& text, int button0,
                       int button1, int button2) override
    {
        Box box{badge, title, heading, text, {}};
        // Zero means no button and is skipped, while the others keep their order: 5, 0, 7 is
        // recorded as {5, 7}.
        for (int button : {button0, button1, button2}) {
            if (button)
                box.buttons.push_back(button);
        }
        boxes.push_back(box);
        return boxAnswer;
    }
    bool askYesNo(const QString& title, const QString& text) override
    {
        questions.append(title + QLatin1Char('|') + text);
        return questionAnswer;
    }

    // One set of host objects serves all the contexts this window prepares.
    ScriptHostObjects objects;
    std::function<void(ESContext*)> onInitialize;
    int contextsPrepared = 0;
    std::vector<Bookmark> located;
    std::vector<bool> runningStates;
    std::vector<int> buildKinds;
    std::vector<bool> buildResults; // by build number; true past the end
    int failingBuild = -1;          // the build number that throws
    QString configuration;
    SymbolicDebuggerInterface* activeDebugger = nullptr;
    ObjectFileInterface* objectFile = nullptr;
    ProjectElement* active = nullptr;
    // The pointers are not owned; the test keeps the projects alive.
    std::vector<ProjectElement*> projects; // the explorer's items in order
    std::vector<Box> boxes;
    int boxAnswer = ScriptDialogs::OkButton;
    QStringList questions;
    bool questionAnswer = false;
};
