#pragma once

// The tools that run work on every matching file of the selection and show
// what it reports in an output pane of their own: the internal build tools
// (analysis, syntax check, formatting through the project system) and the
// user's external tools (command lines run as child processes).

#include "Tool.h"
#include "project/macros/MacroTable.h"

#include <QStringList>

class InternalBuildTool : public Tool {
    Q_OBJECT

public:
    InternalBuildTool(const QPixmap& pixmap, QObject* parent, const char* name, const QString& paneName,
                      const QString& title);
    InternalBuildTool(QObject* parent, const char* name, const QString& paneName, const QString& title);

    const QString& paneName() const { return m_paneName; }
    bool isEnabledFor() override;
    void createOutputParser() override;

private:
    QString m_paneName;
};

class CodeAnalyzerTool : public InternalBuildTool {
    Q_OBJECT

public:
    explicit CodeAnalyzerTool(QObject* parent, const char* name = "Tool.CodeAnalyzer");
    bool appliesTo(ProjectElement* file) override;
    void executeOn(ProjectElement* file) override;
};

class SyntaxCheckerTool : public InternalBuildTool {
    Q_OBJECT

public:
    explicit SyntaxCheckerTool(QObject* parent, const char* name = "Tool.SyntaxChecker");
    bool appliesTo(ProjectElement* file) override;
    void executeOn(ProjectElement* file) override;
};

class CodeFormatterTool : public InternalBuildTool {
    Q_OBJECT

public:
    explicit CodeFormatterTool(QObject* parent, const char* name = "Tool.CodeFormatter");
    bool isEnabledFor() override;
    void executeOn(ProjectElement* file) override;
};

// The preprocessor options of a file split into the DEFINES and INCLUDES of
// external tools: "-D" options, and "-I" options with "-isystem" ones as "-I".
struct ToolPreprocessorOptions {
    explicit ToolPreprocessorOptions(const QStringList& options);

    QStringList defines;
    QStringList includes;
    // The macro texts: the options blank-quoted, joined, quotes escaped.
    QString definesText() const;
    QString includesText() const;
};

// The arguments of a tool's command text: split first, then each argument
// expanded on its own, so a macro value never splits into further arguments
// or becomes a redirection. An argument that is exactly $(DEFINES) or
// $(INCLUDES) becomes one argument per option.
QStringList expandToolArguments(const QString& commands, const MacroMap& macros,
                                const ToolPreprocessorOptions& options);

class ExternalTool : public Tool {
    Q_OBJECT

public:
    ExternalTool(const QPixmap& pixmap, const QString& title, const QString& commands, const QString& match, bool wait,
                 QObject* parent, const char* name);

    const QString& commands() const { return m_commands; }
    const QString& match() const { return m_match; }
    bool waits() const { return m_wait; }

    bool isEnabledFor() override { return m_element != nullptr; }
    QString filePattern() override { return m_match; }
    void executeOn(ProjectElement* file) override;
    // The pane is named after the action's text.
    void createOutputParser() override;

private:
    QString m_commands;
    QString m_match;
    bool m_wait;
};
