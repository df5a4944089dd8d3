/*
 * Shows how many steps a multi-step undo or redo will take and reports the choice. Mouse moves in
 * the list rewrite its selection and pass a count to the enclosing QUndoWidget, while releasing
 * the left button emits the chosen index and closes the enclosing menu. List indexes start at 0,
 * so index 3 stands for four steps.
 */
#include "UndoWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

QMyListBox::QMyListBox(QWidget* parent) : Q3ListBox(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would
    // select nothing.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void QMyListBox::mouseMoveEvent(QMouseEvent* event)
{
    Q3ListBoxItem* hovered = itemAt(event->pos());
    if (!hovered)
        return;
    const int hoveredIndex = index(hovered);
    for (int i = 0; i < count(); ++i)
        setSelected(i, i <= hoveredIndex);
    // The count is limited to the item at the bottom edge of the viewport. When no item lies
    // there, the list ends above the edge and the last index stands.
    int lastVisible = count() - 1;
    if (Q3ListBoxItem* bottom = itemAt(QPoint(1, viewport()->height() - 1)))
        lastVisible = index(bottom);
    const int steps = qMin(hoveredIndex, lastVisible);
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* undo = qobject_cast<QUndoWidget*>(up)) {
            undo->setCount(steps < 1 ? 1 : steps + 1);
            break;
        }
    }
}

void QMyListBox::mouseReleaseEvent(QMouseEvent* event)
{
    Q3ListBoxItem* released = itemAt(event->pos());
    if (!released || event->button() != Qt::LeftButton)
        return;
    emit selected(index(released));
    // A handler of selected() may already have hidden the list, and then there is no menu left to
    // close.
    if (!isVisible())
        return;
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* menu = qobject_cast<QMenu*>(up)) {
            menu->close();
            break;
        }
    }
}

QUndoWidget::QUndoWidget(QWidget* parent, const QString& actionName) : QFrame(parent), m_actionName(actionName)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_listBox = new QMyListBox(this);
    m_listBox->setFocusPolicy(Qt::NoFocus);
    m_listBox->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_listBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_listBox->setUniformItemSizes(true);
    m_listBox->setFixedWidth(170);
    m_listBox->setSelectionMode(QAbstractItemView::MultiSelection);
    column->addWidget(m_listBox);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(3, 3, 3, 3);
    m_label = new QLabel(this);
    m_label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_label->setMidLineWidth(3);
    m_label->setMargin(3);
    m_label->setAlignment(Qt::AlignCenter);
    row->addWidget(m_label);
    column->addLayout(row);
    // Gives the label its text before the first hover; it needs m_label, so it stays after the
    // label is created.
    setCount(1);
}

QUndoWidget::~QUndoWidget() = default;

void QUndoWidget::setCount(int count)
{
    m_label->setText(count < 2 ? QStringLiteral("%1 1 Action").arg(m_actionName)
                               : QStringLiteral("%1 %2 Actions").arg(m_actionName).arg(count));
}
