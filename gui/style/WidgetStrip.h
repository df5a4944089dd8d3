#pragma once

// WidgetStrip: a frame holding small tool widgets in rows (the tool strips of
// tool windows and window groups, and the strips the GUI builder makes);
// WidgetStripSeparator: the thin separator between groups of them.

#include "RezovoFrame.h"

class QBoxLayout;
class QLayout;
class QStyleOption;

class WidgetStrip : public RezovoFrame {
    Q_OBJECT
public:
    // No frame; flags is a raw window-flag word.
    explicit WidgetStrip(QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0);
    ~WidgetStrip() override;

    // Creates the outer layout when there is none, then starts a new row.
    void createLayout();
    // The row that widgets, layouts, spacing and stretch go into.
    QBoxLayout* currentRow() const { return row; }
    // The top-to-bottom layout that holds the rows.
    QBoxLayout* outerLayout() const { return outer; }
    void addWidget(QWidget* widget, int stretch = 0);
    void addLayout(QLayout* layout);
    // Deletes the current row's items and their widgets.
    void clearRow();
    void addSeparator();
    void setMargin(int margin);

private:
    QBoxLayout* outer = nullptr;
    QBoxLayout* row = nullptr;
};

class WidgetStripSeparator : public QWidget {
    Q_OBJECT
public:
    // Disabled, size policy Minimum in both directions.
    explicit WidgetStripSeparator(QWidget* parent = nullptr, const char* name = nullptr);
    ~WidgetStripSeparator() override;

    // A square of the style's tool-bar separator extent.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void initSeparatorOption(QStyleOption* option) const;
};
