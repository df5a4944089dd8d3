#pragma once

// RezovoClipboard: the process's note of whether the text on the system
// clipboard was copied from a block selection, so that it pastes as a block
// into any editor until anything else is put on the clipboard.

#include <QClipboard>
#include <QObject>

class RezovoClipboard : public QObject {
    Q_OBJECT
public:
    // Created on first use with the flag clear; lives to the end of the process.
    static RezovoClipboard* instance();

    // Set while the clipboard holds the text copied from the block: another
    // program's copy can be read before its change is announced.
    bool isBlock() const;
    // Puts the text on the clipboard as plain text and as "<pre>" HTML (its
    // markup characters escaped), then sets the flag (changing the clipboard
    // clears it).
    void setText(const QString& text, bool block);

public slots:
    void changed(QClipboard::Mode mode);

private:
    RezovoClipboard() = default;

    bool block = false;
    QString blockText;
};
