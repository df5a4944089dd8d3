#include "ConfigurationEditor.h"

#include "ConfigurationListViewItem.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/lists/ListViewItems.h"
#include "gui/lists/RezovoListView.h"
#include "gui/widgets/MessageBoxTitleLabel.h"
#include "gui/widgets/RezovoMessageBox.h"

#include "images/Pixmaps.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ConfigurationSets.h"
#include "project/options/OptionLookup.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Characters a configuration name must not contain.
const QString kConfigurationNameForbidden = QStringLiteral("/<>:\"\\|?*");

// Environment states in which the debugger is active.
constexpr int kStateRunning = 2;
constexpr int kStateStopped = 3;

void showConfigurationError(QWidget* parent, const QString& heading, const QString& text)
{
    showRezovoMessageBox(RezovoMessageBox::Error, parent, QString(), heading, escapeMessageText(text),
                         1 | RezovoDialog::DefaultButton | RezovoDialog::EscapeButton);
}

} // namespace

ConfigurationEditor::ConfigurationEditor(PropertyValue* value, QWidget* parent, const char* name)
    : PropertyEditor(value, parent, name)
{
    setCaption(QStringLiteral("Build Configurations"));
    QVBoxLayout* box = prepareMainFrame(QStringLiteral("Set Build Configurations"));
    QFrame* frame = mainFrame();
    box->setContentsMargins(20, 20, 20, 20);
    box->setSpacing(8);
    m_solutionLabel = new QLabel(frame);
    box->addWidget(m_solutionLabel);
    box->addWidget(new QLabel(QStringLiteral("Configurations:"), frame));

    m_tree = new RezovoListView(frame, "configurations");
    m_tree->addColumn(QStringLiteral("Configuration"));
    m_tree->header()->hide();
    m_tree->setResizeMode(Q3ListView::LastColumn);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tree->setMinimumWidth(250);
    m_tree->setSorting(-1);
    m_tree->setDefaultRenameAction(Q3ListView::Reject);
    box->addWidget(m_tree, 100);

    connect(m_tree, QOverload<Q3ListViewItem*>::of(&Q3ListView::doubleClicked), this,
            &ConfigurationEditor::doubleClicked);
    connect(m_tree, &Q3ListView::spacePressed, this, &ConfigurationEditor::doubleClicked);
    // The list has already flipped the box it reports.
    connect(m_tree, &RezovoListView::checkboxClicked, this, [this](Q3ListViewItem* item) {
        auto* row = dynamic_cast<RezovoListViewItem*>(item);
        if (row && row->isCheckable() && row->isEnabled())
            storeInheritance(row);
    });
    connect(m_tree, QOverload<Q3ListViewItem*>::of(&Q3ListView::currentChanged), this,
            &ConfigurationEditor::currentChanged);
    connect(m_tree, &Q3ListView::contextMenuRequested, this, &ConfigurationEditor::contextMenuRequested);

    buttonFrame(true);
    addButtons(AcceptButton | DefaultButton | 1);
}

ConfigurationEditor::~ConfigurationEditor()
{
    // The tree reports its current row going while the base destroys it.
    if (m_tree)
        m_tree->disconnect(this);
}

QString ConfigurationEditor::storeValue()
{
    return QStringLiteral("THIS_SHOULD_NOT_HAPPEN");
}

void ConfigurationEditor::createEditingWidget(QGridLayout* grid, int row)
{
    PropertyEditor::createEditingWidget(grid, row);
}

void ConfigurationEditor::setSolution(ProjectElement* solution)
{
    m_solution = solution;
    m_solutionLabel->setText(QStringLiteral("Solution: ") + elementNameOrEmpty(solution));
    refresh();
}

void ConfigurationEditor::refresh()
{
    fillTree();
    currentChanged(m_tree->currentItem());
}

