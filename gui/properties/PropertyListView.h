#pragma once

// PropertyListView: the property grid. A two-column list ("Option",
// "Value") of PropertyListViewItem rows grouped under heading rows, with a
// context menu of value commands, a tool tip naming where a value is
// inherited from, and a map from option to row that lets a refresh keep
// existing rows.

#include "gui/lists/RezovoListView.h"
#include "qtx/widgets/ToolTip.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

class PropertyClass;
class PropertyListView;
class PropertyListViewItem;
class PropertyValue;
class PropertyValueList;
class RezovoListViewItem;
class RezovoPopupMenu;

// The HTML tip of a project-value row: one line per source the value is
// inherited from; empty for other rows.
QString propertySourcesTip(const PropertyListViewItem* item);

// Shows propertySourcesTip of the row under the pointer.
class PropertyListViewDynamicTip : public QTx::ToolTip {
    Q_OBJECT
public:
    explicit PropertyListViewDynamicTip(PropertyListView* grid);

protected:
    void maybeTip(const QPoint& pos) override;

private:
    PropertyListView* grid;
};

class PropertyListView : public RezovoListView {
    Q_OBJECT
public:
    explicit PropertyListView(QWidget* parent = nullptr, const char* name = nullptr, int listOptions = 0);
    // Filled with every value (no page, filter or group restriction).
    PropertyListView(QWidget* parent, PropertyValueList* values, const char* name = nullptr, int listOptions = 0);
    ~PropertyListView() override;

    // Keeps the values on the page and in the group (when not empty) whose
    // search texts hold every word of the filter, overridden ones only when
    // asked, under the heading of their group.
    void showPropertyValues(PropertyValueList* values, const QString& page = QString(),
                            const QString& filter = QString(), bool noFavorites = false,
                            const QString& group = QString(), bool modifiedOnly = false);
    // Groups by "Overridden Options", "Default Options" and "(Information)";
    // the filter matches title or value text, ignoring case.
    void populateByState(PropertyValueList* values, const QString& filter = QString());
    // Rebinds the rows of options still present, deletes the others (and,
    // when grouped, their emptied headings) and adds rows for new options.
    void updateValues(PropertyValueList* values);
    // The top-level heading row of that name, made when needed.
    RezovoListViewItem* groupItem(const QString& name);
    // The row of an option, or null.
    PropertyListViewItem* row(const PropertyClass* propertyClass) const;

    bool isGrouped() const { return grouped; }
    void setHeadingStyleSwitch(bool on) { headingStyleSwitch = on; }
    bool headingStyle() const { return headingStyleSwitch; }
    void setShowState(bool on) { showStateSwitch = on; }
    bool showState() const { return showStateSwitch; }
    // Off: rows leave the value column empty and get no editors.
    void setShowValues(bool on) { showValuesSwitch = on; }
    bool showValues() const { return showValuesSwitch; }

    // The context menu of a row, or null when it has none; the caller owns it.
    RezovoPopupMenu* createContextMenu(Q3ListViewItem* item);
    // The property row that is current, or null.
    PropertyListViewItem* currentPropertyItem() const;

    void setCurrentItem(Q3ListViewItem* item) override;

    virtual void selectProperty(const QString& title);
    virtual bool favoritesEnabled() const;
    virtual bool isFavorite(const QString& name) const;
    virtual QStringList favorites() const;
    virtual void setFavorites(const QStringList& names);
    // Rows call this after every write.
    virtual void propertyValueChanged(PropertyValue* value);

public slots:
    void clear() override;
    void itemPressed(Q3ListViewItem* item, const QPoint& point, int column);
    void itemDoubleClicked(Q3ListViewItem* item, const QPoint& point, int column);
    // Return on a row opens its editor, as a double click does.
    void itemReturnPressed(Q3ListViewItem* item);
    void contextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column);
    void saveGroupSettings();
    void toggleFavorite();
    void copyPropertyValue();
    void copyPropertyName();
    void copyPropertySaveName();
    void useInheritedValue();
    void importFileFromProperty();
    void openFileFromProperty();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void setUp();
    PropertyListViewItem* addRow(Q3ListViewItem* heading, PropertyValue* value);
    RezovoListViewItem* stateHeading(const QString& name, int number);
    void sortSiblings(Q3ListViewItem* item);

    PropertyListViewDynamicTip* tip = nullptr;
    QHash<const PropertyClass*, PropertyListViewItem*> rows;
    bool grouped = false;
    bool headingStyleSwitch = true;
    bool showStateSwitch = true;
    bool showValuesSwitch = true;
};
