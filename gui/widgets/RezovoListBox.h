#pragma once

// RezovoListBox: the list box of the environment's combo boxes, narrowing
// lists and choice popups. With fitToItems it sizes itself to its widest row
// when shown; without a parent it behaves like a popup that closes on a press
// outside it.

#include "qtx/q3/Q3ListBox.h"

class RezovoListBox : public Q3ListBox {
    Q_OBJECT
public:
    RezovoListBox(bool fitToItems, QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});
    explicit RezovoListBox(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});
    ~RezovoListBox() override;

    bool fitToItems() const { return m_fitToItems; }
    QSize minimumSizeHint() const override;
    // The width the list box asks for when shown: 20, the vertical scroll
    // bar's width while it shows, and the widest row.
    int fittedWidth() const;

protected:
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool m_fitToItems = false;
};
