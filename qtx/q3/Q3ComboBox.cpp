/*
 * Carries the Qt 3 combo box calls over to QComboBox. Insertions clamp their index first, and two
 * lambdas relay QComboBox's text signals as activated and highlighted.
 */
#include "Q3ComboBox.h"

#include <QIcon>
#include <QPixmap>

Q3ComboBox::Q3ComboBox(QWidget* parent, const char* name) : Q3ComboBox(false, parent, name) {}

Q3ComboBox::Q3ComboBox(bool readWrite, QWidget* parent, const char* name) : QComboBox(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setEditable(readWrite);
    // Qt's textActivated is passed on under the Qt 3 name, so receivers connect to this class's
    // own signal.
    connect(this, &QComboBox::textActivated, this, [this](const QString& text) { emit activated(text); });
    connect(this, &QComboBox::textHighlighted, this, [this](const QString& text) { emit highlighted(text); });
}

Q3ComboBox::~Q3ComboBox() = default;

void Q3ComboBox::insertItem(const QString& text, int index)
{
    // An index outside 0 to count() becomes count(): with 3 entries, both -1 and 9 insert at 3,
    // the end.
    QComboBox::insertItem(index < 0 || index > count() ? count() : index, text);
}

void Q3ComboBox::insertItem(const QPixmap& pixmap, int index)
{
    QComboBox::insertItem(index < 0 || index > count() ? count() : index, QIcon(pixmap), QString());
}

void Q3ComboBox::insertItem(const QPixmap& pixmap, const QString& text, int index)
{
    QComboBox::insertItem(index < 0 || index > count() ? count() : index, QIcon(pixmap), text);
}

void Q3ComboBox::insertStringList(const QStringList& list, int index)
{
    QComboBox::insertItems(index < 0 || index > count() ? count() : index, list);
}

void Q3ComboBox::changeItem(const QString& text, int index)
{
    // An index outside the list is ignored.
    if (index >= 0 && index < count())
        setItemText(index, text);
}

void Q3ComboBox::setCurrentItem(int index)
{
    setCurrentIndex(index);
}
