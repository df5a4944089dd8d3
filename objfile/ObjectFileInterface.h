#pragma once
// The views' abstract look at one linked program: sizes, symbols, sections,
// segments and the call graph. Every record handed out belongs to the caller.
#include "SymbolInformation.h"

#include "qtx/Path.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class ObjectFileInterface {
public:
    using CallSite = std::pair<uint32_t, std::unique_ptr<SymbolInformation>>;

    virtual ~ObjectFileInterface();

    // Sizes of the program-data sections that hold code; that are writable
    // data (with the common symbols); that are read-only data.
    virtual unsigned codeSize() = 0;
    virtual unsigned dataSize() = 0;
    virtual unsigned constSize() = 0;
    unsigned readOnlyDataSize() { return constSize(); }

    virtual void rewindSymbols() = 0;
    // The next record, null at the end.
    virtual std::unique_ptr<SymbolInformation> nextSymbol() = 0;
    // The symbol of exactly this name, or null.
    virtual std::unique_ptr<SymbolInformation> findSymbol(const QString& name) = 0;

    // Appends the memory segments the file describes; true when the vector
    // is not empty afterwards.
    virtual bool segments(std::vector<std::unique_ptr<SegmentInformation>>& segments) = 0;
    // Appends the loadable sections; a section loaded elsewhere than it runs
    // gets a second record named with " (load image)" at its load address.
    virtual bool sections(std::vector<std::unique_ptr<SectionInformation>>& sections) = 0;
    virtual Path path() = 0;

    // Collects the functions that call others and are called by none.
    virtual void rewindCallGraph() = 0;
    virtual std::unique_ptr<SymbolInformation> nextCallGraphRoot() = 0;
    void beginCallRoots() { rewindCallGraph(); }
    std::unique_ptr<SymbolInformation> nextCallRoot() { return nextCallGraphRoot(); }
    // Appends a call-site address and the callee's record, once per callee
    // of the function that starts at functionAddress.
    virtual bool callees(uint32_t functionAddress, std::vector<CallSite>& calls) = 0;
};
