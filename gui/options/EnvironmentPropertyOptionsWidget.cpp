/*
 * Shows one page of a property value list above a description label, either as a grid or as a
 * property sheet inside a scroll area. gridMode decides this once in the constructor, and the
 * other methods test m_grid to learn which form is in use. In grid mode the search text fills the
 * grid anew, the selection drives the label and a context menu can reset a value. In sheet mode
 * the filter does nothing and the selection and menu signals are not connected.
 */
#include "EnvironmentPropertyOptionsWidget.h"

#include "gui/commands/RezovoPopupMenu.h"
#include "gui/properties/PropertyListView.h"
#include "gui/properties/PropertyListViewItem.h"
#include "gui/properties/PropertySheet.h"
#include "gui/style/RezovoFrame.h"
#include "project/options/PropertyValue.h"

#include <QFontMetrics>
#include <QScrollArea>
#include <QVBoxLayout>

EnvironmentPropertyOptionsWidget::EnvironmentPropertyOptionsWidget(QWidget* parent, const char* name,
                                                                   PropertyValueList* values, const QString& page,
                                                                   bool gridMode, int spacing)
    : QWidget(parent), m_values(values), m_page(page)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);

    if (gridMode) {
        m_grid = new PropertyListView(this, name);
        m_grid->setItemMargin(1);
        m_grid->setHeadingStyleSwitch(false);
        m_grid->showPropertyValues(m_values, m_page, QString(), false, QString(), false);
        m_grid->setResizeMode(Q3ListView::LastColumn);
        m_layout->addWidget(m_grid, 100);
    } else {
        m_scrollView = new QScrollArea(this);
        m_scrollView->setBackgroundRole(QPalette::Base);
        m_scrollView->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_scrollView->setLineWidth(1);
        m_scrollView->setWidgetResizable(true);
        // Created without a parent because setWidget() hands the sheet to the scroll area, which
        // then owns it.
        m_sheet = new PropertySheet(nullptr, m_values, m_page);
        m_scrollView->setWidget(m_sheet);
        m_layout->addWidget(m_scrollView, 100);
    }

    m_descriptionLabel = new RezovoLabel(this, "DescriptionLabel");
    m_descriptionLabel->setBackgroundRole(QPalette::Base);
    m_descriptionLabel->setAutoFillBackground(true);
    m_descriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_descriptionLabel->setTextFormat(Qt::RichText);
    m_descriptionLabel->setWordWrap(true);
    m_descriptionLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_descriptionLabel->setLineWidth(1);
    m_descriptionLabel->setMargin(1);
    m_descriptionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for two lines of text plus 20 pixels: a line spacing of 16 gives a minimum of 52. With
    // stretch 0 against the 100 of the view above, spare height goes to the view.
    m_descriptionLabel->setMinimumHeight(2 * QFontMetrics(font()).lineSpacing() + 20);
    m_layout->addWidget(m_descriptionLabel, 0);

    if (m_grid) {
        connect(m_grid, qOverload<Q3ListViewItem*>(&Q3ListView::selectionChanged), this,
                &EnvironmentPropertyOptionsWidget::propertySelected);
        connect(m_grid, &Q3ListView::contextMenuRequested, this,
                &EnvironmentPropertyOptionsWidget::contextMenuRequested);
        // Called by hand so that the label shows its placeholder before anything has been
        // selected.
        propertySelected(nullptr);
    }
}

EnvironmentPropertyOptionsWidget::~EnvironmentPropertyOptionsWidget() = default;

void EnvironmentPropertyOptionsWidget::setPropertyFilter(const QString& text)
{
    // Repeats the constructor's call with only the filter text changed, so an empty text brings
    // back the unfiltered page.
    if (m_grid)
        m_grid->showPropertyValues(m_values, m_page, text, false, QString(), false);
}

void EnvironmentPropertyOptionsWidget::propertySelected(Q3ListViewItem* item)
{
    (void)item;
    // The signal's item is ignored and the grid is asked for its current property row, which is
    // why the constructor can pass null. A missing row, value or property class all lead to the
    // same placeholder text.
    PropertyListViewItem* row = m_grid ? m_grid->currentPropertyItem() : nullptr;
    const PropertyClass* propertyClass = row && row->propertyValue() ? row->propertyValue()->propertyClass() : nullptr;
    if (!propertyClass) {
        m_descriptionLabel->setText(QStringLiteral("<b>(No Property)</b>"));
        return;
    }
    m_descriptionLabel->setText(QStringLiteral("<b>") + propertyClass->title() + QStringLiteral("</b><p>") +
                                propertyClass->description() + QStringLiteral("</p>"));
}

void EnvironmentPropertyOptionsWidget::contextMenuRequested(Q3ListViewItem* item, const QPoint& pos, int column)
{
    (void)item;
    (void)column;
    // The menu acts on the grid's current row, not on the item or column passed by the signal.
    PropertyListViewItem* row = m_grid ? m_grid->currentPropertyItem() : nullptr;
    PropertyValue* value = row ? row->propertyValue() : nullptr;
    // No menu appears when there is nothing to reset: no value or class, a value already at its
    // default, or one whose stateFlag() is set.
    if (!value || !value->propertyClass() || value->stateFlag() || value->isDefault())
        return;
    RezovoPopupMenu menu(this);
    const int reset = menu.insertItem(QStringLiteral("Set to default value"));
    // The value is touched only when the id returned by the menu is that of the reset entry.
    if (execPopupMenu(&menu, pos, 0) == reset)
        value->resetToDefault();
}
