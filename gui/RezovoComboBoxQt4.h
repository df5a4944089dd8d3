#pragma once

// RezovoComboBoxQt4: the environment's combo box; an editable one edits in a
// RezovoLineEdit whose badge shows the name's ".description" message.

#include <QComboBox>

class RezovoLineEdit;

class RezovoComboBoxQt4 : public QComboBox {
    Q_OBJECT
public:
    RezovoComboBoxQt4(bool editable, QWidget* parent, const char* name = nullptr);
    ~RezovoComboBoxQt4() override;

    // Null when the combo box is not editable.
    RezovoLineEdit* rezovoLineEdit() const { return m_lineEdit; }
    // The line edit's badge text.
    void setDescription(const QString& text);

private:
    RezovoLineEdit* m_lineEdit = nullptr;
};
