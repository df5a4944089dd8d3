#pragma once

// NewProjectDialog: the wizard that creates a project from an installed
// project template, in a new solution or in the open one: the template list
// with grouping and search, name and location, then the target device,
// common settings, files and configurations the template offers.

#include "ProjectTemplateEntry.h"
#include "TemplateListModel.h"

#include "gui/lists/RezovoListViewItem.h"
#include "gui/widgets/RezovoWizard.h"
#include "qtx/q3/Q3ListView.h"

#include <QMap>

#include <functional>
#include <list>
#include <memory>
#include <vector>

class CompanyLogoListViewItem;
class FileSelectorComboBox;
class PropertyValueList;
class Q3Frame;
class QCheckBox;
class QLabel;
class QToolButton;
class RezovoLineEdit;
class RezovoListView;
class SearchBox;
class TargetSelectionWidget;

// A template row under its group row, after its last child unless after
// is given; sorted by the entry's rank.
class NewProjectItem : public RezovoListViewItem {
public:
    NewProjectItem(Q3ListViewItem* group, ProjectTemplateEntry* entry, Q3ListViewItem* after = nullptr);
    ProjectTemplateEntry* entry() const { return m_entry; }

private:
    ProjectTemplateEntry* m_entry;
};

// The device page: one device list of the probe library.
class TargetSelectionChooser : public QWidget {
    Q_OBJECT
public:
    TargetSelectionChooser(ProjectElement* project, QWidget* parent = nullptr);
    TargetSelectionWidget* widget() const { return m_widget; }

protected:
    // The device is chosen by typing its name: the search box has the focus.
    void showEvent(QShowEvent* event) override;

private:
    TargetSelectionWidget* m_widget = nullptr;
};

// A files-page row for a template folder path; its state goes to every
// check row below it.
class FolderCheckListItem : public Q3CheckListItem {
public:
    FolderCheckListItem(Q3ListView* parent, const QString& path);

protected:
    void stateChange(bool state) override;
};

class NewProjectDialog : public RezovoWizard {
    Q_OBJECT
public:
    // mode 0: a new solution; 1: the open solution; 2: the user chooses.
    NewProjectDialog(QWidget* parent, ProjectElement* solution, int mode);
    ~NewProjectDialog() override;

    void showPage(QWidget* widget) override;
    bool prepareProject();
    void addTemplatePages(ProjectTemplateEntry* entry);
    // The entry of the current list row; null for a group row or none.
    ProjectTemplateEntry* currentEntry() const;

    ProjectTemplates* templates = nullptr;
    ProjectTemplateEntryList entries;
    QMap<Q3ListViewItem*, ProjectTemplateEntry*> itemEntries;
    ProjectElement* project = nullptr;
    ProjectElement* solution = nullptr;
    bool newSolution = false;
    int groupColumn = 0;

    Q3Frame* choicePage = nullptr;
    QToolButton* newSolutionButton = nullptr;
    QToolButton* addToSolutionButton = nullptr;
    Q3Frame* templatePage = nullptr;
    QWidget* placeholderPage = nullptr;
    SearchBox* searchBox = nullptr;
    QLabel* nameLabel = nullptr;
    RezovoLineEdit* nameEdit = nullptr;
    QLabel* locationLabel = nullptr;
    FileSelectorComboBox* locationEdit = nullptr;
    RezovoListView* templateList = nullptr;
    TargetSelectionChooser* targetChooser = nullptr;
    RezovoListView* configurationList = nullptr;
    QCheckBox* importCheckBox = nullptr;
    std::list<Q3CheckListItem*> fileItems;
    std::list<Q3CheckListItem*> configurationItems;

    // Shows a critical message; tests replace it.
    std::function<void(const QString&)> criticalMessage;
    // Whether the main window leaves a template out (by name, type and
    // template name); asks the main window by default.
    std::function<bool(const QString&, const QString&, const QString&)> excludedTemplate;
    // Closes the open solution before a new one is made; false when the
    // user or the main window refused. Asks the main window by default.
    std::function<bool()> unloadSolution;
    // Opens the package manager once the dialog is gone; the main window's
    // by default.
    std::function<void()> installPackages;

public slots:
    void refresh();
    void projectHeaderClicked(int section);
    void projectCurrentChanged();
    void newSolutionButtonClicked();
    void addToSolutionButtonClicked();
    void searchStringChanged(const QString& text);
    void openPackageManager();
    void next() override;
    void back() override;
    void accept() override;
    void reject() override;

private:
    void loadTemplates();
    void addEmptySolutionEntry();
    void removeCreated();
    void finish();
    bool applyDevice();
    QString solutionDirectory() const;
    void logRefusal(const QString& text);

    struct GroupItems {
        CompanyLogoListViewItem* group;
        std::vector<NewProjectItem*> rows;
    };

    TemplateListModel m_model;
    std::vector<GroupItems> m_groupItems;
    int m_shownColumn = -1;
    size_t m_shownEntries = 0;
    bool m_nameEdited = false;
    bool m_locationEdited = false;
    bool m_emptySolutionAdded = false;
    std::vector<std::unique_ptr<PropertyValueList>> m_settingLists;
};
