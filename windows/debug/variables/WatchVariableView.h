#pragma once

// The variable views whose top-level rows are expressions: WatchVariableView
// of the watch and automatic-variables windows, and QuickWatchVariableView,
// the single expression of the quick-watch dialog.

#include "VariableView.h"

class WatchVariableView : public VariableView {
    Q_OBJECT
public:
    explicit WatchVariableView(QWidget* parent);

    // Re-evaluates every top-level row in the frame (null when there is
    // none); a row that does not evaluate shows the debugger's message.
    void refresh(DebuggerCallFrame* frame) override;
};

class QuickWatchVariableView : public WatchVariableView {
    Q_OBJECT
public:
    // line is 1-based; the file is kept as the debugger names it.
    QuickWatchVariableView(QWidget* parent, const Path& file, int line);

    // Replaces the tree by the value of the expression.
    void setExpression(const QString& text);
    void evaluate(const QString& text) { setExpression(text); }
    QString expression() const { return m_expression; }
    Path scopeFile() const { return m_file; }
    int scopeLine() const { return m_line; }

private:
    QString m_expression;
    Path m_file;
    int m_line;
};
