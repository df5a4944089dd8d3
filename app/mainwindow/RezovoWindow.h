#pragma once

// RezovoWindow: the environment's main window, one per process. It owns the
// window groups and splitters, the tool-bar boxes, the status bar and the
// history stores; keeps the environment state and the enabled state of every
// action; switches perspectives; wires the named actions to their commands;
// and is the place through which the subsystems above it find one another
// (tool windows by role, session objects by name, file types, services).
// The edition windows derive from it and supply its pure operations.

#include "app/debugging/PathMap.h"
#include "app/services/CodeDocument.h"
#include "gui/core/FileType.h"
#include "gui/core/MainWindowInterface.h"
#include "project/builder/Bookmark.h"
#include "qtx/Path.h"

#include <QAbstractButton>
#include <QDate>
#include <QDomDocument>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <memory>
#include <vector>

class BinaryFileESClass;
class BuildESClass;
class BuiltinScript;
class CodeFormatterTool;
class ScriptHostBridge;
class DebugScriptObjectClass;
class DiagnosticParser;
class DropdownAction;
class DebuggerCallFrame;
class ESClass;
class ESContext;
class ESObject;
struct ESValue;
class EnvironmentOptionsDialog;
class ExternalTool;
class FileDialog;
class FluentRibbon;
class HSSysESClass;
class HistoryManager;
class LocateInterface;
class NewFileDialog;
class NewProjectDialog;
class BuildLog;
class OutputWindow;
class QToolBar;
class Builder;
class Idler;
class ProjectSystem;
class ObjectFileInterface;
class PackageSystemPackageInfo;
class ProjectItem;
class ProjectWindow;
class PropertyValueList;
class Q3Action;
class QAbstractButton;
class QDialog;
class QDomDocument;
class QLabel;
class QMenu;
class QPrinter;
class QSignalMapper;
class QTimer;
class QToolButton;
class RezovoAction;
class RezovoBuilder;
class RezovoComboAction;
class RezovoComboBox;
class RezovoComboBoxQt4;
class RezovoIdler;
class RezovoLineEdit;
class RezovoPopupMenu;
class RezovoSplitter;
class RezovoStatusBar;
class SessionObject;
class SimplePropertyValue;
class SymbolicDebuggerInterface;
class TextIconLabel;
class Tool;
class WebSearchTool;
class WidgetStrip;
class WindowGroup;
class WindowsWindow;
class PropertyClass;
class PropertyEditor;
class QTextStream;
class QUrl;

Q_DECLARE_INTERFACE(FileTypeHandler, "FileTypeHandler")

class RezovoWindow : public QMainWindow, public FileTypeHandler, public MainWindowInterface {
    Q_OBJECT
    Q_INTERFACES(FileTypeHandler)
    Q_PROPERTY(QString buildConfiguration READ buildConfiguration WRITE keepBuildConfiguration)
    Q_PROPERTY(QString activeProject READ activeProject WRITE keepActiveProject)
    Q_PROPERTY(QString fileDialogInitialDirectory READ fileDialogInitialDirectory WRITE setFileDialogInitialDirectory)
    Q_PROPERTY(QString fileDialogDefaultFilter READ fileDialogDefaultFilter WRITE setFileDialogDefaultFilter)
    Q_PROPERTY(QStringList debugSearchPath READ debugSearchPath WRITE setDebugSearchPath)
    Q_PROPERTY(QStringList debugSearchFileMap READ debugSearchFileMap WRITE setDebugSearchFileMap)
    Q_PROPERTY(QStringList sessionSettings READ sessionSettings WRITE setSessionSettings)

public:
    // Environment states; NotSet only before the first setState.
    enum State { Idle = 0, Building = 1, Running = 2, Stopped = 3, NotSet = 4 };
    // Places for parallel-build builders.
    static constexpr int BuilderPlaces = 128;
    // The twenty actions of the window menu's editor list.
    static constexpr int WindowActionCount = 20;

    RezovoWindow();
    ~RezovoWindow() override;

    // The state and its helpers (environment state and status display).
    int state() const { return m_state; }
    virtual void setState(int state);
    // The moves of the state: from NotSet to any; 0 to 1 and back; 0 to 2; 2
    // and 3 either way; 2 or 3 to 0; and any state to itself.
    static bool isLegalStateMove(int from, int to);
    void reapplyState();
    // Takes the execution mark off every code editor and the disassembly.
    void clearExecutionMarkers();
    bool autoStepping() const { return m_autoStepping; }
    void setAutoStepping(bool on) { m_autoStepping = on; }
    int currentFrameIndex() const { return m_currentFrameIndex; }
    int blinkPhase() const { return m_blinkPhase; }
    // The last counts given to setBuildErrorCounts (process-wide).
    static int lastErrorCount();
    static int lastWarningCount();
    static int lastNoteCount();

    // Target questions the edition window answers; the base window has no
    // target and answers as below.
    virtual bool targetBusy() { return false; }
    virtual bool targetConnected() { return false; }
    virtual bool targetSelected() { return false; }
    virtual bool hasAutoConnectTarget() { return false; }
    virtual bool targetCanDebug() { return true; }
    virtual bool targetCanAttach() { return true; }
    virtual bool targetCanExecute() { return true; }
    virtual bool targetCanDownload() { return true; }
    virtual bool targetCanAccessMemory() { return true; }
    virtual bool targetCanLocateMemory() { return true; }
    virtual bool targetCanReset() { return true; }
    virtual bool targetCanVerify() { return true; }
    virtual bool targetCanRestart() { return true; }
    virtual bool canRestart() { return true; }

    // The operations the edition window supplies.
    virtual DiagnosticParser* createDiagnosticParser() = 0;
    virtual ObjectFileInterface* loadObjectFile(const QString& path, bool symbolsOnly) = 0;
    virtual void releaseObjectFile(ObjectFileInterface* objectFile) = 0;
    virtual ProjectWindow* createProjectWindow() = 0;
    virtual bool confirmStopDebugging() = 0;
    virtual SymbolicDebuggerInterface* debugger() = 0;
    virtual QString debuggedProjectName() = 0;
    virtual SymbolicDebuggerInterface* debuggerForProject(ProjectElement* project) = 0;
    virtual void debugStart(ProjectElement* project, const QString& configuration, int mode) = 0;
    virtual void debugExecute(ProjectElement* project, const QString& configuration) = 0;
    virtual void debugVerify(ProjectElement* project, const QString& configuration) = 0;
    // Do nothing in the base window.
    virtual void debugGo() {}
    virtual void debugBreak() {}
    // A step into or over; instruction: by machine instruction (the focus
    // is in the disassembly).
    virtual void debugStep(bool stepInto, bool instruction)
    {
        (void)stepInto;
        (void)instruction;
    }
    // Runs until the frame (the caller of the innermost one) is current.
    virtual void debugStepOut(DebuggerCallFrame* returnFrame) { (void)returnFrame; }
    virtual void switchDebugProject(ProjectElement* project) { (void)project; }
    virtual void buildConfigurationChanged(ProjectElement* project, const QString& configuration)
    {
        (void)project;
        (void)configuration;
    }

