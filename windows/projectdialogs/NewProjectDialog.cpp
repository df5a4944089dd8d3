/*
 * Runs the wizard that creates a project from a template, in a new solution or in the given one.
 * Template entries go through m_model into list rows, and the current row decides whether Next or
 * Finish is offered. Leaving the template page calls prepareProject, which creates the solution
 * and project at once and builds the template's own pages. Finishing copies the ticks into the
 * entry, fills the project and saves; Back to the template page or Cancel undoes what was created
 * through removeCreated. The flag newSolution decides whether the solution itself is the dialog's
 * to close.
 */
#include "NewProjectDialog.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/WindowSettings.h"
#include "app/services/HistoryManager.h"
#include "gui/core/GuiUtilities.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/lists/ListViewItems.h"
#include "gui/lists/RezovoListView.h"
#include "gui/properties/FileSelectorComboBox.h"
#include "gui/properties/PropertiesChooserDialog.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "gui/widgets/TargetSelectionWidget.h"
#include "gui/widgets/TextValidators.h"
#include "images/Pixmaps.h"
#include "import/DeviceProperties.h"
#include "import/ProbeDevices.h"
#include "project/builder/Bookmark.h"
#include "project/builder/BuildLogInterface.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/OptionLookup.h"
#include "project/options/ProjectPropertyValue.h"
#include "project/options/PropertyValueList.h"
#include "project/standard/ProjectTemplates.h"
#include "project/standard/PropertyValueGroupValue.h"
#include "qtx/Path.h"
#include "qtx/q3/Q3Frame.h"
#include "windows/explorer/ProjectItem.h"
#include "windows/explorer/ProjectWindow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <string>

namespace {

// Empty parts are dropped: "A;;B;" gives the two names A and B.
QStringList splitNames(const std::string& text)
{
    return QString::fromStdString(text).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QString commonConfiguration()
{
    return commonConfigurationName();
}

// Walks the siblings to the end; the result is null for a parent without children.
Q3ListViewItem* lastChildOf(Q3ListViewItem* parent)
{
    Q3ListViewItem* last = nullptr;
    for (Q3ListViewItem* child = parent->firstChild(); child; child = child->nextSibling())
        last = child;
    return last;
}

} // namespace

// Without a row to follow, the item goes after the group's last child, since a Q3 list would
// otherwise put it first. refresh passes the previous row and so avoids walking the group for each
// new item.
NewProjectItem::NewProjectItem(Q3ListViewItem* group, ProjectTemplateEntry* entry, Q3ListViewItem* after)
    : RezovoListViewItem(group, after ? after : lastChildOf(group), entry->description, entry->boardManufacturer,
                         ProjectTemplateEntry::boardDisplayName(entry->boardName)),
      m_entry(entry)
{
    setSortRank(entry->rank);
    setPixmap(0, *deviceTemplateIcon());
}

// Asks one of three device listings for names and vendors. A platform default of "RISCV" decides
// first, then the macro naming the Cortex-M template file, and the general listing serves the
// rest. Both results come back as texts separated by ";".
TargetSelectionChooser::TargetSelectionChooser(ProjectElement* project, QWidget* parent) : QWidget(parent)
{
    const QString library = g_projectSystem->expandMacros(nullptr, QString::fromLatin1(probeLibraryPath()), QString());
    const QByteArray path = library.toUtf8();
    std::string names, vendors;
    PropertyClass* platform = g_projectSystem->findPropertyClass(QStringLiteral("Platform"));
    if (platform && platform->defaultValue() == QLatin1String("RISCV"))
        listRiscVProbeDevices(path.constData(), names, vendors);
    else if (systemMacroTable && systemMacroTable->systemMacro(QStringLiteral("PROJECT_TEMPLATE_FILE")) ==
                                     QLatin1String("cm_project_templates"))
        listCortexMProbeDevices(path.constData(), names, vendors);
    else
        listProbeDevices(path.constData(), names, vendors);
    (void)project;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(20, 20, 20, 20);
    box->setSpacing(5);
    m_widget = new TargetSelectionWidget(true, false, false, true, splitNames(names), splitNames(vendors), this,
                                         "new-project-target");
    // An empty search text fills the list before the user has typed anything.
    m_widget->updateMatches(QString());
    box->addWidget(m_widget);
}

// The search field takes the focus whenever the page appears, so the user can type a device name
// straight away.
void TargetSelectionChooser::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_widget->searchBox()->lineEdit()->setFocus(Qt::OtherFocusReason);
}

