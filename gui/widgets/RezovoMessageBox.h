#pragma once

// RezovoMessageBox: the modal message box of the environment, with an icon
// and heading band, the message text, up to three buttons from button words
// and, with a Boolean setting, the check box "&Show this dialog next time"
// whose answer later calls take without showing the box.

#include "RezovoDialog.h"

#include <QPixmap>
#include <QStringList>

#include <functional>

class MessageBoxTitleLabel;
class PropertyValue;
class QCheckBox;
class RezovoLabel;

class RezovoMessageBox : public RezovoDialog {
    Q_OBJECT
public:
    // Button word flags of the box, beside those of RezovoDialog.
    enum AnswerFlag {
        // This button's code is the answer while the setting reads true.
        answerWhenTrue = 0x800,
        // This button's code is the answer while the setting reads false.
        answerWhenFalse = 0x1000
    };
    // Icon types: the band's colour style and picture.
    enum IconType { NoIcon = 0, Information = 1, Warning = 2, Error = 3, Question = 4, Success = 5 };

    // setting: a Boolean value or null; falseCode: the code of the button that
    // carries answerWhenFalse, 0 when none does. The window flags 0x3100 are
    // always added to flags.
    RezovoMessageBox(const QString& caption, const QString& heading, const QString& text, int iconType, int word1,
                     int word2, int word3, PropertyValue* setting, int falseCode, QWidget* parent = nullptr,
                     const char* name = nullptr, bool modal = true, unsigned flags = 0);
    // A single "OK", no setting, no icon and empty texts.
    explicit RezovoMessageBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~RezovoMessageBox() override;

    void setText(const QString& text);
    QString text() const;
    void setTextFormat(Qt::TextFormat format);
    Qt::TextFormat textFormat() const;
    // The band shows only while the heading is not empty.
    void setHeading(const QString& heading);
    void setIconType(int type);
    void setIconPixmap(const QPixmap& pixmap);
    // A widget under the text in the main frame.
    void addWidget(QWidget* widget, int stretch = 0);

    // The schemes of the links the box opens; links of any other scheme are
    // not followed. "http" and "https" unless set.
    void setAllowedLinkSchemes(const QStringList& schemes) { m_linkSchemes = schemes; }
    QStringList allowedLinkSchemes() const { return m_linkSchemes; }

    QCheckBox* showNextTimeCheckBox() const { return m_showNextTime; }
    RezovoLabel* textLabel() const { return m_textLabel; }
    MessageBoxTitleLabel* headingLabel() const { return m_heading; }

public slots:
    // Stores the check box's answer in the setting, then ends the box with the
    // sending button's code.
    void buttonClicked() override;
    // Opens a link of an allowed scheme in the user's browser.
    virtual void linkActivated(const QString& link);
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build(const QString& caption, const QString& heading, const QString& text, int iconType, int word1, int word2,
               int word3);
    QPushButton* escapeButton() const;

    RezovoLabel* m_textLabel = nullptr;
    MessageBoxTitleLabel* m_heading = nullptr;
    QCheckBox* m_showNextTime = nullptr;
    PropertyValue* m_setting = nullptr;
    int m_falseCode = 0;
    QStringList m_linkSchemes;
};

// Shows the box modally and returns the chosen button's code; with a setting,
// the code of the answerWhenTrue button while it reads true, or of the
// answerWhenFalse button while it reads false, without showing anything.
// Closed or escaped: the escape button's code, else 0. The text may be rich
// text: put file names and tool output in through escapeMessageText.
int showRezovoMessageBox(int iconType, QWidget* parent, const QString& caption, const QString& heading,
                         const QString& text, int word1, int word2 = 0, int word3 = 0,
                         PropertyValue* setting = nullptr);

// Tests answer boxes through a hook: given the heading and the text, it
// returns the button code to answer with, or -1 to show the box. Empty by
// default; a hook of an empty function removes it.
using MessageBoxTestHook = std::function<int(const QString& heading, const QString& text)>;
void setMessageBoxTestHook(MessageBoxTestHook hook);

// Plain text made safe inside a message box's rich text: markup characters
// escaped, line breaks kept.
QString escapeMessageText(const QString& plain);
