// libFuzzer entry for the registers window's session element
// (fuzz_register_view_state with ZQ_FUZZ): up to eight attribute texts,
// separated by NUL bytes, restored as one "RegisterWindow" element; what the
// window saves must restore to the same records.
#include "FuzzMainWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "windows/debug/registers/RegistersWindow.h"

#include <QDomDocument>

#include <cstdint>
#include <cstdlib>

namespace {

RegistersWindow* first = nullptr;
RegistersWindow* second = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    RezovoWindow* window = makeFuzzMainWindow(argc, argv);
    first = new RegistersWindow(QStringLiteral("Registers 1"), window, "First");
    second = new RegistersWindow(QStringLiteral("Registers 2"), window, "Second");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> texts = QByteArray(reinterpret_cast<const char*>(data), int(size)).split('\0');
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Registers"));
    document.appendChild(element);
    QDomElement record = document.createElement(QStringLiteral("RegisterWindow"));
    for (int i = 0; i < 8 && i < texts.size(); ++i)
        record.setAttribute(QString::fromLatin1(registerViewStateAttributes[i]), QString::fromUtf8(texts[i]));
    element.appendChild(record);
    first->resetSession();
    first->restoreSession(document, element, QString());

    QDomDocument saved;
    QDomElement root = saved.createElement(QStringLiteral("Registers"));
    saved.appendChild(root);
    first->saveSession(saved, root, QString());
    if (root.elementsByTagName(QStringLiteral("RegisterWindow")).size() != 1 ||
        root.firstChildElement().attributes().size() != 8)
        abort();
    second->resetSession();
    second->restoreSession(saved, root, QString());
    if (first->viewStates().size() != 1 || second->viewStates().size() != 1 ||
        !(*first->viewStates()[0] == *second->viewStates()[0]))
        abort();
    return 0;
}
