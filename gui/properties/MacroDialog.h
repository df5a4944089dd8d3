#pragma once

// MacroDialog: shows the build macros of a solution element, the global
// macros and the system macros; the global macros can be edited and are
// stored in the setting "Environment/Macros/Global Macros" on OK.

#include "gui/widgets/RezovoDialog.h"

class ProjectElement;
class QPlainTextEdit;

class MacroDialog : public RezovoDialog {
    Q_OBJECT

public:
    // Without an element only the global and system macros are shown.
    MacroDialog(QWidget* parent, ProjectElement* element, const QString& configuration);
    ~MacroDialog() override;

    // Null without an element.
    QPlainTextEdit* buildMacroBox() const { return m_buildMacros; }
    QPlainTextEdit* globalMacroBox() const { return m_globalMacros; }
    QPlainTextEdit* systemMacroBox() const { return m_systemMacros; }

    // The global-macro box's non-blank lines, each one unchanged.
    QStringList globalMacroLines() const;

public slots:
    // Stores the global macros, then closes the dialog.
    void accept() override;

private:
    QPlainTextEdit* m_buildMacros = nullptr;
    QPlainTextEdit* m_globalMacros = nullptr;
    QPlainTextEdit* m_systemMacros = nullptr;
};
