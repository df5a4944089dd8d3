#pragma once

// Collapsible sections: DisclosureWidget (a header with a text and an arrow
// button whose added widgets show only while revealed) and DisclosurePanel (a
// framed panel of such a header, a gradient strip and a content area).

#include "gui/style/RezovoFrame.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QShortcut;
class QToolButton;
class QVBoxLayout;

class DisclosureWidget : public QWidget {
    Q_OBJECT
public:
    DisclosureWidget(const QString& text, QWidget* parent = nullptr, const char* name = nullptr, int titleStyle = 0);
    explicit DisclosureWidget(QWidget* parent = nullptr);
    ~DisclosureWidget() override;

    bool isConcealed() const { return m_concealed; }
    // The widget shows only while the section is revealed.
    void addWidget(QWidget* widget);
    // The arrow shows at all times instead of only under the pointer.
    void setArrowAlwaysVisible(bool always);
    bool arrowAlwaysVisible() const { return m_arrowAlways; }
    void setHeaderIndent(int indent);
    QString text() const;
    QLabel* headerLabel() const { return m_label; }
    QToolButton* arrowButton() const { return m_arrow; }
    int titleStyle() const { return m_titleStyle; }

public slots:
    void setRevealTooltip(const QString& tip);
    void setConcealTooltip(const QString& tip);
    void reveal();
    void conceal();
    void setConcealed(bool concealed);
    // The letter after "&" toggles the section.
    void setText(const QString& text);

signals:
    void revealed();
    void concealed();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void build(const QString& text);
    void updateState();

    QLabel* m_label = nullptr;
    QToolButton* m_arrow = nullptr;
    QShortcut* m_mnemonic = nullptr;
    QList<QPointer<QWidget>> m_widgets;
    QString m_revealTip;
    QString m_concealTip;
    bool m_concealed = true;
    bool m_arrowAlways = false;
    bool m_hovered = false;
    int m_titleStyle = 0;
};

class DisclosurePanel : public RezovoFrame {
    Q_OBJECT
public:
    DisclosurePanel(int headerStyle, const QString& title, QWidget* parent = nullptr, const char* name = nullptr,
                    double titleSizeFactor = 1.0);
    ~DisclosurePanel() override;

    DisclosureWidget* header() const { return m_header; }
    // The 25-pixel strip under the header, hidden until given a colour style.
    QWidget* gradientStrip() const;
    void setStripGradient(const RezovoLinearGradient& gradient);
    QWidget* content() const { return m_content; }
    QVBoxLayout* contentLayout() const { return m_contentLayout; }
    bool isConcealed() const;

    void setTextColor(const QColor& color);
    void setAccentColor(const QColor& color);
    QColor accentColor() const { return m_accent; }
    // A count shown in parentheses after the title; negative hides it.
    void setCount(int count);
    QString title() const { return m_title; }

public slots:
    void reveal();
    void conceal();
    void setText(const QString& text);

signals:
    void revealed();
    void concealed();

private:
    void updateTitle();

    DisclosureWidget* m_header = nullptr;
    class Strip;
    Strip* m_strip = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QString m_title;
    QColor m_accent;
    int m_count = -1;
};
