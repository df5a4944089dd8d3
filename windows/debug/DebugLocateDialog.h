#pragma once

// DebugLocateDialog: lists the processor's registers with their values in
// the innermost frame; the user edits any of them and OK hands them to the
// debugger, which locates the program from them.

#include <QDialog>
#include <QVector>

class RezovoListView;

class DebugLocateDialog : public QDialog {
    Q_OBJECT
public:
    explicit DebugLocateDialog(QWidget* parent);

    RezovoListView* registerList() const { return m_list; }
    // A value text as handed over: "0x" hexadecimal, a leading "0" octal,
    // else decimal; 0 for anything that is not a 32-bit unsigned number.
    static quint32 registerValue(const QString& text);
    // The numbers of the rows, in list order.
    QVector<quint32> values() const;

public slots:
    void accept() override;

private:
    RezovoListView* m_list = nullptr;
};
