#pragma once

// The dialogs that make and edit breakpoints: a source line chosen from the
// debugger's files and code lines, and a function or data expression chosen
// from its symbols. Without a debugger the lists stay empty and the dialogs
// are plain text entry.

#include "gui/widgets/RezovoDialog.h"

#include <QStringList>

class Q3ListViewItem;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QVBoxLayout;
class RezovoLineEdit;
class RezovoListView;
class SymbolicDebuggerInterface;

// The names the filter text lists, in the debugger's order: a case-sensitive
// wildcard pattern that matches from the first character, not anchored at
// the end; an empty text lists every name.
QStringList filteredBreakpointNames(const QStringList& names, const QString& text);

// What both dialogs share: the list filtered by the edit, the action and the
// hardware unit.
class BreakpointDialogBase : public RezovoDialog {
    Q_OBJECT
public:
    RezovoLineEdit* edit() const { return m_edit; }
    RezovoListView* list() const { return m_list; }

    QComboBox* actionCombo;
    QCheckBox* hardwareCheck;
    QComboBox* hardwareCombo;

public slots:
    void actionChanged(const QString& action);
    virtual void selectionChanged(Q3ListViewItem* item);
    void filter();
    void toggled(bool on);

protected:
    BreakpointDialogBase(QWidget* parent, const char* geometryName, SymbolicDebuggerInterface* debugger);
    // Builds the rows after the list; the trigger row when asked.
    void finish(QVBoxLayout* layout, QHBoxLayout* triggerRow);
    virtual QStringList names() const = 0;

    SymbolicDebuggerInterface* m_debugger;
    RezovoLineEdit* m_edit = nullptr;
    RezovoListView* m_list = nullptr;
};

class SourceCodeBreakpointDialog : public BreakpointDialogBase {
    Q_OBJECT
public:
    SourceCodeBreakpointDialog(QWidget* parent, SymbolicDebuggerInterface* debugger);

    RezovoLineEdit* fileNameEdit;
    QComboBox* lineNumberCombo;
    RezovoListView* fileList;

public slots:
    void selectionChanged(Q3ListViewItem* item) override;

protected:
    QStringList names() const override;
};

class ExpressionBreakpointDialog : public BreakpointDialogBase {
    Q_OBJECT
public:
    ExpressionBreakpointDialog(QWidget* parent, bool isFunction, SymbolicDebuggerInterface* debugger);

    bool isFunction;
    RezovoLineEdit* expressionEdit;
    RezovoListView* symbolList;
    QComboBox* triggerCombo;

protected:
    QStringList names() const override;
};
