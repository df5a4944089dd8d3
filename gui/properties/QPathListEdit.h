#pragma once

// QPathListEdit: a list of paths edited as lines of text, with an optional
// label above it and a button that appends a folder chosen in a dialog.

#include <QStringList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class QPathListEdit : public QWidget {
    Q_OBJECT
public:
    explicit QPathListEdit(QWidget* parent = nullptr);
    ~QPathListEdit() override;

    // Shows the text above the editor, which becomes the label's buddy.
    void setLabel(const QString& text);
    // One path a line.
    void setPaths(const QStringList& paths);
    // The lines of the text; empty lines are dropped.
    QStringList paths() const;

    QPlainTextEdit* textEdit() const { return m_edit; }
    QLabel* label() const { return m_label; }
    QPushButton* addButton() const { return m_addButton; }

public slots:
    // Appends a folder chosen in a "Browse" dialog as a new line.
    void addPath();

private:
    QLabel* m_label = nullptr;
    QPlainTextEdit* m_edit = nullptr;
    QPushButton* m_addButton = nullptr;
};
