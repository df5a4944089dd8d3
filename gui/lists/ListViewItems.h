#pragma once

// The framework's row kinds: rows that carry editors in their value cell
// (AdornedListViewItem), heading rows with tool buttons, folder rows and
// vendor-logo rows.

#include "RezovoListViewItem.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QToolButton>

class PropertyClass;
class RezovoListBox;
class RezovoToolButton;
class QWidget;

class AdornedListViewItem : public QObject, public RezovoListViewItem {
    Q_OBJECT
public:
    AdornedListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after = nullptr);
    AdornedListViewItem(Q3ListView* parent, Q3ListViewItem* after = nullptr);
    // deleteLater()s the editors.
    ~AdornedListViewItem() override;

    using Q3ListViewItem::parent;

    // Empty here; a row kind makes its editors.
    virtual void createEditors();
    // deleteLater()s the editors and forgets them.
    virtual void removeEditors();
    virtual void focusEditor();
    // A list box under the value cell, as wide as the value column + 1, with
    // current selected and the focus; a chosen entry goes to setValue(QString).
    virtual void showChoiceList(const QStringList& choices, int current);
    // The type-to-narrow popup of an option's choices (filled in with the
    // target selection widget).
    virtual void showSelectionPopup(PropertyClass* property, const QString& current);
    // A small down-triangle button; pressed() -> editProperty().
    virtual QToolButton* addDropDownButton();
    virtual QLineEdit* addLineEdit();
    // A 14x14 flat three-dot button, "edit-toolbutton:flat".
    virtual QToolButton* addEditButton();
    virtual QToolButton* createEditButton();
    // A line edit whose textChanged goes to setValue(QString), and a button.
    virtual void addLineEditWithButton();
    // The button as a square of the row's height at the value cell's right
    // end; the line edit takes the rest of the cell.
    virtual void placeEditors();
    void paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment) override;

    QToolButton* editButton() const { return button; }
    QLineEdit* lineEdit() const { return edit; }
    RezovoListBox* choiceList() const;
    QWidget* selectionPopup() const { return popup; }
    bool closedByButton() const { return buttonClosed; }

    // The column that holds the value; 1 unless a row kind says otherwise.
    virtual int valueColumn() const { return 1; }

public slots:
    virtual void setValue() {}
    virtual void setValue(const QString& value) { (void)value; }
    virtual void editProperty() {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closePopups();
    // The value cell in viewport coordinates of the list.
    QRect valueCellRect() const;

    QPointer<QToolButton> button;
    QPointer<QLineEdit> edit;
    QPointer<QWidget> choices;
    QPointer<QWidget> popup;
    bool pressedInside = false;
    bool buttonClosed = false;
};

// A heading row (style 1) appended after the last top-level row, opened, with
// up to five hidden 22x22 tool buttons made on first use.
class TitleItemWithButtons : public RezovoListViewItem {
public:
    enum ButtonKind { PlusButton, MinusButton, ClearButton, PinnedButton, UnpinnedButton };

    explicit TitleItemWithButtons(Q3ListView* lv);
    TitleItemWithButtons(Q3ListView* lv, const QString& text);
    ~TitleItemWithButtons() override;

    // Null for a kind outside 0..4.
    RezovoToolButton* button(int kind);
    bool hasButton(int kind) const;

private:
    QPointer<RezovoToolButton> buttons[5];
};

// A row with the closed or open folder image as it is collapsed or expanded.
class FolderListViewItem : public RezovoListViewItem {
public:
    FolderListViewItem(Q3ListView* lv, Q3ListViewItem* after, const QString& text);
    FolderListViewItem(Q3ListViewItem* parent, Q3ListViewItem* after, const QString& text);
    // The open folder while expanded, else the closed one.
    const QPixmap* pixmap(int column) const override;
};

// A top-level, always open row showing a vendor's logo; a separator line 30 px
// from the top while it is not the first such row.
class CompanyLogoListViewItem : public RezovoListViewItem {
public:
    CompanyLogoListViewItem(Q3ListView* lv, Q3ListViewItem* after, const QString& company);

    QString company() const { return name; }
    bool first() const { return isFirst; }
    // The owner calls setup() after a change.
    void setFirst(bool first) { isFirst = first; }
    // The logo by vendor name, cached; a generated picture when there is none.
    static QPixmap logo(const QString& company);

    void setOpen(bool open) override;
    void setup() override;
    void paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment) override;

private:
    QString name;
    bool isFirst = true;
};
