#pragma once

// The file types the main window registers at construction, each handing
// its actions back to the window; the JavaScript type runs a file as a
// script when compiled.

#include "gui/core/FileType.h"

class RezovoWindow;

class QWidget;

class ProjectFileType : public FileType {
public:
    explicit ProjectFileType(FileTypeHandler* handler);
};

// Web pages: edited as text by default; viewed in the built-in browser.
class HtmlFileType : public FileType {
public:
    explicit HtmlFileType(RezovoWindow* window);
    bool view(const Path& path, ProjectElement* element) override;
    bool edit(const Path& path, ProjectElement* element) override;

private:
    RezovoWindow* m_window;
};

class JavaScriptFileType : public FileType {
public:
    explicit JavaScriptFileType(FileTypeHandler* handler, QWidget* messageParent = nullptr);
    // Runs the file's text up to its first NUL through the script system;
    // false, after an error box, when the file cannot be read.
    bool compile(const Path& path, ProjectElement* element) override;

private:
    QWidget* m_messageParent;
};

class BinaryFileType : public FileType {
public:
    explicit BinaryFileType(FileTypeHandler* handler);
};

class CFileType : public FileType {
public:
    explicit CFileType(FileTypeHandler* handler);
};

class CppFileType : public FileType {
public:
    explicit CppFileType(FileTypeHandler* handler);
};

class HFileType : public FileType {
public:
    explicit HFileType(FileTypeHandler* handler);
};

class AsmFileType : public FileType {
public:
    explicit AsmFileType(FileTypeHandler* handler);
};

class IncFileType : public FileType {
public:
    explicit IncFileType(FileTypeHandler* handler);
};

class PackageFileType : public FileType {
public:
    explicit PackageFileType(FileTypeHandler* handler);
};

// Registers the window's own table of file types, in its order.
void registerMainWindowFileTypes(RezovoWindow* window);
