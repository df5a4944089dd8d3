// Menu entries bound to environment settings, and the code-template entries.

#include "gui/core/GUIBuilder.h"

#include "GUIBuilderWidgets.h"
#include "gui/commands/MenuTitle.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/widgets/RezovoSlider.h"

#include "base/Trace.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"
#include "qtx/q3/Q3Action.h"
#include "qtx/q3/Q3PopupMenu.h"
#include "qtx/widgets/SingleWidgetAction.h"

#include <QMainWindow>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>

namespace {

// Only the build-threads slider speaks of threads.
const char* const guiThreadsSettingKey = "Environment/Build/Building Threads";

// Null until setCodeTemplateInserter is called, and templateSelected does nothing while it is. The
// pointer is shared by all GUIBuilder objects.
CodeTemplateInserter guiTemplateInserter = nullptr;

// A value without a property class gives a null string, so it matches no non-empty name in
// environmentSettingChanged.
QString guiSettingKey(const PropertyValue* value)
{
    return value && value->propertyClass() ? value->propertyClass()->name() : QString();
}

} // namespace

// The property type picks the form of the entry: IntegerRange becomes a slider, an unlabelled
// Boolean a check item, and an Enumeration or labelled Boolean a group of choices. Other types add
// nothing. sliderValues keeps a plain pointer to the value, so the value must outlive the slider.
void GUIBuilder::addPropertyMenuItem(QMenu* menu, PropertyValue* value, const QString& label)
{
    if (!menu || !value || !value->propertyClass())
        return;
    PropertyClass* propertyClass = value->propertyClass();
    auto* popup = qobject_cast<Q3PopupMenu*>(menu);
    const unsigned type = propertyClass->type();
    if (type == PropertyClass::IntegerRange) {
        if (!popup)
            return;
        MenuTitle* title = nullptr;
        if (!label.isEmpty()) {
            title = new MenuTitle(label, popup);
            title->setBackgroundRole(QPalette::Base);
            title->setAutoFillBackground(true);
            popup->addAction(new QTx::SingleWidgetAction(title, popup));
        }
        auto* strip = new RezovoSlider(popup);
        strip->setMargin(2);
        QSlider* slider = strip->slider();
        slider->setOrientation(Qt::Horizontal);
        slider->setMinimumSize(100, 20);
        // The range has to come before the value, because QSlider clamps to its current range, 0
        // to 99 by default. With a maximum of 200, a stored 150 set first would be cut to 99.
        slider->setRange(propertyClass->minimum(), propertyClass->maximum());
        slider->setPageStep(5);
        slider->setValue(value->intValue());
        if (propertyClass->name() == QLatin1String(guiThreadsSettingKey)) {
            strip->increaseButton()->setToolTip(QStringLiteral("More threads (better performance)"));
            strip->decreaseButton()->setToolTip(QStringLiteral("Fewer threads (better response)"));
        }
        // Connected only after setValue above, so placing the slider at its stored position does
        // not write the setting back.
        connect(slider, SIGNAL(valueChanged(int)), this, SLOT(sliderValueChanged(int)));
        popup->addAction(new QTx::SingleWidgetAction(strip, popup));
        // The maps are keyed by the slider's address, which says nothing about whether it still
        // exists. The guard turns null when the slider is destroyed, and updateSlider tests it
        // before touching the slider.
        sliderValues.insert(slider, value);
        sliderGuards.insert(slider, slider);
        if (title)
            sliderLabels.insert(slider, title);
        return;
    }
    if (type == PropertyClass::Boolean && label.isEmpty()) {
        if (!popup)
            return;
        // The id alone is the key in both maps, whatever menu it belongs to, so a repeated id
        // would replace the earlier entry.
        const int id = popup->insertItem(propertyClass->title());
        checkItemValues.insert(id, value);
        checkItemMenus.insert(id, popup);
        connect(popup, SIGNAL(destroyed(QObject*)), this, SLOT(menuDestroyed(QObject*)), Qt::UniqueConnection);
        if (QAction* action = popup->findItem(id)) {
            action->setCheckable(true);
            action->setChecked(value->boolValue());
        }
        // The connection must be unique because this code runs once for each check item of a
        // popup. With two items and two connections, one click would call booleanPropertyToggled
        // twice and flip the setting back to where it was.
        connect(popup, SIGNAL(activated(int)), this, SLOT(booleanPropertyToggled(int)), Qt::UniqueConnection);
        connect(popup, SIGNAL(highlighted(int)), this, SLOT(menuStatusText(int)), Qt::UniqueConnection);
        return;
    }
    if (type == PropertyClass::Enumeration || type == PropertyClass::Boolean) {
        // The cast gives null for a value that is not an environment setting, and then no group
        // exists. Returning before the title is made avoids a heading with no choices under it.
        Q3ActionGroup* group = environmentActionGroup(dynamic_cast<EnvironmentPropertyValue*>(value));
        if (!group)
            return;
        if (!label.isEmpty() && popup) {
            auto* title = new MenuTitle(label, popup);
            title->setBackgroundRole(QPalette::Base);
            title->setAutoFillBackground(true);
            popup->addAction(new QTx::SingleWidgetAction(title, popup));
        }
        group->addTo(menu);
    }
}

