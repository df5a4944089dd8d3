/*
 * Sets up the toolkit's frame and labels and translates Qt 3 window-flag words for them. The
 * constructors pass their flags to applyToolkitWindowFlags(), while the labels express their
 * colours through their palettes. RezovoLabel::setGradient() stores the style and hands its text
 * colour to setTextColor().
 */
#include "RezovoFrame.h"

#include "qtx/q3/Q3Global.h"

RezovoFrame::RezovoFrame(QWidget* parent, const char* name, unsigned flags) : Q3Frame(parent, name)
{
    applyToolkitWindowFlags(this, flags);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
}

RezovoFrame::~RezovoFrame() = default;

RezovoLabel::RezovoLabel(QWidget* parent, const char* name, unsigned flags) : QLabel(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    applyToolkitWindowFlags(this, flags);
}

RezovoLabel::RezovoLabel(const QString& text, QWidget* parent, const char* name, unsigned flags)
    : RezovoLabel(parent, name, flags)
{
    setText(text);
}

RezovoLabel::~RezovoLabel() = default;

void RezovoLabel::setTextColor(const QColor& color)
{
    m_textColor = color;
    QPalette palette = this->palette();
    // The label's own palette may already hold an earlier colour, so the value to restore comes
    // from the parent, or from the default palette when there is no parent.
    const QPalette base = parentWidget() ? parentWidget()->palette() : QPalette();
    palette.setColor(QPalette::WindowText, color.isValid() ? color : base.color(QPalette::WindowText));
    palette.setColor(QPalette::Text, color.isValid() ? color : base.color(QPalette::Text));
    setPalette(palette);
}

void RezovoLabel::setGradient(const RezovoLinearGradient& gradient)
{
    m_gradient = gradient;
    // A style without a text colour passes an invalid colour, which puts the inherited text
    // colours back.
    setTextColor(gradient.textColor());
}

TitleLabel::TitleLabel(const QString& text, QWidget* parent, double sizeFactor) : QLabel(text, parent)
{
    QFont scaled = font();
    // A font sized in pixels reports a point size of -1 and keeps its size. A 10 point font with
    // factor 1.5 becomes 15 points.
    if (sizeFactor > 0 && scaled.pointSizeF() > 0)
        scaled.setPointSizeF(scaled.pointSizeF() * sizeFactor);
    setFont(scaled);
}

TitleLabel::~TitleLabel() = default;

void TitleLabel::setFieldColor(const QColor& color)
{
    m_fieldColor = color;
    QPalette palette = this->palette();
    if (color.isValid())
        palette.setColor(QPalette::Window, color);
    setPalette(palette);
    // An invalid colour leaves the palette as it is and switches the background fill off, so an
    // earlier field colour is no longer painted.
    setAutoFillBackground(color.isValid());
}

void applyToolkitWindowFlags(QWidget* widget, unsigned flags)
{
    // Returning early for a zero word matters because setWindowFlags() hides a visible widget,
    // even where the flags would stay the same.
    if (!widget || !flags)
        return;
    const Q3WindowFlags mapped = q3WindowFlags(flags);
    Qt::WindowFlags windowFlags = mapped.flags;
    // A word of hints only keeps the widget's window type.
    if (!(windowFlags & Qt::WindowType_Mask))
        windowFlags |= widget->windowType();
    widget->setWindowFlags(windowFlags);
    if (mapped.deleteOnClose)
        widget->setAttribute(Qt::WA_DeleteOnClose);
    if (mapped.modal)
        widget->setWindowModality(Qt::ApplicationModal);
}
