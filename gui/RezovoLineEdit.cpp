/*
 * Extends QLineEdit with a badge text; setting an equal text returns early, so no needless repaint
 * is scheduled.
 */
#include "RezovoLineEdit.h"

RezovoLineEdit::RezovoLineEdit(QWidget* parent, const char* name) : QLineEdit(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

RezovoLineEdit::~RezovoLineEdit() = default;

void RezovoLineEdit::setBadgeText(const QString& text)
{
    if (text == m_badgeText)
        return;
    m_badgeText = text;
    update();
}
