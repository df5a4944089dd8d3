/*
 * Shows the option values of one project element in three linked panes: a tree of pages and
 * groups, a grid of values and a help text. configurationChanged() is the centre: it fetches the
 * values for the chosen configuration, rebuilds the tree and calls groupSelected(), which fills
 * the grid; a selection in the grid then leads to propertySelected(). Moving up or down changes
 * the element and takes the same path through showElement(). Fetched lists are kept until the
 * destructor, because grid rows point into them.
 */
#include "PropertyListDialog.h"

#include "ProjectWindow.h"

#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"
#include "gui/properties/PropertyListViewItem.h"
#include "gui/style/RezovoSplitter.h"
#include "gui/widgets/ListBoxTitle.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "images/Icons.h"
#include "images/Pixmaps.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ConfigurationSets.h"
#include "project/options/OptionLookup.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString kindWord(ProjectElement* element)
{
    if (!element)
        return QString();
    switch (element->kind()) {
    case ProjectElement::SolutionKind:
        return QStringLiteral("Solution");
    case ProjectElement::ConfigurationKind:
        return QStringLiteral("Configuration");
    case ProjectElement::ProjectKind:
        return QStringLiteral("Project");
    case ProjectElement::FolderKind:
        return QStringLiteral("Folder");
    case ProjectElement::FileKind:
        return QStringLiteral("File");
    default:
        return QString();
    }
}

QString showOptionsTip(ProjectElement* element)
{
    return QStringLiteral("Show Options for ") + kindWord(element) + QStringLiteral(" '") + element->name() +
           QLatin1Char('\'');
}

void framePlainBox(QFrame* frame)
{
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    frame->setContentsMargins(1, 1, 1, 1);
}

// Pages keep "General" first and the others in text order.
bool pageBefore(const QString& page, const QString& other)
{
    // Equal names give false both ways, General included. General comes before Build although B
    // sorts before G.
    const QString general = QStringLiteral("General");
    if (page == general)
        return other != general;
    if (other == general)
        return false;
    return page < other;
}

} // namespace

PropertyListDialogPropertyListView::PropertyListDialogPropertyListView(QWidget* parent, PropertyListDialog* dialog)
    : PropertyListView(parent, "properties-dialog-list-view"), m_dialog(dialog)
{
}

void PropertyListDialogPropertyListView::propertyValueChanged(PropertyValue* value)
{
    valueChanged(value);
}

void PropertyListDialogPropertyListView::valueChanged(PropertyValue* value)
{
    if (!g_projectWindow || !value || !value->propertyClass())
        return;
    // configurationChanged() destroys the grid's rows, so it waits until the grid has finished
    // with this notice and control is back in the event loop. With the dialog as context, the call
    // is dropped if the dialog goes first.
    if (g_projectWindow->changeReloadsProperties(m_dialog->element(), value->propertyClass()->name()))
        QTimer::singleShot(0, m_dialog, &PropertyListDialog::configurationChanged);
}

QString propertyInheritanceText(PropertyListViewItem* row)
{
    return propertySourcesTip(row);
}

