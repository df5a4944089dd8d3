#pragma once

// A main-window stand-in that announces its pixmap size as the main window
// does, for the tool-button tests.

#include <QWidget>

class PixmapSizeWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    void pixmapSizeChanged(bool big);
};
