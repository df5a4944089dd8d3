#pragma once

// The ribbon under the main window's menu bar: FluentRibbon, a row of
// FluentPanels, each a framed group of tool buttons in columns and rows with
// its caption (a FluentPanelLabel) along the bottom.

#include "qtx/q3/Q3Frame.h"

#include <QColor>
#include <QLabel>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

class FluentRibbon : public QWidget {
    Q_OBJECT
public:
    explicit FluentRibbon(QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0);
    ~FluentRibbon() override;

    void addWidget(QWidget* widget, int stretch = 0);
    void addStretch(int stretch = 100);

private:
    QHBoxLayout* row;
};

class FluentPanelLabel : public QLabel {
    Q_OBJECT
public:
    explicit FluentPanelLabel(QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0);
    FluentPanelLabel(const QString& text, QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0);
    ~FluentPanelLabel() override;
};

class FluentPanel : public Q3Frame {
    Q_OBJECT
public:
    // Adds itself to the ribbon.
    FluentPanel(const QString& caption, FluentRibbon* ribbon);
    ~FluentPanel() override;

    // A new column of rows (vertical, spacing 2) becomes the current one.
    void newColumn();
    // A new row (horizontal, spacing 0) in the current column becomes the
    // current one; nothing without a column.
    void newRow();
    // Puts a tool widget into the current row, else left-aligned into the
    // current column, making the first column when there is none.
    void addToolWidget(QWidget* widget);

    void setFrameColor(const QColor& color);
    QColor frameColor() const { return m_frameColor; }
    FluentPanelLabel* captionLabel() const { return m_caption; }
    QBoxLayout* currentColumn() const { return m_column; }
    QBoxLayout* currentRow() const { return m_row; }

protected:
    // A horizontal-line frame draws one line through the middle; any other
    // frame outlines the panel; in the frame colour, else the palette's mid.
    void drawFrame(QPainter* painter) override;

private:
    QHBoxLayout* m_columns;
    FluentPanelLabel* m_caption;
    QBoxLayout* m_column = nullptr;
    QBoxLayout* m_row = nullptr;
    QColor m_frameColor;
};