PropertyListDialog::PropertyListDialog(QWidget* parent, ProjectElement* element, const QString& configuration)
    : RezovoDialog(parent, "ProjectPropertiesDialog", false, "Project Properties Dialog", QSize(800, 600),
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      m_element(element)
{
    setCaption(QStringLiteral("Options"));
    setHeaderTitle(QString(), 46);

    auto* layout = new QVBoxLayout(mainFrame());
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(5);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    m_up = new QToolButton(mainFrame());
    m_up->setIcon(*arrowUpIcon());
    m_up->setAutoRaise(true);
    m_down = new QToolButton(mainFrame());
    m_down->setIcon(*arrowDownIcon());
    m_down->setAutoRaise(true);
    auto* configurations = new ConfigurationComboBox(mainFrame(), "properties-dialog-configuration-combo:flat");
    configurations->setFocusPolicy(Qt::NoFocus);
    m_configurations = configurations;
    m_search = new SearchBox(mainFrame(), "properties-dialog-filter:flat", 2);
    m_search->setDescription(QStringLiteral("Search Options"));
    m_search->setMinimumWidth(50);
    m_modifiedOnly = new QCheckBox(QStringLiteral("Show Modified Options Only"), mainFrame());
    row->addWidget(m_up);
    row->addWidget(m_down);
    row->addWidget(m_configurations);
    row->addWidget(m_search);
    row->addWidget(m_modifiedOnly);

    auto* splitter = new RezovoSplitter(Qt::Horizontal, mainFrame(), "MainSplitter");
    layout->addWidget(splitter, 100);
    m_pages = new RezovoListView(splitter, "page");
    m_pages->addColumn(QStringLiteral("page"));
    m_pages->header()->hide();
    m_pages->setResizeMode(Q3ListView::LastColumn);
    // Sorting is off so that pages and groups stay where configurationChanged() inserts them.
    m_pages->setSorting(-1);
    framePlainBox(m_pages);
    m_pages->setItemMargin(1);
    m_pages->setRootIsDecorated(true);
    m_pages->setAllColumnsShowFocus(true);
    m_pages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* properties = new RezovoSplitter(Qt::Vertical, splitter, "PropertiesSplitter");
    m_grid = new PropertyListDialogPropertyListView(properties, this);
    framePlainBox(m_grid);
    m_help = new QTextBrowser(properties);
    framePlainBox(m_help);
    m_help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_help->setOpenExternalLinks(true);
    // Room for two lines of text and some margin: a font height of 15 gives 2 * 15 + 16 = 46
    // pixels.
    m_help->setMinimumHeight(2 * fontMetrics().height() + 16);

    auto* buttons = qobject_cast<QBoxLayout*>(buttonFrame()->layout());
    if (!buttons)
        buttons = new QHBoxLayout(buttonFrame());
    buttons->setContentsMargins(11, 11, 11, 11);
    buttons->setSpacing(8);
    buttons->addStretch(100);
    auto* ok = new QPushButton(QStringLiteral("OK"), buttonFrame());
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), buttonFrame());
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    connect(m_up, &QToolButton::clicked, this, &PropertyListDialog::up);
    connect(m_down, &QToolButton::clicked, this, &PropertyListDialog::down);
    // activated comes only from a choice by the user, not from filling or selecting in code. Code
    // that changes the box must therefore call configurationChanged() itself.
    connect(m_configurations, QOverload<int>::of(&QComboBox::activated), this,
            &PropertyListDialog::configurationChanged);
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, &PropertyListDialog::searchTextChanged);
    connect(m_modifiedOnly, &QCheckBox::stateChanged, this, &PropertyListDialog::showModifiedStateChanged);
    connect(m_pages, QOverload<>::of(&Q3ListView::selectionChanged), this, &PropertyListDialog::groupSelected);
    connect(m_grid, QOverload<Q3ListViewItem*>::of(&Q3ListView::selectionChanged), this,
            &PropertyListDialog::propertySelected);

    // The order matters: configurationChanged() reads the configuration from the box, so the box
    // is filled first.
    updateHeader();
    fillConfigurations(m_configurations, m_element, configuration);
    configurationChanged();
}

PropertyListDialog::~PropertyListDialog()
{
    // The grid's rows point into the lists.
    m_grid->clear();
    // Borrowing lists are in m_keptLists too. They are emptied first because deleting them would
    // otherwise delete values that the full lists also delete.
    for (PropertyValueList* list : qAsConst(m_borrowingLists))
        list->clear();
    qDeleteAll(m_keptLists);
}

void PropertyListDialog::updateHeader()
{
    setHeaderTitle(kindWord(m_element) + QStringLiteral(" '") + (m_element ? m_element->name() : QString()) +
                       QStringLiteral("' ") + QStringLiteral("Options"),
                   46);
    ProjectElement* parent = m_element ? m_element->parentElement() : nullptr;
    // Up needs a parent, Down an element left by an earlier Up; the first history entry is the one
    // down() will take.
    m_up->setEnabled(parent != nullptr);
    m_up->setToolTip(parent ? showOptionsTip(parent) : QString());
    m_down->setEnabled(!m_history.isEmpty());
    m_down->setToolTip(m_history.isEmpty() ? QString() : showOptionsTip(m_history.first()));
}

