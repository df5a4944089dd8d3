#pragma once

// EnvironmentPropertyOptionsWidget: an options page showing a list of setting
// values, as a property grid (or a form of acceptors) above a framed label
// that describes the selected setting.

#include <QPoint>
#include <QString>
#include <QWidget>

class PropertyListView;
class PropertySheet;
class PropertyValueList;
class Q3ListViewItem;
class QScrollArea;
class QVBoxLayout;
class RezovoLabel;

class EnvironmentPropertyOptionsWidget : public QWidget {
    Q_OBJECT
public:
    // Shows the values whose page is page (every value for an empty page);
    // the list stays with the caller.
    EnvironmentPropertyOptionsWidget(QWidget* parent, const char* name, PropertyValueList* values, const QString& page,
                                     bool gridMode, int spacing);
    ~EnvironmentPropertyOptionsWidget() override;

    PropertyListView* grid() const { return m_grid; }
    PropertySheet* sheet() const { return m_sheet; }
    RezovoLabel* descriptionLabel() const { return m_descriptionLabel; }
    const QString& page() const { return m_page; }

public slots:
    // Grid mode: shows only the settings whose texts or value hold every
    // word of the text; a form ignores it.
    void setPropertyFilter(const QString& text);

private slots:
    void propertySelected(Q3ListViewItem* item);
    void contextMenuRequested(Q3ListViewItem* item, const QPoint& pos, int column);

private:
    RezovoLabel* m_descriptionLabel = nullptr;
    PropertyListView* m_grid = nullptr;
    QScrollArea* m_scrollView = nullptr;
    PropertySheet* m_sheet = nullptr;
    PropertyValueList* m_values;
    QString m_page;
    QVBoxLayout* m_layout = nullptr;
};
