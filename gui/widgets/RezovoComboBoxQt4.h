#pragma once

// RezovoComboBoxQt4: the environment's combo box; an editable one edits in a
// RezovoLineEdit whose badge shows the name's ".description" message. Object
// names ending in ":flat" give the line edit no frame; names ending in
// ":gradient" draw the closed box over a heading gradient.
// ConfigurationComboBox: a combo box of configuration names whose list is a
// QListWidget, so that title rows (ListBoxTitleQt4) can go into it.

#include <QComboBox>

class QListWidget;
class RezovoLineEdit;

class RezovoComboBoxQt4 : public QComboBox {
    Q_OBJECT
public:
    explicit RezovoComboBoxQt4(QWidget* parent = nullptr, const char* name = nullptr);
    RezovoComboBoxQt4(bool editable, QWidget* parent, const char* name = nullptr);
    ~RezovoComboBoxQt4() override;

    // Null when the combo box is not editable.
    RezovoLineEdit* rezovoLineEdit() const { return m_lineEdit; }
    // The line edit's badge text.
    void setDescription(const QString& text);
    QString description() const { return m_description; }

    bool isFlat() const { return m_flat; }
    bool isGradient() const { return m_gradient; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RezovoLineEdit* m_lineEdit = nullptr;
    QString m_description;
    bool m_flat = false;
    bool m_gradient = false;
};

class ConfigurationComboBox : public RezovoComboBoxQt4 {
    Q_OBJECT
public:
    // Not editable; styleName is the object name.
    ConfigurationComboBox(QWidget* parent, const char* styleName);
    ~ConfigurationComboBox() override;

    QListWidget* listWidget() const { return m_list; }
    // The configuration names: the texts of the selectable rows.
    QStringList configurationNames() const;

private:
    QListWidget* m_list = nullptr;
};
