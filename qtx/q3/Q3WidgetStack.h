#pragma once

// Qt 3 widget stack over QStackedWidget: widgets are known by integer ids,
// raiseWidget shows one by id or pointer and emits aboutToShow first. Ids made
// here are negative, from -2 downwards.

#include <QMap>
#include <QStackedWidget>

class Q3WidgetStack : public QStackedWidget {
    Q_OBJECT
public:
    explicit Q3WidgetStack(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});
    ~Q3WidgetStack() override;

    // The id the widget has in the stack; a widget added again keeps its place
    // and takes the new id.
    int addWidget(QWidget* widget, int id = -1);
    void removeWidget(QWidget* widget);
    // The widget of the id, null when there is none.
    QWidget* widget(int id) const;
    // The id of the widget, -1 when it is not in the stack.
    int id(QWidget* widget) const;
    QWidget* visibleWidget() const { return currentWidget(); }

public slots:
    void raiseWidget(int id);
    void raiseWidget(QWidget* widget);

signals:
    void aboutToShow(int id);
    void aboutToShow(QWidget* widget);

private:
    QMap<int, QWidget*> widgets;
};
