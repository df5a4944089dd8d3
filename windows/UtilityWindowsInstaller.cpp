#include "UtilityWindowsInstaller.h"

#include "windows/binary/BinaryEdit.h"
#include "windows/debug/disassembly/DisassemblyWindowsInstaller.h"
#include "windows/debug/memory/MemoryWindowsInstaller.h"
#include "windows/debug/stack/StackWindowsInstaller.h"
#include "windows/debug/threads/TargetStateWindowsInstaller.h"
#include "windows/debug/variables/VariableWindowsInstaller.h"
#include "windows/search/SearchWindowsInstaller.h"

#include "app/services/DocumentFactories.h"

namespace {

// Untitled, empty binary editors that delete themselves when closed; the
// main window loads the file into them.
class BinaryEditFactory : public DocumentFactory {
public:
    Edit* createDocument(QWidget* parent, const QString& objectName) override
    {
        auto* editor = new BinaryEdit(parent, objectName.toLatin1().constData(), Qt::WindowFlags(), Path());
        editor->setAttribute(Qt::WA_DeleteOnClose);
        return editor;
    }
};

} // namespace

void installUtilityWindows(RezovoWindow* window)
{
    static BinaryEditFactory binaryEditFactory;
    registerDocumentFactory(QString::fromLatin1(DocumentKinds::Binary), &binaryEditFactory);
    installMemoryWindows(window);
    installSearchWindows(window);
    installVariableWindows(window);
    installDisassemblyWindows(window);
    installStackWindows(window);
    installTargetStateWindows(window);
}
