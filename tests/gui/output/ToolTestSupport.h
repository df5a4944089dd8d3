/*
 * Runs tools and file analysis against real files on disk while capturing the output in memory.
 * The workspace creates a solution and project in a temporary directory, and its project system
 * answers with options the test has set. The window registers itself globally on construction, so
 * it must exist before code under test asks for an output pane. Such a request yields a recording
 * log, kept by name, which turns output lines into rows through the parser it owns. Tests then
 * inspect the rows, the raw lines or the indented texts.
 */
#pragma once

// Fixtures of the tool tests: a project system whose files carry given
// preprocessor options, a log that records its rows, and a main window that
// hands out such logs as output panes.

#include "gui/core/MainWindowInterface.h"
#include "project/builder/Bookmark.h"
#include "project/builder/BuildLogInterface.h"
#include "project/builder/Builder.h"
#include "project/builder/DiagnosticParser.h"
#include "project/model/ProjectSystem.h"
#include "tests/project/TestProjectSystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class ToolTestProjectSystem : public TestProjectSystem {
public:
    QStringList options;
    // The command analyzeFile runs through its builder, the file's path appended.
    QStringList analyzer;

    bool canAnalyze(ProjectElement* element, const QString& configuration) override
    {
        // An empty analyzer list, the default, turns analysis off for every file, so analyzeFile
        // is not left with a command made of a path alone.
        return !analyzer.isEmpty() && classifyFileByExtension(element, configuration) == QLatin1String("C");
    }
    void analyzeFile(ProjectElement* element, const QString& configuration, Builder* builder) override
    {
        // Resolving comes first because the command below reads resolvedPath(). With analyzer
        // {"lint", "-q"} the command is lint, -q and that path.
        element->resolveFilePath(configuration);
        builder->beginGroup(element, QStringLiteral("Analyzing ") + element->name(), configuration, 0);
        builder->runCommand(QString(), analyzer + QStringList{element->resolvedPath().toString()}, QString());
        builder->endGroup(element, configuration);
    }

    void preprocessorOptions(ProjectElement*, const QString&, const QString&, QStringList& arguments) override
    {
        arguments += options;
    }
    QString classifyFileByExtension(ProjectElement* element, const QString&) override
    {
        // The comparison is case-sensitive and uses the part after the last dot: "a.c" gives "C",
        // while "a.C", "a.cpp" and "a.h" give a null string.
        const QString suffix = QFileInfo(element->fileName()).suffix();
        return suffix == QLatin1String("c") ? QStringLiteral("C") : QString();
    }
    QString elementOutputFile(ProjectElement*, const QString&, int) override { return QString(); }
    QStringList compilerFlagList(ProjectElement*, const QString&) override { return {}; }
};

// A build log that keeps its rows as texts indented by their depth.
class RecordingBuildLog : public BuildLogInterface {
public:
    // flags holds the caller's flags, or the bookmark's kind for a parsed output line. steps stays
    // -1 unless addSuccess supplies a value.
    struct Row {
        Row(const QString& givenText, int givenFlags, int givenDepth, bool givenCompleted = false, int givenSteps = -1)
            : text(givenText), flags(givenFlags), depth(givenDepth), completed(givenCompleted), steps(givenSteps)
        {
        }
        QString text;
        int flags;
        int depth;
        bool completed;
        int steps;
        Bookmark entry;
        bool isEntry = false;
    };

    std::vector<Row> rows;
    QStringList rawLines;
    int clears = 0;
    // depth, totals and dones move together: one element in each list per open group, the
    // innermost last.
    int depth = 0;
    QList<int> totals;
    QList<int> dones;
    int entries = 0;

