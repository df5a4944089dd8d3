#pragma once

// Text fields in a one-pixel frame with flat tool buttons: SearchBox (a clear,
// close or cancel button, Escape handling and navigation keys passed on to a
// companion list), TraceFilterBox (a button that flips between including and
// excluding the typed names) and ForwardBackBox (back and forward buttons).

#include "gui/style/RezovoLinearGradient.h"

#include "qtx/q3/Q3Frame.h"

#include <QFrame>
#include <QPointer>

class QHBoxLayout;
class Q3ListView;
class RezovoLineEdit;
class RezovoToolButton;

class SearchBox : public QFrame {
    Q_OBJECT
public:
    // Button modes: 0 no button, 1 close, 2 clear and focus (shown only
    // while the text is not empty), 3 cancel. The hint is the message of the
    // name's part before ":" followed by ".description".
    explicit SearchBox(QWidget* parent = nullptr, const char* name = nullptr, int buttonMode = 0);
    ~SearchBox() override;

    RezovoLineEdit* lineEdit() const { return m_lineEdit; }
    RezovoToolButton* button() const { return m_button; }
    QString text() const;

    int clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(int mode);
    void setButtonMode(int mode) { setClearButtonMode(mode); }

    // Escape in the field: 0 left to the line edit, 1 empties the text,
    // 2 emits closeClicked(), 3 empties a text that is not blank and emits
    // closeClicked() for a blank one.
    int escapeMode() const { return m_escapeMode; }
    void setEscapeMode(int mode) { m_escapeMode = mode; }
    void setEscapeClears() { setEscapeMode(1); }

    // Up, Down, PageUp and PageDown typed in the field go to the view, and
    // Control with Home, End, Up or Down as the plain key; with passReturn
    // also Return and Enter.
    void setListView(Q3ListView* view, int passReturn);
    void setCompanionView(QWidget* view, bool passReturn);
    QWidget* companionView() const { return m_companion; }

    void setDescription(const QString& text);
    void setBadgeText(const QString& text);
    void setBadge(const QString& text, const RezovoLinearGradient& style);

public slots:
    void clearAndFocus();

signals:
    void closeClicked();
    void cancelClicked();
    void badgeClicked();

protected slots:
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateButtonVisibility(const QString& text);

    RezovoLineEdit* m_lineEdit = nullptr;
    RezovoToolButton* m_button = nullptr;
    int m_clearButtonMode = 0;
    int m_escapeMode = 0;
    QPointer<QWidget> m_companion;
    bool m_passReturn = false;
};

class TraceFilterBox : public Q3Frame {
    Q_OBJECT
public:
    explicit TraceFilterBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~TraceFilterBox() override;

    RezovoLineEdit* lineEdit() const { return m_lineEdit; }
    RezovoToolButton* flipButton() const { return m_flipButton; }
    bool isIncluding() const { return m_including; }

signals:
    void filterFlipped();
    void badgeClicked();

public slots:
    void flipFilter();

protected:
    void drawFrame(QPainter* p) override;

private:
    RezovoLineEdit* m_lineEdit = nullptr;
    RezovoToolButton* m_flipButton = nullptr;
    QHBoxLayout* m_layout = nullptr;
    bool m_including = false;
};

class ForwardBackBox : public Q3Frame {
    Q_OBJECT
public:
    explicit ForwardBackBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~ForwardBackBox() override;

    RezovoLineEdit* lineEdit() const { return m_lineEdit; }
    RezovoToolButton* forwardButton() const { return m_forwardButton; }
    RezovoToolButton* backButton() const { return m_backButton; }

    void setDescription(const QString& text);
    void setBadgeText(const QString& text);
    // One style for both states; nothing when the text and the style's low
    // byte are unchanged.
    void setBadge(const QString& text, const RezovoLinearGradient& fill);
    void setBadge(const QString& text, const RezovoLinearGradient& fill, const RezovoLinearGradient& hoverFill);

signals:
    void forwardClicked();
    void backClicked();
    void badgeClicked();

public slots:
    void clearAndFocus();

protected:
    void drawFrame(QPainter* p) override;

private:
    RezovoLineEdit* m_lineEdit = nullptr;
    RezovoToolButton* m_forwardButton = nullptr;
    RezovoToolButton* m_backButton = nullptr;
    QHBoxLayout* m_layout = nullptr;
};
