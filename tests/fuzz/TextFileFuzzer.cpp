// libFuzzer entry for text files loaded into a code editor (fuzz_text_file
// with ZQ_FUZZ): arbitrary bytes read with the automatic encoding choice and
// with explicit encodings, then written again. Bytes that decode without a
// replacement and have uniform line endings are written back unchanged, and
// each load and write takes at most a second per MiB (one second at least).
#include "editor/CodeEdit.h"
#include "gui/widgets/RezovoMessageBox.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <ctime>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* application = new QApplication(*argc, *argv);
    (void)application;
    setMessageBoxTestHook([](const QString&, const QString&) { return 1; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir directory;
    const QString name = directory.path() + QStringLiteral("/input.txt");
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        file.write(bytes);
    }
    // Encodings whose decoding and encoding are inverse where nothing was replaced.
    static const char* const exact[] = {"", "UTF-8", "UTF-16LE", "UTF-16BE", "ISO-8859-1"};
    static const char* const others[] = {"GBK", "CP1252", "ISO-8859-15", "Shift_JIS", "nonsense"};
    const double budget = 1.0 + double(size) / (1 << 20);
    const auto withinBudget = [budget](std::clock_t start) {
        return double(std::clock() - start) / CLOCKS_PER_SEC <= budget;
    };
    for (const char* codec : exact) {
        CodeEdit edit;
        const std::clock_t start = std::clock();
        if (!edit.load(Path(name), QString::fromLatin1(codec)))
            abort();
        const QByteArray written = edit.encodedText();
        if (!withinBudget(start))
            abort();
        if (!edit.decodingReplaced && !edit.isModified() && written != bytes)
            abort();
    }
    for (const char* codec : others) {
        CodeEdit edit;
        const std::clock_t start = std::clock();
        if (!edit.load(Path(name), QString::fromLatin1(codec)))
            abort();
        edit.encodedText();
        if (!withinBudget(start))
            abort();
    }
    return 0;
}
