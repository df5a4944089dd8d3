#pragma once

// RezovoWidgetStack: the Qt 3 widget stack that raises only a child that is
// not current yet and paints a text over the empty area while it has no page.

#include "qtx/q3/Q3WidgetStack.h"

class RezovoWidgetStack : public Q3WidgetStack {
    Q_OBJECT
public:
    explicit RezovoWidgetStack(QWidget* parent = nullptr, const char* name = nullptr);
    ~RezovoWidgetStack() override;

    void setEmptyText(const QString& text);
    QString emptyText() const { return m_emptyText; }

public slots:
    // Hides the current page, makes the widget current, emits aboutToShow,
    // then shows, raises and resizes it; nothing for the current page or a
    // widget that is not a page.
    void raiseWidget(QWidget* widget);
    void raiseWidget(int id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_emptyText;
};
