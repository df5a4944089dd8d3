#pragma once

// MergeDialog: the "File Merge" dialog, two given texts in a difference view
// with the merge pane between them.

#include <QDialog>
#include <QStringList>

class MergeDialog : public QDialog {
    Q_OBJECT
public:
    MergeDialog(QWidget* parent, const QString& firstTitle, const QString& secondTitle, const QStringList& firstLines,
                const QStringList& secondLines);
    ~MergeDialog() override;
};
