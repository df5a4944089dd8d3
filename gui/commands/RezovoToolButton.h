#pragma once

// RezovoToolButton: the tool button of actions, tool windows and strips. A
// left click with Shift or Control gives shiftClicked() instead of a click, a
// right click checks a checkable button, a context menu can be attached, and
// the button can paint itself as a rounded badge from colour styles.

#include "gui/style/RezovoLinearGradient.h"

#include <QToolButton>

class QMenu;

class RezovoToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit RezovoToolButton(QWidget* parent = nullptr, const char* name = nullptr);
    // The Qt 3 form: icon, text (also the tool tip), status text, and the
    // receiver's slot called on a click.
    RezovoToolButton(const QIcon& icon, const QString& textLabel, const QString& groupText, QObject* receiver,
                     const char* slot, QWidget* parent, const char* name = nullptr);
    RezovoToolButton(Qt::ArrowType arrow, QWidget* parent, const char* name = nullptr);
    // A flat button "tool-no-background" showing text in the normal style and
    // in other while hovered or checked; auto-raise, no tool tip.
    RezovoToolButton(const RezovoLinearGradient& normal, const RezovoLinearGradient& other, const QString& text,
                     QWidget* parent);
    RezovoToolButton(const RezovoLinearGradient& normal, const RezovoLinearGradient& other, const QString& text,
                     QWidget* parent, const QFont& font);
    ~RezovoToolButton() override;

    // The menu of context-menu requests (not owned).
    void setPopup(QMenu* menu) { popupMenu = menu; }
    QMenu* popup() const { return popupMenu; }

    // Sets the text, and the tool tip when asked; a changed text on a button
    // with a hover style repaints and clears the tool tip again.
    void setText(const QString& text, bool withToolTip = true);

    // Each repaints only when the style changes.
    void setNormalGradient(const RezovoLinearGradient& gradient);
    void setHoverGradient(const RezovoLinearGradient& gradient);
    void setAlternateGradient(const RezovoLinearGradient& gradient);
    void setCheckedGradient(const RezovoLinearGradient& gradient);
    // normal, and other for the hover, alternate and checked styles.
    void setGradients(const RezovoLinearGradient& normal, const RezovoLinearGradient& other);
    // As setGradients, then the text without a tool tip.
    void setGradientsAndText(const RezovoLinearGradient& normal, const RezovoLinearGradient& other,
                             const QString& text);
    void setAllGradientsAndText(const RezovoLinearGradient& normal, const RezovoLinearGradient& alternate,
                                const RezovoLinearGradient& hover, const RezovoLinearGradient& checked,
                                const QString& text);
    const RezovoLinearGradient& normalGradient() const { return normal; }
    const RezovoLinearGradient& hoverGradient() const { return hover; }
    const RezovoLinearGradient& alternateGradient() const { return alternate; }
    const RezovoLinearGradient& checkedGradient() const { return checked; }

    // Own painting and size when the checked style has a fill code.
    QSize sizeHint() const override;

public slots:
    // Pops the button's menu up, first stripping its own items' shortcuts
    // when it is a RezovoPopupMenu.
    void openPopup();

signals:
    void shiftClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setStyleIfChanged(RezovoLinearGradient& field, const RezovoLinearGradient& gradient);

    bool shiftPressHit = false;
    QMenu* popupMenu = nullptr;
    RezovoLinearGradient normal;
    RezovoLinearGradient hover;
    RezovoLinearGradient alternate;
    RezovoLinearGradient checked;
};

// Gives a tool button in a WidgetStrip the strip icon size: 32 x 32 when the
// main window uses big pixmaps, else 22 x 22, and follows the main window's
// pixmapSizeChanged(bool); nothing without a main window.
void adoptStripIconSize(QToolButton* button);

// Keeps one strip button's icon size in step with the main window's
// pixmapSizeChanged(bool); a child of the button.
class StripIconSizeFollower : public QObject {
    Q_OBJECT
public:
    explicit StripIconSizeFollower(QToolButton* button);
    ~StripIconSizeFollower() override;

public slots:
    void setUsesBigPixmap(bool big);

private:
    QToolButton* m_button;
};