void PropertyListDialog::fillConfigurations(QComboBox* box, ProjectElement* element, const QString& wanted)
{
    // A first fill remembers no row, which counts as a row other than 0.
    const int index = box->count() ? box->currentIndex() : -1;
    const QString text = box->currentText();
    box->clear();
    // A plain combo box takes the titles as ordinary items. Either way row 0 is a title, not a
    // configuration.
    auto* configurations = dynamic_cast<ConfigurationComboBox*>(box);
    auto addTitle = [&](const QString& title) {
        if (configurations) {
            new ListBoxTitleQt4(configurations->listWidget(), title);
        } else {
            box->addItem(title);
        }
    };
    auto addNames = [&](const QStringList& names, QPixmap* pixmap) {
        for (const QString& name : names)
            box->addItem(pixmap ? QIcon(*pixmap) : QIcon(), name);
    };
    addTitle(QStringLiteral("Public Configurations"));
    addNames(configurationNames(element, ListPlatformVisible), buildConfigurationsIcon());
    addTitle(QStringLiteral("Private Configurations"));
    addNames(configurationNames(element, ListCommon | ListHidden), privateConfigurationsIcon());
    // The wanted name, or the old text if none is given, is looked up unless the box stood on row
    // 0 with nothing wanted; then row 0 is kept. On the first fill index is -1, so wanted "Debug"
    // selects Debug.
    if (index != 0)
        selectComboBoxText(box, wanted.isEmpty() ? text : wanted);
    else if (!wanted.isEmpty())
        selectComboBoxText(box, wanted);
    else
        box->setCurrentIndex(0);
}

QString PropertyListDialog::selectedConfiguration(QComboBox* box)
{
    // Row 0 is a title and -1 is no choice; both stand for the active build configuration.
    if (box->currentIndex() <= 0)
        return ProjectWindow::buildConfiguration();
    return box->currentText();
}

void PropertyListDialog::configurationChanged()
{
    Q3ListViewItem* selected = m_pages->selectedItem();
    const QString remembered = selected ? selected->text(0) : QString();
    // Clearing and selecting would otherwise call groupSelected() midway, while m_values may still
    // be the previous list.
    m_pages->blockSignals(true);
    m_pages->clear();
    m_grid->clear();

    const QString configuration = selectedConfiguration(m_configurations);
    PropertyValueList* values =
        g_projectSystem ? g_projectSystem->elementPropertyList(m_element, configuration) : new PropertyValueList;
    // Each reload adds a list and frees none; the destructor frees them together once the grid is
    // empty.
    m_keptLists << values;
    if (g_projectWindow) {
        const QList<PropertyValue*> adjusted = g_projectWindow->adjustPropertyList(*values, m_element);
        // Pointers are compared, so a second list is made only when values were left out, added or
        // reordered.
        if (adjusted != *values) {
            // The adjusted list borrows values the full list owns.
            auto* shown = new PropertyValueList;
            shown->append(adjusted);
            m_keptLists << shown;
            m_borrowingLists << shown;
            values = shown;
        }
    }
    m_values = values;

    Q3ListViewItem* chosen = nullptr;
    for (PropertyValue* value : *m_values) {
        const PropertyClass* option = value ? value->propertyClass() : nullptr;
        if (!option || option->page().isEmpty())
            continue;
        const QString page = option->page();
        const QString group = option->group();
        Q3ListViewItem* pageRow = nullptr;
        Q3ListViewItem* before = nullptr;
        for (Q3ListViewItem* top = m_pages->firstChild(); top; top = top->nextSibling()) {
            if (top->text(0) == page) {
                pageRow = top;
                break;
            }
            // Rows are already in page order, so before ends as the last page that precedes the
            // new one, or null for the first place. With General and Linker present, Compiler is
            // inserted after General.
            if (pageBefore(top->text(0), page))
                before = top;
        }
        Q3ListViewItem* groupRow = nullptr;
        if (pageRow) {
            Q3ListViewItem* last = nullptr;
            for (Q3ListViewItem* child = pageRow->firstChild(); child; child = child->nextSibling()) {
                if (child->text(0) == group) {
                    groupRow = child;
                    break;
                }
                last = child;
            }
            if (groupRow)
                continue;
            groupRow = new RezovoListViewItem(pageRow, last, group);
        } else {
            // This page never gets a row, so each of its options comes through here and is passed
            // over.
            if (page == QLatin1String("Properties"))
                continue;
            pageRow = new RezovoListViewItem(m_pages, before, page);
            pageRow->setOpen(true);
            groupRow = new RezovoListViewItem(pageRow, nullptr, group);
        }
        if (!chosen && !remembered.isEmpty() && groupRow->text(0) == remembered)
            chosen = groupRow;
    }
    // A page is tried only after the groups, so a group of the same name takes precedence.
    if (!chosen && !remembered.isEmpty()) {
        for (Q3ListViewItem* top = m_pages->firstChild(); top; top = top->nextSibling())
            if (top->text(0) == remembered) {
                chosen = top;
                break;
            }
    }
    if (chosen)
        m_pages->setSelected(chosen, true);
    m_pages->blockSignals(false);
    // Called by hand because the signals were blocked; it also fills the grid when nothing is
    // selected.
    groupSelected();
}

