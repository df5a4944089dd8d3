#pragma once

// The two small dialogs a code editor opens: the quick watch, which
// evaluates one expression in the editor's scope into a variable tree, and
// the quick view, a read-only look at a source file.

#include "editor/CodeEdit.h"
#include "gui/widgets/RezovoDialog.h"
#include "qtx/Path.h"

class QuickWatchVariableView;
class RezovoLineEdit;

class QuickWatchDialog : public RezovoDialog {
    Q_OBJECT
public:
    // line is 1-based.
    QuickWatchDialog(QWidget* parent, const Path& file, int line);
    ~QuickWatchDialog() override;

    RezovoLineEdit* expressionEdit() const { return m_expressionEdit; }
    QuickWatchVariableView* watchView() const { return m_watchView; }

public slots:
    void updateExpression();

private:
    RezovoLineEdit* m_expressionEdit;
    QuickWatchVariableView* m_watchView;
};

class QuickViewDialog;

// The quick view's editor; it knows its dialog.
class QuickCodeEdit : public CodeEdit {
    Q_OBJECT
public:
    QuickCodeEdit(QWidget* parent, QuickViewDialog* dialog);
    QuickViewDialog* dialog() const { return m_dialog; }

private:
    QuickViewDialog* m_dialog;
};

class QuickViewDialog : public RezovoDialog {
    Q_OBJECT
public:
    QuickViewDialog(QWidget* parent, const Path& file);
    ~QuickViewDialog() override;

    QuickCodeEdit* editor() const { return m_editor; }

private:
    QuickCodeEdit* m_editor;
};
