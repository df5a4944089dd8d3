#pragma once

// LoadFileDisassemblyCodeEdit: the listing of a load file (Intel hex,
// S-records, a binary image ...): every program section disassembled by
// the edition's main window (else as Thumb code here), an image without
// addresses placed at the view's load address.

#include "DisassemblyCodeEdit2.h"

#include <memory>

class LoadFileInterface;

class LoadFileDisassemblyCodeEdit : public DisassemblyCodeEdit2 {
    Q_OBJECT
public:
    LoadFileDisassemblyCodeEdit(QWidget* parent, const Path& path, uint32_t loadAddress = 0);
    ~LoadFileDisassemblyCodeEdit() override;

    // The open view of that file, else a new one registered with the main
    // window; null when the file cannot be listed.
    static LoadFileDisassemblyCodeEdit* open(const Path& path, uint32_t loadAddress = 0);

    uint32_t loadAddress() const { return m_loadAddress; }

    // Rebuilds the listing; false after a failure, which is shown in a box
    // when asked, and then the view is empty.
    bool build(bool showErrors);
    void refresh() override;

protected:
    // The file in the format of its name, read through the main window's
    // load-file factory; an image without addresses is placed at the load
    // address. Throws HException.
    virtual std::unique_ptr<LoadFileInterface> openLoadFile();

private:
    uint32_t m_loadAddress;
};
