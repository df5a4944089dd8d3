#pragma once

// WindowSelector: the keyboard switcher between open documents. A modal
// popup over the main window shows every document as a button; Tab and
// Backtab move the selection while the modifier is held, and releasing the
// modifier activates the selected document.

#include "gui/style/RezovoFrame.h"

#include <QMap>
#include <QVector>

class MessageBoxTitleLabel;
class QEventLoop;
class QLabel;
class QToolButton;

class WindowSelector : public RezovoFrame {
    Q_OBJECT
public:
    // direction 1 for the next-window command, -1 for the previous one.
    WindowSelector(QWidget* parent, const char* name, int direction);
    ~WindowSelector() override;

    // Shows the selector and runs a nested event loop until it is dismissed.
    void exec();

    const QVector<QToolButton*>& documentButtons() const { return buttons; }
    int selectedIndex() const { return index; }
    int gridRows() const { return rows; }
    QWidget* selectedDocument() const;
    MessageBoxTitleLabel* titleLabel() const { return title; }
    QLabel* typeLabel() const { return type; }
    QLabel* folderLabel() const { return folder; }

    // The file filter list's description of an extension: among the entries
    // whose patterns list it, the one with the fewest patterns, " Files"
    // made " File"; ".<ext> File" without one.
    static QString fileTypeDescription(const QStringList& filters, const QString& extension);

public slots:
    void updateInfoFrame();
    void switchFocus();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A popup hidden from outside (a click elsewhere) ends the loop too.
    void hideEvent(QHideEvent* event) override;

private:
    void select(int newIndex);
    // Ends the loop, hides and activates the document (null: none).
    void finish(QWidget* document);

    bool inLoop = false;
    QEventLoop* loop = nullptr;
    QVector<QToolButton*> buttons;
    QMap<QToolButton*, QWidget*> documentOfButton;
    int index = 0;
    int rows = 0;
    QLabel* type = nullptr;
    QLabel* folder = nullptr;
    MessageBoxTitleLabel* title = nullptr;
};
