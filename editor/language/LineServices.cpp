// Preprocessor-skipped lines from the code index, the document's translation
// unit, and the source line reader.
#include "SourceLineReader.h"

#include "LanguageSupport.h"

#include "editor/CodeEdit.h"
#include "editor/clang/ClangInterface.h"
#include "gui/core/MainWindowInterface.h"

CXTranslationUnit CodeEdit::clangTranslationUnit(bool withUnsavedBuffers, bool skipFunctionBodies,
                                                 bool detailedPreprocessingRecord)
{
    ClangInterface* clang = languageClangInterface();
    if (!clang)
        return nullptr;
    const QStringList arguments = clangCommandLine();
    if (arguments.isEmpty())
        return nullptr;
    unsigned count = 0;
    const CXUnsavedFile* unsaved = withUnsavedBuffers ? clangUnsavedFiles(this, &count) : nullptr;
    // The array goes on every path, also when the parse throws.
    struct Release {
        ~Release() { CodeEdit::releaseClangUnsavedFiles(); }
    } release;
    return clang->parseTranslationUnit(unsaved, count, arguments, detailedPreprocessingRecord, skipFunctionBodies,
                                       false);
}

bool CodeEdit::refreshSkippedRanges()
{
    ClangInterface* clang = languageClangInterface();
    if (inactiveCodeAlpha == 255 || !clang) {
        skippedRanges.clear();
        return false;
    }
    if (!clang->tryLock())
        return false;
    struct Unlock {
        ClangInterface* clang;
        ~Unlock() { clang->unlock(); }
    } unlock{clang};
    // libclang reports skipped ranges only with the detailed preprocessing record.
    CXTranslationUnit tu = clangTranslationUnit(true, false, true);
    if (!tu) {
        skippedRanges.clear();
        return false;
    }
    QList<CodeEditLineRange> ranges;
    clang->skippedRanges(tu, documentPath.toString());
    unsigned first = 0;
    unsigned last = 0;
    while (clang->nextSkippedRange(&first, &last)) {
        CodeEditLineRange range;
        range.first = int(first) - 1;
        range.last = int(last) - 1;
        ranges.append(range);
    }
    clang->disposeTranslationUnit(tu);
    auto same = [](const CodeEditLineRange& a, const CodeEditLineRange& b) {
        return a.first == b.first && a.last == b.last;
    };
    if (ranges.size() == skippedRanges.size() && std::equal(ranges.begin(), ranges.end(), skippedRanges.begin(), same))
        return false;
    skippedRanges = ranges;
    return true;
}

void CodeEdit::skippedRangesRefreshTimeout()
{
    ClangInterface* clang = languageClangInterface();
    if (clang && clang->isBusy()) {
        skippedRangesTimer.start(1000);
        return;
    }
    if (refreshSkippedRanges()) {
        beginEdit(0, 0);
        endEdit(EditRepaintAll);
    }
}

SourceLineReader::SourceLineReader(const QString& path)
{
    MainWindowInterface* window = mainWindowInterface();
    Edit* open = window ? window->findCodeEditByPath(path) : nullptr;
    if (auto* code = dynamic_cast<CodeEdit*>(open)) {
        editor = code;
        fromEditor = true;
        return;
    }
    openFile(path);
}

SourceLineReader::SourceLineReader(CodeEdit* edit) : editor(edit), fromEditor(true) {}

void SourceLineReader::openFile(const QString& path)
{
    file.setFileName(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        stream.setDevice(&file);
}

bool SourceLineReader::readLine(QString& line)
{
    line.clear();
    if (fromEditor) {
        if (!editor || nextLine < 0 || nextLine >= editor->document.lineCount())
            return false;
        line = editor->document.lineText(nextLine++);
        return true;
    }
    if (!file.isOpen())
        return false;
    if (stream.atEnd()) {
        file.close();
        return false;
    }
    line = stream.readLine();
    return true;
}
