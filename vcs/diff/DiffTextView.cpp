/*
 * Shows one pane of the comparison: a text widget with its own colours, a context menu whose
 * difference entries act on the owning DiffDisplayWidget, and mouse handling that reports
 * selection changes. The owner appends the text and listens to selectionChanged(). The menu is
 * built anew for each request, so it reflects the current number of differences.
 */
#include "DiffTextView.h"

#include "DiffDisplayWidget.h"

#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

#include <memory>

namespace {

const QColor kDiffPaneBackground(224, 224, 224);

} // namespace

DiffTextView::DiffTextView(DiffDisplayWidget* owner_, const char* keepChangeSlot_)
    : TextLogWidget(owner_), owner(owner_), keepChangeSlot(keepChangeSlot_)
{
    setCaretVisible(false);
    setCaretBlinkInterval(0);
    setAlwaysShowVerticalScrollBar(true);
    setCopyWithEscapes(false);
    const struct {
        int index;
        QColor color;
    } entries[] = {{1, QColor(224, 0, 0)}, {2, QColor(0, 224, 0)}, {4, QColor(0, 0, 224)}, {5, QColor(255, 192, 192)}};
    // Colour codes pick palette entries by their last digit, so these are the colours behind codes
    // 31, 32, 34 and 45 that the owner writes into the rows.
    for (const auto& entry : entries) {
        beginUpdate();
        setPaletteColor(entry.index, 0, entry.color);
        endUpdate();
    }
    setBackgroundIndex(7);
}

DiffTextView::~DiffTextView() = default;

QBrush DiffTextView::backgroundBrush() const
{
    return QBrush(kDiffPaneBackground);
}

// The caller owns the menu, as contextMenuEvent() does, and deletes it after use. Next and
// previous are offered only from two differences on, since with one there is nowhere to step.
RezovoPopupMenu* DiffTextView::createContextMenu()
{
    auto* menu = new RezovoPopupMenu(this);
    addContextMenuItems(menu);
    const int differences = owner->differenceCount();
    if (differences > 0) {
        menu->insertSeparator();
        if (differences > 1) {
            menu->insertItem(QStringLiteral("&Next Difference"), owner, SLOT(nextDifference()));
            menu->insertItem(QStringLiteral("P&revious Difference"), owner, SLOT(prevDifference()));
        }
        menu->insertItem(QStringLiteral("&Locate Difference"), owner, SLOT(locateDifference()));
    }
    if (owner->hasMergePane()) {
        menu->insertSeparator();
        if (keepChangeSlot) {
            menu->insertItem(QStringLiteral("&Keep Change"), owner, keepChangeSlot);
        } else {
            // The merged text itself has no side to keep.
            const int id = menu->insertItem(QStringLiteral("&Keep Change"));
            menu->setItemEnabled(id, false);
        }
    }
    clearMenuShortcuts(menu);
    return menu;
}

void DiffTextView::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<RezovoPopupMenu> menu(createContextMenu());
    menu->exec(event->globalPos());
}

// The base class handles the event first, so that the signal, on which the owner repaints the
// other pane, follows its work on the selection.
void DiffTextView::mousePressEvent(QMouseEvent* event)
{
    TextLogWidget::mousePressEvent(event);
    emit selectionChanged();
}

void DiffTextView::mouseMoveEvent(QMouseEvent* event)
{
    TextLogWidget::mouseMoveEvent(event);
    if (event->buttons() & Qt::LeftButton)
        emit selectionChanged();
}

void DiffTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    TextLogWidget::mouseDoubleClickEvent(event);
    emit selectionChanged();
}
