#pragma once

// The file types the edition window adds: program images in the non-ELF
// load-file formats, memory-map documents, and STAPL scripts (edited by
// default, run through the window's script command).

#include "gui/core/FileType.h"

#include <QByteArray>

class RezovoWindow;

class LoadFileFileType : public FileType {
public:
    // kind 1 marks the binary format.
    LoadFileFileType(RezovoWindow* window, int kind, const QString& description, const char* format);

    // Opens the image's disassembly listing, placed at the project's
    // "external_load_address".
    bool disassemble(const Path& path, ProjectElement* element) override;

    const QByteArray& format() const { return m_format; }
    int kind() const { return m_kind; }

private:
    RezovoWindow* m_window;
    QByteArray m_format;
    int m_kind;
};

class MemoryMapFileType : public FileType {
public:
    explicit MemoryMapFileType(RezovoWindow* window);
};

class STAPLScriptFileType : public FileType {
public:
    explicit STAPLScriptFileType(RezovoWindow* window);
    bool run(const Path& path, ProjectElement* element) override;

private:
    RezovoWindow* m_window;
};

// Enters the edition's types in the window's file-type map.
void registerEditionFileTypes(RezovoWindow* window);
