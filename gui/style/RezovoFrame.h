#pragma once

// The toolkit's frame and labels: RezovoFrame (a boxed Qt 3 frame),
// RezovoLabel (a label with a colour style and a settable text colour) and TitleLabel (a scaled
// label on a colour field).

#include "RezovoLinearGradient.h"

#include "qtx/q3/Q3Frame.h"

#include <QColor>
#include <QLabel>

class RezovoFrame : public Q3Frame {
    Q_OBJECT
public:
    // Box | Plain, line width 1; flags is a raw window-flag word.
    explicit RezovoFrame(QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0);
    ~RezovoFrame() override;
};

class RezovoLabel : public QLabel {
    Q_OBJECT
public:
    explicit RezovoLabel(QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0);
    RezovoLabel(const QString& text, QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0);
    ~RezovoLabel() override;

    // Sets the text and window-text colours; an invalid colour restores the
    // palette's own.
    void setTextColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    // Copies the colour style and takes its text colour.
    void setGradient(const RezovoLinearGradient& gradient);
    const RezovoLinearGradient& gradient() const { return m_gradient; }

private:
    RezovoLinearGradient m_gradient;
    QColor m_textColor;
};

// A label whose font is the application font scaled by sizeFactor, drawn on
// the colour field set with setFieldColor (none until then).
class TitleLabel : public QLabel {
    Q_OBJECT
public:
    TitleLabel(const QString& text, QWidget* parent = nullptr, double sizeFactor = 1.0);
    ~TitleLabel() override;

    void setFieldColor(const QColor& color);
    QColor fieldColor() const { return m_fieldColor; }

private:
    QColor m_fieldColor;
};

// Applies a raw window-flag word to a toolkit widget: window flags, delete on
// close and modality through the Qt 3 mapping; a zero word changes nothing.
void applyToolkitWindowFlags(QWidget* widget, unsigned flags);
