#include "RezovoComboBoxQt4.h"

#include "RezovoLineEdit.h"
#include "gui/core/GUIBuilder.h"
#include "gui/style/RezovoLinearGradient.h"

#include <QListWidget>
#include <QStyleOptionComboBox>
#include <QStylePainter>

RezovoComboBoxQt4::RezovoComboBoxQt4(QWidget* parent, const char* name) : RezovoComboBoxQt4(false, parent, name) {}

RezovoComboBoxQt4::RezovoComboBoxQt4(bool editable, QWidget* parent, const char* name) : QComboBox(parent)
{
    const QString objectKey = name ? QString::fromLatin1(name) : QString();
    if (!objectKey.isEmpty())
        setObjectName(objectKey);
    m_flat = objectKey.endsWith(QLatin1String(":flat"));
    m_gradient = objectKey.endsWith(QLatin1String(":gradient"));
    if (editable) {
        // The style draws a line edit named "...:flat" without a frame.
        m_lineEdit = new RezovoLineEdit(this, m_flat ? "combo-lineedit:flat" : "combo-lineedit");
        setLineEdit(m_lineEdit);
    }
    setMouseTracking(true);
    if (!objectKey.isEmpty() && currentGUIBuilder)
        setDescription(guiMessage(objectKey.section(QLatin1Char(':'), 0, 0) + QLatin1String(".description")));
}

RezovoComboBoxQt4::~RezovoComboBoxQt4() = default;

void RezovoComboBoxQt4::setDescription(const QString& text)
{
    m_description = text;
    if (m_lineEdit)
        m_lineEdit->setBadgeText(text);
}

void RezovoComboBoxQt4::paintEvent(QPaintEvent* event)
{
    if (!m_gradient || isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    paintHeadingBackground(&painter, rect());
    QStyleOption arrow = option;
    arrow.rect = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

ConfigurationComboBox::ConfigurationComboBox(QWidget* parent, const char* styleName)
    : RezovoComboBoxQt4(false, parent, styleName)
{
    m_list = new QListWidget(this);
    setModel(m_list->model());
    setView(m_list);
}

ConfigurationComboBox::~ConfigurationComboBox() = default;

QStringList ConfigurationComboBox::configurationNames() const
{
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* row = m_list->item(i);
        if (row->flags() & Qt::ItemIsSelectable)
            names.append(row->text());
    }
    return names;
}
