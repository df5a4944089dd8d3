#pragma once

// ExportBuilder: a Builder that runs nothing and writes the build down, as a
// command script (with "cd" lines where the directory changes) or as makefile
// rules with tab-indented recipes.

#include "project/builder/Builder.h"

#include <QString>
#include <QStringList>

class ExportBuilder : public Builder {
public:
    // The parser is owned.
    ExportBuilder(DiagnosticParser* parser, bool makefileForm);
    ~ExportBuilder() override;
    ExportBuilder(const ExportBuilder&) = delete;
    ExportBuilder& operator=(const ExportBuilder&) = delete;

    void beginGroup(ProjectElement* element, const QString& title, const QString& configuration, int flags) override;
    void endGroup(ProjectElement* element, const QString& configuration) override;
    void runCommand(const QString& directory, const QStringList& arguments, const QString& outputFile) override;
    void startCommand(const QString& directory, const QStringList& arguments, const QString& outputFile) override;
    bool commandFinished(ProjectElement*, const QString&) override { return true; }
    void error(const QString& text) override;
    DiagnosticParser* diagnosticParser() override { return m_parser; }

    const QStringList& lines() const { return m_lines; }

    // A makefile word: blanks, "#" and "$" escaped as make reads them in a rule.
    static QString makeRuleWord(const QString& text);

private:
    QStringList m_lines;
    QString m_lastDirectory;
    DiagnosticParser* m_parser;
    bool m_makefileForm;
    ProjectElement* m_lastEndedElement = nullptr;
};
