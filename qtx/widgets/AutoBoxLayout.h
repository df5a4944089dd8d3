#pragma once

// QTx::AutoBoxLayout: a box layout that is a row while its rectangle is at
// least the switch width wide and a column below it.

#include <QBoxLayout>

namespace QTx {

class AutoBoxLayout : public QBoxLayout {
    Q_OBJECT
public:
    explicit AutoBoxLayout(QWidget* parent = nullptr);

    // -1, the start: the sum of the minimum widths of the items.
    void setSwitchWidth(int width) { switchWidth = width; }
    int currentSwitchWidth() const { return switchWidth; }

    void setGeometry(const QRect& rect) override;

private:
    int switchWidth = -1;
};

} // namespace QTx
