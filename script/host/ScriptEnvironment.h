#pragma once
// The environment's windows as the script host reaches them: the main
// window's services, the project explorer and the message boxes. The
// windowed environment implements them and tests fake them; each pointer is
// null while there is none, and the host then does without.
#include <QString>

class Bookmark;
class ESContext;
class ObjectFileInterface;
class ProjectElement;
class SymbolicDebuggerInterface;

class ScriptMainWindow {
public:
    virtual ~ScriptMainWindow();

    // Installs the environment's script objects in a context made for a run.
    virtual void initializeScriptContext(ESContext* context) = 0;
    // Shows the bookmark's file at its line.
    virtual void locateBookmark(const Bookmark& bookmark) = 0;
    // Running: the stop-script action enabled and the run-script action
    // disabled; both reversed when not.
    virtual void setScriptRunning(bool running) = 0;
    // Kinds 0 to 5 build, rebuild, clean, batch build, batch rebuild and
    // batch clean the solution, 7 to 12 the same for the active project; the
    // build's success (false also when the user keeps a debug session). The
    // flags are the window's own; the Build object passes true and false.
    virtual bool build(int kind, bool first, bool second) = 0;
    virtual QString buildConfiguration() = 0;
    virtual void setBuildConfiguration(const QString& configuration) = 0;
    // The active debugger, or null without a debug session.
    virtual SymbolicDebuggerInterface* debugger() = 0;
    // The active project's output, or null; kept by the window until a
    // reload is asked.
    virtual ObjectFileInterface* activeObjectFile(bool reload) = 0;
};

class ScriptProjectExplorer {
public:
    virtual ~ScriptProjectExplorer();

    // The active project, or null.
    virtual ProjectElement* activeProject() = 0;
    // The first project in the explorer's tree order, or null.
    virtual ProjectElement* firstProject() = 0;
    // Makes the project active; false, nothing changed, when the explorer
    // shows no item for it.
    virtual bool setActiveProject(ProjectElement* project) = 0;
};

class ScriptDialogs {
public:
    enum Badge { WarningBadge = 2, ErrorBadge = 3 };
    // A button word: the code in the low byte, with flags for the default
    // and the escape button.
    enum Button { OkButton = 1, GoToButton = 23, DefaultButton = 0x800, EscapeButton = 0x1000 };

    virtual ~ScriptDialogs();

    // A modal message box; an empty heading is hidden, a zero button word
    // shows no button. The code of the button that closed it.
    virtual int showMessageBox(int badge, const QString& title, const QString& heading, const QString& text,
                               int button0, int button1, int button2) = 0;
};

extern ScriptMainWindow* scriptMainWindow;
extern ScriptProjectExplorer* scriptProjectExplorer;
extern ScriptDialogs* scriptDialogs;
