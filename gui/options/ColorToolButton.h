#pragma once

// ColorToolButton: a tool button that shows a colour swatch and lets the user
// pick another colour from its menu: "Automatic" (the invalid colour), a
// palette colour or any colour through the colour dialog.

#include "gui/commands/RezovoToolButton.h"

#include <QColor>

class QMenu;

class ColorToolButton : public RezovoToolButton {
    Q_OBJECT
public:
    explicit ColorToolButton(const QColor& color, QWidget* parent = nullptr);
    ~ColorToolButton() override;

    QColor color() const { return m_color; }

public slots:
    // Shows the colour; emits nothing.
    void setColor(const QColor& color);
    // Opens the colour dialog on the current colour.
    void chooseColor();
    // Sets the invalid colour.
    void chooseAutomatic();

signals:
    // The user picked a different colour.
    void colorChanged(const QColor& color);

private:
    void pick(const QColor& color);
    void updateSwatch();

    QColor m_color;
    QMenu* m_menu = nullptr;
};
