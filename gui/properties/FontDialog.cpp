/*
 * Sets up a modal font dialog, optionally limited to fixed-pitch fonts, and offers a static call
 * that runs it and returns the choice.
 */
#include "FontDialog.h"

FontDialog::FontDialog(const QFont& initialFont, bool fixedPitchOnly, QWidget* parent, const char* name)
    : QFontDialog(initialFont, parent)
{
    setObjectName(QString::fromUtf8(name ? name : "font-dialog"));
    setWindowTitle(QStringLiteral("Select Font"));
    // The toolkit's own widgets, so that every platform shows the same dialog.
    setOption(QFontDialog::DontUseNativeDialog, true);
    if (fixedPitchOnly)
        setOption(QFontDialog::MonospacedFonts, true);
    setModal(true);
}

// The ok pointer may be null; the caller then cannot tell a cancel from accepting the initial
// font.
QFont FontDialog::getFont(bool* ok, const QFont& initialFont, bool fixedPitchOnly, QWidget* parent, const char* name)
{
    FontDialog dialog(initialFont, fixedPitchOnly, parent, name);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dialog.selectedFont() : initialFont;
}
