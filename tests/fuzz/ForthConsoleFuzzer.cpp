// libFuzzer entry for the Forth console (fuzz_forth_console with ZQ_FUZZ):
// the bytes split into lines, each entered through StackwrenConsole::process
// with the environment words driving a real code editor that a stand-in main
// window makes the active one. Words that reach files are shadowed and a
// step budget stops endless lines. No line may crash the console, leave a
// call open or a stack count out of range.
#include "editor/CodeEdit.h"
#include "editor/forthconsole/StackwrenConsole.h"
#include "gui/core/MainWindowInterface.h"
#include "tests/forth/ForthInputRun.h"

#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

class StandInWindow : public MainWindowInterface {
public:
    QWidget* activeCodeEdit() const override { return editor; }
    int environmentState() const override { return 3; }
    QWidget* editor = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* application = new QApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8 * 1024)
        return 0;
    StandInWindow window;
    CodeEdit editor;
    editor.setLines(
        {QStringLiteral("int main(void)"), QStringLiteral("{"), QStringLiteral("\treturn 0;"), QStringLiteral("}")});
    window.editor = &editor;
    setMainWindowInterface(&window);
    {
        StackwrenConsole console(nullptr);
        ForthInterpreter& interp = console.interpreter();
        shadowFileWords(interp);
        interp.setStepBudget(20000);
        const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
        for (const QByteArray& line : bytes.split('\n')) {
            console.process(QString::fromLatin1(line));
            if (interp.callDepth != 0 || interp.dataStack.depth() < 0 ||
                interp.dataStack.depth() > ForthStack::capacity || interp.returnStack.depth() < 0 ||
                interp.returnStack.depth() > ForthStack::capacity || interp.source) {
                fprintf(stderr, "forth console: inconsistent after %s\n", line.left(120).constData());
                abort();
            }
        }
    }
    setMainWindowInterface(nullptr);
    return 0;
}
