/*
 * Docks a tool bar and remembers, perspective by perspective, whether it is shown. Settings are
 * created on demand by perspectiveShowValue() and cached; applyPerspective() reads one to show or
 * hide the bar, and toolbarVisibilityChanged() writes one when the bar's visibility changes. The
 * two directions are kept apart by blocking signals while a setting is applied.
 */
#include "RezovoToolBar.h"

#include "gui/core/MainWindowInterface.h"

#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyClass.h"

#include <QLayout>
#include <QMainWindow>

namespace {

// The Show text read as a flag; -1 for text that is no Boolean.
int toolBarShowFlag(const QString& text)
{
    // Case and outer blanks do not matter: " Yes " gives 1, while "maybe" and empty text give -1.
    const QString lower = text.trimmed().toLower();
    if (lower == QLatin1String("yes") || lower == QLatin1String("true") || lower == QLatin1String("1"))
        return 1;
    if (lower == QLatin1String("no") || lower == QLatin1String("false") || lower == QLatin1String("0"))
        return 0;
    return -1;
}

} // namespace

RezovoToolBar::RezovoToolBar(QMainWindow* mainWindow, const char* name) : QToolBar(mainWindow)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setUp(mainWindow, false);
}

RezovoToolBar::RezovoToolBar(const QString& label, QMainWindow* mainWindow, QWidget* parent, bool newLine,
                             const char* name, unsigned flags)
    : QToolBar(label, parent ? parent : mainWindow)
{
    (void)flags;
    if (name)
        setObjectName(QString::fromLatin1(name));
    setUp(mainWindow, newLine);
}

RezovoToolBar::~RezovoToolBar() = default;

void RezovoToolBar::setUp(QMainWindow* mainWindow, bool newLine)
{
    connect(this, &QToolBar::visibilityChanged, this, &RezovoToolBar::toolbarVisibilityChanged);
    if (QLayout* box = layout()) {
        box->setContentsMargins(1, 1, 1, 1);
        box->setSpacing(0);
    }
    if (mainWindow) {
        // The break must come before the bar is added, since it starts a new row for what follows
        // it.
        if (newLine)
            mainWindow->addToolBarBreak(Qt::TopToolBarArea);
        mainWindow->addToolBar(Qt::TopToolBarArea, this);
    }
}

PropertyValue* RezovoToolBar::perspectiveShowValue(const QString& perspective, bool defaultShown)
{
    // After the first call for a perspective the cached value is returned, so a later defaultShown
    // or a changed window title has no effect on it.
    if (EnvironmentPropertyValue* value = perspectiveValues.value(perspective))
        return value;
    const QString title = windowTitle();
    // Title "Run" and perspective "Debug" give "Environment/Run Toolbar/Perspectives/Debug/Show".
    // Both arguments go in with one arg() call, so a "%2" inside the title is not replaced.
    auto propertyClass = std::make_unique<PropertyClass>(
        QStringLiteral("Environment/%1 Toolbar/Perspectives/%2/Show").arg(title, perspective), QString(),
        QStringLiteral("Perspective Settings"), QStringLiteral("Show ") + title + QStringLiteral(" Toolbar"),
        QStringLiteral("Show or hide the %1 toolbar in the %2 perspective").arg(title, perspective), defaultShown, 0);
    auto value = std::make_unique<EnvironmentPropertyValue>(propertyClass.get(), 1);
    EnvironmentPropertyValue* result = value.get();
    // The tool bar owns both objects and the map only points at them. ownedValues is declared
    // after ownedClasses, so the values are destroyed first, while the classes they were built on
    // still exist.
    ownedClasses.push_back(std::move(propertyClass));
    ownedValues.push_back(std::move(value));
    perspectiveValues.insert(perspective, result);
    return result;
}

void RezovoToolBar::applyPerspective(const QString& perspective)
{
    if (windowTitle().isEmpty())
        return;
    PropertyValue* value = perspectiveShowValue(perspective, false);
    int shown = toolBarShowFlag(value->value());
    // The comparison turns -1 into 0, so a default that is no Boolean either hides the bar.
    if (shown < 0)
        shown = toolBarShowFlag(value->propertyClass()->defaultValue()) == 1;
    // Otherwise the visibility change would reach toolbarVisibilityChanged() and be stored as if
    // the user had made it. The earlier blocking state is put back, so a caller's own block
    // survives.
    const bool blocked = blockSignals(true);
    setVisible(shown == 1);
    blockSignals(blocked);
}

void RezovoToolBar::toolbarVisibilityChanged(bool visible)
{
    MainWindowInterface* window = mainWindowInterface();
    if (!window || window->restoringDockLayout())
        return;
    perspectiveShowValue(window->activePerspective(), false)->setValue(visible ? 1 : 0);
}

ToolBarDecoration::ToolBarDecoration(QWidget* toolBar) : QWidget(toolBar)
{
    // Uses the bar's own background role so that the spacer matches it; without a bar the default
    // role stays.
    if (toolBar)
        setBackgroundRole(toolBar->backgroundRole());
    setFixedWidth(3);
}

ToolBarDecoration::~ToolBarDecoration() = default;
