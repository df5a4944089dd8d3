#pragma once

// The editors of the options that name sets of configurations: the
// configurations a batch build of a project runs, and the private
// configurations a configuration combines. Both show the candidates as a check
// list and store the checked names joined with ";".

#include "PropertyEditor.h"

#include <QStringList>

class ProjectElement;
class Q3ListViewItem;
class QLabel;
class RezovoListView;

// The rows both editors share: the element and configuration labels above a
// check list of configurations, whose rows flip on double-click or Space.
class ConfigurationCheckListEditor : public PropertyEditor {
    Q_OBJECT
public:
    ProjectElement* element() const { return m_element; }
    QLabel* elementLabel() const { return m_elementLabel; }
    QLabel* configurationLabel() const { return m_configurationLabel; }
    RezovoListView* listView() const { return m_list; }

public slots:
    void createEditingWidget(QGridLayout* grid, int row) override;
    // Flips a check row; anything else is ignored.
    void doubleClicked(Q3ListViewItem* item);

protected:
    ConfigurationCheckListEditor(PropertyValue* value, QWidget* parent, const char* name, const QString& elementWord,
                                 const QString& listTitle);
    // Takes the value's element and configuration into the labels and empties
    // the list; false, with the labels emptied, for anything but a project
    // value.
    bool showElementOf(PropertyValue* value);

    ProjectElement* m_element = nullptr;
    QLabel* m_elementLabel = nullptr;
    QLabel* m_configurationLabel = nullptr;
    RezovoListView* m_list = nullptr;

private:
    QString m_elementWord;
    QString m_listTitle;
};

class BatchBuildConfigurationsEditor : public ConfigurationCheckListEditor {
    Q_OBJECT
public:
    BatchBuildConfigurationsEditor(PropertyValue* value, QWidget* parent = nullptr, const char* name = nullptr);

    // A project value fills the list from the option's effective value;
    // anything else empties it.
    void loadValue(PropertyValue* value) override;
    // The checked names in list order. Wildcard entries whose matches all
    // stay checked, and a lone "Common" while nothing is checked, are kept.
    QString storeValue() override;

private:
    // The entries of the value as loaded.
    QStringList m_entries;
};

class InheritedConfigurationEditor : public ConfigurationCheckListEditor {
    Q_OBJECT
public:
    InheritedConfigurationEditor(PropertyValue* value, QWidget* parent = nullptr, const char* name = nullptr);

    // A project value lists the private configurations of its element,
    // checked when the value names them; anything else empties the list.
    void loadValue(PropertyValue* value) override;
    // The checked names in list order.
    QString storeValue() override;
};
