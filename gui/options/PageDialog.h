#pragma once

// PageDialog: a dialog of pages in a widget stack, chosen by a column or row
// of checkable page buttons. Pages that implement WidgetInitializer build
// their widgets when first shown and may refuse to be left.

#include "gui/widgets/RezovoDialog.h"

#include <QMap>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QBoxLayout;
class Q3WidgetStack;
class RezovoFrame;

class PageDialog : public RezovoDialog {
    Q_OBJECT
public:
    // orientation 1 puts the page buttons in a column left of the pages, any
    // other value in a row above them; flags is a raw window-flag word.
    PageDialog(QWidget* parent, const char* name, int orientation, bool modal, bool withHeader,
               const char* geometryName, QSize defaultSize, unsigned flags = 0);
    ~PageDialog() override;

    // Appends a page and its button "  name  ".
    void addPage(const QString& name, QWidget* page);

    // False when the current page is a WidgetInitializer that refuses to be
    // left; true otherwise, also without a current page.
    bool canLeaveCurrentPage() const;

    int orientation() const { return m_orientation; }
    Q3WidgetStack* widgetStack() const { return m_widgetStack; }
    RezovoFrame* pageButtonFrame() const { return m_buttonFrame; }
    // The page or its button by page name (not simplified); null when absent.
    QWidget* page(const QString& name) const;
    QAbstractButton* pageButton(const QString& name) const;
    // Page names in the order they were added.
    const QStringList& pageNames() const { return m_pageNames; }
    // Null and empty before the first page is shown.
    QAbstractButton* currentButton() const { return m_currentButton; }
    const QString& currentPageName() const { return m_currentPageName; }
    // The page of the current button, or null.
    QWidget* currentPage() const;

public slots:
    // Both close the dialog only when the current page may be left.
    void accept() override;
    void reject() override;
    // Shows the page of the simplified name; a name without a page unchecks
    // the current button and leaves the current page in view.
    virtual void selectPage(const QString& name);
    // Selects the page of the sending button.
    void pageButtonClicked();
    void hideButtons();

private:
    int m_orientation = 1;
    Q3WidgetStack* m_widgetStack = nullptr;
    RezovoFrame* m_buttonFrame = nullptr;
    QBoxLayout* m_buttonLayout = nullptr;
    QMap<QString, QAbstractButton*> m_buttons;
    QMap<QAbstractButton*, QWidget*> m_pages;
    QStringList m_pageNames;
    QAbstractButton* m_currentButton = nullptr;
    QString m_currentPageName;
};
