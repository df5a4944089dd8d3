#pragma once

// The thin lines that divide rows or columns of widgets in menus, strips and
// panels: RezovoMenuSeparator in the palette's mid colour, WidgetSeparator in
// a light grey and of a given thickness. Orientation 1 is a horizontal line,
// 2 a vertical one.

#include <QWidget>

class RezovoMenuSeparator : public QWidget {
    Q_OBJECT
public:
    explicit RezovoMenuSeparator(QWidget* parent = nullptr, int orientation = 1);
    ~RezovoMenuSeparator() override;

    int orientation() const { return m_orientation; }
    // 0 x 3 for a horizontal line, 3 x 0 for a vertical one.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_orientation;
};

class WidgetSeparator : public QWidget {
    Q_OBJECT
public:
    explicit WidgetSeparator(QWidget* parent = nullptr, int orientation = 1);
    WidgetSeparator(int thickness, QWidget* parent, int orientation = 1);
    ~WidgetSeparator() override;

    int orientation() const { return m_orientation; }
    int thickness() const { return m_thickness; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_orientation;
    int m_thickness;
};

// The line both separators draw over the widget's base colour.
void paintSeparatorLine(QWidget* widget, int orientation, const QColor& color);
