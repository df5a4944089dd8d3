/*
 * Defines the constructor and destructor, which add nothing to RezovoToolButton's.
 */
#include "FluentToolButton.h"

FluentToolButton::FluentToolButton(QWidget* parent, const char* name) : RezovoToolButton(parent, name) {}

FluentToolButton::~FluentToolButton() = default;
