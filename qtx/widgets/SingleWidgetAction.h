#pragma once

// QTx::SingleWidgetAction: a menu action that carries one widget and reports
// the widget's close events.

#include <QWidgetAction>

namespace QTx {

class SingleWidgetAction : public QWidgetAction {
    Q_OBJECT
public:
    // The action's parent is the widget's parent.
    explicit SingleWidgetAction(QWidget* widget);
    SingleWidgetAction(QWidget* widget, QObject* parent);
    ~SingleWidgetAction() override;

    // Makes the widget the default widget and watches it.
    void setWidget(QWidget* widget);

signals:
    // Once per close event of the default widget.
    void widgetClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace QTx

// Adds the widget to the menu (a Q3PopupMenu under the id, any other widget as
// its action) through a SingleWidgetAction whose parent is the menu; the id
// the item was given.
int addWidgetItem(QWidget* menu, QWidget* widget, int id = -1);
