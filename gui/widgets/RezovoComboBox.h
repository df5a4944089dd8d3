#pragma once

// RezovoComboBox: the environment's Q3 combo box. It keeps the description
// text of its name (shown by an optional description label), a badge text and
// an idle text that it shows, in a colour style, while it has no entries.
// selectComboBoxText makes any combo box show a text.

#include "gui/style/RezovoLinearGradient.h"

#include "qtx/q3/Q3ComboBox.h"

#include <QLabel>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPointer>

class QComboBox;
class Q3ListBox;
class RezovoLineEdit;

class RezovoComboBox : public Q3ComboBox {
    Q_OBJECT
public:
    // The description is the message "<name up to its first ':'>.description".
    explicit RezovoComboBox(QWidget* parent = nullptr, const char* name = nullptr);
    // An editable box edits in a RezovoLineEdit.
    RezovoComboBox(bool editable, QWidget* parent, const char* name = nullptr);
    ~RezovoComboBox() override;

    QString description() const { return m_description; }
    void setDescription(const QString& text);
    // The label that shows the description; null for none.
    QLabel* descriptionLabel() const { return m_descriptionLabel; }
    void setDescriptionLabel(QLabel* label);

    // Shown while the box has no current entry; also the line edit's badge.
    QString badgeText() const { return m_badgeText; }
    void setBadgeText(const QString& text);
    // Drawn filled with the style's gradient while the box has no entries;
    // an empty text draws nothing.
    void setIdleText(const QString& text, int style = 0);
    QString idleText() const { return m_idleText; }
    RezovoLinearGradient idleStyle() const { return m_idleStyle; }

    RezovoLineEdit* rezovoLineEdit() const { return m_lineEdit; }

    // Makes the list box the popup list and its rows the entries; the box
    // takes it over. Entries inserted before are dropped.
    void setListBox(Q3ListBox* listBox);
    Q3ListBox* q3ListBox() const { return m_listBox; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void initialise(bool editable);

    QString m_description;
    QPointer<QLabel> m_descriptionLabel;
    QString m_badgeText;
    QString m_idleText;
    RezovoLinearGradient m_idleStyle;
    RezovoLineEdit* m_lineEdit = nullptr;
    Q3ListBox* m_listBox = nullptr;
};

// Selects the entry whose text equals the text (case counts); else sets the
// edit text of an editable box, else the current entry's text. A box without
// entries that is not editable is left alone.
void selectComboBoxText(QComboBox* combo, const QString& text);

// Appends the choices in order: mode 0 as pictures only, 1 as texts only,
// 2 as both. A picture larger than the box's icon size enlarges it.
void fillChoiceCombo(QComboBox* combo, const QList<QPair<QPixmap, QString>>& choices, int mode);
