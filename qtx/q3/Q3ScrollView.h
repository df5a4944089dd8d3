#pragma once

// Qt 3 scroll view: a content area of its own size scrolled in a viewport.
// The viewport's paint events reach drawContents in content coordinates,
// with the painter already translated.

#include <QAbstractScrollArea>

class Q3ScrollView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum ScrollBarMode { Auto, AlwaysOff, AlwaysOn };

    explicit Q3ScrollView(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags f = {});
    ~Q3ScrollView() override;

    int contentsWidth() const { return contentsW; }
    int contentsHeight() const { return contentsH; }
    // The content's top-left corner visible at the viewport's origin.
    int contentsX() const;
    int contentsY() const;
    int visibleWidth() const;
    int visibleHeight() const;
    virtual void resizeContents(int w, int h);
    virtual void setContentsPos(int x, int y);
    void setVScrollBarMode(ScrollBarMode mode);
    void setHScrollBarMode(ScrollBarMode mode);
    // Fits the scroll bars' ranges and steps to the content and viewport.
    void updateScrollBars();
    // Repaints the content rectangle (all of it when the rectangle is null).
    void updateContents(const QRect& rect = QRect());
    QPoint contentsToViewport(const QPoint& p) const;
    QPoint viewportToContents(const QPoint& p) const;

protected:
    // Paints the content rectangle (cx, cy, cw, ch); the painter's origin is
    // the content's origin.
    virtual void drawContents(QPainter* p, int cx, int cy, int cw, int ch);
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int contentsW = 0;
    int contentsH = 0;
};
