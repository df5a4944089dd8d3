#pragma once

// The environment options dialog "Options": one settings page per page of the
// settings store, then "Keyboard" and "Color Schemes", with a search box in
// the header that narrows the pages' content.

#include "PageDialog.h"

#include <QList>
#include <QString>

class PropertyAcceptorInterface;
class SearchBox;

class EnvironmentOptionsDialog : public PageDialog {
    Q_OBJECT
public:
    // withPages adds the settings, keyboard and colour-scheme pages; no page
    // is selected.
    explicit EnvironmentOptionsDialog(QWidget* parent = nullptr, bool withPages = true);
    ~EnvironmentOptionsDialog() override;

    SearchBox* searchBox() const { return m_searchBox; }
    // The acceptors that the last update() asked to write.
    const QList<PropertyAcceptorInterface*>& acceptors() const { return m_acceptors; }

public slots:
    // Asks every acceptor inside this dialog (list-view items and widgets) to
    // write its value.
    void update();
    // Passes the text to the visible page when it filters by search text.
    void setFilter(const QString& text);
    // OK: once the current page may be left, the acceptors write and the
    // dialog closes; otherwise it stays open and nothing is written.
    void accept() override;
    // Escape and close: no acceptor writes.
    void reject() override;
    void selectPage(const QString& name) override;
    // Makes the first row of settings the search left current and focused:
    // on the page in view, else on the first settings page that has one
    // (which it selects). False when no page has a row.
    bool focusFirstMatch();

protected:
    // Return in the search box goes to the first match instead of OK; the
    // search box has the focus when the dialog opens.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    SearchBox* m_searchBox = nullptr;
    QList<PropertyAcceptorInterface*> m_acceptors;
};

// The edition's options dialog; the main window creates this class.
class QuandrelEnvironmentOptionsDialog : public EnvironmentOptionsDialog {
    Q_OBJECT
public:
    explicit QuandrelEnvironmentOptionsDialog(QWidget* parent = nullptr, bool withPages = true);
    ~QuandrelEnvironmentOptionsDialog() override;
};

// The page that was current when an options dialog was last closed; empty at
// start.
extern QString lastEnvironmentOptionsPage;

// Selects the page named by lastEnvironmentOptionsPage.
void showLastEnvironmentOptionsPage(EnvironmentOptionsDialog* dialog);
// Selects the page "Environment/Appearance".
void showAppearancePage(EnvironmentOptionsDialog* dialog);
