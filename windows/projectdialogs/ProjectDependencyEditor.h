#pragma once

// ProjectDependencyEditor: edits an ordered list of project names (the
// projects a project depends on) as ticked rows of the solution's other
// projects; projects that would close a dependency cycle are shown but
// cannot be ticked, and Alt+Up and Alt+Down reorder.

#include "gui/properties/PropertyEditor.h"

class ProjectElement;
class Q3ListViewItem;
class QPushButton;
class RezovoListView;

class ProjectDependencyEditor : public PropertyEditor {
    Q_OBJECT
public:
    ProjectDependencyEditor(PropertyValue* value, QWidget* parent = nullptr, const char* name = nullptr);

    void loadValue(PropertyValue* value) override;
    QString storeValue() override;
    void createEditingWidget(QGridLayout* grid, int row) override { buildEditor(grid, row); }
    void buildEditor(QGridLayout* grid, int row);

    RezovoListView* list = nullptr;
    QLabel* projectLabel = nullptr;
    QLabel* configurationLabel = nullptr;
    QPushButton* upButton = nullptr;
    QPushButton* downButton = nullptr;

public slots:
    void buildLater();
    void buildEarlier();
    void doubleClicked(Q3ListViewItem* item);
    void updateButtons();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void fillList(const QString& configuration);
    void move(int direction);

    ProjectElement* project = nullptr;
};
