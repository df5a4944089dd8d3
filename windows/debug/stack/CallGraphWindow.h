#pragma once

// CallGraphWindow: the static call graph of the active project's program as
// a tree, with every function's frame size and the deepest stack use below
// it; a toggle narrows a root to its single deepest call path.

#include "gui/docking/RezovoDockWindow.h"
#include "gui/lists/ListViewPrinter.h"
#include "gui/lists/RezovoListViewItem.h"

#include <memory>

class Q3ListViewItem;
class QToolButton;
class RezovoAction;
class RezovoListView;
class SymbolInformation;

class CallGraphListViewItem : public RezovoListViewItem {
public:
    // A top-level row (total 0) and a child row.
    CallGraphListViewItem(Q3ListView* list, Q3ListViewItem* after, std::shared_ptr<SymbolInformation> symbol);
    CallGraphListViewItem(CallGraphListViewItem* parent, Q3ListViewItem* after,
                          std::shared_ptr<SymbolInformation> symbol, quint32 total);

    // Stores the total and shows the frame size (when known) and the total.
    void setNumbers(quint32 total);
    // Marks the row as cut at a cycle: red suffix, no numbers.
    void markCycle();
    // Copies the children of the referenced row under this one, once.
    void copyReference();

    const QPixmap* pixmap(int column) const override;
    int compare(Q3ListViewItem* other, int column, bool ascending) const override;

    std::shared_ptr<SymbolInformation> symbol;
    quint32 total = 0;
    CallGraphListViewItem* reference = nullptr;

private:
    static void copyChildren(CallGraphListViewItem* target, CallGraphListViewItem* source);
};

class CallGraphWindow : public RezovoDockWindow, public ListViewPrinter {
    Q_OBJECT
public:
    CallGraphWindow(const QString& caption, QWidget* parent, const char* name);
    ~CallGraphWindow() override;

    static CallGraphWindow* instance();

    QString defaultDockSite(const QString& perspective) override;

    RezovoListView* callList() const { return m_list; }
    QToolButton* deepestPathButton() const { return m_deepestButton; }
    bool isUpToDate() const { return m_upToDate; }

public slots:
    void update();
    void invalidate();

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void contextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column);
    void itemExpanded(Q3ListViewItem* item);
    void selectionChanged(Q3ListViewItem* item);
    void collapse();
    void expand();
    void goToDefinition();
    void locateDisassembly();
    void showLargest(bool on);

private:
    CallGraphListViewItem* currentRow() const;
    void setOpenRecursive(Q3ListViewItem* item, bool open);

    RezovoListView* m_list = nullptr;
    RezovoAction* m_goToDefinitionAction = nullptr;
    RezovoAction* m_collapseAction = nullptr;
    RezovoAction* m_expandAction = nullptr;
    QToolButton* m_deepestButton = nullptr;
    bool m_upToDate = false;
};
