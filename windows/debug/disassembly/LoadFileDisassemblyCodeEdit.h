#pragma once

// LoadFileDisassemblyCodeEdit: the listing of a load file (Intel hex,
// S-records, a binary image ...): every program section disassembled as
// Thumb code, with bytes that decode to nothing listed as data.

#include "DisassemblyCodeEdit2.h"

#include <memory>

class LoadFileInterface;

class LoadFileDisassemblyCodeEdit : public DisassemblyCodeEdit2 {
    Q_OBJECT
public:
    LoadFileDisassemblyCodeEdit(QWidget* parent, const Path& path);
    ~LoadFileDisassemblyCodeEdit() override;

    // The open view of that file, else a new one registered with the main
    // window; null when the file cannot be listed.
    static LoadFileDisassemblyCodeEdit* open(const Path& path);

    // Rebuilds the listing; false after a failure, which is shown in a box
    // when asked, and then the view is empty.
    bool build(bool showErrors);
    void refresh() override;

protected:
    // The file in the format of the active build configuration; a binary
    // image is placed at the project's load address. Throws HException.
    virtual std::unique_ptr<LoadFileInterface> openLoadFile();
};