void ConfigurationEditor::fillTree()
{
    // Frozen while filling: each row's repaint would otherwise lay out the
    // rows above it.
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    const auto addTitle = [this](const QString& text, const QString& addTip, const QString& removeTip,
                                 void (ConfigurationEditor::*createSlot)()) {
        auto* title = new TitleItemWithButtons(m_tree, text);
        RezovoToolButton* add = title->button(TitleItemWithButtons::PlusButton);
        add->setToolTip(addTip);
        // Queued: the slots rebuild the tree, which deletes the button.
        connect(add, &QAbstractButton::clicked, this, createSlot, Qt::QueuedConnection);
        RezovoToolButton* remove = title->button(TitleItemWithButtons::MinusButton);
        remove->setToolTip(removeTip);
        connect(remove, &QAbstractButton::clicked, this, &ConfigurationEditor::removeConfiguration,
                Qt::QueuedConnection);
        return title;
    };
    m_publicTitle =
        addTitle(QStringLiteral("Public Configurations"), QStringLiteral("Add Public Configuration"),
                 QStringLiteral("Remove Public Configuration"), &ConfigurationEditor::createPublicConfiguration);
    m_privateTitle =
        addTitle(QStringLiteral("Private Configurations"), QStringLiteral("Add Private Configuration"),
                 QStringLiteral("Remove Private Configuration"), &ConfigurationEditor::createPrivateConfiguration);

    addConfigurationItems(m_publicTitle, true);
    if (!m_publicTitle->firstChild())
        findOrCreateItem(m_publicTitle, QStringLiteral("(None)"))->setEnabled(false);
    addConfigurationItems(m_privateTitle, false);
    findOrCreateItem(m_privateTitle, commonConfigurationName())->setEnabled(false);
    m_tree->setUpdatesEnabled(true);
}

void ConfigurationEditor::addConfigurationItems(TitleItemWithButtons* title, bool publicOnes)
{
    if (!m_solution)
        return;
    const QMap<QString, ProjectElement*>& configurations = m_solution->configurationMap();
    for (auto it = configurations.cbegin(); it != configurations.cend(); ++it) {
        if (it.key() == commonConfigurationName())
            continue;
        if (publicOnes ? !isPublicConfiguration(it.value()) : !isPrivateConfiguration(it.value()))
            continue;
        auto* item = new ConfigurationListViewItem(title, it.key(), this);
        item->setPixmap(0, *buildConfigurationsIcon());
        if (publicOnes) {
            item->setOpen(true);
            addInheritedItems(item, it.key());
        }
    }
}

void ConfigurationEditor::addInheritedItems(Q3ListViewItem* parent, const QString& configuration)
{
    const QStringList inherited = m_solution->inheritedConfigurations(configuration);
    const QMap<QString, ProjectElement*>& configurations = m_solution->configurationMap();
    for (auto it = configurations.cbegin(); it != configurations.cend(); ++it) {
        if (it.key() == commonConfigurationName() || !isPrivateConfiguration(it.value()))
            continue;
        auto* item = new ConfigurationListViewItem(parent, it.key(), this);
        item->setPixmap(0, *buildConfigurationsIcon());
        item->setCheckable(true);
        item->setChecked(inherited.contains(it.key()));
    }
    auto* common = new ConfigurationListViewItem(parent, commonConfigurationName(), this);
    common->setPixmap(0, *buildConfigurationsIcon());
    common->setCheckable(true);
    common->setChecked(true);
    common->setEnabled(false);
}

Q3ListViewItem* ConfigurationEditor::findOrCreateItem(Q3ListViewItem* parent, const QString& text)
{
    Q3ListViewItem* last = nullptr;
    for (Q3ListViewItem* at = parent->firstChild(); at; at = at->nextSibling()) {
        if (at->text(0) == text)
            return at;
        last = at;
    }
    auto* item = new RezovoListViewItem(parent, last, text);
    item->setPixmap(0, *buildConfigurationsIcon());
    item->setOpen(true);
    return item;
}

void ConfigurationEditor::currentChanged(Q3ListViewItem* item)
{
    const bool underPrivate = item && item->parent() && item->parent() == m_privateTitle;
    const bool underPublic = item && item->parent() && !underPrivate;
    if (m_publicTitle)
        m_publicTitle->button(TitleItemWithButtons::MinusButton)->setEnabled(underPublic);
    if (m_privateTitle)
        m_privateTitle->button(TitleItemWithButtons::MinusButton)->setEnabled(underPrivate);
}

void ConfigurationEditor::doubleClicked(Q3ListViewItem* item)
{
    auto* row = dynamic_cast<RezovoListViewItem*>(item);
    if (!row || !row->isCheckable() || !row->isEnabled())
        return;
    row->setChecked(!row->isChecked());
    row->repaint();
    storeInheritance(row);
}

void ConfigurationEditor::storeInheritance(Q3ListViewItem* item)
{
    auto* row = dynamic_cast<RezovoListViewItem*>(item);
    if (!row || !row->parent() || !m_solution || !g_projectSystem)
        return;
    const QString configuration = row->parent()->text(0);
    QStringList inherited = m_solution->inheritedConfigurations(configuration);
    inherited.removeAll(row->text(0));
    if (row->isChecked())
        inherited.append(row->text(0));
    g_projectSystem->setInheritedConfigurations(m_solution, configuration, inherited);
}