    // Wiring: builds the ribbon, strips and drop-down menus from the GUI
    // definition and connects every action (once, after the GUI definition,
    // the registry and the window exist).
    virtual void connectActions();
    // Builds the menu bar and the tool bars from the GUI definition.
    virtual void reloadToolsAndMenus();
    // Fills the 128 builder places, each with a parser of this window.
    virtual void createBuildSlots();
    RezovoBuilder* builder(int place) const;
    RezovoIdler* idler() const { return m_idler; }

    virtual void enterDebugPerspective();
    virtual void setCurrentFrame(int index);
    virtual void resetCallFrameSelector();
    virtual void initializeScriptContext(ESContext* context);
    // The script-visible "Rezovo" object: its class, whose install and call
    // come here.
    ESClass* scriptClass() const { return m_scriptClass.get(); }
    virtual ESObject* install(ESContext* context);
    // The sleep of the "Delay" method, in microseconds; the system's unless
    // a test sets another (null goes back to it).
    typedef void (*ScriptSleep)(quint32 microseconds);
    static void setScriptSleep(ScriptSleep sleep);
    virtual void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
                      ESValue* arguments);
    // The environment object of one of the environment's own web pages.
    Q_INVOKABLE virtual QObject* createRezovoScriptObject(QObject* parent);
    virtual bool unloadSolution(const QString& caption);
    virtual EnvironmentOptionsDialog* createEnvironmentOptionsDialog();
    virtual void prepareNewProjectDialog(NewProjectDialog* dialog) { (void)dialog; }
    virtual void prepareNewFileDialog(NewFileDialog* dialog) { (void)dialog; }
    virtual bool addNewFileDialog(ProjectElement* target);
    virtual bool addExistingFileDialog(ProjectElement* target);
    virtual bool newProjectDialog(ProjectElement* target, int mode);
    // Whether the new project wizard leaves a project template out; none here.
    virtual bool isProjectTemplateExcluded(const QString& name, const QString& type, const QString& templateName)
    {
        (void)name;
        (void)type;
        (void)templateName;
        return false;
    }
    // Empties the list of changed setting keys.
    virtual void clearChangedSettings();
    virtual void applyPackageDirectoryChange();
    // Writes the support report; false when the user cancelled it.
    virtual bool writeSupportReport(QTextStream& stream);
    virtual void debugSessionEnded();
    virtual QString symbolFileFilter() { return QString(); }
    virtual bool excludeProjectTemplate(const QString& name, const QString& type, const QString& templateName)
    {
        (void)name;
        (void)type;
        (void)templateName;
        return false;
    }

    // Registries of the subsystems above the window.
    // A tool window under its role (ToolWindowRoles.h); the rows of the
    // action table that name the role are connected now when connectActions
    // has run. A later registration replaces an earlier one.
    void registerToolWindow(const QString& role, QWidget* window);
    QWidget* toolWindow(const QString& role) const;
    // A session object under its element name (SessionNames.h).
    void registerSessionObject(const QString& name, SessionObject* object);
    const QMap<QString, SessionObject*>& sessionObjects() const { return m_sessionObjects; }
    // A file type under the lower-cased extension (the last registration of
    // a key wins), and a file-dialog filter ("C Files|c;h").
    void registerFileType(const QString& extension, FileType* fileType);
    void addFileDialogFilter(const QString& filter);
    FileTypeRegistry& fileTypes() { return m_fileTypes; }
    FileType* lookupFileType(const Path& path) const;
    FileDialog* fileDialog() const { return m_fileDialog; }
    // The status bar's two update indicators, placed after the clock.
    void setUpdateIndicators(QWidget* releaseIndicator, QWidget* packageIndicator);

    // Window groups, splitters and widgets.
    WindowGroup* windowGroupOf(QWidget* widget) const;
    WindowGroup* focusWindowGroup() const;
    WindowGroup* currentWindowGroup(bool useCurrent) const;
    QWidget* currentGroupWindow(bool useCurrent) const;
    WindowGroup* defaultEditorGroup() const { return m_groups[EditLeft]; }
    QList<WindowGroup*> windowGroups() const;
    RezovoSplitter* centralSplitter() const { return m_centralSplitter; }
    RezovoSplitter* editSplitter() const { return m_editSplitter; }
    RezovoSplitter* bottomSplitter() const { return m_bottomSplitter; }
    RezovoSplitter* mainSplitter() const { return m_mainSplitter; }
    FluentRibbon* ribbon() const { return m_ribbon; }
    QToolButton* ribbonToggleButton() const { return m_ribbonToggle; }
    WidgetStrip* navigationStrip() const { return m_navigationStrip; }
    RezovoStatusBar* rezovoStatusBar() const { return m_statusBar; }
    TextIconLabel* targetStateLabel() const { return m_targetStateLabel; }
    TextIconLabel* targetLabel() const { return m_targetLabel; }
    TextIconLabel* buildStatusLabel() const { return m_buildStatusLabel; }
    QLabel* insertModeLabel() const { return m_insertModeLabel; }
    QLabel* readOnlyLabel() const { return m_readOnlyLabel; }
    TextIconLabel* editorStatusLabel() const { return m_editorStatusLabel; }
    QLabel* clockLabel() const { return m_clockLabel; }
    QWidget* releaseUpdateIndicator() const { return m_releaseIndicator; }
    QWidget* packageUpdateIndicator() const { return m_packageIndicator; }
    QTimer* guiUpdateTimer() const { return m_guiUpdateTimer; }
    RezovoComboBox* buildConfigurationBox() const { return m_buildConfigurationBox; }
    RezovoComboBox* activeProjectBox() const { return m_activeProjectBox; }
    RezovoComboBoxQt4* perspectiveBox() const { return m_perspectiveBox; }
    RezovoComboBoxQt4* searchBox() const { return m_searchBox; }
    RezovoComboAction* callFrameBox() const { return m_callFrameBox; }
    RezovoLineEdit* findLineEdit() const { return m_findLineEdit; }
    QToolButton* undoButton() const { return m_undoButton; }
    QToolButton* redoButton() const { return m_redoButton; }
    RezovoPopupMenu* popupMenu(const QString& name) const;
    DropdownAction* dropdownAction(const QString& name) const;
    const QList<Tool*>& builtinTools() const { return m_builtinTools; }
    QList<ExternalTool*>& userTools() { return m_userTools; }
    QList<WebSearchTool*>& searchProviders() { return m_searchProviders; }
    // The first built-in tool that formats code, or null.
    CodeFormatterTool* codeFormatter() const;

    // Perspectives.
    static QStringList builtinPerspectives();
    // The built-in perspectives followed by the user's ("Environment/Perspectives").
    QStringList perspectives() const;
    QAbstractButton* addPerspectiveButton(QWidget* parent, const QIcon& image, const QString& name);
    QAbstractButton* perspectiveButton(const QString& name) const { return m_perspectiveButtons.value(name); }

    // Editors.
    // Registers a document (an Edit's widget) in the window's editor lists,
    // connects it, and puts it into the group (the default editor group when
    // null) with the focus.
    void addEditor(Edit* editor, WindowGroup* group = nullptr);
    // Opens a solution unless one is being opened this way already.
    void openSolution(const QString& path);
    // True while a solution is being loaded; every route to loadSolution
    // tests it first.
    static bool isLoadingSolution();
    // Closes what is open, loads the solution and restores its session.
    void loadSolution(const QString& path);
    // The solution file of the last load that succeeded; empty without one.
    QString currentSolutionPath() const { return m_solutionPath; }
    // The session file of the open solution; empty without one.
    QString sessionFileName() const;
    // The unsaved-edits question, then every editor closed; false when
    // cancelled or an editor refused.
    bool closeAllEditors(bool previousDisplay);
    // Each untitled modified editor asks to be saved; false when one cancels.
    bool queryUntitledEditors();
    // The changed-solution question; false when cancelled or not saved.
    bool querySaveSolution();
    // Applies the build configuration and active project read from a session.
    void restoreSessionSelections();
    // The object file of the active project's output, kept for the symbol
    // and memory windows; released after a build that changed it.
    ObjectFileInterface* cachedObjectFile() const { return m_cachedObjectFile; }
    // The cached object file, loaded from the active project's output first
    // when there is none; null without an output.
    ObjectFileInterface* activeObjectFile();
    void setCachedObjectFile(ObjectFileInterface* objectFile);
    void releaseCachedObjectFile();
    // The symbol, call-graph and memory-usage windows read the output again.
    void invalidateObjectFileViews();
    // The tool bars the tool-bar menu lists: those with a title.
    QList<QToolBar*> listedToolBars() const;
    // The log the builds and solution loads write to.
    BuildLogInterface* mainBuildLog() override;
    BuildLogInterface* createBuildLogPane(const QString& name) override;
    void showOutputPane(const QString& name) override;

    // Builds: the scheduler the build kinds hand their element to (the build
    // engine's unless a test sets another; null goes back to it) and the
    // number of online processors ("Auto" building threads).
    typedef int (*BuildScheduler)(ProjectSystem* system, ProjectElement* element, const QString& configuration,
                                  int slotCount, Builder** builders, Idler* idler, int flags, bool withDependencies,
                                  bool batch);
    static void setBuildScheduler(BuildScheduler scheduler);
    typedef long (*ProcessorCount)();
    static void setProcessorCount(ProcessorCount count);
    // The parallel slots for the "Building Threads" text: 0 or "Auto" means
    // one per online processor, never more than the builder places.
    static int parallelSlotCount(const QString& setting, long onlineProcessors);
    // Runs a build of the element; true when it was up to date or completed.
    bool runBuild(ProjectElement* element, bool batch, bool rebuild, bool force, bool withDependencies,
                  bool compileAndLink, bool memorySummary, bool quiet);
    // Cleans the element with a builder of its own.
    void runClean(ProjectElement* element, bool batch, bool withDependencies);
    // The commands of a build of the element written into a new editor.
    virtual void exportBuildCommands(ProjectElement* element, bool batch);
    // A makefile of the element's build written beside its project.
    virtual void exportMakefile(ProjectElement* element);
    // The file choosers of the open commands: the window's file dialog (or,
    // for solutions, the toolkit's) unless a test sets another; null goes
    // back to them. An empty list when nothing was chosen.
    typedef QStringList (*FileChooser)(QWidget* parent, const QString& caption, const QString& directory,
                                       const QString& filter, bool solution);
    static void setFileChooser(FileChooser chooser);
    // The directory proposed to the file dialogs.
    QString startDirectory();
    // One or more existing files from the window's file dialog, starting in
    // the directory, else the dialog's last one, else the home folder.
    QStringList askForExistingFiles(const QString& startDirectory, const QString& fileName, const QString& caption,
                                    const QString& acceptText);
    // The next build keeps the build log once.
    void keepBuildLogOnce() { m_keepBuildLogOnce = true; }
    int lastBuildResult() const { return m_lastBuildResult; }
    // The output file of an executable project for the configuration, else empty.
    Path projectOutputFile(ProjectElement* element, const QString& configuration);
    // Appends the memory-usage summary of the element's output to the build log.
    void addMemoryUsageSummary(ProjectElement* element);
    // The code editor of the effective path opened for the debugged project.
    CodeDocument* findDebugSourceEditor(const Path& path) const;
    CodeDocument* findCodeEditByPathSuffix(const QString& suffix) const;
    CodeDocument* findCodeEditByPathAndKind(const Path& path, int kind) const;
    // The open code editor of the kind on the path, in list order.
    CodeDocument* findCodeEdit(const Path& path, int kind) const;
    // The first code editor with that window title and editor kind.
    CodeDocument* findCodeEditByTitleAndKind(const QString& title, int kind) const;
    // False at the first byte that is neither printable nor white space in
    // the current locale nor 10, 13 or 26; true also for an unreadable file.
    static bool isTextFile(const Path& path);
    // The path ends with an object, executable or library extension.
    static bool isObjectOrExecutableFile(const QString& path);
    // A binary editor of the window with no file, in the binary list.
    Edit* createBinaryEdit();
    // An untitled code editor named by the pattern's "%1" and the shared counter.
    CodeDocument* newTextEditor(const QString& pattern);
    // An untitled binary editor "Binary%1.bin"; its widget.
    QWidget* newBinaryDocument();
    // An untitled text editor of that name holding the lines (the export of
    // the list windows); its widget, null without a text editor.
    QWidget* newTextDocument(const QString& name, const QStringList& lines) override;
    // A new untitled binary editor, "Binary%1.bin" with a running number,
    // registered and shown; null without a binary editor.
    Edit* newBinaryEditor();
    // Opens a solution file; solutionLoaded follows when it loads.
    void loadSolutionFile(const Path& file);
    // The lighter registration of a source of located items.
    void connectBookmarkSource(QObject* object, const QString& name);
    void connectMessageSource(QObject* object, const QString& name, QObject* extra);
    // Closes the open menu of the menu bar, if any.
    void closeActiveMenu();
    void addFileDialogFilter(const QString& patterns, const QString& description, bool makeDefault);
    // A hidden floating frame of window groups for the parent.
    QWidget* newHUD(QWidget* parent);
    // Posts the action's deferred activation to the application object.
    void postDeferredActivation(Q3Action* action);
    // Fills "OpenWithMenu" with the tools that apply to the location.
    void fillOpenWithMenu(const Bookmark& location);
    void addToolsForItem(QMenu* menu, ProjectElement* item, const QString& configuration);
    // The regular expression of the tag searches.
    static QString tagPattern(const QStringList& tags);
    // The history widgets of the undo and redo drop-downs.
    QWidget* undoHistoryWidget() const { return m_undoWidget; }
    QWidget* redoHistoryWidget() const { return m_redoWidget; }
    void noteEditorChange(Edit* editor);
    int editorChangeCount() const { return m_editorChangeCount; }
    CodeDocument* activeCodeEdit(bool useCurrentGroup) const;
    Edit* activeBinaryEdit() const;
    // Appends all editors: the code editors first, then the others.
    void collectEditors(QList<Edit*>& list) const;
    // Clears the list, then appends the code editors.
    void collectCodeEditors(QList<CodeDocument*>& list) const;
    CodeDocument* currentCodeEdit() const;
    // Open documents, most recently focused first.
    QList<QWidget*> activationList() const;
    CodeDocument* locateDisassemblyRange(unsigned start, unsigned end);
    // The debugger's own name of a local file, else the path.
    virtual QString debugFileNameForPath(const QString& path);
    // Source files named by debug information, as the compiler saw them.
    // The local file of the name; empty when the name is ignored, refused
    // or not found (the user may be asked once at a time).
    Path resolveSourceFile(const Path& debugName);
    // Tries each directory (macros expanded) with the name, then with its
    // file-name part; found takes every candidate in turn.
    bool findSourceInDirectories(const Path& debugName, const QStringList& directories, Path& found);
    // The file chosen in the window's file dialog; empty when cancelled.
    QString askForSourceFile(const QString& directory, const QString& fileName, const QString& caption,
                             const QString& okText);
    // Line n (from 1) of the name's local file without its line end; empty
    // for no such line or file.
    QString sourceFileLine(const Path& debugName, int line);
    // The source editor of the name for the debug session, opened when
    // needed; null when there is no file or it does not load.
    CodeDocument* openSourceLocation(const Path& debugName);
    // "Use matching root directories" of the source search.
    bool useMatchingRoots() const { return m_useMatchingRoots; }
    void setUseMatchingRoots(bool on) { m_useMatchingRoots = on; }
    // The remembered answer that stops the missing-source questions.
    bool missingSourceAnswer() const;
    void setMissingSourceAnswer(bool answer);
    // Called by the edition window when a session starts and when the
    // debugged project changes.
    void beginDebugSession(ProjectElement* project, const QString& configuration);
    void switchDebugSession(ProjectElement* project, const QString& configuration);
    // The debugger's frame at the selected index while running or stopped;
    // else null.
    DebuggerCallFrame* currentFrame();
    // The active project's object file, loaded with the flag once and kept;
    // loaded again only when asked without the flag after a load with it.
    ObjectFileInterface* activeObjectFile(bool flag);
    // The file and load-address questions of the symbol commands: the
    // toolkit's dialogs unless a test sets others; null goes back to them.
    typedef QString (*SymbolFileChooser)(QWidget* parent, const QString& caption, const QString& directory,
                                         const QString& filter);
    static void setSymbolFileChooser(SymbolFileChooser chooser);
    typedef QString (*LoadAddressQuestion)(bool* ok);
    static void setLoadAddressQuestion(LoadAddressQuestion question);
    // The active project's output file for the build configuration; empty
    // when the project is not an executable project.
    virtual QString activeProjectOutputFile();
    // Enables the action when the focus chain offers the slot and, where the
    // widget that offers it has the property, the property reads true.
    void enableActionBySlot(Q3Action* action, const char* slot, const char* property);
    // The widget of the focus chain that offers the slot, or null.
    static QWidget* focusChainReceiver(QWidget* focus, const char* slot);
    // From the focus widget up: the first whose own class declares the
    // property, or that offers the slot (a slot reference, code first).
    static QWidget* findFocusWidgetWithProperty(const char* property);
    static QWidget* findFocusWidgetWithSlot(const char* slot);
    // With a target the target decides; else as enableActionBySlot.
    void enableActionByTarget(Q3Action* action, QObject* target, const char* slot, const char* property);
    bool windowSwitchKeyDown() const { return m_switchModifierDown; }
    // The element the tool actions act on; each tool is enabled by it.
    void populateToolsMenu(ProjectElement* element) override;
    // The tools menu for a file that is no element: the Open With entries.
    void populateToolsMenuForFile(const Bookmark& location) override;
    bool hasSearchProviders() const { return !m_searchProviders.isEmpty(); }
    void addSearchProvidersTo(QWidget* menu);

    // Settings and window state.
    virtual void restoreSettings();
    void saveSplitterSizes();
    void restoreSplitterSizes();
    QRect normalGeometry() const { return m_normalGeometry; }
    bool isClosing() const { return m_closing; }
    bool isDestroying() const { return m_destroying; }
    // The clock's date source; the system date unless a test sets another.
    typedef QDateTime (*Clock)();
    static void setClock(Clock clock);
    // The printer's setup step of the print command; the toolkit's print
    // dialog unless a test sets another. Null goes back to the dialog.
    typedef bool (*PrintSetup)(QPrinter* printer, QWidget* parent);
    static void setPrintSetup(PrintSetup setup);

    // Input state.
    bool controlKeyDown() const override { return m_controlKeyDown; }
    bool switchModifierDown() const { return m_switchModifierDown; }
    LocateInterface* locateTarget() const;

    // The cancel flag, set by cancelOperation(); the target layer reads it.
    bool operationCancelled() const { return m_cancelRequested; }
    void clearCancelFlag() { m_cancelRequested = false; }

    // The changed-settings list and the restart-required flag.
    const QStringList& changedSettings() const { return m_changedSettings; }
    bool restartRequired() const { return m_restartRequired; }
    void setRestartRequired(bool on) { m_restartRequired = on; }

    // Properties.
    QString activeProject() const;
    void keepBuildConfiguration(const QString& configuration) { m_keptBuildConfiguration = configuration; }
    void keepActiveProject(const QString& project) { m_keptActiveProject = project; }
    QString keptBuildConfiguration() const { return m_keptBuildConfiguration; }
    QString keptActiveProject() const { return m_keptActiveProject; }
    QString fileDialogInitialDirectory() const;
    void setFileDialogInitialDirectory(const QString& directory);
    QString fileDialogDefaultFilter() const;
    void setFileDialogDefaultFilter(const QString& patterns);
    QStringList sessionSettings() const { return m_sessionSettings; }
    void setSessionSettings(const QStringList& settings);
    // One "key=value" session setting; the key matches only with its "=".
    QString sessionSetting(const QString& key, const QString& fallback) const;
    void setSessionSetting(const QString& key, const QString& value);
    void removeSessionSetting(const QString& key);
    // Asks for a restart and leaves the event loop.
    void restart();
    // Removes the product's user directory without following a symbolic
    // link out of it; refuses "/", the home folder and a folder without the
    // product's settings file. False when refused or not all was removed.
    static bool removeUserDirectory(const QString& directory);

    // Web browser history.
    QString currentURL() const { return m_currentURL; }
    const QStringList& backHistory() const { return m_backHistory; }
    const QStringList& forwardHistory() const { return m_forwardHistory; }
    // Enables Browser.Back and Browser.Forward by their lists.
    void updateBrowserActions();
    // A link of the page at pageAddress: a page from outside the
    // installation reaches no package, solution, file or command link.
    void followPageLink(const QString& url, const QString& pageAddress);
    QString highlightedLink() const { return m_highlightedLink; }
    int webBrowserTextSize() const;
    // The commands of a build of the element, recorded without running them.
    QStringList recordBuildCommands(ProjectElement* element);
    // Makers of the property editors of libraries above the window, by the
    // editor's class name; null removes one.
    typedef PropertyEditor* (*PropertyEditorFactory)(QWidget* parent);
    static void registerPropertyEditor(const QString& editorName, PropertyEditorFactory factory);
    // The class name of the special editor of the option; empty for none.
    QString specialPropertyEditorName(PropertyClass* propertyClass) const;

    // Posts a deferred activation of the object's activated() to the application.
    void postDeferredAction(QObject* target);

    // MainWindowInterface
    using MainWindowInterface::focusEdit;
    using MainWindowInterface::focusWindow;
    using MainWindowInterface::hideWindow;
    using MainWindowInterface::openBinaryFile;
    using MainWindowInterface::openFile;
    using MainWindowInterface::openTextFile;
    using MainWindowInterface::openWithExternalEditor;
    using MainWindowInterface::showWindow;
    using MainWindowInterface::toggleWindow;
    using QMainWindow::setVisible;
    QWidget* mainWidget() const override { return const_cast<RezovoWindow*>(this); }
    QIcon windowIcon() const override { return QMainWindow::windowIcon(); }
    void showWindow(const QString& name) override;
    void hideWindow(const QString& name) override;
    void toggleWindow(const QString& name) override;
    void focusWindow(const QString& name) override;
    QWidget* activeEditWidget() const override;
    QWidget* activeCodeEdit() const override;
    int environmentState() const override { return m_state == NotSet ? Idle : m_state; }
    QString activePerspective() const override { return m_activePerspective; }
    QStringList perspectiveNames() const override { return perspectives(); }
    bool usesBigPixmaps() const override;
    void setUpdatesEnabled(bool enabled) override { QMainWindow::setUpdatesEnabled(enabled); }
    bool updatesEnabled() const override { return QMainWindow::updatesEnabled(); }
    void connectMessageSource(QObject* source) override;
    QString buildConfiguration() const override;
    void openSolutionFile(const QString& path) override { openSolution(path); }
    void activeProjectElementChanged(ProjectElement* project) override { activeProjectChanged(project); }
    ProjectElement* currentExplorerElement() const override;
    ProjectElement* activeProjectElement() const override;
    void markElementBuilt(ProjectElement* element) override;
    FileType* fileTypeFor(const QString& path) override;
    QList<Edit*> editorActivationList() const override;
    Edit* activeEdit(bool useCurrentGroup) const override;
    Edit* findCodeEditByPath(const QString& path) const override;
    // The text editor of the file with the caret at the 0-based line (-1:
    // where it is) and column.
    bool openFileAtCaret(const QString& path, int line, int column) override;
    PropertyEditor* createPropertyEditor(PropertyClass* propertyClass) override;
    bool isSpecialProperty(PropertyClass* propertyClass) const override;

    // FileTypeHandler
    bool onFileView(FileType* type, const Path& path, ProjectElement* element) override;
    bool onFileEdit(FileType* type, const Path& path, ProjectElement* element) override;
    bool onFileLoad(FileType* type, const Path& path, ProjectElement* element) override;
    bool onFileRun(FileType* type, const Path& path, ProjectElement* element) override;
    bool onFileCompile(FileType* type, const Path& path, ProjectElement* element) override;
    bool onFileBuild(FileType* type, const Path& path, ProjectElement* element) override;

