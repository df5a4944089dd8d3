/*
 * Ties actions, a check box and a history combo box to stored properties, in both directions for
 * the actions and the check box. Actions listen to the settings store and read their property
 * again on its change signal; the two widgets listen to their own property value. User changes go
 * back through setOn() or stateChanged(). A null property is accepted throughout: texts stay empty
 * and nothing is read or written.
 */
#include "PropertyActions.h"

#include "base/Trace.h"
#include "gui/core/EnvironmentSettings.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyValue.h"

#include <QSignalBlocker>

namespace {

// Null-tolerant, as constructors call it in their initializer lists before the value has been
// checked.
QString boundOptionTitle(const PropertyValue* value)
{
    return value && value->propertyClass() ? value->propertyClass()->title() : QString();
}

QString boundOptionDescription(const PropertyValue* value)
{
    return value && value->propertyClass() ? value->propertyClass()->description() : QString();
}

// Stores 1 or 0 through the integer write, which warns for other types.
void writeBoundOptionFlag(PropertyValue* value, bool on)
{
    if (!value)
        return;
    // The warning depends on bit 2 of messageMask and does not stop the write that follows.
    if ((!value->propertyClass() || value->propertyClass()->type() != PropertyClass::Boolean) && (messageMask & 2) != 0)
        trace("warning", 1, "PropertyValue::setValue(int): Setting a non-Boolean property");
    value->setValue(on ? 1 : 0);
}

// Connects by signature string, so the receiver's slot may drop the signal's argument. The signal
// is not tied to one property, which is why the slots look at their own value again. Without a
// settings store there is no connection.
void connectBoundSettingsStore(QObject* receiver, const char* slot)
{
    if (EnvironmentSettings* settings = environmentSettings())
        QObject::connect(settings, SIGNAL(settingChanged(QString)), receiver, slot);
}

} // namespace

PropertyAction::PropertyAction(PropertyValue* value, QObject* parent, const char* name)
    : RezovoAction(parent, name, false)
{
    bind(value, true);
}

PropertyAction::PropertyAction(PropertyValue* value, const QIcon& icon, QObject* parent, const char* name)
    : RezovoAction(icon, parent, name, false)
{
    bind(value, true);
}

PropertyAction::PropertyAction(PropertyValue* value, const QIcon& icon, const QString& menuText,
                               const QKeySequence& key, QObject* parent, const char* name)
    : RezovoAction(boundOptionTitle(value), icon, menuText, key, parent, name, false)
{
    bind(value, false);
}

PropertyAction::PropertyAction(PropertyValue* value, const QString& text, const QIcon& icon, const QString& menuText,
                               const QKeySequence& key, QObject* parent, const char* name)
    : RezovoAction(text, icon, menuText, key, parent, name, false)
{
    bind(value, false);
}

// titleAsText is true for the constructors that pass no text to the base class; the others have
// set theirs already and must keep it.
void PropertyAction::bind(PropertyValue* value, bool titleAsText)
{
    m_value = value;
    setToggleAction(true);
    if (titleAsText)
        setText(boundOptionTitle(value));
    setStatusTip(boundOptionDescription(value));
    // m_value has to be set by now, because setOn() also writes the state back through it. The
    // store is connected afterwards, so a change signalled by this first write does not call back
    // into this object.
    if (value)
        setOn(value->boolValue());
    connectBoundSettingsStore(this, SLOT(settingChanged()));
}

// The action and its tool buttons are touched only on a real change, but the property is written
// on each call, even when the action already shows that state.
void PropertyAction::setOn(bool on)
{
    if (on != isOn()) {
        Q3Action::setOn(on);
        updateToolButtons();
    }
    writeBoundOptionFlag(m_value, on);
}

void PropertyAction::settingChanged()
{
    if (m_value)
        setOn(m_value->boolValue());
}

PropertyValueAction::PropertyValueAction(PropertyValue* value, const QString& valueText, const QIcon& icon,
                                         const QString& menuText, const QKeySequence& key, QObject* parent,
                                         const char* name)
    : RezovoAction(boundOptionTitle(value), icon, menuText, key, parent, name, false)
{
    bind(value, valueText);
}

