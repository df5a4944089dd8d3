#pragma once

// CMakeListsDialog: edits the compile definitions, include directories and
// compile options of the managed CMakeLists.txt section, one per line.

#include "gui/widgets/RezovoDialog.h"

#include <QStringList>

class QPlainTextEdit;

// The explorer dialogs' heading: the product logo beside a large title.
void showLogoHeading(RezovoDialog* dialog, const QString& title);

class CMakeListsDialog : public RezovoDialog {
    Q_OBJECT
public:
    CMakeListsDialog(QWidget* parent, const QStringList& definitions, const QStringList& includeDirectories,
                     const QStringList& compileOptions);

    // The fields' lines, empty lines dropped, lines not trimmed.
    QStringList definitions() const;
    QStringList includeDirectories() const;
    QStringList compileOptions() const;

private:
    QPlainTextEdit* m_fields[3] = {};
};
