#pragma once

// Tool: an action of the "Open With" and context menus that runs on the
// current selection, a project element in a build configuration or a located
// document; and the tools built into the environment that open, disassemble
// or preprocess files or search the web.

#include "gui/commands/RezovoAction.h"
#include "project/builder/Bookmark.h"

#include <QPixmap>
#include <QString>

class BuildLogInterface;
class ProjectElement;
class ToolRezovoBuilder;

class Tool : public RezovoAction {
    Q_OBJECT

public:
    Tool(const QPixmap& pixmap, QObject* parent, const char* name);
    Tool(QObject* parent, const char* name);
    ~Tool() override;

    // Targeting; each recomputes the enabled state with isEnabledFor.
    void setTarget(ProjectElement* element, const QString& configuration);
    void setLocation(const Bookmark& location);
    void clearTarget();

    virtual bool isEnabledFor();
    virtual bool confirmsLargeRuns() { return true; }
    // Whether one file element is processed: its resolved file name matches.
    virtual bool appliesTo(ProjectElement* file);
    // ";"-separated wildcard patterns over whole file names.
    virtual QString filePattern() { return QStringLiteral("*"); }
    virtual void executeOnCurrent() {}
    virtual void executeOn(ProjectElement* file) = 0;
    // Prepares the output pane.
    virtual void createOutputParser() {}

    // An empty pattern text matches every file, one of separators only none.
    bool matchesPattern(const QString& fileName);
    // Included files below element that the tool applies to, in its configuration.
    int countItems(ProjectElement* element);
    // executeOn on every included file below element, in document order.
    void runOn(ProjectElement* element);
    // Takes the explorer's element when none is targeted and asks before a
    // run over 20 or more files; false stops the run.
    bool prepareRun();

    const Bookmark& location() const { return m_location; }
    ProjectElement* element() const { return m_element; }
    const QString& configuration() const { return m_configuration; }
    BuildLogInterface* log() const { return m_log; }
    int itemTotal() const { return m_itemTotal; }
    int itemsDone() const { return m_itemsDone; }
    const QString& title() const { return m_title; }

    // Files counted at or above this ask for confirmation.
    static constexpr int kConfirmationCount = 20;

public slots:
    // Runs the tool on its target.
    virtual void execute();

protected:
    // The confirmation box; true when the user chose OK.
    virtual bool confirmLargeRun(int count);
    // Whether a file element is included in the build of a configuration.
    bool isIncluded(ProjectElement* file, const QString& configuration);
    // Steps the run's group progress by one file when it has room.
    void stepProgress();
    // The tool's own build-log pane with a standard diagnostic parser, made
    // on first use and kept; cleared and raised on every run.
    void prepareOutputPane(const QString& paneName);
    // Takes the explorer's current element in the main window's build
    // configuration when no element is targeted.
    bool takeExplorerElement();

    Bookmark m_location;
    ProjectElement* m_element = nullptr;
    QString m_configuration;
    BuildLogInterface* m_log = nullptr;
    int m_itemTotal = 0;
    int m_itemsDone = 0;
    bool m_hasGroup = false;
    QString m_title;
    ToolRezovoBuilder* m_builder = nullptr;
};

// Tools that open or show the target rather than run work on it.
class InternalTool : public Tool {
    Q_OBJECT

public:
    using Tool::Tool;

public slots:
    // The location when there is one, else every included file of the element.
    void execute() override;
};

class CodeEditorTool : public InternalTool {
    Q_OBJECT

public:
    using InternalTool::InternalTool;
    bool isEnabledFor() override;
    void executeOnCurrent() override;
    void executeOn(ProjectElement* file) override;
};

class ExternalEditorTool : public InternalTool {
    Q_OBJECT

public:
    using InternalTool::InternalTool;
    bool isEnabledFor() override;
    void executeOnCurrent() override;
    void executeOn(ProjectElement* file) override;
};

class DisassemblerTool : public InternalTool {
    Q_OBJECT

public:
    using InternalTool::InternalTool;
    bool isEnabledFor() override;
    bool confirmsLargeRuns() override { return false; }
    void executeOnCurrent() override;
    void executeOn(ProjectElement* file) override;

private:
    void disassemble(const QString& path, ProjectElement* project);
};

class BinaryEditorTool : public InternalTool {
    Q_OBJECT

public:
    using InternalTool::InternalTool;
    bool isEnabledFor() override;
    void executeOnCurrent() override;
    void executeOn(ProjectElement* file) override;
};

class PreprocessorTool : public InternalTool {
    Q_OBJECT

public:
    using InternalTool::InternalTool;
    bool isEnabledFor() override;
    void executeOn(ProjectElement* file) override;
};

class DefaultBrowserTool : public InternalTool {
    Q_OBJECT

public:
    using InternalTool::InternalTool;
    bool isEnabledFor() override;
    void executeOnCurrent() override;
    void executeOn(ProjectElement*) override {}
};

// A web search provider: its query with the selected word for "%1".
class WebSearchTool : public InternalTool {
    Q_OBJECT

public:
    // Reads the query from the message name + ".query".
    WebSearchTool(const QPixmap& pixmap, QObject* parent, const char* name);
    const QString& query() const { return m_query; }
    void executeOn(ProjectElement*) override {}

public slots:
    void execute() override;

private:
    QString m_query;
};
