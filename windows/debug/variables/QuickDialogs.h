#pragma once

// The two small dialogs a code editor opens: the quick watch, which
// evaluates one expression in the editor's scope into a variable tree, and
// the quick view, a read-only look at a source file.

#include "gui/widgets/RezovoDialog.h"
#include "qtx/Path.h"

class QuickCodeEdit;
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

class QuickViewDialog : public RezovoDialog {
    Q_OBJECT
public:
    QuickViewDialog(QWidget* parent, const Path& file);
    ~QuickViewDialog() override;

    QuickCodeEdit* editor() const { return m_editor; }

private:
    QuickCodeEdit* m_editor;
};
