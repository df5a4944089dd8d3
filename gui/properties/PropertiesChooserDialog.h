#pragma once

// PropertiesChooserDialog: a panel that lists options by page and group,
// without their values, and shows the chosen option's title and description
// below the list. The owner reads the choice from the list's current row.

#include <QWidget>

class PropertyListView;
class PropertyValueList;
class Q3ListViewItem;
class RezovoLabel;

class PropertiesChooserDialog : public QWidget {
    Q_OBJECT
public:
    // The list stays with the caller.
    PropertiesChooserDialog(QWidget* parent, PropertyValueList* values);
    ~PropertiesChooserDialog() override;

    PropertyListView* listView() const { return m_listView; }
    RezovoLabel* descriptionLabel() const { return m_description; }

public slots:
    void propertySelected(Q3ListViewItem* item);

private:
    PropertyListView* m_listView;
    RezovoLabel* m_description;
};
