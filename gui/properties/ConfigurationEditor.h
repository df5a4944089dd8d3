#pragma once

// ConfigurationEditor: the "Build Configurations" dialog. It lists a
// solution's public and private configurations, creates, renames and deletes
// them and sets which private configurations each public one combines. Every
// change goes to the solution at once; OK only closes the dialog.

#include "PropertyEditor.h"

class ConfigurationListViewItem;
class ProjectElement;
class Q3ListViewItem;
class QLabel;
class QPoint;
class RezovoListView;
class TitleItemWithButtons;

class ConfigurationEditor : public PropertyEditor {
    Q_OBJECT
public:
    ConfigurationEditor(PropertyValue* value, QWidget* parent = nullptr, const char* name = nullptr);
    ~ConfigurationEditor() override;

    // Shows the solution and rebuilds the tree.
    void setSolution(ProjectElement* solution);
    ProjectElement* solution() const { return m_solution; }
    // Rebuilds the tree and updates the remove buttons.
    void refresh();

    QString storeValue() override;

    QLabel* solutionLabel() const { return m_solutionLabel; }
    RezovoListView* listView() const { return m_tree; }
    TitleItemWithButtons* publicTitle() const { return m_publicTitle; }
    TitleItemWithButtons* privateTitle() const { return m_privateTitle; }

public slots:
    // Toggles a check row's inheritance; anything else is ignored.
    void doubleClicked(Q3ListViewItem* item);
    void createPublicConfiguration();
    void createPrivateConfiguration();
    // Deletes the selected configuration after asking.
    void removeConfiguration();
    void renameConfiguration();
    void currentChanged(Q3ListViewItem* item);
    void contextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column);
    void createEditingWidget(QGridLayout* grid, int row) override;
    // A typed name: creates or renames the row's configuration.
    void configurationRenamed(ConfigurationListViewItem* item);
    // Also applies the main window's build configuration again.
    void accept() override;

private:
    void fillTree();
    void addConfigurationItems(TitleItemWithButtons* title, bool publicOnes);
    void addInheritedItems(Q3ListViewItem* parent, const QString& configuration);
    Q3ListViewItem* findOrCreateItem(Q3ListViewItem* parent, const QString& text);
    void createConfiguration(TitleItemWithButtons* title);
    // Stores the inheritance a check row now shows.
    void storeInheritance(Q3ListViewItem* item);

    ProjectElement* m_solution = nullptr;
    QLabel* m_solutionLabel = nullptr;
    RezovoListView* m_tree = nullptr;
    TitleItemWithButtons* m_publicTitle = nullptr;
    TitleItemWithButtons* m_privateTitle = nullptr;
};