void ConfigurationEditor::createPublicConfiguration()
{
    createConfiguration(m_publicTitle);
}

void ConfigurationEditor::createPrivateConfiguration()
{
    createConfiguration(m_privateTitle);
}

void ConfigurationEditor::createConfiguration(TitleItemWithButtons* title)
{
    if (!title || !m_solution)
        return;
    auto* item = new ConfigurationListViewItem(title, QString(), this);
    item->setPixmap(0, *buildConfigurationsIcon());
    m_tree->setCurrentItem(item);
    item->setRenameEnabled(0, true);
    item->startRename(0);
}

void ConfigurationEditor::renameConfiguration()
{
    auto* item = dynamic_cast<ConfigurationListViewItem*>(m_tree->currentItem());
    if (!item || !item->isEnabled() || !item->isSelected())
        return;
    item->setRenameEnabled(0, true);
    item->startRename(0);
}

void ConfigurationEditor::configurationRenamed(ConfigurationListViewItem* item)
{
    if (!item || !m_solution)
        return;
    const QString typed = item->text(0);
    const QString name = typed.simplified();
    const bool underPrivate = item->parent() && item->parent() == m_privateTitle;
    const QString original = item->originalName();

    int forbidden = -1;
    for (int i = 0; i < name.size() && forbidden < 0; ++i) {
        if (kConfigurationNameForbidden.contains(name.at(i)))
            forbidden = i;
    }
    if (!original.isEmpty() && typed.trimmed() == original) {
        // The name as it was: nothing to rename, nothing to report.
    } else if (forbidden >= 0) {
        showConfigurationError(
            this, QStringLiteral("Invalid Configuration"),
            QStringLiteral("The character '%1' is not allowed in configuration names").arg(name.at(forbidden)));
    } else if (typed == commonConfigurationName() || m_solution->configurationMap().contains(name)) {
        showConfigurationError(
            this, QStringLiteral("Configuration exists"),
            QStringLiteral("The configuration '%1' already exists in solution %2").arg(name, m_solution->name()));
    } else if (!original.isEmpty()) {
        // Inner blanks stay as typed; blanks around the name do not.
        const QString renamed = typed.trimmed();
        if (g_projectSystem && g_projectSystem->renameConfiguration(m_solution, original, renamed))
            renameBatchBuildEntries(m_solution, original, renamed);
    } else {
        ProjectElement* created = addConfigurationElement(m_solution, name);
        if (underPrivate) {
            created->setProperty(QStringLiteral("hidden"), QStringLiteral("Yes"));
            created->setModified(true);
        }
    }
    refresh();
}

void ConfigurationEditor::removeConfiguration()
{
    auto* item = dynamic_cast<ConfigurationListViewItem*>(m_tree->currentItem());
    if (!item || !item->isSelected() || !item->isEnabled() || !m_solution)
        return;
    const QString name = item->text(0);
    if (name.isEmpty() || name == commonConfigurationName())
        return;
    const QString kind = item->parent() == m_publicTitle ? QStringLiteral("public") : QStringLiteral("private");

    MainWindowInterface* window = mainWindowInterface();
    const int state = window ? window->environmentState() : 0;
    if (state == kStateRunning || state == kStateStopped) {
        showConfigurationError(this, QStringLiteral("Can't delete configuration"),
                               QStringLiteral("You cannot delete a configuration when debugging"));
        return;
    }
    const int answer = showRezovoMessageBox(
        RezovoMessageBox::Warning, this, QString(), QStringLiteral("Delete %1 configuration").arg(kind),
        escapeMessageText(QStringLiteral("Are you sure you wish to delete the %1 configuration '%2'?").arg(kind, name)),
        1, 2 | DefaultButton | EscapeButton);
    if (answer != 1)
        return;
    deleteConfigurationElements(g_projectSystem, m_solution, name);
    removeConfigurationReferences(g_projectSystem, m_solution, name);
    refresh();
}

void ConfigurationEditor::contextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column)
{
    (void)column;
    if (!item || !item->isEnabled() || !item->parent())
        return;
    m_tree->setCurrentItem(item);
    m_tree->setSelected(item, true);
    RezovoPopupMenu menu(this);
    menu.insertItem(QStringLiteral("Remo&ve"), this, SLOT(removeConfiguration()));
    menu.insertItem(QStringLiteral("&Rename"), this, SLOT(renameConfiguration()));
    execPopupMenu(&menu, point, -1);
}

void ConfigurationEditor::accept()
{
    PropertyEditor::accept();
    if (MainWindowInterface* window = mainWindowInterface())
        window->setBuildConfiguration(window->buildConfiguration());
}
