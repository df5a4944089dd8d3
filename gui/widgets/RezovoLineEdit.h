#pragma once

// RezovoLineEdit: the text field of search boxes, filters, address fields and
// property acceptors. It shows a grey hint while empty, can fill the hint area
// as a progress indicator, and shows a rounded badge at its right end that can
// be clicked when it has a hover style. A click into an unfocused field
// selects the whole text; Up and Down are left to the parent widget.

#include "gui/style/RezovoLinearGradient.h"

#include <QLineEdit>
#include <QRect>
#include <QString>

class RezovoLineEdit : public QLineEdit {
    Q_OBJECT
public:
    // The hint is shown also while focused.
    explicit RezovoLineEdit(QWidget* parent = nullptr, const char* name = nullptr);
    // The hint is hidden while focused.
    RezovoLineEdit(const QString& text, QWidget* parent = nullptr, const char* name = nullptr);
    ~RezovoLineEdit() override;

    QString description() const { return m_description; }
    // Stores the hint; repaints only when it changed.
    void setDescription(const QString& text);

    QString badgeText() const { return m_badgeText; }
    // The text in the default badge style (33); nothing when the text is the
    // same and the style is none or already the default.
    void setBadgeText(const QString& text);
    // Nothing when the text is the same and both fill codes keep their low byte.
    void setBadge(const QString& text, const RezovoLinearGradient& fill, const RezovoLinearGradient& hoverFill);
    const RezovoLinearGradient& badgeFill() const { return m_badgeFill; }
    const RezovoLinearGradient& badgeHoverFill() const { return m_badgeHoverFill; }

    bool alwaysShowDescription() const { return m_alwaysShowDescription; }
    bool alwaysShowBadge() const { return m_alwaysShowBadge; }
    void setHintShownWithFocus(bool on) { setAlwaysShowDescription(on); }

    // The filled fraction of the hint area; the owner repaints.
    double progress() const { return m_progress; }
    void setProgress(double fraction);

    // Where the badge was last painted; null when it was not.
    QRect badgeRect() const { return m_badgeRect; }
    bool pointerOverBadge() const { return m_pointerOverBadge; }
    bool swallowNextPress() const { return m_swallowNextPress; }

public slots:
    virtual void setAlwaysShowDescription(bool on);
    virtual void setAlwaysShowBadge(bool on);

signals:
    void badgeClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    friend class SearchBox;
    bool badgeClickable() const;

    QString m_description;
    QString m_badgeText;
    bool m_alwaysShowDescription = true;
    bool m_alwaysShowBadge = true;
    bool m_swallowNextPress = false;
    RezovoLinearGradient m_badgeFill;
    RezovoLinearGradient m_badgeHoverFill;
    QRect m_badgeRect;
    bool m_pointerOverBadge = false;
    double m_progress = 0;
};