// The unnamed string is accepted and ignored; the title of the property is the action's text here
// too.
PropertyValueAction::PropertyValueAction(PropertyValue* value, const QString& valueText, const QString&,
                                         const QIcon& icon, const QString& menuText, const QKeySequence& key,
                                         QObject* parent, const char* name)
    : PropertyValueAction(value, valueText, icon, menuText, key, parent, name)
{
}

PropertyValueAction::PropertyValueAction(PropertyValue* value, const QString& valueText, const QString& menuText,
                                         const QKeySequence& key, QObject* parent, const char* name)
    : RezovoAction(boundOptionTitle(value), menuText, key, parent, name, false)
{
    bind(value, valueText);
}

PropertyValueAction::PropertyValueAction(PropertyValue* value, const QString& valueText, const QString&,
                                         const QString& menuText, const QKeySequence& key, QObject* parent,
                                         const char* name)
    : PropertyValueAction(value, valueText, menuText, key, parent, name)
{
}

// Both fields are filled before connecting, since settingChanged() compares one with the other.
void PropertyValueAction::bind(PropertyValue* value, const QString& valueText)
{
    m_value = value;
    m_valueText = valueText;
    setStatusTip(boundOptionDescription(value));
    connectBoundSettingsStore(this, SLOT(settingChanged()));
}

// Stands for one value of a property with several. For the value "Right", switching on stores
// "Right"; switching off stores nothing, so it cannot wipe out a value chosen through another
// action.
void PropertyValueAction::setOn(bool on)
{
    if (on != isOn()) {
        Q3Action::setOn(on);
        updateToolButtons();
    }
    if (on && m_value)
        m_value->setValue(m_valueText);
}

// Reacts to a match only; any other value leaves the action's state as it is.
void PropertyValueAction::settingChanged()
{
    if (m_value && m_value->value() == m_valueText)
        setOn(true);
}

PropertyCheckBox::PropertyCheckBox(EnvironmentPropertyValue* value, const QString& text, QWidget* parent)
    : QCheckBox(text, parent), m_value(value)
{
    setWhatsThis(boundOptionDescription(value));
    connect(this, &QCheckBox::stateChanged, this, &PropertyCheckBox::stateChanged);
    if (value)
        connect(value, &EnvironmentPropertyValue::changed, this, &PropertyCheckBox::propertyChanged);
    // Loads the initial state through the same path as later changes, without writing it back.
    propertyChanged();
}

void PropertyCheckBox::stateChanged(int state)
{
    // A partially checked box counts as on and is stored as 1.
    writeBoundOptionFlag(m_value, state != Qt::Unchecked);
}

void PropertyCheckBox::propertyChanged()
{
    if (!m_value)
        return;
    // Blocks stateChanged() until the function returns; otherwise loading the value would write it
    // straight back to the property. Other listeners to this box's signals hear nothing of such a
    // change either.
    const QSignalBlocker blocker(this);
    setChecked(m_value->boolValue());
}

PropertyHistoryComboBox::PropertyHistoryComboBox(EnvironmentPropertyValue* value, QWidget* parent, bool keepEmpty,
                                                 const char* name)
    : RezovoComboBoxQt4(true, parent, name), m_value(value), m_keepEmpty(keepEmpty ? 1 : 0)
{
    // An entry confirmed with Enter goes to the top of the list, and a text already listed is not
    // added again.
    setInsertPolicy(QComboBox::InsertAtTop);
    setDuplicatesEnabled(false);
    if (value)
        connect(value, &EnvironmentPropertyValue::changed, this, &PropertyHistoryComboBox::propertyChanged);
    propertyChanged();
}

// The fixed width keeps long history entries from widening the surrounding layout; the height
// stays that of the base class.
QSize PropertyHistoryComboBox::sizeHint() const
{
    QSize size = RezovoComboBoxQt4::sizeHint();
    size.setWidth(150);
    return size;
}

// Rebuilds the list from scratch. Clearing comes first, so that entries do not pile up with each
// change and a null value leaves the box empty. The first entry then becomes the current one.
void PropertyHistoryComboBox::propertyChanged()
{
    clear();
    if (!m_value)
        return;
    const QStringList items = m_value->valueOrDefault(m_keepEmpty != 0);
    addItems(items);
    if (!items.isEmpty())
        setCurrentIndex(0);
}