signals:
    void message(const QString& text);
    void invalidateDisplayWindows();
    void invalidateMemoryWindows();
    void preConnect();
    void onConnect();
    void onDisconnect();
    void startingDebugger(ProjectElement* project, const QString& configuration);
    void switchingDebugger(ProjectElement* project, const QString& configuration);
    void stoppingDebugger();
    void startingExecution();
    void solutionLoaded(const Path& filename);
    void fileLinesChanged(const Path& filename, int line, int delta);
    void fileSaved(const Path& filename);
    void installedPackagesChanged();
    void onDebugRun();
    void onDebugStop();
    void onShow();
    void currentCodeEditChanged(CodeDocument* edit);
    void sessionSettingChanged(const QString& name, const QString& value);

public slots:
    // Documents, opening and running files.
    Edit* openFile(const Path& filename, Edit::ModState modstate);
    Edit* openFile(const Path& filename) { return openFile(filename, Edit::Editable); }
    void openFile(const Path& fileName, const QString& editor);
    CodeDocument* openTextFile(const Path& filename, Edit::ModState modstate, const QString& codecName,
                               const QPixmap& pixmap, WindowGroup* wg);
    CodeDocument* openTextFile(const Path& filename, Edit::ModState modstate, const QString& codecName,
                               const QPixmap& pixmap)
    {
        return openTextFile(filename, modstate, codecName, pixmap, nullptr);
    }
    CodeDocument* openTextFile(const Path& filename, Edit::ModState modstate, const QString& codecName)
    {
        return openTextFile(filename, modstate, codecName, QPixmap(), nullptr);
    }
    CodeDocument* openTextFile(const Path& filename, Edit::ModState modstate)
    {
        return openTextFile(filename, modstate, QString(), QPixmap(), nullptr);
    }
    Edit* openBinaryFile(const Path& filename, Edit::ModState modstate, const QPixmap& pixmap, WindowGroup* wg);
    Edit* openBinaryFile(const Path& filename, Edit::ModState modstate, const QPixmap& pixmap)
    {
        return openBinaryFile(filename, modstate, pixmap, nullptr);
    }
    Edit* openBinaryFile(const Path& filename, Edit::ModState modstate)
    {
        return openBinaryFile(filename, modstate, QPixmap(), nullptr);
    }
    bool openWithExternalEditor(const Path& filename);
    bool externalEditorSpecified() const override;
    void editFile(const Path& file, bool update);
    void editFile(const Path& file) { editFile(file, true); }
    void runFile(const Path& file) override;
    void marginTipRequested(CodeDocument* editor, int line);
    void showMessage(const QString& text) override;
    void showError(const QString& text);
    void closeSolution();
    bool saveSession();
    bool saveAll();
    void setBuildErrorCounts(int errors, int warnings, int notes);
    void openQuickClicked();
    void openFromSolutionClicked();
    void openInFileExplorer();
    void openInFileEditor();
    void fileOpenFileClicked();
    void fileOpenSolutionClicked();
    void fileCloseClicked();
    void fileSaveAllClicked();
    void findSymbolClicked();
    void fileSaveAllAndExit();
    void helpHelpClicked();
    void showDashboard();
    void updateFeeds();
    void webClearHistory();
    void reverseLayout();
    void toggleRibbon();
    void debugStartActiveClicked();
    void debugExecuteActiveClicked();
    void viewToggleDocks();
    void updateEditInfo();
    void toggleTargetDeviceStatusDisplay();
    void toggleBuildStatusDisplay();
    void toggleInsertOverwriteStatusDisplay();
    void toggleReadOnlyStatusDisplay();
    void toggleCaretPositionStatusDisplay();
    void toggleTimeDisplay();
    void toggleStatusBarSizeGrip();
    void toggleStatusBar();
    void copyStatusBarMessage();
    void hideStatusBar();
    void showStatusBar();
    bool build(int a);
    bool build(int a, bool showSummary, bool alreadyChecked);
    void runSourceControlOperation(int i);
    void buildAndDebug();
    void buildAndRun();
    void cancelBuild();
    void updateGUI();
    void updateGUI(QWidget* focus) override;
    void updateEditor(bool checkDebugFilename);
    void updateEditor() { updateEditor(false); }
    void updateSkippedRanges();
    CodeDocument* locateTextEditor(const Path& filename, int x, int y);
    void locateDisassembly(uint address);
    void emit_invalidateDisplayWindows();
    void emit_invalidateMemoryWindows();
    void setVisible(QWidget* w, bool on);
    void externalBrowserShowURL(const QString& url) override;
    void externalBrowserShowRedirect(const QString& name);
    QString redirectURL(const QString& name);
    // What the downloads put after the ";" of their client identification:
    // this environment adds nothing.
    static QString clientIdentificationSuffix() { return QString(); }
    void sendMail(const QString& address, const QString& subject, const QString& body);
    void linkClicked(const QString& url);
    void linkClicked(const Bookmark& mark);
    void focusURL(const QString& url);
    void updateColorScheme();
    void reloadProject() override;
    void openLastProject();
    void projectHistoryChanged();
    void locateBookmark(const Bookmark& mark);
    void editorLinesChanged(int line, int delta);
    void displayError(const QString& reason);
    bool displayEnabled() const { return m_displayEnabled; }
    void setDisplayEnabled(bool enable);
    void sourceBreakpointStateChanged(const Path& filename, int line);
    void handleMessage(const QString& message);
    void refreshPackageDocs();
    void managePackages();
    void manualInstallPackages();
    void installPackages(const QStringList& packageNames);
    bool installMissingPackages(const QStringList& packageNames);
    void installPackages();
    void updatePackages(const QStringList& packageName);
    void updatePackages();
    void removePackages();
    void reinstallPackages();
    void viewPackages();
    void downloadPackages();
    void checkPackageDependencies();
    void invalidatePackageDependencies();
    void binaryCompare();
    void refreshReleaseUpdateAvailableIcon();
    void clearAndShowBuildLog() override;
    void setPerspective(const QString& p) override;
    void setPerspective();
    void updateEditInfo(Edit* editor);
    void refreshPackageUpdateAvailableIcon();
    void showWarning(const QString& text);
    void showNote(const QString& text);
    void helpSyncContents();
    void helpReload();
    void browseForward();
    void browseBack();
    void browseRefresh();
    void browseHome();
    void browseOpenExternal();
    void browseIncreaseTextSize();
    void browseDecreaseTextSize();
    void browseSmallestTextSize();
    void browseSmallerTextSize();
    void browseMediumTextSize();
    void browseLargerTextSize();
    void browseLargestTextSize();
    void focusWindowsWindow();
    void viewFullScreenToggled(bool enable);
    void exitFullScreenMode();
    void viewWebBrowser();
    void setWebBrowserTextSize(int size);
    void webBrowserContextMenuRequested(const QPoint& point);
    void keyboardMapClicked() override;
    void linkHighlighted(const QString& url);
    void doubleEsc();
    void locateToAddress();
    void locateToPC(uint pc);
    void findInFiles();
    void findInDocument();
    void findInProject();
    void findInSolution();
    void findTags(const QStringList& tags);
    void findFixmeTags();
    void findAttentionTags();
    void findLintTags();
    void helpAboutClicked();
    void helpFAQClicked();
    void helpSuggestionClicked();
    void helpSupportClicked();
    void helpSupportReportClicked();
    void helpHomePageClicked();
    void pasteText(const QString& text);
    void editorFocused();
    void enableBackgroundBuild();
    void callFrameSelected(int index);
    void debugDownloadActiveClicked();
    void debugSwitchDebugModeClicked();
    void debugStepIntoActiveClicked();
    void debugResetActiveClicked();
    void debugAttachActiveClicked();
    void debugVerifyActiveClicked();
    void debugStartSelectedClicked();
    void debugStepIntoSelectedClicked();
    void debugResetSelectedClicked();
    void debugAttachSelectedClicked();
    void debugExecuteSelectedClicked();
    void debugVerifySelectedClicked();
    void debugGoClicked();
    void debugContinueClicked();
    void debugRunToMainClicked();
    void debugBreakClicked();
    void debugStepIntoClicked();
    void debugStepOverClicked();
    void debugStepOutClicked();
    void debugRunToClicked();
    void debugShowNextClicked();
    void debugSetNextStatementClicked();
    void debugFrameUpClicked();
    void debugFrameDownClicked();
    void debugAutoStepToggled(bool on);
    void locateEditor(DebuggerCallFrame* frame);
    void showAllToolbars();
    void hideAllToolbars();
    void activeProjectSelected(int id);
    void activeConfigurationSelected(int id);
    void activePerspectiveSelected(int id);
    void logWindowSelected(int i);
    void setBuildConfiguration(const QString& configuration) override;
    void setActiveProject(const QString& project);
    void closeWindows(const QList<QWidget*>& wl);
    void playRecording();
    void startRecording();
    void pauseRecording(bool enable);
    void stopRecording();
    void cancelRecording();
    void waypointSnapPoint();
    void waypointBack();
    void waypointForward();
    void goToBookmarkWithSnapback(const Bookmark& mark);
    void goToBookmarkWithSnapback(const Bookmark& mark, const QString& text);
    void goToBookmark(const Bookmark& pos, bool center);
    void goToBookmark(const Bookmark& pos) { goToBookmark(pos, true); }
    void goToBookmark(const Bookmark& pos, const QString& text);
    void searchRezovo();
    void viewEnvironmentOptionsDialog(const QString& page) override;
    void dataTipRequested(CodeDocument* editor, int line, const QString& text);
    void debugEditSearchPaths();
    void debugLoadSymbols();
    void debugUnLoadSymbols();
    QStringList debugSearchPath() const { return m_debugSearchPath; }
    void setDebugSearchPath(const QStringList& paths);
    QStringList debugSearchFileMap() const { return m_debugFileMap.toList(); }
    void setDebugSearchFileMap(const QStringList& map);
    void findProject();
    void locateNext();
    void locatePrevious();
    void addToFavorites();
    void goToHeader();
    void openToolsDotXML() override;
    void updateFeed(const QString& url, const QString& title);
    void parseRSSFeed(QDomDocument& doc);
    void feedFileDownloaded(const QString& path);
    void cancelOperation();

    // The virtual slots, in the window's order.
    virtual void runScript(const Path& file, const QString& text);
    virtual void updateDebugState();
    virtual void updateTargetFrame();
    virtual void updateTargetFrameFromTimer();
    virtual void showStatusBarMenu(const QPoint& pt);
    virtual void saveSettings();
    virtual void editorNextClicked();
    virtual void editorPrevClicked();
    virtual void editorNextTabClicked();
    virtual void editorPrevTabClicked();
    virtual void windowSwitchPreviousClicked();
    virtual void windowResetLayout();
    virtual void windowCloseFocused();
    virtual void windowCloseAllClicked();
    virtual void closeAllUneditedWindows();
    virtual void closeOtherWindows();
    virtual void closeAllLeft();
    virtual void closeAllRight();
    virtual void tabsSortAlphabetically();
    void refreshEditors() override;
    virtual void clearClipboard();
    virtual void exit();
    virtual void pageSetup();
    virtual void printPreview();
    virtual void print();
    virtual void selectInFileExplorer();
    virtual void copyFullPath();
    virtual void pasteNewDocument();
    virtual void newBlankFile();
    virtual void addExistingFileToSelection();
    virtual void addNewFileToSelection();
    virtual void addExistingFileToActiveProject();
    virtual void addNewFileToActiveProject();
    virtual void addNewProjectToSolution();
    virtual void newProject();
    virtual void newFile();
    virtual void viewProjectProperties();
    void editProjectConfigurations() override;
    virtual void editProjectDependencies();
    virtual void editBatchBuildConfigurations();
    virtual void viewProjectMacrosClicked();
    virtual void buildActiveProject();
    virtual void solutionLoadClicked();
    virtual void debugStopClicked() = 0;
    virtual void debugRestartClicked() = 0;
    virtual void focusWindow(QWidget* window);
    virtual void focusEdit(Edit* e);
    virtual void showWindow(QWidget* window, bool andFocus);
    virtual void showWindow(QWidget* window);
    virtual void hideWindow(QWidget* window);
    virtual void toggleWindow(QWidget* window);
    virtual void settingChanged(const QString& key);
    virtual void refreshProperties(ProjectItem* item, PropertyValueList* v)
    {
        (void)item;
        (void)v;
    }
    virtual void activeProjectChanged(ProjectElement* e);
    void updateDebugActions() override;
    virtual void editorRenamed(Edit* editor);
    virtual void editorSaved(Edit* editor);
    virtual void setBuildConfiguration(int index);

