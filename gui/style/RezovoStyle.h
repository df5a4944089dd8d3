#pragma once

// RezovoStyle: the environment's application style over a base style. It
// draws the framework list views' branch marks, the Qt 3 list-view headers'
// labels and sections, badges at the right of menu items, tool buttons
// without menu arrows, plain boxed frames and disabled icons of its own; all
// else comes from the base style.

#include <QProxyStyle>

class RezovoStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Owns base; null wraps the platform's default style.
    explicit RezovoStyle(QStyle* base = nullptr);
    ~RezovoStyle() override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const override;

    // Process-wide: disabled icons become the colour's RGB with an alpha from
    // each pixel's grey level and alpha.
    static void setDisabledIconTint(const QColor& color);
    // Process-wide: disabled icons keep their colours with alpha * factor.
    static void setDisabledIconOpacity(double factor);
    // 0 while the base style makes disabled icons, 1 tint, 2 opacity.
    static int disabledIconMode();

private:
    void drawBranchMark(const QStyleOption* option, QPainter* painter) const;
    void drawHeaderLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawMenuItem(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
    void drawToolButton(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
};
