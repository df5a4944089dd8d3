#pragma once

// LinkButton: a flat, link-coloured button with an icon, a text shortened to
// fit and an optional icon after the text, underlined under the mouse and
// draggable as the bookmark it stands for. PlainLinkButton: the same without
// icons. The dashboard's lists of links use them.

#include "project/builder/Bookmark.h"

#include <QColor>
#include <QPixmap>
#include <QToolButton>

class QMimeData;

// RGB(0, 51, 128), the text colour of both link buttons.
QColor linkTextColour();
// A bookmark as a drag carries it: the bookmark record and its location as a
// URI list.
QMimeData* bookmarkMimeData(const Bookmark& bookmark);

class LinkButton : public QToolButton {
    Q_OBJECT
public:
    // clicked() goes to the receiver's slot.
    LinkButton(QWidget* parent, const QString& text, const QObject* receiver, const char* slot,
               const QPixmap& pixmap = QPixmap(), double fontScale = 1.0);
    // No connection; the tool tip is cleared.
    LinkButton(QWidget* parent, const QString& text, const QString& extraText, const QPixmap& pixmap = QPixmap(),
               double fontScale = 1.0);
    // The bookmark's link icon leads; the tool tip is its path.
    LinkButton(QWidget* parent, const QString& text, const Bookmark& bookmark, double fontScale = 1.0);
    ~LinkButton() override;

    QString linkText() const { return label; }
    QString extraText() const { return extra; }
    const QPixmap& leadingPixmap() const { return leading; }
    const QPixmap& trailingPixmap() const { return trailing; }
    Bookmark bookmark() const { return mark; }
    void setNoUnderline(bool value);
    bool noUnderline() const { return plainText; }
    void setTrailingPixmap(const QPixmap& pixmap);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text as painted at the current width, and where the trailing
    // pixmap goes (null without one).
    QString shownText() const;
    QRect trailingPixmapRect() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setUp(double fontScale, bool bookmarkForm);
    QRect textRect() const;

    QString label;
    QString extra;
    QPixmap leading;
    QPixmap trailing;
    bool plainText = false;
    Bookmark mark;
    QPoint pressPosition;
};

class PlainLinkButton : public QToolButton {
    Q_OBJECT
public:
    PlainLinkButton(QWidget* parent, const QString& text, const QObject* receiver, const char* slot,
                    double fontScale = 1.0);
    PlainLinkButton(QWidget* parent, const QString& text, const QString& extraText, double fontScale = 1.0);
    PlainLinkButton(QWidget* parent, const QString& text, const Bookmark& bookmark, double fontScale = 1.0);
    ~PlainLinkButton() override;

    QString linkText() const { return label; }
    QString extraText() const { return extra; }
    Bookmark bookmark() const { return mark; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setUp(double fontScale, bool bookmarkForm);

    QString label;
    QString extra;
    Bookmark mark;
    QPoint pressPosition;
};