FolderCheckListItem::FolderCheckListItem(Q3ListView* parent, const QString& path)
    : Q3CheckListItem(parent, QStringLiteral(" ") + path, Q3CheckListItem::CheckBox)
{
    setPixmap(0, *folderClosedIcon());
    setOn(true);
}

// Passes a folder's tick down to the check items below it, and through their own stateChange to
// deeper levels. Nothing goes upwards: clearing one file leaves the folder ticked.
void FolderCheckListItem::stateChange(bool state)
{
    Q3CheckListItem::stateChange(state);
    for (Q3ListViewItem* child = firstChild(); child; child = child->nextSibling()) {
        if (auto* check = dynamic_cast<Q3CheckListItem*>(child))
            check->setOn(state);
    }
}

// Mode 2 starts on the page that asks where the project goes. Mode 0 goes straight to the
// templates for a new solution, and another mode goes there to add to the given solution. All
// pages are built before the first refresh, because refresh ends in projectCurrentChanged, which
// uses the fields, the list and the placeholder page.
NewProjectDialog::NewProjectDialog(QWidget* parent, ProjectElement* givenSolution, int mode)
    : RezovoWizard(parent, "New Project", true, "New Project Dialog", QSize(850, 600),
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint),
      solution(givenSolution)
{
    // The message box, the template exclusion, the closing of the solution and the package install
    // are called through function members, so they can be exchanged. excludedTemplate is read by
    // loadTemplates further down, so a function set after construction has no effect on the
    // entries loaded here.
    criticalMessage = [this](const QString& text) {
        QMessageBox::critical(this, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
    };
    templates = new ProjectTemplates(g_projectSystem ? g_projectSystem->projectTemplatesFile() : QString());
    excludedTemplate = [](const QString& name, const QString& type, const QString& templateName) {
        return g_rezovoWindow && g_rezovoWindow->isProjectTemplateExcluded(name, type, templateName);
    };
    // Without a main window there is nothing to ask, and the solution counts as unloaded.
    unloadSolution = [] { return !g_rezovoWindow || g_rezovoWindow->unloadSolution(QStringLiteral("Close")); };
    installPackages = [] {
        // The zero delay lets the click handler that called this return before the package window
        // opens. The window is tested again because it may be gone by then.
        if (g_rezovoWindow)
            QTimer::singleShot(0, g_rezovoWindow, [] {
                if (g_rezovoWindow)
                    g_rezovoWindow->installPackages();
            });
    };

    choicePage = new Q3Frame(this);
    auto* choiceBox = new QVBoxLayout(choicePage);
    choiceBox->setContentsMargins(20, 20, 20, 20);
    auto* question = new QLabel(QStringLiteral("Where do you want to create the new project?"), choicePage);
    QFont questionFont = question->font();
    questionFont.setPointSizeF(questionFont.pointSizeF() * 1.5);
    question->setFont(questionFont);
    QIcon go(*goIcon());
    go.addPixmap(*goActiveIcon(), QIcon::Active);
    go.addPixmap(*goDisabledIcon(), QIcon::Disabled);
    auto makeChoice = [&](const QString& text) {
        auto* button = new QToolButton(choicePage);
        button->setText(text);
        button->setToolTip(text);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setFixedHeight(50);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setIcon(go);
        button->setIconSize(goIcon()->size());
        return button;
    };
    newSolutionButton = makeChoice(QStringLiteral("&Create the project in a new solution"));
    addToSolutionButton = makeChoice(QStringLiteral("&Add the project to the current solution"));
    choiceBox->addStretch(50);
    choiceBox->addWidget(question);
    choiceBox->addSpacing(20);
    choiceBox->addWidget(newSolutionButton);
    choiceBox->addSpacing(20);
    choiceBox->addWidget(addToSolutionButton);
    choiceBox->addStretch(100);
    connect(newSolutionButton, &QToolButton::clicked, this, &NewProjectDialog::newSolutionButtonClicked);
    connect(addToSolutionButton, &QToolButton::clicked, this, &NewProjectDialog::addToSolutionButtonClicked);

    searchBox = new SearchBox(this, "new-project-search-box", 2);
    searchBox->setFixedWidth(220);
    searchBox->lineEdit()->setBadgeText(QStringLiteral("Search Projects"));
    addHeaderWidget(searchBox);
    connect(searchBox->lineEdit(), &QLineEdit::textChanged, this, &NewProjectDialog::searchStringChanged);

    templatePage = new Q3Frame(this);
    nameLabel = new QLabel(QStringLiteral("&Name:  "), templatePage);
    nameEdit = new RezovoLineEdit(templatePage, "new-project-name:flat");
    nameEdit->setBadgeText(QStringLiteral("Enter Project Name"));
    nameEdit->setValidator(new FileNameValidator(nameEdit, "new-project-name-validator"));
    nameLabel->setBuddy(nameEdit);
    locationLabel = new QLabel(QStringLiteral("&Location:  "), templatePage);
    locationEdit = new FileSelectorComboBox(FileSelectorComboBox::Directory, templatePage, "new-project-location:flat");
    if (locationEdit->lineEdit())
        locationEdit->lineEdit()->setBadgeText(QStringLiteral("Enter Project Location"));
    locationLabel->setBuddy(locationEdit);
    // textEdited fires for typing but not for setText. So m_nameEdited marks a name the user
    // typed, which projectCurrentChanged then leaves alone, while textChanged below reports both
    // kinds of change.
    connect(nameEdit, &QLineEdit::textEdited, this, [this] { m_nameEdited = true; });
    connect(nameEdit, &QLineEdit::textChanged, this, &NewProjectDialog::projectCurrentChanged);
    if (RezovoLineEdit* entry = locationEdit->lineEdit()) {
        connect(entry, &QLineEdit::textEdited, this, [this] { m_locationEdited = true; });
        connect(entry, &QLineEdit::textChanged, this, &NewProjectDialog::projectCurrentChanged);
    }

    auto* templateBox = new QVBoxLayout(templatePage);
    templateBox->setContentsMargins(20, 20, 20, 20);
    auto* hintRow = new QHBoxLayout;
    auto* hintIcon = new QLabel(templatePage);
    hintIcon->setPixmap(*informationIcon());
    auto* hint = new QLabel(QStringLiteral("<font size='+1'>&nbsp;<b>Don't see your device or board?  Use the <a "
                                           "href='open-package-manager' title='Open Package Manager Dialog'>Package "
                                           "Manager</a> to install packages</font></b>"),
                            templatePage);
    hint->setTextFormat(Qt::RichText);
    connect(hint, &QLabel::linkActivated, this, &NewProjectDialog::openPackageManager);
    hintRow->addWidget(hintIcon);
    hintRow->addWidget(hint);
    hintRow->addStretch();
    templateBox->addLayout(hintRow);
    templateBox->addSpacing(10);

    templateList = new RezovoListView(templatePage, "new-project-listview");
    templateList->addColumn(QStringLiteral("Description"));
    templateList->addColumn(QStringLiteral("Manufacturer"));
    templateList->addColumn(QStringLiteral("Board"));
    templateList->header()->setSortIndicatorShown(false);
    templateList->setSorting(0, true);
    templateList->header()->setSectionsClickable(true);
    templateList->setTreeStepSize(40);
    templateList->setAllColumnsShowFocus(true);
    templateList->header()->setStretchLastSection(false);
    templateList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    templateList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(templateList->header(), &QHeaderView::sectionClicked, this, &NewProjectDialog::projectHeaderClicked);
    connect(templateList, QOverload<Q3ListViewItem*>::of(&Q3ListView::currentChanged), this,
            [this](Q3ListViewItem*) { projectCurrentChanged(); });
    searchBox->setListView(templateList, 0);
    templateBox->addWidget(templateList, 100);
    templateBox->addSpacing(10);
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(nameEdit, 0, 1);
    grid->addWidget(locationLabel, 1, 0);
    grid->addWidget(locationEdit, 1, 1);
    templateBox->addLayout(grid);

    loadTemplates();
    groupColumn = 0;

    addPage(choicePage, QStringLiteral("Create new project"));
    addPage(templatePage, QStringLiteral("Select new project template"));
    setNextEnabled(choicePage, false);
    setBackEnabled(choicePage, false);
    setFinishEnabled(choicePage, false);
    setBackEnabled(templatePage, mode == 2);
    // Stands in for the pages a template will add once its project exists. While it is marked
    // appropriate, the wizard has a page after the template page and can offer Next;
    // prepareProject removes it when the real pages are built.
    placeholderPage = new QWidget(this);
    addPage(placeholderPage, QString());
    setAppropriate(placeholderPage, false);

    if (mode == 2) {
        refresh();
        showPage(choicePage);
    } else {
        // Set before the refresh, which proposes a location for new solutions alone and must
        // already have the empty solution entry to list.
        newSolution = mode == 0;
        if (newSolution)
            addEmptySolutionEntry();
        refresh();
        showPage(templatePage);
    }
    searchBox->lineEdit()->setFocus();
}

NewProjectDialog::~NewProjectDialog()
{
    // The children die after this part of the dialog: their last signals
    // must not reach it.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    itemEntries.clear();
    fileItems.clear();
    configurationItems.clear();
    // The entries were built from the templates object, so they are released before it is deleted.
    entries.clear();
    delete templates;
}

void NewProjectDialog::loadTemplates()
{
    entries = loadTemplateEntries(templates, excludedTemplate);
    for (auto& entry : entries)
        entry->refused = [this](const QString& text) { logRefusal(text); };
}

// The flag lets this be called again without adding a second entry. The larger number of entries
// is also what makes the next refresh rebuild the rows.
void NewProjectDialog::addEmptySolutionEntry()
{
    if (m_emptySolutionAdded)
        return;
    m_emptySolutionAdded = true;
    entries.push_back(makeEmptySolutionEntry(templates));
}

// Refusals go to the main window's build log as errors; without a window or a log they are
// dropped.
void NewProjectDialog::logRefusal(const QString& text)
{
    MainWindowInterface* window = mainWindowInterface();
    if (BuildLogInterface* log = window ? window->mainBuildLog() : nullptr)
        log->addError(text);
}

// Group rows are not in the map, so the result is null for a group as well as for no current row.
ProjectTemplateEntry* NewProjectDialog::currentEntry() const
{
    return itemEntries.value(templateList->currentItem(), nullptr);
}

// Brings the list in line with the entries, the grouping column and the search text. The model
// works out groups and visibility, rows are rebuilt when the old ones no longer fit, and the
// visibility is then applied to them. It ends in projectCurrentChanged, so the buttons follow the
// new state.
void NewProjectDialog::refresh()
{
    std::vector<ProjectTemplateEntry*> list;
    list.reserve(entries.size());
    for (const auto& entry : entries)
        list.push_back(entry.get());
    m_model.rebuild(list, groupColumn, searchBox->text());
    // A new search text over the same entries and grouping only shows and
    // hides rows: the groups and their rows come out in the same order.
    const bool sameRows = m_shownColumn == groupColumn && m_shownEntries == entries.size() &&
                          m_groupItems.size() == m_model.groups().size() && !m_groupItems.empty();
    if (!sameRows) {
        // Emptied before the list, so that a change of the current row signalled during clear()
        // finds no entry instead of one belonging to a deleted row.
        itemEntries.clear();
        m_groupItems.clear();
        templateList->clear();
        Q3ListViewItem* lastGroup = nullptr;
        for (const TemplateListGroup& group : m_model.groups()) {
            auto* row = new CompanyLogoListViewItem(templateList, lastGroup, group.key);
            lastGroup = row;
            row->setSortRank(group.rank);
            row->setOpen(true);
            GroupItems shown{row, {}};
            Q3ListViewItem* last = nullptr;
            for (const TemplateListRow& entryRow : group.rows) {
                auto* item = new NewProjectItem(row, entryRow.entry, last);
                last = item;
                itemEntries.insert(item, entryRow.entry);
                shown.rows.push_back(item);
            }
            m_groupItems.push_back(std::move(shown));
        }
        // Sorting reorders what is shown, not m_groupItems, whose order stays that of the model.
        templateList->sort();
        m_shownColumn = groupColumn;
        m_shownEntries = entries.size();
    }
    // g and r address the same group and row in the model and in m_groupItems. This holds because
    // the rows were either just built from the model or passed the sameRows test.
    for (size_t g = 0; g < m_groupItems.size(); ++g) {
        const TemplateListGroup& group = m_model.groups()[g];
        GroupItems& shown = m_groupItems[g];
        for (size_t r = 0; r < shown.rows.size(); ++r)
            shown.rows[r]->setVisible(group.rows[r].visible);
        // setup() works out the row's height again, so it is called when the first-group mark
        // really changes and not on each keystroke in the search box.
        if (shown.group->first() != group.first) {
            shown.group->setFirst(group.first);
            shown.group->setup();
            shown.group->repaint();
        }
        shown.group->setVisible(group.visible);
    }
    // Tells an installation without templates apart from a search that hides them all.
    templateList->setEmptyText(entries.empty() ? QStringLiteral("No packages installed")
                                               : QStringLiteral("No matches"));
    projectCurrentChanged();
}

// The directory of the solution in use, or the general setting while there is none; empty if that
// setting does not exist.
QString NewProjectDialog::solutionDirectory() const
{
    if (solution && g_projectSystem)
        return g_projectSystem->elementDirectory(solution, commonConfiguration(), true);
    EnvironmentPropertyValue* value = windowSetting(QStringLiteral("Environment/General/Solution Directory"));
    return value ? value->value() : QString();
}

// Renews the proposed name and location and the state of the buttons after a change of row, name
// or location. It is connected to the text signals of both fields it writes to, so they are
// blocked while it does so; otherwise it would call itself again.
void NewProjectDialog::projectCurrentChanged()
{
    const bool blocked = nameEdit->blockSignals(true);
    ProjectTemplateEntry* entry = currentEntry();
    if (entry && !m_nameEdited) {
        ProjectElement* target = solution;
        // The function passed in reports whether a name is already taken in the solution, so that
        // the model can propose a free one. While no solution exists, all names count as free.
        nameEdit->setText(TemplateListModel::proposedName(entry->type, [target](const QString& name) {
            return target && g_projectSystem && g_projectSystem->findProject(target, name);
        }));
    }
    // With the solution directory C:/work and the name Blinky the proposal is C:/work/Blinky. It
    // follows the name until the user types a location, and is not made when adding to an existing
    // solution.
    if (!m_locationEdited && newSolution && locationEdit->lineEdit()) {
        const bool locationBlocked = locationEdit->lineEdit()->blockSignals(true);
        locationEdit->setFileName(Path::normalised(solutionDirectory() + QLatin1Char('/') + nameEdit->text()));
        locationEdit->lineEdit()->blockSignals(locationBlocked);
    }
    nameEdit->blockSignals(blocked);
    // An entry with a template leads on to Next, one without to Finish, and a group row or no row
    // disables both.
    const bool hasTemplate = entry && entry->hasTemplate();
    if (placeholderPage)
        setAppropriate(placeholderPage, hasTemplate);
    setFinishEnabled(templatePage, entry && !entry->hasTemplate());
    setNextEnabled(templatePage, hasTemplate);
    updateButtons();
}

// A click on a header groups by that column instead of sorting by it, so sorting is put back to
// column 0. The changed groupColumn makes refresh rebuild the rows.
void NewProjectDialog::projectHeaderClicked(int section)
{
    groupColumn = section;
    templateList->setSorting(0, true);
    refresh();
}

void NewProjectDialog::searchStringChanged(const QString&)
{
    refresh();
    templateList->viewport()->update();
}

// The flag must be set before next(), which reads it. Back is disabled because next() closes the
// open solution on this path, leaving no current solution to choose on the first page.
void NewProjectDialog::newSolutionButtonClicked()
{
    newSolution = true;
    setBackEnabled(templatePage, false);
    next();
}

void NewProjectDialog::addToSolutionButtonClicked()
{
    newSolution = false;
    setBackEnabled(templatePage, true);
    next();
}

void NewProjectDialog::openPackageManager()
{
    // Cancelling first removes a project the wizard has already created, before packages change.
    reject();
    if (installPackages)
        installPackages();
}

// The search box sits in the header shared by all pages but filters the template list alone, so it
// is hidden elsewhere.
void NewProjectDialog::showPage(QWidget* widget)
{
    searchBox->setVisible(widget == templatePage);
    RezovoWizard::showPage(widget);
}

// Does the work of the page being left before the wizard moves on. The choice page closes the open
// solution when a new one is wanted, the template page creates the project, and the device page
// applies the device. If that work fails, the page stays or the dialog is cancelled.
void NewProjectDialog::next()
{
    QWidget* shown = visibleWidget();
    if (shown == choicePage) {
        if (newSolution) {
            addEmptySolutionEntry();
            refresh();
            if (unloadSolution && !unloadSolution()) {
                // The open solution stays: nothing of it is the dialog's to remove.
                newSolution = false;
                reject();
                return;
            }
            // The old solution has just been unloaded, so the pointers into it are dropped before
            // projectCurrentChanged looks for taken names.
            solution = nullptr;
            project = nullptr;
            projectCurrentChanged();
        }
        RezovoWizard::next();
        return;
    }
    if (shown == templatePage) {
        if (!prepareProject())
            return;
        // A template that offers no later page finishes here.
        if (pageCount() <= 2) {
            finish();
            return;
        }
        RezovoWizard::next();
        return;
    }
    if (targetChooser && shown == targetChooser && !applyDevice())
        return;
    RezovoWizard::next();
}

// False when no device is selected, when there is no project, or when setting the device's
// properties fails; the callers then stay on the page.
bool NewProjectDialog::applyDevice()
{
    const QString device = targetChooser->widget()->selectedText();
    return !device.isEmpty() && project && applyDeviceProperties(project, commonConfiguration(), device);
}

void NewProjectDialog::back()
{
    // The base moves first, so visibleWidget() below is the page arrived at. Created objects are
    // removed on reaching the template page, not on steps between later pages.
    RezovoWizard::back();
    if (visibleWidget() != templatePage)
        return;
    removeCreated();
    // Done after removeCreated: a solution made by the wizard is gone by now, so
    // solutionDirectory() falls back to the general setting. For a new solution
    // projectCurrentChanged then appends the name; otherwise the plain solution directory stays.
    if (!m_locationEdited && locationEdit->lineEdit()) {
        const bool blocked = locationEdit->lineEdit()->blockSignals(true);
        locationEdit->setFileName(Path::normalised(solutionDirectory()));
        locationEdit->lineEdit()->blockSignals(blocked);
    }
    projectCurrentChanged();
}

// Undoes prepareProject. The project is detached from its parent before it is deleted, so the
// parent keeps no pointer to it. The solution is closed when newSolution is set; one that was
// given to the dialog stays open.
void NewProjectDialog::removeCreated()
{
    if (project) {
        if (ProjectElement* parent = project->parentElement())
            parent->removeChild(project);
        delete project;
        project = nullptr;
        if (g_projectSystem)
            g_projectSystem->updateSolution(nullptr);
    }
    if (newSolution && solution && g_projectSystem) {
        g_projectSystem->closeSolution();
        solution = nullptr;
    }
}

// Creates the project for the chosen entry and then the pages that depend on it. A false result
// means the caller must not go on, either because the input was refused or because the dialog has
// been cancelled.
bool NewProjectDialog::prepareProject()
{
    ProjectTemplateEntry* entry = currentEntry();
    const QString name = nameEdit->text().trimmed();
    if (name.isEmpty()) {
        criticalMessage(QStringLiteral("Please enter a name for the project"));
        return false;
    }
    if (!entry || !g_projectSystem)
        return false;
    // A location may contain macros; they are expanded before the solution or the project is
    // created there.
    const QString location = expandMacrosInText(systemMacroTable, locationEdit->fileName());
    if (!solution) {
        // A new solution replaces an open one only once that one is closed.
        if (g_projectSystem->solution() && unloadSolution && !unloadSolution()) {
            reject();
            return false;
        }
        solution = g_projectSystem->createSolution(name, location);
    }
    if (g_projectSystem->findProject(solution, name)) {
        criticalMessage(
            QStringLiteral("PLease select another project name as '%1' already exists in the solution").arg(name));
        return false;
    }
    // A second pass after Back replaces what the first one made.
    if (project) {
        if (ProjectElement* parent = project->parentElement())
            parent->removeChild(project);
        delete project;
        project = nullptr;
    }
    project = entry->createProject(solution, name, location);
    // Removes all pages after the first two, whether the placeholder or those of an earlier
    // template. The index stays 2 because later pages move down: with four pages, two rounds leave
    // two. deleteLater keeps a page alive until control is back in the event loop.
    while (pageCount() > 2) {
        QWidget* earlier = page(2);
        removePage(earlier);
        earlier->deleteLater();
    }
    // These pointers lead into the removed pages, so they are reset together with them. A null
    // placeholderPage also tells projectCurrentChanged to leave it alone.
    placeholderPage = nullptr;
    targetChooser = nullptr;
    configurationList = nullptr;
    importCheckBox = nullptr;
    fileItems.clear();
    configurationItems.clear();
    if (entry->selectsTargetDevice()) {
        targetChooser = new TargetSelectionChooser(project, this);
        addPage(targetChooser, QStringLiteral("Select Target Device"));
        // Return on a device goes on as the page's button would.
        connect(targetChooser->widget(), &TargetSelectionWidget::returnPressed, this, [this]() {
            if (nextButton()->isVisible() && nextButton()->isEnabled())
                nextButton()->click();
            else if (finishButton()->isVisible() && finishButton()->isEnabled())
                finishButton()->click();
        });
    }
    addTemplatePages(entry);
    if (pageCount() > 2) {
        setBackEnabled(page(2), true);
        QWidget* last = page(pageCount() - 1);
        setNextEnabled(last, false);
        // The last page always offers Finish, whatever pages the template has.
        setFinishEnabled(last, true);
    }
    return true;
}

// Adds up to three pages, for settings, files and configurations, each if the entry has records
// for it. Finish is enabled on a page when no later kind follows: with files but no
// configurations, the files page can finish.
void NewProjectDialog::addTemplatePages(ProjectTemplateEntry* entry)
{
    if (!entry->settings.empty()) {
        // The dialog keeps the list because the page works on its values. Lists of earlier passes
        // are kept too, as their pages are deleted later.
        m_settingLists.push_back(std::make_unique<PropertyValueList>(true));
        PropertyValueList* values = m_settingLists.back().get();
        for (const TemplateSettingRecord& record : entry->settings) {
            // A record names either a property group or a single option; one that cannot be found
            // is left out of the page.
            if (record.group) {
                if (PropertyValueGroupClass* group = findPropertyGroup(project, record.configuration, record.name))
                    values->append(new PropertyValueGroupValue(group, record.configuration, project));
            } else if (PropertyClass* option = g_projectSystem->findPropertyClass(record.name)) {
                values->append(new ProjectPropertyValue(option, record.configuration, project));
            }
        }
        auto* settingsPage = new PropertiesChooserDialog(this, values);
        settingsPage->setMinimumSize(500, 300);
        addPage(settingsPage, QStringLiteral("Choose common project settings"));
        setFinishEnabled(settingsPage, entry->files.empty() && entry->configurations.empty());
    }
    if (!entry->files.empty()) {
        auto* filesPage = new QWidget(this);
        auto* box = new QVBoxLayout(filesPage);
        box->setSpacing(2);
        box->setContentsMargins(20, 20, 20, 20);
        auto* label = new QLabel(QStringLiteral("&Files:"), filesPage);
        auto* list = new RezovoListView(filesPage, "new-project-files");
        label->setBuddy(list);
        list->addColumn(QString());
        list->header()->hide();
        list->header()->setStretchLastSection(true);
        list->setAllColumnsShowFocus(true);
        list->setSorting(0, true);
        list->setItemMargin(1);
        list->setRootIsDecorated(true);
        QMap<QString, FolderCheckListItem*> folders;
        QPixmap linked = *folderClosedIcon();
        // Places the link mark at the lower left: a 16 pixel folder with an 8 pixel mark puts it 8
        // pixels down.
        combinePixmaps(linked, *linkOverlayIcon(), 0, linked.height() - linkOverlayIcon()->height());
        for (const TemplateFileRecord& record : entry->files) {
            // Climbs from the file's parent until it meets an element that is not a folder, adding
            // names at the front. A file in Source inside App gets the key "App / Source".
            QStringList path;
            for (ProjectElement* at = record.parent; at && at->isFolder(); at = at->parentElement())
                path.prepend(at->name());
            const QString text = QStringLiteral(" ") + Path::normalised(record.name);
            Q3CheckListItem* item;
            if (path.isEmpty()) {
                item = new Q3CheckListItem(list, text, Q3CheckListItem::CheckBox);
            } else {
                const QString key = path.join(QStringLiteral(" / "));
                // The reference points into the map, so a folder made here is found again by the
                // next file with the same key, and files of one folder share a row.
                FolderCheckListItem*& folder = folders[key];
                if (!folder)
                    folder = new FolderCheckListItem(list, key);
                item = new Q3CheckListItem(folder, text, Q3CheckListItem::CheckBox);
                folder->setOpen(true);
            }
            item->setOn(true);
            if (record.kind == TemplateFileRecord::DynamicFolder)
                item->setPixmap(0, linked);
            // File items are added in the order of entry->files, and folder rows are left out,
            // because finish matches ticks to records by position.
            fileItems.push_back(item);
        }
        importCheckBox = new QCheckBox(QStringLiteral("&Import all files and package files"), filesPage);
        importCheckBox->setChecked(true);
        box->addWidget(label);
        box->addWidget(list);
        box->addWidget(importCheckBox);
        addPage(filesPage, QStringLiteral("Select files to add to project"));
        setFinishEnabled(filesPage, entry->configurations.empty());
    }
    if (!entry->configurations.empty()) {
        auto* configurationsPage = new QWidget(this);
        auto* box = new QVBoxLayout(configurationsPage);
        box->setSpacing(2);
        box->setContentsMargins(20, 20, 20, 20);
        auto* label = new QLabel(QStringLiteral("&Configurations:"), configurationsPage);
        configurationList = new RezovoListView(configurationsPage, "new-project-configurations");
        label->setBuddy(configurationList);
        configurationList->addColumn(QStringLiteral("Configuration Name"));
        configurationList->header()->hide();
        configurationList->header()->setStretchLastSection(true);
        // Unsorted, with each item placed after the last, so the rows keep the order of the
        // records.
        configurationList->setSorting(-1);
        for (const TemplateConfigurationRecord& record : entry->configurations) {
            auto* item =
                new Q3CheckListItem(configurationList, configurationList->lastItem(),
                                    QString::fromUtf8(record.element->attribute("name")), Q3CheckListItem::CheckBox);
            item->setOn(true);
            configurationItems.push_back(item);
        }
        box->addWidget(label);
        box->addWidget(configurationList);
        addPage(configurationsPage, QStringLiteral("Select configurations to add to project"));
        setFinishEnabled(configurationsPage, true);
    }
}

// Reached from the Finish button. On the template page no project exists yet, so it is prepared
// here first; a failure keeps the dialog open.
void NewProjectDialog::accept()
{
    if (visibleWidget() == templatePage && !prepareProject())
        return;
    // Finish on the device page, when it is the last, applies the device too.
    if (targetChooser && visibleWidget() == targetChooser && !applyDevice())
        return;
    finish();
}

// Closes the wizard and then completes the project. The order matters: the ticks must be in the
// records before instantiate reads them, files are imported once the project has been filled, and
// the solution is written last so that it contains everything.
void NewProjectDialog::finish()
{
    RezovoWizard::accept();
    ProjectTemplateEntry* entry = currentEntry();
    if (!entry || !g_projectSystem || !solution)
        return;
    // Items and records advance together, matched by position. If there are fewer items than
    // records, for instance because no such page was built, the remaining records keep the mark
    // they had.
    auto configurationItem = configurationItems.begin();
    for (TemplateConfigurationRecord& record : entry->configurations) {
        if (configurationItem == configurationItems.end())
            break;
        record.checked = (*configurationItem++)->isOn();
    }
    auto fileItem = fileItems.begin();
    for (TemplateFileRecord& record : entry->files) {
        if (fileItem == fileItems.end())
            break;
        record.checked = (*fileItem++)->isOn();
    }
    if (project)
        entry->instantiate(solution, project);
    if (g_rezovoWindow) {
        for (const QString& path : entry->openFiles)
            g_rezovoWindow->editFile(Path(path));
    }
    // The box exists if the template had a files page, so a project without one imports nothing
    // here.
    if (project && importCheckBox && importCheckBox->isChecked() && g_projectWindow)
        importNonLocalFiles(g_projectWindow, project, true, entry->copyUserIncludes(),
                            entry->createRelativeDirectories(), entry->noCopyFilter());
    if (g_projectWindow) {
        // A new solution needs its whole tree of rows built, while an existing one just gains
        // those of the new project. The rows must exist before the project can be made the active
        // one through its explorer item.
        if (newSolution) {
            g_projectWindow->createItems(solution, nullptr, nullptr, 0, nullptr);
            g_projectWindow->refresh(false);
        } else if (project) {
            g_projectWindow->addProjectItems(project);
        }
        if (ProjectItem* row = project ? project->explorerItem() : nullptr)
            g_projectWindow->setActiveProjectItem(row);
        g_projectWindow->saveSolution();
    } else {
        // Without an explorer the solution is written directly, so the file is produced in this
        // case as well.
        g_projectSystem->writeSolutionFile(solution);
    }
    // A new solution now has its file, as a loaded one does (the title shows it).
    if (newSolution)
        g_projectSystem->solutionPath = g_projectSystem->solutionFileName();
    if (g_projectHistory) {
        // The history entry carries the solution's file and name, not the project's.
        Bookmark record(g_projectSystem->solutionFileName(), -1, -1, solution->name(), 0, 0, 0, QString(), 0);
        g_projectHistory->addItem(record);
    }
}

// Cancelling on a later page must not leave the half-made project behind, so it is removed after
// the dialog has closed. next() clears newSolution beforehand when the open solution was not
// unloaded, which keeps removeCreated from closing it.
void NewProjectDialog::reject()
{
    RezovoWizard::reject();
    removeCreated();
}
