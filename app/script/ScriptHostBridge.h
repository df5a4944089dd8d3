#pragma once

// The main window as the script host reaches it: scripts the script system
// runs get the window's script objects, builds, configuration, debugger and
// object file, the explorer's projects and the window's message boxes.

#include "script/host/ScriptEnvironment.h"

class RezovoWindow;

class ScriptHostBridge final : public ScriptMainWindow, public ScriptProjectExplorer, public ScriptDialogs {
public:
    // Becomes the host's window, explorer and dialogs.
    explicit ScriptHostBridge(RezovoWindow* window);
    // Leaves the host without them, unless another bridge took over.
    ~ScriptHostBridge() override;

    void initializeScriptContext(ESContext* context) override;
    void locateBookmark(const Bookmark& bookmark) override;
    void setScriptRunning(bool running) override;
    bool build(int kind, bool first, bool second) override;
    QString buildConfiguration() override;
    void setBuildConfiguration(const QString& configuration) override;
    SymbolicDebuggerInterface* debugger() override;
    ObjectFileInterface* activeObjectFile(bool reload) override;

    ProjectElement* activeProject() override;
    ProjectElement* firstProject() override;
    bool setActiveProject(ProjectElement* project) override;

    int showMessageBox(int badge, const QString& title, const QString& heading, const QString& text, int button0,
                       int button1, int button2) override;

private:
    RezovoWindow* m_window;
};
