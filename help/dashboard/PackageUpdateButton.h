#pragma once

// The dashboard's flat link entry: a small image and one line of text on the
// pane's base colour, a pointing hand, the text underlined under the mouse.
// The dashboard reads linkText() when clicked() comes.

#include "project/builder/Bookmark.h"

#include <QPixmap>
#include <QToolButton>

class PackageUpdateButton : public QToolButton {
    Q_OBJECT
public:
    PackageUpdateButton(const QPixmap& pixmap, QWidget* parent, const QString& text, const QString& linkText);
    ~PackageUpdateButton() override;

    QString linkText() const { return m_linkText; }
    QString shownText() const { return m_text; }
    bool underlineOnHover() const { return m_underlineOnHover; }
    void setUnderlineOnHover(bool underline) { m_underlineOnHover = underline; }
    Bookmark& location() { return m_location; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_linkText;
    bool m_underlineOnHover = true;
    Bookmark m_location;
    QString m_text;
    QPixmap m_pixmap;
};
