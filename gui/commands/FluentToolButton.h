#pragma once

// FluentToolButton: the tool button of ribbon panels, a RezovoToolButton
// under a class name of its own.

#include "RezovoToolButton.h"

class FluentToolButton : public RezovoToolButton {
    Q_OBJECT
public:
    explicit FluentToolButton(QWidget* parent = nullptr, const char* name = nullptr);
    ~FluentToolButton() override;
};
