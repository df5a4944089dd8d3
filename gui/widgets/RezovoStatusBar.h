#pragma once

// RezovoStatusBar: the main window's status bar. Error, warning and find
// messages show as a coloured band over the message line that stays for the
// error display time-out even when plain messages follow; a right click
// becomes contextMenuRequested. RezovoUpdateIcon: the label base of the
// update indicators.

#include <QDateTime>
#include <QLabel>
#include <QStatusBar>
#include <QString>

class RezovoStatusBar : public QStatusBar {
    Q_OBJECT
public:
    enum MessageKind { Note = 0, Find = 1, Warning = 3, Error = 4 };

    explicit RezovoStatusBar(QWidget* parent = nullptr, const char* name = nullptr);
    ~RezovoStatusBar() override;

    // The band's text (empty: no band) and colour.
    QString overlayText() const { return m_overlayText; }
    MessageKind overlayKind() const { return m_overlayKind; }
    // True only while contextMenuRequested is being emitted.
    bool inContextMenu() const { return m_inContextMenu; }

public slots:
    // Hides the band; the message line keeps its text.
    void removeMessage();
    void error(const QString& text);
    void warning(const QString& text);
    void note(const QString& text);
    void find(const QString& text);

signals:
    void contextMenuRequested(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void newText(const QString& text);

private:
    void showKind(MessageKind kind, const QString& text);

    QString m_overlayText;
    MessageKind m_overlayKind = Note;
    bool m_inContextMenu = false;

    // Shared by every status bar: the kind of the message being shown now,
    // and when the last band was shown.
    static MessageKind pendingKind;
    static QDateTime lastOverlayTime;
};

class RezovoUpdateIcon : public QLabel {
    Q_OBJECT
public:
    explicit RezovoUpdateIcon(QWidget* parent = nullptr);
    ~RezovoUpdateIcon() override;

public slots:
    virtual void refresh() = 0;

public:
    virtual void activate() = 0;

protected:
    // Activates; the press does not reach the label.
    void mousePressEvent(QMouseEvent* event) override;
};
