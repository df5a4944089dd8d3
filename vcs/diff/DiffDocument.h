#pragma once

// DiffDocument: the "File Comparison" document, two file entries over a
// difference view; Return in one entry moves to the other and compares the
// two files. It is a document without a file of its own.

#include "gui/core/Edit.h"

#include <QWidget>

class DiffDisplayWidget;
class FileSelectorComboBox;

class DiffDocument : public QWidget, public Edit {
    Q_OBJECT
public:
    // Files over this size are not read.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
    // Nor files of more lines (line feeds): each costs far more to show than
    // its bytes.
    static constexpr int kMaxLineCount = 1 << 20;

    // flags: a raw window-flag word.
    explicit DiffDocument(QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0);
    ~DiffDocument() override;

    DiffDisplayWidget* displayWidget() const { return display; }
    FileSelectorComboBox* leftEntry() const { return leftEdit; }
    FileSelectorComboBox* rightEntry() const { return rightEdit; }

    QWidget* editWidget() override { return this; }
    Path path() const override { return Path(); }
    bool isModified() const override { return false; }
    bool save() override { return false; }
    using QWidget::close;
    // Nothing to save: closes whenever asked.
    bool close(bool force) override;

signals:
    void note(const QString& text);
    void message(const QString& text);

public slots:
    void setLeftFileName(const QString& name);
    void setRightFileName(const QString& name);
    void refresh();
    void recompare();
    void nextDifference();
    void prevDifference();
    void viewSideBySide();
    void viewAboveAndBelow();
    void swapFiles();

private slots:
    void focusLeftEdit();
    void focusRightEdit();

private:
    DiffDisplayWidget* display = nullptr;
    FileSelectorComboBox* leftEdit = nullptr;
    FileSelectorComboBox* rightEdit = nullptr;
};
