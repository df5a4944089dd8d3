#pragma once

// The toolkit's small dialogs: the about box, the message box with a set of
// coded buttons, and the dump of two program images with their differences.

#include "RezovoDialog.h"

#include <QList>
#include <QPixmap>

class LoadFileSections;
class QPlainTextEdit;

class AboutDialog : public RezovoDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;
};

class RezovoCheckMessageBox : public RezovoDialog {
    Q_OBJECT
public:
    enum Button {
        Yes = 1,
        YesToAll = 2,
        Ok = 4,
        Retry = 8,
        No = 16,
        NoToAll = 32,
        Ignore = 64,
        IgnoreAll = 128,
        Cancel = 256
    };

    // One button per bit of buttonSet, in the order of the bits; exec()
    // returns the pressed button's code, 0 when the box is closed otherwise.
    RezovoCheckMessageBox(QWidget* parent, const QString& title, const QString& html, const QPixmap& pixmap,
                          int buttonSet, int defaultCode);
    ~RezovoCheckMessageBox() override;

    // The button of a code, null when the set has none.
    QPushButton* codeButton(int code) const;
};

// Two sets of program-image sections as a hexadecimal dump of 16 bytes a row,
// the first set's bytes beside the second's; rows that differ are marked
// with "*" and reached with Previous and Next Difference.
class VerifyDiffDialog : public RezovoDialog {
    Q_OBJECT
public:
    VerifyDiffDialog(const QString& firstName, const LoadFileSections& first, const QString& secondName,
                     const LoadFileSections& second, int addressDigits, QWidget* parent = nullptr);
    ~VerifyDiffDialog() override;

    // The dump, one row a line.
    QStringList rows() const { return m_rows; }
    // The indexes of the rows that differ.
    QList<int> differenceRows() const { return m_differences; }
    int currentDifference() const { return m_current; }
    QPlainTextEdit* view() const { return m_view; }

    // The most rows a dump shows; the rest is counted in a last line.
    static const int maximumRows = 100000;

public slots:
    void nextDifference();
    void previousDifference();

private:
    void showDifference(int index);

    QStringList m_rows;
    QList<int> m_differences;
    int m_current = -1;
    QPlainTextEdit* m_view = nullptr;
};