void PropertyListDialog::groupSelected()
{
    Q3ListViewItem* selected = m_pages->selectedItem();
    QString page;
    QString group;
    // A child row names a group within its parent page. A top row names a page with no group, and
    // without a selection both stay empty.
    if (selected && selected->parent()) {
        group = selected->text(0);
        page = selected->parent()->text(0);
    } else if (selected) {
        page = selected->text(0);
    }
    m_grid->showPropertyValues(m_values, page, m_search->text(), false, group, m_modifiedOnly->isChecked());
    if (selected && selected->parent()) {
        QList<Q3ListViewItem*> stack;
        for (Q3ListViewItem* top = m_grid->firstChild(); top; top = top->nextSibling())
            stack.prepend(top);
        // Finds the group's heading in display order and then selects the very next row. For
        // heading Code with Optimize and Warnings below, Optimize is selected. The early return
        // leaves out the setFocus() at the end.
        Q3ListViewItem* heading = nullptr;
        while (!stack.isEmpty()) {
            Q3ListViewItem* row = stack.takeLast();
            if (heading) {
                m_grid->setSelected(row, true);
                m_grid->ensureItemVisible(row);
                return;
            }
            if (row->rtti() != PropertyListViewItem::RTTI && row->text(0) == group)
                heading = row;
            QList<Q3ListViewItem*> children;
            for (Q3ListViewItem* child = row->firstChild(); child; child = child->nextSibling())
                children.prepend(child);
            stack << children;
        }
        if (heading)
            return;
    }
    m_grid->setFocus();
}

void PropertyListDialog::propertySelected(Q3ListViewItem* item)
{
    auto* row = dynamic_cast<PropertyListViewItem*>(item);
    // The cast turns a null item into a null row, so losing the selection also ends in the
    // placeholder text. The rtti test drops subclasses that report another number.
    if (!row || row->rtti() != PropertyListViewItem::RTTI || !row->propertyValue() ||
        !row->propertyValue()->propertyClass()) {
        m_help->setHtml(QStringLiteral("<b>(No Property)</b>"));
        return;
    }
    PropertyValue* value = row->propertyValue();
    QString text =
        QStringLiteral("<p><b>") + value->propertyClass()->title() + QStringLiteral("</b><p>") + value->description();
    const QString inherits = propertyInheritanceText(row);
    if (!inherits.isEmpty())
        text += QStringLiteral("<p><b>Inherits</b><p>") + inherits;
    m_help->setHtml(text);
}

void PropertyListDialog::searchTextChanged()
{
    // groupSelected() may move the focus to the grid, so it is given back or typing would stop
    // after one letter. The tree needs no rebuild, as the search text only filters the grid.
    groupSelected();
    m_search->setFocus();
}

void PropertyListDialog::showModifiedStateChanged(int state)
{
    (void)state;
    // The state is not needed, since groupSelected() reads the check box. The rebuild waits until
    // the box has finished its own signal.
    QTimer::singleShot(0, this, &PropertyListDialog::configurationChanged);
}

void PropertyListDialog::up()
{
    // Newest first: going up twice from a file in a folder leaves [folder, file], so down()
    // returns to the folder and then to the file.
    m_history.prepend(m_element);
    m_element = m_element ? m_element->parentElement() : nullptr;
    showElement();
}

void PropertyListDialog::down()
{
    if (m_history.isEmpty())
        return;
    m_element = m_history.takeFirst();
    showElement();
}

void PropertyListDialog::showElement()
{
    updateHeader();
    // The choice is read before the box is refilled, so it carries over to the new element; on row
    // 0 the active build configuration is asked for instead.
    fillConfigurations(m_configurations, m_element, selectedConfiguration(m_configurations));
    configurationChanged();
}
