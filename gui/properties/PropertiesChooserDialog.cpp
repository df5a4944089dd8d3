/*
 * Shows a list of properties above a framed text that describes the selected one. Selecting a row
 * leads to propertySelected(), which finds the row's property class and writes its title and
 * description as rich text.
 */
#include "PropertiesChooserDialog.h"

#include "PropertyListView.h"
#include "PropertyListViewItem.h"
#include "gui/style/RezovoFrame.h"

#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"

#include <QVBoxLayout>

PropertiesChooserDialog::PropertiesChooserDialog(QWidget* parent, PropertyValueList* values) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(20, 20, 20, 20);
    box->setSpacing(2);
    auto* title = new RezovoLabel(QStringLiteral("&Properties:"), this, "properties-chooser-properties-label");
    box->addWidget(title);

    m_listView = new PropertyListView(this, "properties-chooser-list-view", 2);
    m_listView->setResizeMode(Q3ListView::LastColumn);
    title->setBuddy(m_listView);
    box->addWidget(m_listView);

    m_description = new RezovoLabel(this, "properties-chooser-description-label");
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Reserves room for two lines of text plus 16 pixels: a line spacing of 17 gives 50.
    m_description->setMinimumHeight(2 * fontMetrics().lineSpacing() + 16);
    m_description->setTextFormat(Qt::RichText);
    m_description->setScaledContents(false);
    m_description->setFocusProxy(m_listView);
    m_description->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->addWidget(m_description);

    // Connected before the list is filled, so a selection made during filling also updates the
    // description.
    connect(m_listView, qOverload<Q3ListViewItem*>(&Q3ListView::selectionChanged), this,
            &PropertiesChooserDialog::propertySelected);
    // Switched off before the rows are added, as this panel is for choosing a property, not for
    // editing its value.
    m_listView->setShowValues(false);
    if (values)
        m_listView->showPropertyValues(values);
}

PropertiesChooserDialog::~PropertiesChooserDialog() = default;

void PropertiesChooserDialog::propertySelected(Q3ListViewItem* item)
{
    // The list can hold other kinds of row, so the type is checked before the cast. Such rows, and
    // a null item, end in the "(No Property)" text.
    auto* row = item && item->rtti() == PropertyListViewItem::RTTI ? static_cast<PropertyListViewItem*>(item) : nullptr;
    PropertyClass* propertyClass = row && row->propertyValue() ? row->propertyValue()->propertyClass() : nullptr;
    if (!propertyClass) {
        m_description->setText(QStringLiteral("<b>(No Property)</b>"));
        return;
    }
    const QString description = propertyClass->description();
    m_description->setText(QStringLiteral("<b>") + propertyClass->title() + QStringLiteral("</b>") +
                           (description.isEmpty() ? QString() : QStringLiteral("<p>") + description));
}
