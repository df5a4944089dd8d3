#include "RezovoComboBox.h"

#include "RezovoLineEdit.h"
#include "gui/core/GUIBuilder.h"

#include "qtx/q3/Q3ListBox.h"

#include <QLabel>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

RezovoComboBox::RezovoComboBox(QWidget* parent, const char* name) : Q3ComboBox(false, parent, name)
{
    initialise(false);
}

RezovoComboBox::RezovoComboBox(bool editable, QWidget* parent, const char* name) : Q3ComboBox(false, parent, name)
{
    initialise(editable);
}

RezovoComboBox::~RezovoComboBox() = default;

void RezovoComboBox::initialise(bool editable)
{
    if (editable) {
        m_lineEdit = new RezovoLineEdit(this);
        setLineEdit(m_lineEdit);
    }
    setMouseTracking(true);
    const QString key = objectName();
    if (!key.isEmpty())
        setDescription(guiMessage(key.section(QLatin1Char(':'), 0, 0) + QLatin1String(".description")));
}

void RezovoComboBox::setDescription(const QString& text)
{
    m_description = text;
    if (m_descriptionLabel && m_descriptionLabel->text() != text) {
        m_descriptionLabel->setText(text);
        m_descriptionLabel->update();
    }
}

void RezovoComboBox::setDescriptionLabel(QLabel* label)
{
    m_descriptionLabel = label;
    setDescription(m_description);
}

void RezovoComboBox::setListBox(Q3ListBox* listBox)
{
    if (!listBox || listBox == m_listBox)
        return;
    m_listBox = listBox;
    setModel(listBox->model());
    setView(listBox);
}

void RezovoComboBox::setBadgeText(const QString& text)
{
    if (m_lineEdit)
        m_lineEdit->setBadgeText(text);
    if (text == m_badgeText)
        return;
    m_badgeText = text;
    update();
}

void RezovoComboBox::setIdleText(const QString& text, int style)
{
    m_idleText = text;
    m_idleStyle = RezovoLinearGradient(style);
    update();
}

void RezovoComboBox::paintEvent(QPaintEvent* event)
{
    const bool idle = count() == 0 && !m_idleText.isEmpty();
    const bool badge = !idle && currentIndex() < 0 && !m_badgeText.isEmpty() && !isEditable();
    if (!idle && !badge) {
        Q3ComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (idle) {
        m_idleStyle.paint(&painter, field, true, 0);
        const QColor color = m_idleStyle.textColor();
        painter.setPen(color.isValid() ? color : palette().color(QPalette::ButtonText));
        painter.drawText(field.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(m_idleText, Qt::ElideRight, field.width() - 4));
    } else {
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(field.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(m_badgeText, Qt::ElideRight, field.width() - 4));
    }
}

void selectComboBoxText(QComboBox* combo, const QString& text)
{
    if (!combo)
        return;
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index);
    else if (combo->isEditable())
        combo->setEditText(text);
    else if (combo->currentIndex() >= 0)
        combo->setItemText(combo->currentIndex(), text);
}

void fillChoiceCombo(QComboBox* combo, const QList<QPair<QPixmap, QString>>& choices, int mode)
{
    if (!combo)
        return;
    for (const auto& [picture, text] : choices) {
        if (mode == 1) {
            combo->addItem(text);
            continue;
        }
        combo->addItem(QIcon(picture), mode == 0 ? QString() : text);
        if (!picture.isNull())
            combo->setIconSize(combo->iconSize().expandedTo(picture.size()));
    }
}
