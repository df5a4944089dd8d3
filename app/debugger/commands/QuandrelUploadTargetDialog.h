#pragma once

// QuandrelUploadTargetDialog: asks for the range of target memory to upload,
// the file to write it to and the file's format. OK stays disabled until the
// file name, the address and the size are all filled in.

#include "gui/widgets/RezovoDialog.h"

#include <functional>

class QComboBox;
class QLineEdit;
class TargetInterface;

class QuandrelUploadTargetDialog : public RezovoDialog {
    Q_OBJECT
public:
    QuandrelUploadTargetDialog(QWidget* parent, TargetInterface* target);
    ~QuandrelUploadTargetDialog() override;

    // Null when the target lists no memory types.
    QComboBox* memoryRegionBox() const { return m_region; }
    QLineEdit* fileNameEdit() const { return m_fileName; }
    QComboBox* fileTypeBox() const { return m_fileType; }
    QLineEdit* addressEdit() const { return m_address; }
    QLineEdit* sizeEdit() const { return m_size; }

    // Runs the dialog modally, or through the hook a test sets (null goes
    // back to the modal run).
    int run();
    typedef std::function<int(QuandrelUploadTargetDialog&)> RunHook;
    static void setRunHook(RunHook hook);

public slots:
    void browse();
    void textChanged(const QString& text);

private:
    QComboBox* m_region = nullptr;
    QLineEdit* m_fileName = nullptr;
    QComboBox* m_fileType = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_size = nullptr;
};
