#include "DTSEditDialog.h"
#include "CMakeListsDialog.h"

#include "gui/lists/RezovoListView.h"
#include "gui/widgets/MessageBoxTitleLabel.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "images/Pixmaps.h"
#include "project/model/ProjectSystem.h"
#include "qtx/widgets/WidgetHelpers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSet>
#include <QVBoxLayout>

namespace {

// The row and every row below it in tree order, without recursion.
template <typename F> void forEachRowBelow(Q3ListViewItem* top, F f)
{
    QList<Q3ListViewItem*> stack{top};
    while (!stack.isEmpty()) {
        Q3ListViewItem* item = stack.takeLast();
        f(item);
        QList<Q3ListViewItem*> children;
        for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
            children.prepend(child);
        stack << children;
    }
}

} // namespace

DTSListViewItem::DTSListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, const QString& name,
                                 const QString& value)
    : RezovoListViewItem(parent, after, name, value)
{
    setRenameEnabled(1, true);
}

void DTSListViewItem::startRename(int column)
{
    oldText = text(column);
    RezovoListViewItem::startRename(column);
}

DTSEditDialog::DTSEditDialog(QWidget* parent, const QByteArray& deviceTree, const QByteArray& overlay)
    : RezovoDialog(parent, "DTSEditDialog", true, "DTS Edit Dialog", aspectSize(600, 2))
{
    setCaption(QStringLiteral("Device Tree"));
    showLogoHeading(this, QStringLiteral("Edit Device Tree Properties"));
    auto* layout = new QVBoxLayout(mainFrame());
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(5);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_search = new SearchBox(mainFrame(), "DTSSearch", 2);
    m_search->setDescription(QStringLiteral("Search Properties"));
    m_search->setMinimumWidth(50);
    row->addWidget(m_search);
    m_showOverlayed = new QCheckBox(QStringLiteral("Show Overlayed Properties"), mainFrame());
    row->addWidget(m_showOverlayed);
    layout->addLayout(row);
    m_tree = new RezovoListView(mainFrame(), "DTSTree");
    m_tree->addColumn(QStringLiteral("name"));
    m_tree->addColumn(QStringLiteral("value"));
    m_tree->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_tree->setLineWidth(1);
    m_tree->setRootIsDecorated(true);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tree->setSorting(-1);
    layout->addWidget(m_tree);
    if (m_search->lineEdit())
        connect(m_search->lineEdit(), &QLineEdit::textChanged, this, &DTSEditDialog::textChanged);
    connect(m_showOverlayed, &QCheckBox::stateChanged, this, &DTSEditDialog::showOverlayedChanged);
    connect(m_tree, QOverload<Q3ListViewItem*, int>::of(&Q3ListView::itemRenamed), this, &DTSEditDialog::itemRenamed);
    addButtons(0x2101, 0x4202);
    m_overlay.read(overlay);
    readDeviceTreeRows(deviceTree);
}

void DTSEditDialog::readDeviceTreeRows(const QByteArray& deviceTree)
{
    const QList<DeviceTreeRow> rows = readDeviceTree(deviceTree);
    QSet<QString> overlaid;
    for (const DeviceTreeOverlayEntry& entry : m_overlay.entries())
        overlaid.insert(entry.property);
    QVector<Q3ListViewItem*> items(rows.size(), nullptr);
    QHash<Q3ListViewItem*, Q3ListViewItem*> lastChild;
    for (int i = 0; i < rows.size(); ++i) {
        const DeviceTreeRow& source = rows.at(i);
        Q3ListViewItem* parent = source.parent >= 0 ? items.at(source.parent) : nullptr;
        Q3ListViewItem* after = parent ? lastChild.value(parent) : nullptr;
        Q3ListViewItem* item = nullptr;
        if (source.node) {
            auto* node = parent ? new RezovoListViewItem(parent, after, source.name, source.value)
                                : new RezovoListViewItem(m_tree, m_tree->lastItem(), source.name, source.value);
            if (parent)
                node->setDecorationPixmap(*bracesIcon());
            m_references.insert(node, i == 0 ? QStringLiteral("{/}") : deviceTreeReference(rows, i));
            item = node;
        } else {
            auto* property = new DTSListViewItem(parent, after, source.name, source.value);
            if (overlaid.contains(source.name) && hasOverlayValue(m_references.value(parent), source.name))
                property->setBold(true);
            item = property;
        }
        items[i] = item;
        if (parent)
            lastChild.insert(parent, item);
    }
    if (Q3ListViewItem* root = m_tree->firstChild())
        root->setOpen(true);
}

void DTSEditDialog::setOverlayValue(const QString& node, const QString& property, const QString& value)
{
    m_overlay.setValue(node, property, value);
}

bool DTSEditDialog::hasOverlayValue(const QString& node, const QString& property) const
{
    return m_overlay.hasValue(node, property);
}

void DTSEditDialog::itemRenamed(Q3ListViewItem* item, int column)
{
    (void)column;
    auto* row = dynamic_cast<DTSListViewItem*>(item);
    if (!row || !row->parent())
        return;
    const QString node = m_references.value(row->parent());
    const QString value = editedDeviceTreeValue(row->oldText, row->text(1));
    row->setText(1, value);
    row->setBold(true);
    setOverlayValue(node, row->text(0), value);
}

void DTSEditDialog::collapseAll()
{
    for (Q3ListViewItem* top = m_tree->firstChild(); top; top = top->nextSibling())
        forEachRowBelow(top, [](Q3ListViewItem* item) { item->setOpen(false); });
}

void DTSEditDialog::openWithAncestors(Q3ListViewItem* item)
{
    for (Q3ListViewItem* up = item; up; up = up->parent())
        up->setOpen(true);
}

void DTSEditDialog::textChanged(const QString& text)
{
    collapseAll();
    if (text.isEmpty()) {
        if (Q3ListViewItem* root = m_tree->firstChild())
            root->setOpen(true);
        return;
    }
    openMatching(m_tree->firstChild(), text);
}

void DTSEditDialog::openMatching(Q3ListViewItem* row, const QString& text)
{
    for (Q3ListViewItem* top = row; top; top = top->nextSibling())
        forEachRowBelow(top, [this, &text](Q3ListViewItem* item) {
            if (item->text(0).contains(text))
                openWithAncestors(item);
        });
}

void DTSEditDialog::openOverlayed(Q3ListViewItem* row)
{
    for (Q3ListViewItem* top = row; top; top = top->nextSibling())
        forEachRowBelow(top, [this](Q3ListViewItem* item) {
            if (auto* property = dynamic_cast<RezovoListViewItem*>(item))
                if (property->isBold())
                    openWithAncestors(property);
        });
}

void DTSEditDialog::showOverlayedChanged(int state)
{
    collapseAll();
    if (state == 0) {
        if (Q3ListViewItem* root = m_tree->firstChild())
            root->setOpen(true);
        return;
    }
    openOverlayed(m_tree->firstChild());
}