protected slots:
    void packageFileInstalled(PackageSystemPackageInfo* package, const QString& filename, const QString& title,
                              const QString& group);
    void packageRemoved(PackageSystemPackageInfo* package);
    void openWithMenuAboutToShow();
    void logMenuAboutToShow();
    void toolbarMenuAboutToShow();
    void undoMenuAboutToShow();
    void redoMenuAboutToShow();
    void activeProjectMenuAboutToShow();
    void activeConfigurationMenuAboutToShow();
    void activePerspectiveMenuAboutToShow();
    void findBuildConfiguration();
    void goToHeaderOpposite();
    CodeDocument* goToHeader(WindowGroup* wg);
    void windowMoveOpposite();
    void editorFocused(Edit* edit);
    void undoMultiple(int n);
    void redoMultiple(int n);
    void viewEditorProperties();
    void toolOptionsClicked();
    void toolDiffClicked();
    void restoreDefaultEnvironmentSettingsClicked();
    void restoreDefaultWindowSettingsClicked();
    void removeAllUserDataClicked();
    void showTranscript();
    void editorDestroyed(QObject* edit);
    void activatedXtra(int id);
    void runXtra();
    void VCSMenuAboutToShow();
    void deviceChange(int deviceType, int deviceEvent);

private slots:
    void selectEditorByIndex();
    void refreshWindowActions(Edit* editor);
    void newSourceCodeBreakpoint();
    void newFunctionBreakpoint();
    void newDataBreakpoint();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void customEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The toolkit's activation hook; active is whether the window was
    // active before.
    virtual void windowActivationChange(bool wasActive);
    virtual bool isCustomizable() const { return false; }
    virtual void setUpLayout();
    virtual bool showDockMenu(const QPoint& globalPos);

    // The window menu's editor-list actions (filled by refreshWindowActions).
    RezovoAction* windowAction(int index) const { return m_windowActions[index]; }
    QList<Edit*> allEditors() const;
    // The output window registered under its role, or null.
    OutputWindow* outputWindow() const;

