#pragma once

// Widgets of the action tests whose class names or slots the code under test
// looks up through the meta-object.

#include <QWidget>

// Counts calls of its copy() slot.
class ProxyCopyTarget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    int copies = 0;

public slots:
    void copy() { ++copies; }
};
