#pragma once

// HelpHeader: the bar above a help page: a breadcrumb of links to the page's
// ancestors in the contents tree, with the page's own title in large type
// beneath it.

#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QRect>
#include <QStringList>
#include <QVector>

class HelpHeader : public QFrame {
    Q_OBJECT
public:
    explicit HelpHeader(QWidget* parent = nullptr, const char* name = nullptr);
    ~HelpHeader() override;

    virtual void setTitle(const QString& title);
    // Pairs of title and URL from the top-level ancestor down to the page.
    virtual void setPath(const QStringList& path);

    QString title() const { return m_title; }
    QStringList path() const { return m_path; }
    const QVector<QRect>& linkRects() const { return m_linkRects; }
    int hoveredLink() const { return m_hovered; }

signals:
    void linkClicked(const QString& url);
    void linkHighlighted(const QString& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void layoutLinks();
    void hoverAt(const QPoint& position);

    QString m_title;
    QStringList m_path;
    QVector<QRect> m_linkRects;
    QFont m_titleFont;
    QFont m_linkFont;
    QFontMetrics m_titleMetrics;
    QFontMetrics m_linkMetrics;
    int m_hovered = -1;
};
