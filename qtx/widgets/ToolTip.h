#pragma once

// QTx::ToolTip: a child object of a widget that answers the widget's help
// events by asking its subclass (maybeTip) for the text at the mouse position.

#include <QObject>
#include <QRect>

class QHelpEvent;
class QWidget;

namespace QTx {

class ToolTip : public QObject {
    Q_OBJECT
public:
    explicit ToolTip(QWidget* widget);
    ~ToolTip() override;

    QWidget* widget() const;
    // Shows the text at the mouse position of the help event being answered,
    // kept while the mouse stays inside rect (widget coordinates); only
    // meaningful inside maybeTip.
    void showText(const QRect& rect, const QString& text);

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    // pos is in the widget's coordinates.
    virtual void maybeTip(const QPoint& pos) = 0;

private:
    QHelpEvent* answering = nullptr;
};

} // namespace QTx
