#pragma once

// The environment's flat progress bar: a light grey frame with open corners,
// the done part in a blue gradient and the rest in a grey one; the small
// dialog around it for long operations that poll for a cancel; and the free
// painters of gauge and progress bars.

#include "qtx/q3/Q3Frame.h"

#include <QDialog>

class QLabel;
class QPainter;
class QRect;

class RezovoProgressBar : public Q3Frame {
    Q_OBJECT
public:
    explicit RezovoProgressBar(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});
    ~RezovoProgressBar() override;

    int totalSteps() const { return m_totalSteps; }
    // -1 while nothing is done.
    int progress() const { return m_progress; }
    // Also hands each progress to the application's progress indicator, which
    // this platform does not have.
    void setMirrorProgress(bool mirror) { m_mirror = mirror; }
    bool mirrorProgress() const { return m_mirror; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void reset();
    // -1 when the total is below the current progress.
    virtual void setTotalSteps(int total);
    virtual void setProgress(int progress);
    void setProgress(int progress, int total);

protected:
    void drawContents(QPainter* painter) override;

private:
    int m_totalSteps = 100;
    int m_progress = -1;
    bool m_mirror = false;
};

// A label over the bar and, with a cancel text, a button that sets a flag.
class RezovoProgressDialog : public QDialog {
    Q_OBJECT
public:
    // minimum is ignored: the bar counts from 0 to maximum.
    RezovoProgressDialog(const QString& labelText, const QString& cancelText, int minimum, int maximum,
                         QWidget* parent = nullptr, Qt::WindowFlags f = {});
    ~RezovoProgressDialog() override;

    bool wasCancelled() const { return m_cancelled; }
    bool wasCanceled() const { return m_cancelled; }
    RezovoProgressBar* bar() const { return m_bar; }
    QLabel* label() const { return m_label; }

public slots:
    void setValue(int value);
    void cancelClicked();

private:
    QLabel* m_label = nullptr;
    RezovoProgressBar* m_bar = nullptr;
    bool m_cancelled = false;
};

// Fills rect with the gauge gradient of the colour (green, red, blue, else
// grey), top to bottom; nothing when the width is not positive.
void paintGaugeBar(QPainter* painter, const QRect& rect, const QColor& color);

// A frame in (163,163,163) with its corner pixels left out around a grey
// gauge, its left part blue in proportion to done of total. Progress beyond
// the total fills the inside and no more; a total or progress below 1 shows
// grey only.
void paintProgressBar(QPainter* painter, int x, int y, int width, int height, int total, int done);
