// libFuzzer entry for the registers window's session element
// (fuzz_register_view_state with ZQ_FUZZ): up to eight attribute texts,
// separated by NUL bytes, restored as one "RegisterWindow" element; what the
// window saves must restore to the same records.
#include "FuzzMainWindow.h"
#include "RegisterViewHarness.h"

#include "app/mainwindow/RezovoWindow.h"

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
    if (!registerview::viewStateRoundTrips(first, second, QByteArray(reinterpret_cast<const char*>(data), int(size))))
        abort();
    return 0;
}
