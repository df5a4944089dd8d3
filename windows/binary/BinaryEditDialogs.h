#pragma once

// The binary editor's small modal dialogs: finding a byte, a byte sequence
// or a text; going to a position or a row; choosing which clipboard format
// is pasted as raw bytes.

#include <QDialog>
#include <QStringList>

class BinaryEdit;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class RezovoComboBoxQt4;
class SpinBox;

class BinaryEditFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit BinaryEditFindDialog(BinaryEdit* editor);
    ~BinaryEditFindDialog() override;

    QLineEdit* valueEdit() const { return m_value; }
    QRadioButton* textButton() const { return m_textButton; }
    QRadioButton* hexButton() const { return m_hexButton; }

protected slots:
    // Searches for what the entry holds; the dialog stays open.
    void findNext();
    // Follows the radio buttons: the label, an empty entry and, for hex, a
    // base-16 validator.
    void upDateSearchType();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void warn(const QString& text);

    BinaryEdit* m_editor;
    QLineEdit* m_value;
    QLabel* m_label;
    QRadioButton* m_textButton;
    QRadioButton* m_hexButton;
    bool m_keepOpen = false;
};

class BinaryEditGotoDialog : public QDialog {
    Q_OBJECT
public:
    BinaryEditGotoDialog(BinaryEdit* editor, const char* name, int highestPosition, int rowCount);
    ~BinaryEditGotoDialog() override;

    SpinBox* spinBox() const { return m_spin; }
    QRadioButton* addressButton() const { return m_addressButton; }
    QRadioButton* lineButton() const { return m_lineButton; }

protected slots:
    // To the position in address mode; in line mode the row becomes the top
    // row and the cursor stays. The dialog stays open.
    void gotoValue();
    void upDateSearchType();

protected:
    void showEvent(QShowEvent* event) override;

private:
    BinaryEdit* m_editor;
    SpinBox* m_spin;
    QRadioButton* m_addressButton;
    QRadioButton* m_lineButton;
    int m_highestPosition;
    int m_rowCount;
};

class BinaryEditPasteDialog : public QDialog {
    Q_OBJECT
public:
    // Lists the formats; on OK the current one goes to *chosen.
    BinaryEditPasteDialog(BinaryEdit* editor, const char* name, const QStringList* formats, QString* chosen);
    ~BinaryEditPasteDialog() override;

    RezovoComboBoxQt4* comboBox() const { return m_combo; }

protected slots:
    void selectedType();

private:
    QString* m_chosen;
    RezovoComboBoxQt4* m_combo;
};
