/*
 * Lays out two arrow buttons around a horizontal slider and turns their clicks into single steps
 * of it. triggerAction keeps the value inside the slider's range, so a decrease at the minimum or
 * an increase at the maximum changes nothing.
 */
#include "RezovoSlider.h"

#include <QBoxLayout>
#include <QSlider>
#include <QToolButton>

namespace {

QToolButton* makeSliderStepButton(QWidget* parent, Qt::ArrowType arrow, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    // Holding the button down repeats clicked, and with it the step.
    button->setAutoRepeat(true);
    return button;
}

} // namespace

RezovoSlider::RezovoSlider(QWidget* parent, const char* name, unsigned flags) : WidgetStrip(parent, name, flags)
{
    decrease = makeSliderStepButton(this, Qt::LeftArrow, "decrease");
    sliderWidget = new QSlider(Qt::Horizontal, this);
    increase = makeSliderStepButton(this, Qt::RightArrow, "increase");
    addWidget(decrease);
    // Stretch 1 gives the slider the width the buttons leave.
    addWidget(sliderWidget, 1);
    addWidget(increase);
    connect(decrease, &QToolButton::clicked, this, &RezovoSlider::decreaseClicked);
    connect(increase, &QToolButton::clicked, this, &RezovoSlider::increaseClicked);
}

RezovoSlider::~RezovoSlider() = default;

void RezovoSlider::decreaseClicked()
{
    sliderWidget->triggerAction(QAbstractSlider::SliderSingleStepSub);
}

void RezovoSlider::increaseClicked()
{
    sliderWidget->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}
