#pragma once

// RezovoDialog: the dialog base of the environment. A vertical stack of a
// header frame, a main frame and a button frame (each made on first use), a
// button row built from button words, a caption after the product name, and
// a geometry remembered in the setting "Environment/<name>/Geometry".

#include <QDialog>
#include <QList>
#include <QRect>
#include <QSize>

class DisclosurePanel;
class EnvironmentPropertyValue;
class MessageBoxTitleLabel;
class PropertyClass;
class QFrame;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

class RezovoDialog : public QDialog {
    Q_OBJECT
public:
    // Button word flags; the low byte is the button's code.
    enum ButtonFlag {
        DefaultButton = 0x100,
        EscapeButton = 0x200,
        NoAutoDefault = 0x400,
        AcceptButton = 0x2000,
        RejectButton = 0x4000,
        NoButtonClicked = 0x8000
    };

    // name: object name, and before its first ":" the message key of the
    // caption (name + ".caption"); geometryName: the geometry setting's name;
    // flags: a raw window-flag word.
    explicit RezovoDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                          const char* geometryName = nullptr, QSize defaultSize = QSize(), unsigned flags = 0);
    ~RezovoDialog() override;

    QFrame* headerFrame();
    QFrame* mainFrame();
    QFrame* buttonFrame(bool grip = false);
    QFrame* footerFrame();

    // The button row: up to three buttons "button1".."button3" from button
    // words (code in the low byte, flags above), after a leading spacing.
    void addButtons(int w1, int w2 = 0, int w3 = 0, int spacing = 0);
    // The button of that code, null when there is none.
    QPushButton* button(int code) const;
    // The text of a button code; empty outside 1..25.
    static QString buttonText(int code);

    // A title label in the header frame with the colour style's band and
    // text colour; a second call reuses the label.
    void setHeaderTitle(const QString& title, int style = 46);
    MessageBoxTitleLabel* headerLabel() const { return m_titleLabel; }
    MessageBoxTitleLabel* headerTitleLabel() const { return m_titleLabel; }

    // The collapsible options panel in the main frame, made on first use.
    DisclosurePanel* disclosurePanel();
    DisclosurePanel* extensionPanel() { return disclosurePanel(); }
    // The fixed sizes applied when the panel is revealed or concealed; a
    // negative dimension leaves the size alone.
    void setDisclosureSizes(QSize revealed, QSize concealed);

    // The geometry setting; null without a geometry name.
    EnvironmentPropertyValue* geometrySetting() const { return m_geometryValue; }

public slots:
    virtual void toggleExtension();
    // The window title: "<product> V<version>", then " - " and the text when
    // the text is not empty.
    virtual void setCaption(const QString& text);
    // Ends the dialog with the sending button's code.
    virtual void buttonClicked();
    // Both remember the geometry; reject only when the dialog was moved or
    // resized after it was shown, so that a cancel writes nothing new.
    void accept() override;
    void reject() override;
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void restoreGeometry(QSize defaultSize);
    void storeGeometry();
    QVBoxLayout* outerLayout();

    PropertyClass* m_geometryClass = nullptr;
    EnvironmentPropertyValue* m_geometryValue = nullptr;
    QFrame* m_headerFrame = nullptr;
    QFrame* m_mainFrame = nullptr;
    QFrame* m_buttonFrame = nullptr;
    QFrame* m_footerFrame = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QList<QPushButton*> m_buttons;
    QPushButton* m_escapeButton = nullptr;
    MessageBoxTitleLabel* m_titleLabel = nullptr;
    DisclosurePanel* m_disclosurePanel = nullptr;
    QSize m_revealedSize = QSize(-1, -1);
    QSize m_concealedSize = QSize(-1, -1);
    // Where the window system put the dialog when it was shown.
    QRect m_shownGeometry;
};