    void clear() override
    {
        rows.clear();
        rawLines.clear();
        // This counter survives clearing, so a test can tell how often it happened. The parser is
        // kept too.
        ++clears;
        depth = 0;
        totals.clear();
        dones.clear();
        entries = 0;
    }
    void beginGroup(const QString& title, int flags) override
    {
        // The title is recorded before depth grows, so a top-level group has its title at depth 0
        // and its messages at depth 1.
        rows.emplace_back(title, flags, depth);
        ++depth;
        totals.append(0);
        dones.append(0);
    }
    void endGroup(const QString& = QString(), const QString& = QString()) override
    {
        // A surplus call is ignored, which keeps depth from going negative and removeLast() from
        // running on an empty list.
        if (depth > 0) {
            --depth;
            totals.removeLast();
            dones.removeLast();
        }
    }
    void addMessage(const QString& text, int flags = 0) override { rows.emplace_back(text, flags, depth); }
    void addError(const QString& text) override { rows.emplace_back(text, 4, depth, true); }
    void addSuccess(const QString& text, int flags, const QDateTime&, int steps) override
    {
        rows.emplace_back(text, flags, depth, true, steps);
    }
    void processOutput(const QString& line, bool fromStandardError) override
    {
        // The raw line is kept before parsing, so it is recorded even with no parser or when the
        // parser rejects it. Only accepted lines become rows.
        rawLines.append(line);
        Bookmark item;
        if (!m_parser || !m_parser->parseLine(line, item, fromStandardError))
            return;
        Row row(line, item.kind, depth);
        row.entry = item;
        // An accepted line whose kind is 0 still gets a row, but doesn't count as an entry.
        row.isEntry = item.kind > 0;
        entries += row.isEntry ? 1 : 0;
        rows.push_back(row);
    }
    DiagnosticParser* diagnosticParser() const override { return m_parser.get(); }
    void setDiagnosticParser(DiagnosticParser* parser) override
    {
        // The log owns its parser. Resetting a unique_ptr to the pointer it already holds would
        // delete the object and keep a dangling pointer, hence the check.
        if (parser != m_parser.get())
            m_parser.reset(parser);
    }
    bool hasGroup() const override { return depth > 0; }
    int groupTotal() const override { return totals.isEmpty() ? 0 : totals.last(); }
    void setGroupTotal(int total) override
    {
        // Affects the innermost group only; without an open group the value is dropped and
        // groupTotal() stays 0.
        if (!totals.isEmpty())
            totals.last() = total;
    }
    int groupDone() const override { return dones.isEmpty() ? 0 : dones.last(); }
    void setGroupDone(int done) override
    {
        if (!dones.isEmpty())
            dones.last() = done;
    }

    QStringList texts() const
    {
        QStringList list;
        // Two blanks per level: a row at depth 2 starts with four.
        for (const Row& row : rows)
            list.append(QString(row.depth * 2, QLatin1Char(' ')) + row.text);
        return list;
    }

private:
    std::unique_ptr<DiagnosticParser> m_parser;
};

// A main window that makes recording logs as panes and remembers what it
// was asked to show.
class ToolTestWindow : public MainWindowInterface {
public:
    ToolTestWindow() { setMainWindowInterface(this); }
    ~ToolTestWindow() override
    {
        // Unregisters only itself, so a window installed later stays in place.
        if (mainWindowInterface() == this)
            setMainWindowInterface(nullptr);
    }

    // Owns the logs; the raw pointers handed out stay valid until the window goes or the same name
    // is requested again.
    std::map<QString, std::unique_ptr<RecordingBuildLog>> panes;
    QStringList shownPanes;
    ProjectElement* explorerElement = nullptr;
    QString configuration = QStringLiteral("Debug");

    BuildLogInterface* createBuildLogPane(const QString& name) override
    {
        auto& pane = panes[name];
        pane = std::make_unique<RecordingBuildLog>();
        return pane.get();
    }
    void showOutputPane(const QString& name) override { shownPanes.append(name); }
    ProjectElement* currentExplorerElement() const override { return explorerElement; }
    QString buildConfiguration() const override { return configuration; }
};

// A solution with one project in a temporary directory whose files exist.
struct ToolTestWorkspace {
    // Declared first and so destroyed last: the directory outlasts the project system working in
    // it.
    QTemporaryDir dir;
    ToolTestProjectSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;

    ToolTestWorkspace()
    {
        solution = system.createSolution(QStringLiteral("S"), dir.path());
        project = system.createProject(solution, QStringLiteral("P"), path(), QStringLiteral("Executable"));
    }
    QString path(const QString& name = QString()) const
    {
        // No name gives the project directory "<dir>/p"; "a.c" gives "<dir>/p/a.c".
        return name.isEmpty() ? dir.path() + QStringLiteral("/p") : dir.path() + QStringLiteral("/p/") + name;
    }
    // Adds the file to the parent (the project when none) and writes it.
    ProjectElement* addFile(const QString& name, const QByteArray& text = QByteArray(),
                            ProjectElement* parent = nullptr)
    {
        // Creates the project directory on first use, and subdirectories for names such as
        // "src/a.c".
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
        // The parent decides only the place in the project tree; on disk the file is always below
        // the project directory.
        return system.addFile(parent ? parent : project, name);
    }
};
