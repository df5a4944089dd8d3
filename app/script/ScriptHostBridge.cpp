/*
 * Connects the script host to the main window, the project explorer and the message boxes. One
 * bridge object registers itself in three global interface pointers, and calls through them are
 * mostly passed straight on to the window. The project functions do more: they search the solution
 * tree and check a project before making it active. The window pointer is used without a check, so
 * the window must outlive the calls made through the bridge.
 */
#include "ScriptHostBridge.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/RezovoWindow.h"
#include "app/services/ProjectExplorerService.h"
#include "app/services/Services.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

namespace {

// Searches depth first in child order and enters nested solutions, but not projects or other
// elements. A project inside an earlier nested solution is therefore found before a later direct
// child. A null element counts as having no children.
ProjectElement* firstProjectIn(ProjectElement* element)
{
    for (ProjectElement* child : element ? element->childElements() : QList<ProjectElement*>()) {
        if (child->isProject())
            return child;
        if (child->isSolution()) {
            if (ProjectElement* found = firstProjectIn(child))
                return found;
        }
    }
    return nullptr;
}

bool holdsProject(ProjectElement* element, ProjectElement* project)
{
    for (ProjectElement* child : element ? element->childElements() : QList<ProjectElement*>()) {
        // Compares pointers, not names, so a different project with the same name does not count
        // as held.
        if (child == project || (child->isSolution() && holdsProject(child, project)))
            return true;
    }
    return false;
}

} // namespace

ScriptHostBridge::ScriptHostBridge(RezovoWindow* window) : m_window(window)
{
    scriptMainWindow = this;
    scriptProjectExplorer = this;
    scriptDialogs = this;
}

ScriptHostBridge::~ScriptHostBridge()
{
    // A pointer is cleared only while it still refers to this bridge, so a bridge created later
    // keeps its registration.
    if (scriptMainWindow == this)
        scriptMainWindow = nullptr;
    if (scriptProjectExplorer == this)
        scriptProjectExplorer = nullptr;
    if (scriptDialogs == this)
        scriptDialogs = nullptr;
}

void ScriptHostBridge::initializeScriptContext(ESContext* context)
{
    m_window->initializeScriptContext(context);
}

void ScriptHostBridge::locateBookmark(const Bookmark& bookmark)
{
    m_window->locateBookmark(bookmark);
}

void ScriptHostBridge::setScriptRunning(bool running)
{
    if (!g_actions)
        return;
    // The two actions are opposites: stopping is possible while a script runs, starting while none
    // does.
    g_actions->javaScriptStopScript->setEnabled(running);
    g_actions->scriptRun->setEnabled(!running);
}

bool ScriptHostBridge::build(int kind, bool first, bool second)
{
    return m_window->build(kind, first, second);
}

QString ScriptHostBridge::buildConfiguration()
{
    return m_window->buildConfiguration();
}

void ScriptHostBridge::setBuildConfiguration(const QString& configuration)
{
    m_window->setBuildConfiguration(configuration);
}

SymbolicDebuggerInterface* ScriptHostBridge::debugger()
{
    return m_window->debugger();
}

ObjectFileInterface* ScriptHostBridge::activeObjectFile(bool reload)
{
    return m_window->activeObjectFile(reload);
}

ProjectElement* ScriptHostBridge::activeProject()
{
    ProjectExplorerService* explorer = services().projectExplorer();
    return explorer ? explorer->activeProjectElement() : nullptr;
}

ProjectElement* ScriptHostBridge::firstProject()
{
    return firstProjectIn(g_projectSystem ? g_projectSystem->solution() : nullptr);
}

bool ScriptHostBridge::setActiveProject(ProjectElement* project)
{
    ProjectExplorerService* explorer = services().projectExplorer();
    // Refuses a null pointer, an element that is not a project and a project outside the current
    // solution before the explorer is asked to change anything.
    if (!explorer || !project || !project->isProject() || !g_projectSystem ||
        !holdsProject(g_projectSystem->solution(), project))
        return false;
    explorer->setActiveProjectByName(project->name());
    // The explorer chooses by name, so with two projects of the same name it may activate the
    // other one. Comparing the elements makes the result true only when the requested project is
    // really active.
    return explorer->activeProjectElement() == project;
}

int ScriptHostBridge::showMessageBox(int badge, const QString& title, const QString& heading, const QString& text,
                                     int button0, int button1, int button2)
{
    return showRezovoMessageBox(badge, m_window, title, heading, text, button0, button1, button2);
}
