/*
 * Builds a combo box whose optional line edit carries a description looked up from the object
 * name. m_lineEdit stays null without editing, so setDescription then does nothing.
 */
#include "RezovoComboBoxQt4.h"

#include "GUIBuilder.h"
#include "RezovoLineEdit.h"

RezovoComboBoxQt4::RezovoComboBoxQt4(bool editable, QWidget* parent, const char* name) : QComboBox(parent)
{
    const QString objectKey = name ? QString::fromLatin1(name) : QString();
    if (!objectKey.isEmpty())
        setObjectName(objectKey);
    if (editable) {
        m_lineEdit = new RezovoLineEdit(this);
        setLineEdit(m_lineEdit);
    }
    setMouseTracking(true);
    // The name "find:2" looks up the message "find.description".
    if (!objectKey.isEmpty() && currentGUIBuilder)
        setDescription(guiMessage(objectKey.section(QLatin1Char(':'), 0, 0) + QLatin1String(".description")));
}

RezovoComboBoxQt4::~RezovoComboBoxQt4() = default;

void RezovoComboBoxQt4::setDescription(const QString& text)
{
    if (m_lineEdit)
        m_lineEdit->setBadgeText(text);
}