private:
    enum GroupIndex {
        LeftTop,
        LeftMiddle,
        LeftBottom,
        EditLeft,
        EditRight,
        BottomLeft,
        BottomRight,
        RightTop,
        RightMiddle,
        RightBottom,
        GroupCount
    };

    // Runs the option's editor on the command's project in "Common"; an
    // accepted edit is stored and the explorer told.
    void editProjectOption(PropertyClass* option);

    // Construction steps.
    void createHistoryStores();
    void createEditorListActions();
    void registerBuiltinFileTypes();
    void createBuiltinTools();
    void createLayout();
    void createPopupMenus();
    void createToolBarWidgets();
    void createStatusBarFields();
    void applyStatusBarSetting();
    void createFileDialog();
    void createScriptObjects();

    // Debugging helpers.
    // The editor of run to cursor and set next statement, or null.
    CodeDocument* currentSourceEditor() const;
    QString symbolStartDirectory();

    // Enabling helpers.
    void applyStateEnabling(bool solutionLoaded, bool solutionModifiable);
    void updateClipboardGroup(QWidget* focus, Edit* editor);
    void updateEditingGroup(QWidget* focus, Edit* editor, CodeDocument* focusedCode);
    void updateProjectGroup();
    void updateUndoRedoButtons();
    CodeDocument* fallbackCodeEdit() const;
    CodeDocument* escapeTargetEditor() const;
    // The editor of find, header and source commands.
    CodeDocument* findTargetEditor() const;
    void findUnderCaret(int scope);
    WindowGroup* oppositeEditorGroup() const;
    Bookmark currentWaypoint() const;
    // The waypoint before (-1) or after (1) the current one.
    Bookmark neighbourWaypoint(int direction) const;
    void walkWaypoints(int direction);
    QString windowTitleText() const;
    bool solutionLoaded() const;
    bool solutionModifiable() const;

    // Connects the wiring rows whose receiver or sender is the role's window
    // (every row for an empty role); rows without both ends wait.
    void connectRowsOfReceiver(const QString& role);
    QObject* rowReceiver(const QString& role) const;

    // Status-bar settings reaction.
    void applyStatusBarFieldSettings();
    void applyRibbonSetting();
    void applyInternetSetting(const QString& key);
    void toggleBoolSetting(const QString& key);

    // Input filter.
    void trackFocusIn(QWidget* widget);
    bool handleKeypad(QKeyEvent* event);

    // Clock.
    void updateClock();

    // Shows a "dynamic", help or local page in the help browser and keeps
    // the back and forward lists.
    void showBuiltinPage(const QString& address, const QUrl& url);

    FileTypeRegistry m_fileTypes;
    int m_state = NotSet;
    bool m_autoStepping = false;
    int m_currentFrameIndex = -1;
    int m_blinkPhase = 0;
    bool m_displayEnabled = false;
    bool m_destroying = false;
    bool m_closing = false;
    bool m_shownBefore = false;
    bool m_controlKeyDown = false;
    bool m_switchModifierDown = false;
    bool m_cancelRequested = false;
    bool m_restartRequired = false;
    bool m_packageDependenciesChecked = false;
    int m_editorChangeCount = 0;
    int m_fullScreenExitItem = 0x12345678;
    QRect m_normalGeometry{0, 0, -1, -1};
    QDate m_shownDate;
    QString m_activePerspective;
    QString m_currentURL;
    QStringList m_backHistory;
    QStringList m_forwardHistory;
    QString m_highlightedLink;
    QStringList m_changedSettings;
    QString m_keptBuildConfiguration;
    QString m_keptActiveProject;
    QStringList m_sessionSettings;
    QStringList m_debugSearchPath;
    PathMap m_debugFileMap;
    bool m_useMatchingRoots = true;
    // The last files sourceFileLine read, most recent first: each debug
    // name with its lines.
    QList<QPair<QString, QStringList>> m_lineCache;
    bool m_cachedObjectFileFlag = false;
    // Above 0 while the editor-focus tracking is held off.
    int m_focusTrackingHeld = 0;
    QString m_solutionPath;
    ObjectFileInterface* m_cachedObjectFile = nullptr;
    bool m_keepBuildLogOnce = false;
    int m_lastBuildResult = 0;
    QPointer<BuildLog> m_buildLog;

    std::unique_ptr<PropertyClass> m_missingSourceClass;
    std::unique_ptr<SimplePropertyValue> m_missingSourceAnswer;
    // The history stores this window made; they die with it.
    std::vector<std::unique_ptr<HistoryManager>> m_historyStores;

    QTimer* m_guiUpdateTimer = nullptr;
    int m_clockTimer = 0;

    std::array<WindowGroup*, GroupCount> m_groups{};
    QWidget* m_container = nullptr;
    FluentRibbon* m_ribbon = nullptr;
    RezovoSplitter* m_mainSplitter = nullptr;
    RezovoSplitter* m_leftSplitter = nullptr;
    RezovoSplitter* m_centralSplitter = nullptr;
    RezovoSplitter* m_editSplitter = nullptr;
    RezovoSplitter* m_bottomSplitter = nullptr;
    RezovoSplitter* m_rightSplitter = nullptr;
    QToolButton* m_ribbonToggle = nullptr;
    WidgetStrip* m_navigationStrip = nullptr;

    RezovoStatusBar* m_statusBar = nullptr;
    TextIconLabel* m_targetStateLabel = nullptr;
    TextIconLabel* m_targetLabel = nullptr;
    TextIconLabel* m_buildStatusLabel = nullptr;
    QLabel* m_insertModeLabel = nullptr;
    QLabel* m_readOnlyLabel = nullptr;
    TextIconLabel* m_editorStatusLabel = nullptr;
    QLabel* m_clockLabel = nullptr;
    QPointer<QWidget> m_releaseIndicator;
    QPointer<QWidget> m_packageIndicator;

    std::array<RezovoAction*, WindowActionCount> m_windowActions{};
    RezovoAction* m_noOpenEditorsAction = nullptr;
    QMap<QString, RezovoPopupMenu*> m_popupMenus;
    QMap<QString, DropdownAction*> m_dropdowns;
    QToolButton* m_undoButton = nullptr;
    QToolButton* m_redoButton = nullptr;
    RezovoLineEdit* m_findLineEdit = nullptr;
    RezovoComboBox* m_activeProjectBox = nullptr;
    RezovoComboBox* m_buildConfigurationBox = nullptr;
    RezovoComboBoxQt4* m_perspectiveBox = nullptr;
    RezovoComboBoxQt4* m_searchBox = nullptr;
    RezovoComboAction* m_callFrameBox = nullptr;
    QMap<QString, QPointer<QAbstractButton>> m_perspectiveButtons;

    QList<Tool*> m_builtinTools;
    QList<ExternalTool*> m_userTools;
    QList<WebSearchTool*> m_searchProviders;
    FileDialog* m_fileDialog = nullptr;
    QPointer<QDialog> m_findFilesDialog;

    std::unique_ptr<ESClass> m_scriptClass;
    std::unique_ptr<BuiltinScript> m_builtinScript;
    std::unique_ptr<DebugScriptObjectClass> m_debugScriptObject;
    // The window as the script host reaches it, while the window lives.
    std::unique_ptr<ScriptHostBridge> m_scriptHost;
    std::unique_ptr<HSSysESClass> m_hssysObject;
    std::unique_ptr<BinaryFileESClass> m_binaryFileObject;
    std::unique_ptr<BuildESClass> m_buildObject;

    std::array<RezovoBuilder*, BuilderPlaces> m_builders{};
    RezovoIdler* m_idler = nullptr;
    QSignalMapper* m_buildMapper = nullptr;
    QSignalMapper* m_sourceControlMapper = nullptr;
    bool m_actionsConnected = false;
    QObject* m_sourceControlRelay = nullptr;
    bool m_activationRefreshQueued = false;

    // Editors: the code editors and the others, in registration order, and
    // the open documents most recently focused first.
    QList<QPointer<QWidget>> m_codeEditors;
    // The list of open documents, refreshed with the window actions.
    QPointer<WindowsWindow> m_windowsWindow;
    QList<QPointer<QWidget>> m_otherEditors;
    QList<QPointer<QWidget>> m_activation;
    QPointer<QWidget> m_lastCodeEdit;
    QPointer<QObject> m_locateTarget;

    QPointer<QWidget> m_undoWidget;
    QPointer<QWidget> m_redoWidget;
    // Per editor, the disk time of a change the user chose not to reload.
    QMap<QWidget*, QDateTime> m_declinedDiskTimes;
    bool m_refreshingEditors = false;
    // The waypoint the user stands on.
    QUuid m_currentWaypoint;
    Bookmark m_toolsLocation;

    QMap<QString, QPointer<QWidget>> m_toolWindows;
    QMap<QString, SessionObject*> m_sessionObjects;
};

// The main window; null until it is constructed.
extern RezovoWindow* g_rezovoWindow;
