#pragma once

// RezovoSlider: a slider between a decrease and an increase button in one
// strip row, used as a widget inside popup menus (thread counts, text size).

#include "gui/style/WidgetStrip.h"

class QSlider;
class QToolButton;

class RezovoSlider : public WidgetStrip {
    Q_OBJECT
public:
    // flags is a raw window-flag word; with the delete-on-close bit the
    // widget is deleted when it closes.
    explicit RezovoSlider(QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0);
    ~RezovoSlider() override;

    QSlider* slider() const { return sliderWidget; }
    QToolButton* decreaseButton() const { return decrease; }
    QToolButton* increaseButton() const { return increase; }
    QBoxLayout* rowLayout() const { return currentRow(); }

public slots:
    // One single step down or up, as the slider's own keys step it.
    void decreaseClicked();
    void increaseClicked();

private:
    QSlider* sliderWidget;
    QToolButton* decrease;
    QToolButton* increase;
};
