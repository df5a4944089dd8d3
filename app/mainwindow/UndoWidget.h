#pragma once

// The list of the multi-step undo and redo drop-downs: hovering selects every
// step from the most recent down to the hovered one, a left click chooses
// them, and the label below counts them.

#include "qtx/q3/Q3ListBox.h"

#include <QFrame>

class QLabel;

class QMyListBox : public Q3ListBox {
    Q_OBJECT
public:
    explicit QMyListBox(QWidget* parent = nullptr);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class QUndoWidget : public QFrame {
    Q_OBJECT
public:
    // The action name titles the count ("Undo", "Redo").
    QUndoWidget(QWidget* parent, const QString& actionName);
    ~QUndoWidget() override;

    QMyListBox* listBox() const { return m_listBox; }
    QLabel* label() const { return m_label; }
    QString actionName() const { return m_actionName; }
    // "Undo 1 Action" for fewer than two steps, else "Undo %2 Actions".
    void setCount(int count);

private:
    QString m_actionName;
    QMyListBox* m_listBox = nullptr;
    QLabel* m_label = nullptr;
};