// One setting can have several ids, one for each check item made for it, so the whole map is
// searched.
QList<int> GUIBuilder::checkItemIds(const PropertyValue* value) const
{
    QList<int> ids;
    for (auto it = checkItemValues.constBegin(); it != checkItemValues.constEnd(); ++it) {
        if (it.value() == value)
            ids.append(it.key());
    }
    return ids;
}

QList<QSlider*> GUIBuilder::registeredSliders() const
{
    QList<QSlider*> sliders;
    for (const QPointer<QSlider>& slider : sliderGuards) {
        if (slider)
            sliders.append(slider);
    }
    return sliders;
}

// The new state comes from the stored value and not from the menu item: a setting that is on is
// written as 0, one that is off as 1. An unknown id yields null and is ignored.
void GUIBuilder::booleanPropertyToggled(int id)
{
    PropertyValue* value = checkItemValues.value(id);
    if (!value)
        return;
    const bool on = value->boolValue();
    // The type test only traces, and only while the mask has the bit of value 2 set; the write
    // follows either way.
    if (value->propertyClass()->type() != PropertyClass::Boolean && (messageMask & 2))
        trace("warning", 1, "%s", "PropertyValue::setValue(int): Setting a non-Boolean property");
    value->setValue(on ? 0 : 1);
}

void GUIBuilder::menuStatusText(int id)
{
    PropertyValue* value = checkItemValues.value(id);
    if (!value || !mainWindowInterface())
        return;
    // QMainWindow creates its status bar on the first statusBar() call. The message has no
    // timeout, so it stays until it is replaced or cleared.
    if (auto* window = qobject_cast<QMainWindow*>(mainWindowInterface()->mainWidget()))
        window->statusBar()->showMessage(value->propertyClass()->description());
}

// Check items are refreshed only when their key equals the name, while every live slider is
// refreshed whatever the name.
void GUIBuilder::environmentSettingChanged(const QString& name)
{
    for (auto it = checkItemValues.constBegin(); it != checkItemValues.constEnd(); ++it) {
        if (guiSettingKey(it.value()) != name)
            continue;
        auto* menu = qobject_cast<Q3PopupMenu*>(checkItemMenus.value(it.key()).data());
        if (!menu)
            continue;
        if (QAction* action = menu->findItem(it.key())) {
            action->setCheckable(true);
            action->setChecked(it.value()->boolValue());
        }
    }
    // Copies: updateSlider writes settings, which may come back here.
    const QMap<QSlider*, PropertyValue*> sliders = sliderValues;
    for (auto it = sliders.constBegin(); it != sliders.constEnd(); ++it) {
        if (sliderGuards.value(it.key()))
            updateSlider(it.key(), it.value()->intValue());
    }
}

// sender() is null unless a signal made the call, and updateSlider then returns at once.
void GUIBuilder::sliderValueChanged(int v)
{
    updateSlider(qobject_cast<QSlider*>(sender()), v);
}

void GUIBuilder::updateSlider(QSlider* slider, int v)
{
    // A slider destroyed with its menu is never reached again.
    if (!slider || !sliderGuards.value(slider)) {
        if (slider) {
            sliderValues.remove(slider);
            sliderLabels.remove(slider);
            sliderGuards.remove(slider);
        }
        return;
    }
    if (PropertyValue* value = sliderValues.value(slider)) {
        // Moving the slider would emit valueChanged and lead back here through sliderValueChanged.
        // The earlier blocking state is restored, so a slider that was already blocked stays so.
        const bool blocked = slider->blockSignals(true);
        slider->setValue(v);
        slider->blockSignals(blocked);
        value->setValue(v);
    }
    if (MenuTitle* title = sliderLabels.value(slider))
        title->setSecondText(QString::number(v));
}

// Entries are set to null and not erased; environmentSettingChanged skips an id whose menu is
// gone.
void GUIBuilder::menuDestroyed(QObject* menu)
{
    for (auto it = checkItemMenus.begin(); it != checkItemMenus.end(); ++it) {
        if (it.value().data() == menu || it.value().isNull())
            it.value() = nullptr;
    }
}

// The menu id is the key into templateExpansions. Nothing happens without an active code editor.
void GUIBuilder::templateSelected(int id)
{
    MainWindowInterface* window = mainWindowInterface();
    QWidget* editor = window ? window->activeCodeEdit() : nullptr;
    if (!editor || !guiTemplateInserter)
        return;
    guiTemplateInserter(editor, CodeTemplate(QString(), QString(), templateExpansions.value(id)));
}

// Replaces the earlier function for all builders; passing null turns the template entries off.
void setCodeTemplateInserter(CodeTemplateInserter inserter)
{
    guiTemplateInserter = inserter;
}
