#pragma once

// FontDialog: the "Select Font" dialog over the toolkit's font dialog.

#include <QFontDialog>

class FontDialog : public QFontDialog {
    Q_OBJECT
public:
    FontDialog(const QFont& initialFont, bool fixedPitchOnly, QWidget* parent = nullptr, const char* name = nullptr);

    // Runs the dialog modally; ok tells whether the user accepted. A cancel
    // returns the initial font.
    static QFont getFont(bool* ok, const QFont& initialFont, bool fixedPitchOnly = false, QWidget* parent = nullptr,
                         const char* name = nullptr);
};
