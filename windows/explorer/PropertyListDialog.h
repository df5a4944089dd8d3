#pragma once

// PropertyListDialog: every option of one element of the loaded solution
// for one configuration, as a tree of pages and groups beside a property
// grid and a help pane; up and down walk to the parent element and back.
// Edits are stored as they are made; the explorer offers to undo them on
// Cancel.

#include "gui/properties/PropertyListView.h"
#include "gui/widgets/RezovoDialog.h"

#include <QList>

class ProjectElement;
class PropertyListDialog;
class PropertyListViewItem;
class PropertyValue;
class PropertyValueList;
class QCheckBox;
class QComboBox;
class QTextBrowser;
class QToolButton;
class RezovoListView;
class SearchBox;

// The dialog's grid: rebuilds the dialog's pages after an edit of an
// option that decides which options exist.
class PropertyListDialogPropertyListView : public PropertyListView {
    Q_OBJECT
public:
    PropertyListDialogPropertyListView(QWidget* parent, PropertyListDialog* dialog);
    // Called by the rows after every write.
    void propertyValueChanged(PropertyValue* value) override;
    void valueChanged(PropertyValue* value);

private:
    PropertyListDialog* m_dialog;
};

// The inheritance lines of a grid row: where its value comes from when the
// element itself does not set it in its configuration; empty otherwise.
QString propertyInheritanceText(PropertyListViewItem* row);

class PropertyListDialog : public RezovoDialog {
    Q_OBJECT
public:
    PropertyListDialog(QWidget* parent, ProjectElement* element, const QString& configuration);
    ~PropertyListDialog() override;

    ProjectElement* element() const { return m_element; }
    RezovoListView* pageTree() const { return m_pages; }
    PropertyListDialogPropertyListView* grid() const { return m_grid; }
    QTextBrowser* helpPane() const { return m_help; }
    QComboBox* configurationBox() const { return m_configurations; }
    SearchBox* searchBox() const { return m_search; }
    QCheckBox* modifiedOnlyBox() const { return m_modifiedOnly; }
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }
    PropertyValueList* values() const { return m_values; }

    void updateHeader();
    void fillConfigurations(QComboBox* box, ProjectElement* element, const QString& wanted);
    // Row 0, the title of the public configurations, stands for the main
    // window's build configuration.
    static QString selectedConfiguration(QComboBox* box);

public slots:
    void groupSelected();
    void propertySelected(Q3ListViewItem* item);
    void configurationChanged();
    void searchTextChanged();
    void showModifiedStateChanged(int state);
    void up();
    void down();

private:
    void showElement();

    ProjectElement* m_element;
    QList<ProjectElement*> m_history;
    RezovoListView* m_pages = nullptr;
    PropertyListDialogPropertyListView* m_grid = nullptr;
    PropertyValueList* m_values = nullptr;
    QList<PropertyValueList*> m_keptLists;
    QList<PropertyValueList*> m_borrowingLists;
    QTextBrowser* m_help = nullptr;
    QComboBox* m_configurations = nullptr;
    SearchBox* m_search = nullptr;
    QCheckBox* m_modifiedOnly = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};
