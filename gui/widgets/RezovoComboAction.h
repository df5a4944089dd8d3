#pragma once

// RezovoComboAction: an action shown as a combo box on each strip or tool bar
// it is added to; every combo lists the action's items and shows its text.

#include "gui/commands/RezovoAction.h"

#include <QStringList>

class QComboBox;

class RezovoComboAction : public RezovoAction {
    Q_OBJECT
public:
    RezovoComboAction(QObject* parent, const char* name);
    RezovoComboAction(const QString& text, const QString& menuText, const QKeySequence& key, QObject* parent,
                      const char* name);
    ~RezovoComboAction() override;

    void clear();
    void insertItem(const QString& text);
    void setCurrentItem(int index);
    int currentItem() const { return m_current; }
    int count() const { return m_items.size(); }
    QStringList items() const { return m_items; }
    // Shows the text in every combo: the item of that text is selected, any
    // other text shows in place of an item; a style code colours the text.
    void setComboText(const QString& text, int style = 0);
    QList<QComboBox*> comboBoxes() const;

    // A combo box with stretch 0 and minimum width 130 on a bar or strip.
    bool addTo(QWidget* widget) override;

signals:
    void activated(int index);

private:
    void fill(QComboBox* combo) const;
    void showText(QComboBox* combo) const;

    QStringList m_items;
    int m_current = -1;
    QString m_text;
    int m_style = 0;
    QList<QPointer<QComboBox>> m_combos;
};
