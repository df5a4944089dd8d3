#pragma once

// RezovoScrollBar: a scroll bar that reports presses past its range. A press
// on an arrow while the value is already at that end emits the line signal of
// that direction; a press on the slider of an empty range emits the page
// signal of the half pressed. The signal repeats after 500 ms and then every
// 50 ms until the button is released or the pointer leaves the bar.

#include <QScrollBar>

class QTimer;

class RezovoScrollBar : public QScrollBar {
    Q_OBJECT
public:
    RezovoScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr, const char* name = nullptr);
    ~RezovoScrollBar() override;

    // On by default; off leaves wheel events to the parent.
    bool wheelEnabled() const { return m_wheelEnabled; }
    void setWheelEnabled(bool enabled) { m_wheelEnabled = enabled; }

    // The repeat timer; a test may drive it in place of real time.
    QTimer* repeatTimer() const { return m_repeatTimer; }
    static const int firstRepeatDelay = 500;
    static const int repeatInterval = 50;

signals:
    void moveUp();
    void moveDown();
    void moveLeft();
    void moveRight();
    void moveUpPage();
    void moveDownPage();
    void moveLeftPage();
    void moveRightPage();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private slots:
    void repeatMove();

private:
    enum Move { NoMove, LineBack, LineForward, PageBack, PageForward };
    void emitMove();
    void stopRepeat();

    QTimer* m_repeatTimer = nullptr;
    Move m_move = NoMove;
    bool m_wheelEnabled = true;
};
