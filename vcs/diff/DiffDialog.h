#pragma once

// DiffDialog: the modal "File Difference" dialog that shows two given texts
// in a difference view, with buttons that step through the differences.

#include "gui/widgets/RezovoDialog.h"

#include <QStringList>

class QLabel;

class DiffDialog : public RezovoDialog {
    Q_OBJECT
public:
    DiffDialog(QWidget* parent, const QString& firstTitle, const QString& secondTitle, const QStringList& firstLines,
               const QStringList& secondLines, const QString& header);
    ~DiffDialog() override;
};

// The label of a compared file's title in the comparison dialogs; titles name
// files, and a name is never read as markup.
QLabel* fileTitleLabel(const QString& text, QWidget* parent);
