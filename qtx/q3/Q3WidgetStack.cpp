/*
 * Gives the pages of a QStackedWidget integer ids through a map kept beside the base's own page
 * list. addWidget and removeWidget change both, and a handler of widgetRemoved drops the entries
 * of pages that leave in another way, such as deletion.
 */
#include "Q3WidgetStack.h"

namespace {

int nextQ3StackId()
{
    // Shared by all stacks; it starts below -1 because -1 means no id.
    static int next = -2;
    return next--;
}

} // namespace

Q3WidgetStack::Q3WidgetStack(QWidget* parent, const char* name, Qt::WindowFlags f) : QStackedWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    if (f)
        setWindowFlags(f);
    connect(this, &QStackedWidget::widgetRemoved, this, [this](int) {
        for (auto it = widgets.begin(); it != widgets.end();) {
            if (indexOf(it.value()) < 0)
                it = widgets.erase(it);
            else
                ++it;
        }
    });
}

Q3WidgetStack::~Q3WidgetStack() = default;

int Q3WidgetStack::addWidget(QWidget* widget, int id)
{
    if (!widget)
        return -1;
    const int old = this->id(widget);
    if (old != -1)
        widgets.remove(old);
    // Ids below -1 are kept for generated ones, so a caller's is replaced.
    if (id < -1)
        id = -1;
    // A taken id stays with its owner: a second widget added as 3 gets a generated id. The
    // widget's own old entry is already gone, so adding it again under the same id keeps that id.
    if (id == -1 || widgets.contains(id))
        id = nextQ3StackId();
    widgets.insert(id, widget);
    if (indexOf(widget) < 0)
        QStackedWidget::addWidget(widget);
    return id;
}

void Q3WidgetStack::removeWidget(QWidget* widget)
{
    const int old = id(widget);
    if (old != -1)
        widgets.remove(old);
    QStackedWidget::removeWidget(widget);
}

QWidget* Q3WidgetStack::widget(int id) const
{
    return widgets.value(id, nullptr);
}

int Q3WidgetStack::id(QWidget* widget) const
{
    if (!widget)
        return -1;
    for (auto it = widgets.begin(); it != widgets.end(); ++it)
        if (it.value() == widget)
            return it.key();
    return -1;
}

void Q3WidgetStack::raiseWidget(int id)
{
    raiseWidget(widget(id));
}

void Q3WidgetStack::raiseWidget(QWidget* widget)
{
    const int widgetId = id(widget);
    // A null or unknown widget emits nothing and leaves the current page.
    if (widgetId == -1)
        return;
    emit aboutToShow(widgetId);
    emit aboutToShow(widget);
    setCurrentWidget(widget);
}
