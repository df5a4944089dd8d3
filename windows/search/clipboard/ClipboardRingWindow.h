#pragma once

// ClipboardRingWindow: the tool window of the texts last cut or copied in the
// code editors, one button per text with the newest on top; each button's
// menu pastes or deletes its text. The ring is kept in the settings only
// while "Environment/Clipboard Ring/Save" is on.

#include "gui/docking/RezovoDockWindow.h"

#include <QList>
#include <QScrollArea>
#include <QToolButton>

class QButtonGroup;
class QFrame;

// A ring button: keeps its whole text and shows its first three non-empty
// lines, simplified and shortened to the button's width.
class ClipboardToolButton : public QToolButton {
    Q_OBJECT
public:
    ClipboardToolButton(const QString& text, QWidget* parent, const char* name);

    QString ringText() const { return m_text; }
    // The number of non-empty lines the button shows, at most three.
    static int shownLineCount(const QString& text);
    // The lines as painted: simplified and elided to the width.
    QStringList shownLines(int width) const;
    // The ring's layout sizes the buttons.
    QSize sizeHint() const override { return QSize(1, 1); }

protected:
    // The tool button, the entry picture at (3, 2), then up to three lines
    // at x 24, elided to the ring's viewport width less 45.
    void paintEvent(QPaintEvent* event) override;

private:
    int textWidth() const;

    QString m_text;
};

// The scroll view of the ring: its one child takes the viewport's width.
class ClipboardScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit ClipboardScrollView(QWidget* parent);
};

class ClipboardRingWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    ClipboardRingWindow(const QString& caption, QWidget* parent, const char* name);
    ~ClipboardRingWindow() override;

    QString defaultDockSite(const QString& perspective) override;

    // The chosen entry's text; empty when none is chosen.
    QString currentText() const;
    // Chooses the next older entry, from the oldest the newest.
    void cycle();
    // Every entry's text, oldest first, without separators.
    QString allText() const;

    // The live buttons, oldest first.
    const QList<ClipboardToolButton*>& ringButtons() const { return m_ringButtons; }
    QFrame* buttonGroupFrame() const { return m_buttonFrame; }

signals:
    void pasteText(const QString& text);

public slots:
    void addClipboardItem(const QString& text);
    void clearRing();
    void fragmentClicked();
    void fragmentDelete();
    void fragmentPaste();

private:
    // Writes the texts into the saved setting while saving is on.
    void storeTexts() const;
    ClipboardToolButton* buttonOfAction(QObject* action) const;

    ClipboardScrollView* m_scrollView = nullptr;
    QFrame* m_buttonFrame = nullptr;
    QButtonGroup* m_buttonGroup = nullptr;
    QList<ClipboardToolButton*> m_ringButtons;
};
