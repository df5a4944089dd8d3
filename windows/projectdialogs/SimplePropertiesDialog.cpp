#include "SimplePropertiesDialog.h"

#include "gui/options/EnvironmentPropertyOptionsWidget.h"
#include "gui/properties/PropertyListView.h"
#include "gui/style/RezovoFrame.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"
#include "qtx/q3/Q3WidgetStack.h"

SimplePropertiesDialog::SimplePropertiesDialog(const QString& title, QWidget* parent, PropertyValueList* values)
    : PageDialog(parent, nullptr, 0, true, true, "Simple Properties Dialog", QSize(480, 300), 0x3000)
{
    setHeaderTitle(title, 46);
    QStringList groups;
    bool ungrouped = false;
    for (PropertyValue* value : *values) {
        const QString group = value && value->propertyClass() ? value->propertyClass()->group() : QString();
        if (group.isEmpty())
            ungrouped = true;
        else if (!groups.contains(group))
            groups << group;
    }
    addPage(QStringLiteral("All"),
            new EnvironmentPropertyOptionsWidget(widgetStack(), "All", values, QString(), true, 5));
    if (groups.size() > 1 || (!groups.isEmpty() && ungrouped)) {
        for (const QString& group : groups) {
            auto* page = new EnvironmentPropertyOptionsWidget(widgetStack(), group.toUtf8().constData(), values,
                                                              QString(), true, 5);
            if (page->grid())
                page->grid()->showPropertyValues(values, QString(), QString(), false, group, false);
            addPage(group, page);
        }
    }
    selectPage(QStringLiteral("All"));
    if (pageNames().size() == 1 && pageButtonFrame())
        pageButtonFrame()->hide();
}
