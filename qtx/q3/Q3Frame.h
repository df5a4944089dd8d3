#pragma once

// Qt 3 frame: paintEvent draws the frame with drawFrame and the contents with
// the virtual drawContents, clipped to the contents rectangle.

#include <QFrame>

class Q3Frame : public QFrame {
    Q_OBJECT
public:
    explicit Q3Frame(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});
    ~Q3Frame() override;

protected:
    virtual void drawFrame(QPainter* p);
    virtual void drawContents(QPainter* p);
    void paintEvent(QPaintEvent* e) override;
};
