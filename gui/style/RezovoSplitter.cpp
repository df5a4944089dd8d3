/*
 * Keeps the pane sizes of a splitter as comma-separated text in environment settings, one setting
 * per sub-key, made on first use and owned by the splitter. The plain kind drives itself with one
 * fixed sub-key: it restores when it is shown and saves in its destructor. The perspective kind
 * leaves both calls to its user. A layout request that finds no visible child widget hides the
 * splitter.
 */
#include "RezovoSplitter.h"

#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyClass.h"

#include <QDialog>
#include <QEvent>

#include <algorithm>

namespace {

void setUpSplitter(RezovoSplitter* splitter, const char* name)
{
    if (name)
        splitter->setObjectName(QString::fromLatin1(name));
    splitter->setOpaqueResize(true);
    // Dragging a handle cannot shrink a pane to nothing; it stops at the pane's minimum size.
    splitter->setChildrenCollapsible(false);
}

// The object name of the nearest dialog or HUD above the widget, else of its
// top-most ancestor.
QString splitterOwnerName(const QWidget* splitter)
{
    // A splitter without a parent is its own top, so its own object name is returned.
    const QWidget* top = splitter;
    for (const QWidget* widget = splitter->parentWidget(); widget; widget = widget->parentWidget()) {
        if (qobject_cast<const QDialog*>(widget) || widget->inherits("HUD"))
            return widget->objectName();
        top = widget;
    }
    return top->objectName();
}

// Characters outside Latin-1 do not survive this, so names that differ only in them can end up
// with the same settings key.
QString throughLatin1(const QString& text)
{
    return QString::fromLatin1(text.toLatin1());
}

} // namespace

RezovoSplitter::RezovoSplitter(Qt::Orientation orientation, QWidget* parent, const char* name)
    : QSplitter(orientation, parent), perspectiveSpecific(false)
{
    setUpSplitter(this, name);
}

RezovoSplitter::RezovoSplitter(const QList<float>& defaultProportions, Qt::Orientation orientation, QWidget* parent,
                               const char* name)
    : QSplitter(orientation, parent), perspectiveSpecific(true), proportions(defaultProportions)
{
    setUpSplitter(this, name);
}

RezovoSplitter::~RezovoSplitter()
{
    // Only a splitter that restored its sizes saves them: one never shown
    // has sizes that were never laid out and would overwrite the user's.
    if (!perspectiveSpecific && settings.contains(QString()))
        saveSizes(QString());
    for (const SizesEntry& entry : qAsConst(settings)) {
        // Both objects of an entry belong to the splitter. The value goes first because it was
        // constructed with the property class.
        delete entry.value;
        delete entry.propertyClass;
    }
}

QString RezovoSplitter::settingsKey(const QString& subKey) const
{
    const QString owner = throughLatin1(splitterOwnerName(this));
    const QString name = throughLatin1(objectName());
    if (!perspectiveSpecific)
        return QStringLiteral("Environment/%1/Splitters/%2").arg(owner, name);
    return QStringLiteral("Environment/%1/Splitters/%2/%3").arg(owner, name, throughLatin1(subKey));
}

EnvironmentPropertyValue* RezovoSplitter::sizesSetting(const QString& subKey)
{
    auto found = settings.constFind(subKey);
    if (found != settings.constEnd())
        return found->value;
    // The key is computed only here, when the entry is made. A later change of object name or
    // parent does not move an existing entry, so both must be in place before the first use.
    auto* propertyClass = new PropertyClass(settingsKey(subKey), PropertyClass::String, QString(), QString(), QString(),
                                            QString(), QString(), 0);
    auto* value = new EnvironmentPropertyValue(propertyClass, 1);
    settings.insert(subKey, SizesEntry{propertyClass, value});
    return value;
}

void RezovoSplitter::saveSizes(const QString& subKey)
{
    QStringList parts;
    for (int size : sizes())
        parts.append(QString::number(size));
    // Two panes of 200 and 340 pixels are stored as "200,340".
    sizesSetting(subKey)->setValue(parts.join(QLatin1Char(',')));
}

void RezovoSplitter::restoreSizes(const QString& subKey)
{
    const QString text = sizesSetting(subKey)->value();
    if (!text.isEmpty()) {
        QList<int> stored;
        int total = 0;
        for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // A part that is no number or is negative becomes 0 but keeps its place: "200,x" still
            // fits two panes, as 200 and 0.
            const int size = std::max(0, part.toInt());
            stored.append(size);
            total = std::min(total + size, 1 << 24);
        }
        // Text without one positive size or with another number of panes is
        // garbage (or from another version of the window): defaults then.
        if (total > 0 && stored.size() == count()) {
            setSizes(stored);
            return;
        }
    }
    if (proportions.isEmpty())
        return;
    // With a width of 799 the length is 800, so proportions 0.25 and 0.75 give 200 and 600.
    // QSplitter spreads any difference from the real space over the panes.
    const float length = float((orientation() == Qt::Vertical ? height() : width()) + 1);
    QList<int> scaled;
    for (float proportion : qAsConst(proportions))
        scaled.append(int(proportion * length));
    setSizes(scaled);
}

bool RezovoSplitter::event(QEvent* event)
{
    // The children of a hidden splitter are not visible either, so without the isVisible test a
    // splitter not yet shown would report all its widgets hidden.
    if (event->type() == QEvent::LayoutRequest && isVisible()) {
        bool anyVisible = false;
        for (QObject* child : children()) {
            if (child->isWidgetType() && static_cast<QWidget*>(child)->isVisible()) {
                anyVisible = true;
                break;
            }
        }
        if (!anyVisible) {
            // Emitted before hide(), so directly connected slots still find the splitter visible.
            emit allWidgetsHidden();
            hide();
        }
    } else if (event->type() == QEvent::ShowToParent && !perspectiveSpecific) {
        // This also makes the settings entry that the destructor looks for before it saves.
        restoreSizes(QString());
    }
    return QSplitter::event(event);
}
