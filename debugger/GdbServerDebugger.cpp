/*
 * Debugs an Arm program through a GDB server: registers, call frames, breakpoints, semihosting and
 * run control. Starting a run or a step sets m_state to Running or Stepping; the owner then calls
 * poll repeatedly, which notices stops, serves requests, carries a step on and returns true once
 * the program has come to rest. Registers and frames are fetched on demand for the current stop,
 * and forgetState throws them away whenever the target has run. Breakpoints live in the back end
 * and are inserted just before a run and removed after it. Frames come from DWARF call-frame
 * information, with saved registers read from the target's stack.
 */
#include "GdbServerDebugger.h"

#include "ElfDwarfDebuggerDwarfExpressionEvaluator.h"
#include "ElfDwarfFiles.h"
#include "ElfDwarfObjectFileInterface.h"
#include "GdbServerTargetInterface.h"

#include "base/HException.h"
#include "dwarf/expression/ExpressionValue.h"
#include "dwarf/expression/ParserException.h"
#include "target/gdb/GdbServerClientLink.h"
#include "target/io/TargetIOServer.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace {

// DWARF's numbers of the core registers.
constexpr quint32 kStackPointer = 13;
constexpr quint32 kLinkRegister = 14;
constexpr quint32 kProgramCounter = 15;
constexpr int kCoreRegisters = 16;

// The position in this table is the DWARF number, so sp stands at 13. loadRegisters looks these
// names up in the server's own register list, whose order may differ.
const char* const kCoreNames[kCoreRegisters] = {"r0", "r1", "r2",  "r3",  "r4",  "r5", "r6", "r7",
                                                "r8", "r9", "r10", "r11", "r12", "sp", "lr", "pc"};

// The semihosting requests that end the program.
constexpr quint32 kSysExit = 0x18;
constexpr quint32 kSysExitExtended = 0x20;

// Return addresses from here up are exception returns or the reset value of
// lr: no caller frame lies behind them.
constexpr quint32 kFirstExceptionReturn = 0xFFFFFF00;

// The breakpoint kind of a 16-bit Thumb instruction.
constexpr quint64 kThumbBreakpoint = 2;

// Pads to eight digits, so 0x1F becomes 0x0000001f.
QString hexText(quint32 value)
{
    return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
}

// Being noreturn, this lets callers go on after a failed check without a return of their own.
[[noreturn]] void breakpointFailure(const QString& text)
{
    throw DebuggerBreakpointFailure(text);
}

} // namespace

// One frame of the walk: the registers the caller sees, as far as the call
// frame information restores them.
class GdbServerFrame : public ElfDwarfFrame {
public:
    // A register that could not be restored reads as 0. Code that must tell this from a real zero
    // has to look at known.
    quint32 registerValue(quint32 number) override
    {
        return number < kCoreRegisters && known[number] ? regs[number] : 0;
    }
    quint32 programCounter() override { return pc; }
    quint32 canonicalFrameAddress() override { return cfa; }

    // 0 is the innermost frame. Register access treats that one as the live target and takes
    // higher indexes from regs.
    int index = 0;
    quint32 pc = 0;
    // Stays at the frame's stack pointer when no call-frame rule gives a better value.
    quint32 cfa = 0;
    std::array<quint32, kCoreRegisters> regs{};
    // Marks which entries of regs hold a value; the walk clears a flag when the caller's register
    // is lost.
    std::array<bool, kCoreRegisters> known{};
};

// A breakpoint the windows hold: its address and the back end's handle
// while it is set.
class GdbServerBreakpointHandle : public DebuggerBreakpoint {
public:
    QString failureText() const override
    {
        return handle ? QString() : QStringLiteral("the breakpoint is not set in the target");
    }
    bool isPermanent() const override { return !temporary; }
    QString statusText() const override { return QStringLiteral("Breakpoint at ") + hexText(address); }
    int currentIgnoreCount() const override { return ignoreCount; }
    QString startAddressText() const override { return hexText(address); }
    quint32 size() const override { return quint32(kThumbBreakpoint); }

    quint32 address = 0;
    // Becomes null once a temporary breakpoint has been hit, while the object itself stays in the
    // debugger's list.
    GdbServerBreakpoint* handle = nullptr;
    // The number of hits still to be passed over; takeRunStop counts it down.
    int ignoreCount = 0;
    bool temporary = false;
    bool hardware = false;
    Path file;
    int line = 0;
};

GdbServerDebugger::GdbServerDebugger(GdbServerTargetInterface* target, TargetIOServer* ioServer, ElfDwarfFiles* cache)
    : ElfDwarfDebugger(target, ioServer, true), m_target(target), m_cache(cache)
{
    // Without a shared cache the debugger makes its own, so m_cache is set from here on and the
    // symbol file methods use it unchecked.
    if (!m_cache) {
        m_ownCache = std::make_unique<ElfDwarfFiles>();
        m_cache = m_ownCache.get();
    }
    setEvaluator(std::make_unique<ElfDwarfDebuggerDwarfExpressionEvaluator>(this, false, 4));
}

GdbServerDebugger::~GdbServerDebugger()
{
    // The handles belong to the back end and have to be given back to it; clearing the list alone
    // would leave its breakpoints in place.
    for (const auto& breakpoint : m_breakpoints) {
        if (breakpoint->handle)
            m_target->backEnd().releaseBreakpoint(breakpoint->handle);
    }
    m_breakpoints.clear();
    releaseTemporary();
    // This runs in the destructor's body because closeSymbolFile, an override, needs
    // m_mappingSymbols and m_cache. Once a base class destructor runs, neither the override nor
    // these members can be used.
    unloadSymbols(Path());
}

// Throws instead of returning null, so callers use the reference directly. Methods that should
// answer quietly without a connection test m_target->link() first.
GdbServerClientLink& GdbServerDebugger::link()
{
    GdbServerClientLink* link = m_target->link();
    if (!link)
        throw HException("the GDB server is not connected");
    return *link;
}

// Registers.

void GdbServerDebugger::loadRegisters()
{
    // Makes the register caches match the present link and stop. It fills no values itself:
    // liveRegister reads them one at a time when they are asked for.
    GdbServerClientLink& l = link();
    // A new link brings its own register list, so the positions of the core registers are looked
    // up again. A register the server does not name keeps -1, which liveRegister refuses.
    if (m_registerLink != &l) {
        m_registerLink = &l;
        m_registersLoaded = false;
        m_coreIndex.assign(kCoreRegisters, -1);
        for (int number = 0; number < kCoreRegisters; ++number)
            m_coreIndex[size_t(number)] = registerIndex(QLatin1String(kCoreNames[number]));
    }
    // A changed counter means the target moved without this class's doing, so cached values and
    // frames no longer describe it.
    if (m_registerChanges != m_target->stateChanges()) {
        // The target was reset, run or stopped from outside.
        m_registerChanges = m_target->stateChanges();
        m_registersLoaded = false;
        dropFrames();
    }
    if (m_registersLoaded)
        return;
    GdbServerRegisters& registers = l.registers();
    registers.refreshGeneralRegisters(l);
    // The arrays are sized to the server's list with their entries marked unread.
    // m_registersLoaded is set last, so a failing refresh is tried again on the next call.
    m_registers.assign(registers.size(), 0);
    m_registerKnown.assign(registers.size(), false);
    m_registersLoaded = true;
}

// Has to follow whatever lets the target run. It also drops the register set given to
// locateWithRegisters, so the next walk starts from the target's own registers.
void GdbServerDebugger::forgetState()
{
    m_registersLoaded = false;
    dropFrames();
    m_locateRegisters.clear();
    m_target->serverMemory().forgetCache();
}

// Returns a position in the server's list, not a DWARF number. The wanted name is lowered but the
// server's is compared as it stands.
int GdbServerDebugger::registerIndex(const QString& name)
{
    GdbServerRegisters& registers = link().registers();
    const QString wanted = name.toLower();
    for (size_t i = 0; i < registers.size(); ++i) {
        if (registers[i].name() == wanted)
            return int(i);
    }
    return -1;
}

// Core numbers go through the prepared table, which is why loadRegisters comes first. Higher
// numbers are searched for by the number that the server's register itself reports.
int GdbServerDebugger::registerIndexOfNumber(int number)
{
    loadRegisters();
    if (number >= 0 && number < kCoreRegisters)
        return m_coreIndex[size_t(number)];
    GdbServerRegisters& registers = link().registers();
    for (size_t i = 0; i < registers.size(); ++i) {
        if (registers[i].registerNumber() == number)
            return int(i);
    }
    return -1;
}

quint64 GdbServerDebugger::liveRegister(int index)
{
    loadRegisters();
    if (index < 0 || size_t(index) >= m_registers.size())
        throw HException("unknown register");
    // The first question about a register since the last stop goes to the server, later ones to
    // the cache. The value is marked known only after a successful read.
    if (!m_registerKnown[size_t(index)]) {
        GdbServerClientLink& l = link();
        uint64_t value = 0;
        if (!l.registers()[size_t(index)].readRegister(l, &value))
            throw HException("cannot read register " + l.registers()[size_t(index)].name().toStdString());
        m_registers[size_t(index)] = value;
        m_registerKnown[size_t(index)] = true;
    }
    return m_registers[size_t(index)];
}

// The target is written first and the cache follows only on success. The frames were computed from
// the old value, so they are dropped as well.
void GdbServerDebugger::setLiveRegister(int index, quint64 value)
{
    loadRegisters();
    if (index < 0 || size_t(index) >= m_registers.size())
        throw HException("unknown register");
    GdbServerClientLink& l = link();
    if (!l.registers()[size_t(index)].writeRegister(l, value, true))
        throw HException("cannot write register " + l.registers()[size_t(index)].name().toStdString());
    m_registers[size_t(index)] = value;
    m_registerKnown[size_t(index)] = true;
    dropFrames();
}

quint32 GdbServerDebugger::livePc()
{
    // This cannot be left to liveRegister, because m_coreIndex is read for its argument and must
    // be filled before.
    loadRegisters();
    // Bit 0 marks Thumb state and is not part of the address: 0x08000101 becomes 0x08000100, which
    // is how breakpoints and requests are stored.
    return quint32(liveRegister(m_coreIndex[kProgramCounter])) & ~1u;
}

quint32 GdbServerDebugger::liveSp()
{
    loadRegisters();
    return quint32(liveRegister(m_coreIndex[kStackPointer]));
}

void GdbServerDebugger::setPc(quint32 address)
{
    loadRegisters();
    setLiveRegister(m_coreIndex[kProgramCounter], address & ~1u);
}

// Turns a name into a DWARF number, so r13 and sp both give 13. Other names go through the
// server's list, and an unknown name or a missing connection gives -1.
int GdbServerDebugger::registerNumber(const QString& name)
{
    if (!m_target->link())
        return -1;
    const QString wanted = name.toLower();
    for (int number = 0; number < kCoreRegisters; ++number) {
        if (wanted == QLatin1String(kCoreNames[number]) || wanted == QStringLiteral("r%1").arg(number))
            return number;
    }
    const int index = registerIndex(wanted);
    return index < 0 ? -1 : link().registers()[size_t(index)].registerNumber();
}

QString GdbServerDebugger::registerName(int number)
{
    // Core names need no connection; the others come from the server's list.
    if (number >= 0 && number < kCoreRegisters)
        return QLatin1String(kCoreNames[number]);
    if (!m_target->link())
        return QString();
    const int index = registerIndexOfNumber(number);
    return index < 0 ? QString() : link().registers()[size_t(index)].name();
}

QStringList GdbServerDebugger::registerNames()
{
    QStringList names;
    if (!m_target->link())
        return names;
    for (const GdbServerRegister& reg : link().registers())
        names.append(reg.name());
    return names;
}

// Accepts a frame pointer only if it belongs to the present walk, and returns null for others.
// Asking frames() may build the walk anew, and since frame objects are reused by depth, a pointer
// held from an earlier stop can match again.
GdbServerFrame* GdbServerDebugger::frameOf(DebuggerCallFrame* frame)
{
    auto* ours = dynamic_cast<GdbServerFrame*>(frame);
    if (!ours)
        return nullptr;
    for (const auto& known : frames()) {
        if (known.get() == ours)
            return ours;
    }
    return nullptr;
}

void GdbServerDebugger::readRegister(ElfDwarfFrame* frame, quint32 number, int size, uint8_t* buffer)
{
    if (size < 0 || size > 8)
        throw ParserException(QStringLiteral("bad register size"));
    quint64 value = 0;
    GdbServerFrame* ours = frameOf(frame);
    // An outer frame gives its restored value. The innermost frame, a null frame and registers
    // beyond the core ones are answered from the live target.
    if (ours && ours->index > 0 && number < kCoreRegisters) {
        if (!ours->known[number])
            throw ParserException(QStringLiteral("register not saved in this frame"));
        value = ours->regs[number];
    } else {
        const int index = registerIndexOfNumber(int(number));
        if (index < 0)
            throw ParserException(QStringLiteral("unknown register"));
        value = liveRegister(index);
    }
    // The bytes are laid out in little-endian order: 0x1234 with size 2 gives 34 12.
    for (int i = 0; i < size; ++i)
        buffer[i] = uint8_t(value >> (8 * i));
}

void GdbServerDebugger::writeRegister(ElfDwarfFrame* frame, quint32 number, int size, const uint8_t* buffer)
{
    if (size < 0 || size > 8)
        throw ParserException(QStringLiteral("bad register size"));
    GdbServerFrame* ours = frameOf(frame);
    // The values of an outer frame were rebuilt from the callee's registers and the stack, so
    // writing the live register would change the wrong frame.
    if (ours && ours->index > 0)
        throw ParserException(QStringLiteral("registers of an outer frame cannot be written"));
    const int index = registerIndexOfNumber(int(number));
    if (index < 0)
        throw ParserException(QStringLiteral("unknown register"));
    // The old value is read first so that a short write keeps the higher bytes: writing AA with
    // size 1 over 0x11223344 gives 0x112233AA.
    quint64 value = liveRegister(index);
    for (int i = 0; i < size; ++i) {
        value &= ~(quint64(0xFF) << (8 * i));
        value |= quint64(buffer[i]) << (8 * i);
    }
    setLiveRegister(index, value);
}

bool GdbServerDebugger::readRegister(DebuggerCallFrame* frame, quint32 identifier, int size, bool isRegister,
                                     quint64& value)
{
    // The value travels in 64 bits, so sizes outside 1 to 8 are refused. The identifier is a
    // register number or, when isRegister is false, a memory address.
    if (size < 1 || size > 8)
        return false;
    uint8_t bytes[8] = {};
    if (isRegister) {
        try {
            readRegister(frameOf(frame), identifier, size, bytes);
        } catch (const ParserException&) {
            return false;
        }
    } else {
        try {
            // A partial read counts as a failure, so value is not set from an incomplete buffer.
            if (readMemory(QString(), identifier, quint32(size), bytes) != quint32(size))
                return false;
        } catch (const HException&) {
            return false;
        }
    }
    value = 0;
    for (int i = 0; i < size; ++i)
        value |= quint64(bytes[i]) << (8 * i);
    return true;
}

// The counterpart of the read above: the value is split into little-endian bytes and goes to the
// register or to memory. A bad size is ignored, whereas a failing write throws.
void GdbServerDebugger::writeRegister(DebuggerCallFrame* frame, quint32 identifier, int size, quint64 value,
                                      bool isRegister)
{
    if (size < 1 || size > 8)
        return;
    uint8_t bytes[8];
    for (int i = 0; i < size; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
    if (isRegister)
        writeRegister(frameOf(frame), identifier, size, bytes);
    else
        writeMemory(QString(), identifier, quint32(size), bytes);
}

// Frames.

const std::vector<std::unique_ptr<GdbServerFrame>>& GdbServerDebugger::frames()
{
    // While the target runs or is disconnected there is no stack to show, so callers get an empty
    // list and must allow for it.
    if (m_state != State::Stopped || !m_target->link()) {
        dropFrames();
        return m_frames;
    }
    // Comes before the test of m_framesBuilt, since it drops the frames when the target has
    // changed from outside.
    loadRegisters();
    if (!m_framesBuilt)
        buildFrames();
    return m_frames;
}

void GdbServerDebugger::dropFrames()
{
    // The innermost last: the next walk takes it first, so that a frame
    // held across a walk is the frame of the same depth again.
    for (auto frame = m_frames.rbegin(); frame != m_frames.rend(); ++frame) {
        (*frame)->symbolFile = nullptr;
        (*frame)->caller = nullptr;
        // The objects move to the spare list instead of being destroyed, because windows may still
        // hold pointers to them.
        m_spareFrames.push_back(std::move(*frame));
    }
    m_frames.clear();
    m_framesBuilt = false;
}

std::unique_ptr<GdbServerFrame> GdbServerDebugger::takeFrame()
{
    // Reuses the last spare frame, reset to its initial contents but at the same address. A new
    // one is made only when the spares run out.
    if (m_spareFrames.empty())
        return std::make_unique<GdbServerFrame>();
    std::unique_ptr<GdbServerFrame> frame = std::move(m_spareFrames.back());
    m_spareFrames.pop_back();
    *frame = GdbServerFrame();
    return frame;
}

// Walks outwards from the innermost frame. Each round records one frame, applies the call-frame
// rules to get the caller's registers, and makes these the input of the next round.
void GdbServerDebugger::buildFrames()
{
    dropFrames();
    // Set before the walk, so that a walk ending without frames is not repeated at each question.
    m_framesBuilt = true;
    std::array<quint32, kCoreRegisters> regs{};
    std::array<bool, kCoreRegisters> known{};
    for (int number = 0; number < kCoreRegisters; ++number) {
        const int index = m_coreIndex[size_t(number)];
        if (index < 0)
            continue;
        // Registers given to locateWithRegisters replace the target's. They are indexed in the
        // server's order, so they too go through m_coreIndex.
        if (!m_locateRegisters.empty()) {
            if (size_t(index) < m_locateRegisters.size()) {
                regs[size_t(number)] = m_locateRegisters[size_t(index)];
                known[size_t(number)] = true;
            }
        } else {
            regs[size_t(number)] = quint32(liveRegister(index));
            known[size_t(number)] = true;
        }
    }
    if (!known[kProgramCounter] || !known[kStackPointer])
        return;

    GdbServerMemoryInterface& memory = m_target->serverMemory();
    const quint32 stackPointer = regs[kStackPointer];
    // The frames' saved registers lie above the stack pointer: those reads
    // are kept while the program is stopped.
    memory.cacheRange(stackPointer, quint32(std::min<quint64>(quint64(stackPointer) + 0xFFFF, 0xFFFFFFFFu)));
    // A maximum of zero or less selects the default depth.
    const int limit = maximumBacktrace() > 0 ? maximumBacktrace() : defaultBacktrace;
    std::vector<std::pair<quint32, quint32>> seen;
    quint32 pc = regs[kProgramCounter] & ~1u;
    for (int index = 0; index < limit; ++index) {
        std::unique_ptr<GdbServerFrame> frame = takeFrame();
        frame->index = index;
        frame->pc = pc;
        frame->regs = regs;
        frame->known = known;
        frame->symbolFile = fileOfAddress(pc);
        frame->cfa = regs[kStackPointer];

        std::array<quint32, kCoreRegisters> caller = regs;
        std::array<bool, kCoreRegisters> callerKnown = known;
        bool unwound = false;
        ElfDwarfFile* file = frame->symbolFile;
        // A caller's pc is a return address: the call lies before it.
        const quint32 lookup = index == 0 || pc == 0 ? pc : pc - 1;
        // The lookup address matters when a call is a function's last instruction. A four-byte
        // call at 0x100 returns to 0x104, which may already belong to the next function, while
        // 0x103 still finds the right rules.
        if (file && file->isDwarfLoaded() && file->dwarf() &&
            file->dwarf()->callFrames().computeRegisters(lookup, false)) {
            DwarfCallFrameInformation& information = file->dwarf()->callFrames();
            const DwarfRegisterRules& rules = information.registers();
            const auto cfaRule = rules.find(information.cfaKey);
            // The CFA is computed only from a known core register plus an offset. With another
            // kind of rule the frame is still listed, but unwound stays false and the walk ends
            // behind it.
            if (cfaRule != rules.end() && cfaRule->second.kind == DwarfRegisterRule::RegisterOffset &&
                cfaRule->second.reg >= 0 && cfaRule->second.reg < kCoreRegisters &&
                known[size_t(cfaRule->second.reg)]) {
                // With sp at 0x20000FE0 and an offset of 32, the CFA is 0x20001000. The saved
                // registers below are located from it.
                frame->cfa = regs[size_t(cfaRule->second.reg)] + quint32(cfaRule->second.offset);
                unwound = true;
                for (const auto& [number, rule] : rules) {
                    // Rules for registers outside r0 to r15 have no place in the frame's arrays.
                    if (number < 0 || number >= kCoreRegisters)
                        continue;
                    const size_t n = size_t(number);
                    switch (rule.kind) {
                    // The function does not preserve the register, so the caller's value is lost
                    // and must not be shown as the callee's.
                    case DwarfRegisterRule::Undefined:
                    case DwarfRegisterRule::Architectural:
                        callerKnown[n] = false;
                        break;
                    // Nothing to do: caller started as a copy of regs, so the value and its flag
                    // already stand. Registers without a rule are carried over in the same way.
                    case DwarfRegisterRule::SameValue:
                        break;
                    // The register was saved in memory at an offset from the CFA. With a CFA of
                    // 0x20001000 and offset -4 it is read from 0x20000FFC, lowest byte first.
                    case DwarfRegisterRule::Offset: {
                        uint8_t bytes[4];
                        const quint32 at = frame->cfa + quint32(rule.offset);
                        // A slot that would run over the top of the address space is not read; it
                        // counts as lost, like one the target refuses.
                        if (quint64(at) + 4 <= (quint64(1) << 32) && memory.readBlock(at, 4, bytes)) {
                            caller[n] = quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 |
                                        quint32(bytes[3]) << 24;
                            callerKnown[n] = true;
                        } else {
                            callerKnown[n] = false;
                        }
                        break;
                    }
                    case DwarfRegisterRule::Register:
                        if (rule.reg >= 0 && rule.reg < kCoreRegisters) {
                            // Taken from regs, not from caller: the rules refer to the callee's
                            // registers, and caller may already be partly overwritten by earlier
                            // rules.
                            caller[n] = regs[size_t(rule.reg)];
                            callerKnown[n] = known[size_t(rule.reg)];
                        } else {
                            callerKnown[n] = false;
                        }
                        break;
                    // Here the sum itself is the caller's value; no memory is read, unlike with
                    // the Offset rule.
                    case DwarfRegisterRule::RegisterOffset:
                        if (rule.reg >= 0 && rule.reg < kCoreRegisters) {
                            caller[n] = regs[size_t(rule.reg)] + quint32(rule.offset);
                            callerKnown[n] = known[size_t(rule.reg)];
                        } else {
                            callerKnown[n] = false;
                        }
                        break;
                    }
                }
                // Without a rule of its own the caller's sp is the CFA, which is by convention the
                // stack pointer at the call.
                if (rules.find(int32_t(kStackPointer)) == rules.end()) {
                    caller[kStackPointer] = frame->cfa;
                    callerKnown[kStackPointer] = true;
                }
            }
        } else if (index == 0) {
            // Code without call-frame information, as a leaf: the caller
            // continues at lr with the same stack.
            unwound = true;
        }

        // A corrupt or looping stack ends the walk: each frame's CFA lies
        // above its callee's, and no (pc, CFA) pair comes twice.
        const std::pair<quint32, quint32> identity(frame->pc, frame->cfa);
        if ((index > 0 && frame->cfa <= m_frames.back()->cfa) ||
            std::find(seen.begin(), seen.end(), identity) != seen.end()) {
            // The rejected frame goes back to the spares, so its object is kept for a later walk.
            m_spareFrames.push_back(std::move(frame));
            break;
        }
        seen.push_back(identity);
        m_frames.push_back(std::move(frame));

        // The caller continues at the restored lr. Without rules, or with lr lost, there is no
        // address to go on with, so this frame is the outermost.
        if (!unwound || !callerKnown[kLinkRegister])
            break;
        const quint32 returnAddress = caller[kLinkRegister] & ~1u;
        // An exception return such as 0xFFFFFFF9 is 0xFFFFFFF8 after masking and ends the walk
        // here, as does a zero lr.
        if (returnAddress == 0 || returnAddress >= kFirstExceptionReturn)
            break;
        // The return address becomes the caller's pc, and the restored set replaces regs for the
        // next round.
        caller[kProgramCounter] = returnAddress;
        callerKnown[kProgramCounter] = true;
        regs = caller;
        known = callerKnown;
        pc = returnAddress;
    }
    // The links are made once the list is final, so a rejected frame is not linked to.
    for (size_t i = 0; i + 1 < m_frames.size(); ++i)
        m_frames[i]->caller = m_frames[i + 1].get();
    // Narrows the cached range from the 64 KB guess to what the walk covered plus 63 bytes. With
    // sp 0x20000F00 and an outermost CFA of 0x20001000 it ends at 0x2000103F. The larger of the
    // two is taken because a CFA may lie below sp.
    memory.cacheRange(stackPointer, quint32(std::min<quint64>(
                                        quint64(std::max(stackPointer, m_frames.back()->cfa)) + 63, 0xFFFFFFFFu)));
}

int GdbServerDebugger::frameCount()
{
    return int(frames().size());
}

quint32 GdbServerDebugger::frameAddress(int frame)
{
    // The reference belongs to m_frames and is good only until the next walk. An index outside the
    // list gives 0.
    const auto& list = frames();
    return frame >= 0 && size_t(frame) < list.size() ? list[size_t(frame)]->pc : 0;
}

DebuggerCallFrame* GdbServerDebugger::callFrame(int frame)
{
    const auto& list = frames();
    return frame >= 0 && size_t(frame) < list.size() ? list[size_t(frame)].get() : nullptr;
}

// Picks the frame an expression is evaluated in: the one named by the context if it is still
// current, else one standing at the context's address, else the innermost.
ElfDwarfFrame* GdbServerDebugger::contextFrame(const EvaluationContext& context)
{
    if (ElfDwarfFrame* frame = ElfDwarfDebugger::contextFrame(context))
        return frameOf(frame);
    const auto& list = frames();
    if (list.empty())
        return nullptr;
    if (context.address != 0) {
        for (const auto& frame : list) {
            if (frame->pc == context.address)
                return frame.get();
        }
    }
    return list.front().get();
}

void GdbServerDebugger::symbolFilesChanged()
{
    ElfDwarfDebugger::symbolFilesChanged();
    // Frames hold pointers to symbol files, and the mapping symbols are keyed by them, so both go
    // before anything is looked up in the new set.
    dropFrames();
    m_mappingSymbols.clear();
    GdbServerTargetInterfaceImpl& backEnd = m_target->backEnd();
    // The old request breakpoints are released before the addresses are collected again; otherwise
    // those of an unloaded file would remain in the back end.
    for (GdbServerBreakpoint* breakpoint : m_requestBreakpoints)
        backEnd.releaseBreakpoint(breakpoint);
    m_requestBreakpoints.clear();
    m_requests.clear();
    // Without a server nothing could answer a request, so none is looked for.
    if (!ioServer())
        return;
    for (ElfDwarfFile* file : symbolFiles())
        findRequests(file);
    // A breakpoint on the request stops the run with the pc at that address, where serveRequestAt
    // recognises it.
    for (quint32 address : m_requests)
        m_requestBreakpoints.push_back(backEnd.addBreakpoint(0, address, kThumbBreakpoint));
}

// Where a frame's line and function are looked up: a caller's pc is a
// return address, so its call lies at the address before it (as gdb reads
// it); the innermost frame stands at its own pc.
static quint32 locationAddress(const GdbServerFrame& frame)
{
    return frame.index > 0 && frame.pc > 0 ? frame.pc - 1 : frame.pc;
}

bool GdbServerDebugger::frameSourceLocation(DebuggerCallFrame* frame, Path& objectFile, Path& source, int& line,
                                            quint32& start, quint32& end)
{
    GdbServerFrame* ours = frameOf(frame);
    return ours && sourceLocation(locationAddress(*ours), objectFile, source, line, start, end);
}

bool GdbServerDebugger::frameLocation(DebuggerCallFrame* frame, QString& scope, QString& file, QString& function,
                                      int& line, quint32& callAddress, quint32& stackPointer)
{
    GdbServerFrame* ours = frameOf(frame);
    if (!ours)
        return false;
    // The outputs are filled step by step: address, stack pointer and function name may be set
    // even when the result is false because no symbol file covers the frame.
    callAddress = ours->pc;
    if (ours->known[kStackPointer])
        stackPointer = ours->regs[kStackPointer];
    QString name;
    Path source;
    int foundLine = 0;
    quint32 start = 0;
    quint32 end = 0;
    const quint32 address = locationAddress(*ours);
    ElfDwarfFile* symbolFile = lookupAddress(address, name, source, foundLine, start, end);
    quint32 functionStart = 0;
    // Code without debug information still gets a name, from the ELF function symbols.
    if (name.isEmpty())
        functionSymbol(address, name, functionStart);
    if (!name.isEmpty())
        function = name;
    if (!symbolFile)
        return false;
    scope = symbolFile->path().toString();
    file = source.toString();
    line = foundLine;
    return true;
}

QString GdbServerDebugger::addressDescription(quint32 address)
{
    // Prefers the enclosing function, then another symbol, then the bare number. If main starts at
    // 0x08000100, the address 0x08000106 gives "main + 0x6".
    QString name;
    quint32 start = 0;
    if (!functionSymbol(address, name, start)) {
        quint32 value = 0;
        symbolAtAddress(address, name, value);
        start = value;
    }
    if (name.isEmpty())
        return hexText(address);
    return address == start ? name : name + QStringLiteral(" + 0x%1").arg(address - start, 0, 16);
}

QString GdbServerDebugger::callAddressText(quint32 address)
{
    return hexText(address) + QStringLiteral(" <") + addressDescription(address) + QLatin1Char('>');
}

QString GdbServerDebugger::stackPointerText(quint32 value)
{
    return hexText(value);
}

QStringList GdbServerDebugger::threadNames()
{
    // The target is presented as one thread, which is why selectThread has nothing to do.
    return QStringList(QStringLiteral("Thread 1"));
}

void GdbServerDebugger::resetCurrentFrame()
{
    m_locateRegisters.clear();
    dropFrames();
}

void GdbServerDebugger::selectThread(int) {}

void GdbServerDebugger::locateWithRegisters(const quint32* registers, int count)
{
    // The values are copied, so the caller's array is not needed afterwards. A count of zero or
    // less leaves the list empty, and buildFrames then reads the target's registers.
    m_locateRegisters.assign(registers, registers + std::max(count, 0));
    dropFrames();
}

void GdbServerDebugger::locateWithTargetRegisters()
{
    resetCurrentFrame();
}

// Breakpoints.

quint32 GdbServerDebugger::pastPrologue(quint32 functionStart)
{
    // Takes the second line-table row of the function as the end of its prologue. With rows at
    // 0x100, 0x108 and 0x110, a function at 0x100 gives 0x108. Where line or function information
    // is missing, the start itself is returned.
    ElfDwarfFile* file = fileOfAddress(functionStart);
    if (!file || !file->dwarf())
        return functionStart;
    DwarfDebuggingInformationEntry* function = file->dwarf()->functionAt(functionStart);
    QString name;
    QString returnType;
    Path source;
    int32_t line = 0;
    uint32_t first = 0;
    uint32_t last = 0;
    if (!function || !file->dwarf()->functionInfoAt(functionStart, name, returnType, source, line, first, last))
        return functionStart;
    // The search needs rows sorted by address. It finds the first row strictly above the start, so
    // several rows at the start address are passed over.
    const std::vector<SourceLine*>& rows = file->dwarf()->addressMap().rows();
    const auto next = std::upper_bound(rows.begin(), rows.end(), functionStart,
                                       [](quint32 address, const SourceLine* row) { return address < row->address; });
    // The function's own range ends the search: a one-line function keeps
    // its start.
    QString nextName;
    Path nextSource;
    int32_t nextLine = 0;
    if (next == rows.end() ||
        !file->dwarf()->functionInfoAt((*next)->address, nextName, returnType, nextSource, nextLine, first, last) ||
        file->dwarf()->functionAt((*next)->address) != function)
        return functionStart;
    return (*next)->address;
}

quint32 GdbServerDebugger::resolveAddress(const QString& expression, bool forBreakpoint)
{
    // Accepts a hexadecimal address, a symbol name or a numeric expression, tried in that order.
    // Failures are thrown as DebuggerBreakpointFailure with a text for the user.
    const QString text = expression.trimmed();
    if (text.isEmpty())
        breakpointFailure(QStringLiteral("No breakpoint location given"));
    quint64 address = 0;
    bool isAddress = false;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        bool ok = false;
        // Parsed in 64 bits, so that 0x100000000 reaches the range check below instead of being
        // cut to 0.
        address = text.mid(2).toULongLong(&ok, 16);
        if (!ok)
            breakpointFailure(QStringLiteral("Bad address '%1'").arg(text));
        isAddress = true;
    } else {
        ElfDwarfFile* file = nullptr;
        const ElfSymbol* symbol = findSymbol(QString(), text, file);
        if (!symbol) {
            ExpressionValue value;
            bool evaluated = false;
            // An expression the parser rejects is treated like an unknown name: evaluated stays
            // false, and the failure below names the text.
            try {
                evaluated = evaluateValue(EvaluationContext(), text, value) && value.isNumeric();
            } catch (const ParserException&) {
            }
            if (!evaluated)
                breakpointFailure(QStringLiteral("Cannot set a breakpoint at '%1': unknown symbol").arg(text));
            address = quint64(value.toLong());
            isAddress = true;
        } else {
            address = symbol->value();
            // A breakpoint on a function goes behind its prologue, where locals can be read. An
            // entry point is resolved with forBreakpoint false, since the program has to start at
            // the first instruction.
            if (forBreakpoint && symbol->type() == Elf::STT_FUNC)
                address = pastPrologue(quint32(address));
        }
    }
    // A location past the top of the address space would wrap to low memory.
    if (isAddress && (address > 0xFFFFFFFFu || address + kThumbBreakpoint > (quint64(1) << 32)))
        breakpointFailure(QStringLiteral("Address %1 lies past the end of the address space").arg(text));
    // Function symbols of Thumb code have bit 0 set, so 0x08000101 is returned as 0x08000100.
    return quint32(address) & ~1u;
}

// The debugger owns the breakpoint; the pointer returned is good until deleteBreakpoint. Placing
// it only registers it with the back end, and resume brings it into the target.
DebuggerBreakpoint* GdbServerDebugger::addBreakpoint(quint32 address, int ignoreCount, bool hardware, bool temporary,
                                                     const Path& file, int line)
{
    auto breakpoint = std::make_unique<GdbServerBreakpointHandle>();
    breakpoint->address = address;
    breakpoint->ignoreCount = std::max(ignoreCount, 0);
    breakpoint->hardware = hardware;
    breakpoint->temporary = temporary;
    breakpoint->file = file;
    breakpoint->line = line;
    // The types follow the GDB remote protocol, where 0 is a software and 1 a hardware breakpoint.
    // The object joins the list only after this call has succeeded.
    breakpoint->handle = m_target->backEnd().addBreakpoint(hardware ? 1 : 0, address, kThumbBreakpoint);
    breakpoint->placed = 1;
    m_breakpoints.push_back(std::move(breakpoint));
    return m_breakpoints.back().get();
}

DebuggerBreakpoint* GdbServerDebugger::setSourceBreakpoint(const QString& context, const Path& file, int line,
                                                           int ignoreCount, bool hardware, bool temporary,
                                                           const QString&, const QString&)
{
    bool found = false;
    // A line can own several pieces of code; the breakpoint goes to the lowest address.
    const quint32 address = lowestAddressOfLine(context, file, line, found);
    if (!found)
        breakpointFailure(QStringLiteral("No code at line %1 of %2").arg(line).arg(file.toString()));
    return addBreakpoint(address, ignoreCount, hardware, temporary, file, line);
}

DebuggerBreakpoint* GdbServerDebugger::setBreakpoint(const EvaluationContext&, const QString& expression,
                                                     const QString& kind, int count, bool temporary, bool hardware, int,
                                                     const QString& condition, const QString&, const QString&)
{
    // Options the target cannot honour are refused, since a breakpoint that ignored its condition
    // would stop where the user did not ask for it.
    if (!kind.isEmpty() && kind != defaultBreakpointKind())
        breakpointFailure(QStringLiteral("%1 breakpoints are not supported by this target").arg(kind));
    if (!condition.trimmed().isEmpty())
        breakpointFailure(QStringLiteral("Breakpoint conditions are not supported by this target"));
    return addBreakpoint(resolveAddress(expression, true), count, hardware, temporary, Path(), 0);
}

void GdbServerDebugger::deleteBreakpoint(DebuggerBreakpoint* breakpoint)
{
    if (!breakpoint)
        return;
    // The pointer is looked up among the owned breakpoints first, so an unknown one is left alone.
    for (auto it = m_breakpoints.begin(); it != m_breakpoints.end(); ++it) {
        if (it->get() != breakpoint)
            continue;
        if ((*it)->handle)
            m_target->backEnd().releaseBreakpoint((*it)->handle);
        // m_hits holds plain pointers, so the entry has to go before erase destroys the
        // breakpoint.
        m_hits.removeAll(breakpoint);
        m_breakpoints.erase(it);
        return;
    }
}

bool GdbServerDebugger::sourceBreakpointState(const Path& file, int line, QString& kind, bool& enabled)
{
    for (const auto& breakpoint : m_breakpoints) {
        if (breakpoint->line == line && breakpoint->file == file) {
            kind = defaultBreakpointKind();
            // A temporary breakpoint that has been hit is still listed but has no handle, so it
            // shows as disabled.
            enabled = breakpoint->handle != nullptr;
            return true;
        }
    }
    return false;
}

bool GdbServerDebugger::breakpointAt(const QString& context, const Path& file, int line,
                                     DebuggerBreakpoint*& breakpoint)
{
    bool found = false;
    const quint32 address = lowestAddressOfLine(context, file, line, found);
    if (!found)
        return false;
    // From here the result is true, since the line has code, and a null breakpoint means that none
    // is set there. Matching by address as well finds breakpoints that were set by expression.
    breakpoint = nullptr;
    for (const auto& candidate : m_breakpoints) {
        if ((candidate->line == line && candidate->file == file) || candidate->address == address) {
            breakpoint = candidate.get();
            break;
        }
    }
    return true;
}

QList<DebuggerBreakpoint*> GdbServerDebugger::hitBreakpoints()
{
    return m_hits;
}

QList<DebuggerStopRecord> GdbServerDebugger::stopRecords()
{
    QList<DebuggerStopRecord> records;
    for (DebuggerBreakpoint* hit : m_hits)
        records.append({QStringLiteral("Breakpoint at ") + hit->startAddressText(), hit});
    // A stop without a breakpoint, such as after a step, gets one record with the pc and no
    // breakpoint. If the pc cannot be read, the list stays empty.
    if (records.isEmpty() && m_state == State::Stopped && m_target->link()) {
        try {
            records.append({QStringLiteral("Stopped at ") + hexText(livePc()), nullptr});
        } catch (const HException&) {
        }
    }
    return records;
}

// This is the breakpoint that runTo places for itself, not one that the user marked as temporary.
void GdbServerDebugger::releaseTemporary()
{
    if (m_temporary) {
        m_target->backEnd().releaseBreakpoint(m_temporary);
        m_temporary = nullptr;
    }
}

// Semihosting.

void GdbServerDebugger::findRequests(ElfDwarfFile* file)
{
    // Collects the addresses of semihosting requests by decoding the file's code in sequence. A
    // plain search for the byte pair would also match inside longer instructions.
    const ElfFile& elf = *file->elf();
    auto& mapping = m_mappingSymbols[file];
    if (!mapping)
        mapping = std::make_unique<ArmMappingSymbols>(elf);
    for (uint32_t i = 0; i < elf.sectionCount(); ++i) {
        const ElfSection* section = elf.section(i);
        const ElfSectionHeader& header = *section->header;
        // Takes only loaded, executable sections whose bytes lie completely within the file image,
        // since the decoder reads straight from that image.
        if (!(header.sh_flags & Elf::SHF_EXECINSTR) || !(header.sh_flags & Elf::SHF_ALLOC) ||
            header.sh_type == Elf::SHT_NOBITS || quint64(header.sh_offset) + header.sh_size > quint64(elf.imageSize()))
            continue;
        const uint8_t* bytes = elf.image() + header.sh_offset;
        quint64 at = 0;
        while (at < header.sh_size) {
            const quint32 address = quint32(header.sh_addr + at);
            uint64_t nextChange = uint64_t(1) << 32;
            const ArmDisassembler::Mode mode = mapping->modeAt(address, ArmDisassembler::Mode::Thumb, nextChange);
            // The decoder sees no further than the section's end or the next mapping change, so
            // code is not decoded together with the data behind it. The maximum keeps at least one
            // byte available even if nextChange is not above the address.
            const size_t available =
                size_t(std::min<quint64>(header.sh_size - at, std::max<quint64>(nextChange, address + 1) - address));
            ArmDisassembler::Instruction instruction;
            if (!m_disassembler.decode(bytes + at, available, address, mode, instruction) || instruction.length == 0) {
                // Bytes that do not decode, such as literal pools, are passed in halfwords, the
                // smallest Thumb instruction, until decoding succeeds again.
                at += 2;
                continue;
            }
            // BKPT 0xAB, the Thumb semihosting request.
            if (mode == ArmDisassembler::Mode::Thumb && instruction.length == 2 && bytes[at] == 0xAB &&
                bytes[at + 1] == 0xBE)
                m_requests.insert(address);
            at += instruction.length;
        }
    }
}

// Answers the request at pc and moves the program past it. The result is true for a request that
// was served, including one that ends the program, so callers have to check for Exited as well.
bool GdbServerDebugger::serveRequestAt(quint32 pc)
{
    if (!ioServer() || !m_requests.count(pc))
        return false;
    loadRegisters();
    // By the semihosting convention r0 holds the operation, r1 its parameter, and the result goes
    // back in r0.
    const quint32 operation = quint32(liveRegister(m_coreIndex[0]));
    const quint32 parameter = quint32(liveRegister(m_coreIndex[1]));
    TargetMemoryInterface* memory = m_target->memoryInterface();
    const quint32 result = ioServer()->serveSemihostingCall(memory, memory, int(operation), parameter, false);
    // An exit request ends the debugged run here; the registers and the pc are left as they were.
    if (operation == kSysExit || operation == kSysExitExtended) {
        m_state = State::Exited;
        return true;
    }
    setLiveRegister(m_coreIndex[0], result);
    // The breakpoint instruction is two bytes long, so from 0x08000200 the program continues at
    // 0x08000202 and does not meet the request again.
    setPc(pc + 2);
    return true;
}

// Run control.

void GdbServerDebugger::stepInstruction()
{
    // Serving a request counts as the step, since it already moves the pc past the instruction.
    const quint32 pc = livePc();
    if (serveRequestAt(pc))
        return;
    GdbServerClientLink& l = link();
    // Registers are handed over before the target executes, and forgetState comes last, as the
    // step makes the cached values stale.
    l.registers().writeGeneralRegisters(l, false);
    l.step(true);
    forgetState();
}

bool GdbServerDebugger::resume()
{
    // A request at the pc is served first. It moves the pc, which is why the pc is read again
    // below. A false result means that the program has ended.
    const quint32 pc = livePc();
    if (serveRequestAt(pc) && m_state == State::Exited)
        return false;
    GdbServerTargetInterfaceImpl& backEnd = m_target->backEnd();
    // Searches the back end's list rather than m_breakpoints, so the breakpoints of requests and
    // of runTo count too.
    auto breakpointAtPc = [&](quint32 address) {
        for (const auto& breakpoint : backEnd.breakpoints()) {
            if (breakpoint->address == address)
                return true;
        }
        return false;
    };
    // A breakpoint at the pc would stop the run at once: its instruction
    // runs first. When the next one holds a breakpoint too, the target stays
    // stopped and the next poll takes that as the stop.
    if (breakpointAtPc(livePc())) {
        // With breakpoints at 0x100 and 0x102, a resume from 0x100 may land on 0x102. Running on
        // would skip that stop, so the method returns with the target still halted.
        stepInstruction();
        if (m_state == State::Exited)
            return false;
        if (breakpointAtPc(livePc()))
            return true;
    }
    GdbServerClientLink& l = link();
    l.registers().writeGeneralRegisters(l, false);
    // Breakpoints go in only now, because the step above has to execute the program's own
    // instruction. takeRunStop or stop takes them out again.
    backEnd.insertAllBreakpoints();
    l.resume();
    forgetState();
    return true;
}

// Handles a halt after a run. True means a stop to report; false means that a request was served
// or only ignored breakpoints were hit, and the caller resumes unless the state has become Exited.
bool GdbServerDebugger::takeRunStop()
{
    // The breakpoints come out first, so that memory read during the stop shows the program's own
    // code.
    m_target->backEnd().removeAllBreakpoints();
    forgetState();
    const quint32 pc = livePc();
    if (serveRequestAt(pc))
        return false;
    m_hits.clear();
    bool ignored = false;
    for (const auto& breakpoint : m_breakpoints) {
        if (breakpoint->address != pc || !breakpoint->handle)
            continue;
        // With a count of 2 the first two hits pass and the third is reported.
        if (breakpoint->ignoreCount > 0) {
            --breakpoint->ignoreCount;
            ignored = true;
            continue;
        }
        m_hits.append(breakpoint.get());
        if (breakpoint->temporary) {
            m_target->backEnd().releaseBreakpoint(breakpoint->handle);
            // The breakpoint is gone from the target, but the object stays in the list because
            // m_hits and the windows still point to it.
            breakpoint->handle = nullptr;
            breakpoint->placed = 0;
        }
    }
    // A halt without a matching breakpoint is a real stop. Where an ignored and a reported
    // breakpoint share an address, the reported one wins.
    return !(ignored && m_hits.isEmpty());
}

void GdbServerDebugger::finishStop()
{
    m_state = State::Stopped;
    // Clears the whole plan, so callers have to take what they need from m_step before this.
    m_step = StepPlan();
}

void GdbServerDebugger::startAtEntryPoint(const QString& entryPoint, bool stopAtEntry)
{
    // Sets the program going, or leaves it standing at its entry. A run or step in progress is
    // halted first, since registers cannot be written while the target runs.
    GdbServerClientLink& l = link();
    if (m_state == State::Running || m_state == State::Stepping)
        stop();
    m_pendingStop = false;
    m_hits.clear();
    m_state = State::Stopped;
    forgetState();
    const QString text = entryPoint.trimmed();
    // The text 0xffffffff stands for no entry point, like an empty one; the pc is then left as it
    // is.
    const bool hasEntry = !text.isEmpty() && text.compare(QLatin1String("0xffffffff"), Qt::CaseInsensitive) != 0;
    if (!l.isStopped() && !hasEntry && !stopAtEntry) {
        // Another program's debugger on the same target has started it:
        // its registers cannot be read while it runs, nor does it need a
        // second resume.
        m_state = State::Running;
        return;
    }
    if (hasEntry) {
        quint32 address = 0;
        try {
            // Callers of a start expect HException, so a breakpoint failure is converted with its
            // text kept.
            address = resolveAddress(text, false);
        } catch (const DebuggerBreakpointFailure& failure) {
            throw HException(failure.message.toStdString());
        }
        setPc(address);
    }
    if (stopAtEntry) {
        // The temporary breakpoint at the entry is where the program is.
        m_pendingStop = true;
        return;
    }
    // The state is set before resume, which may change it to Exited if the program begins with an
    // exit request.
    m_state = State::Running;
    resume();
}

void GdbServerDebugger::attach()
{
    // Takes over a target in whatever state it is: halts it if needed, clears inserted breakpoints
    // and leaves a pending stop for the next poll to report.
    GdbServerClientLink& l = link();
    if (!l.isStopped())
        l.interrupt(true);
    m_target->backEnd().removeAllBreakpoints();
    releaseTemporary();
    forgetState();
    finishStop();
    m_pendingStop = true;
}

void GdbServerDebugger::go()
{
    // Called for its exception: without a connection this throws before any state changes.
    link();
    if (m_state != State::Stopped)
        return;
    m_hits.clear();
    m_pendingStop = false;
    m_state = State::Running;
    resume();
}

void GdbServerDebugger::stop()
{
    GdbServerClientLink& l = link();
    if (m_state == State::Running || m_state == State::Stepping) {
        // During a step the target is often halted between two instructions, with no breakpoints
        // inserted, and then needs no interrupt.
        if (!l.isStopped()) {
            l.interrupt(true);
            m_target->backEnd().removeAllBreakpoints();
        }
        releaseTemporary();
        forgetState();
        m_hits.clear();
        finishStop();
        // The stop is reported by the next poll, as for a halt the target makes itself.
        m_pendingStop = true;
    }
}

// Runs to an address as part of a step. A stackPointer of 0 accepts the arrival at any stack
// depth. endsStep tells whether the step is over on arrival or goes on within its line.
void GdbServerDebugger::runTo(quint32 address, quint32 stackPointer, bool endsStep)
{
    // There is one such breakpoint at a time, so an earlier one is released before its handle is
    // overwritten.
    releaseTemporary();
    m_temporary = m_target->backEnd().addBreakpoint(0, address, kThumbBreakpoint);
    m_step.running = true;
    m_step.runTo = address;
    m_step.stackPointer = stackPointer;
    m_step.endsStep = endsStep;
    m_state = State::Stepping;
    resume();
}

void GdbServerDebugger::beginStep(bool into, bool instruction)
{
    // Prepares a step from the current pc. For a source line it only records the range to leave;
    // the stepping itself happens in continueStep when poll is called.
    link();
    if (m_state != State::Stopped)
        return;
    m_hits.clear();
    m_pendingStop = false;
    m_step = StepPlan();
    m_step.into = into;
    const quint32 pc = livePc();
    QString function;
    Path file;
    int line = 0;
    quint32 start = 0;
    quint32 end = 0;
    if (instruction || !lookupAddress(pc, function, file, line, start, end)) {
        // One instruction; over a call it runs to the return.
        const quint32 stackPointer = liveSp();
        stepInstruction();
        if (m_state == State::Exited)
            return;
        quint32 functionStart = 0;
        const quint32 now = livePc();
        // Landing on a function's first instruction means that the step made a call, so lr holds
        // the return address and the run goes there. The last test excludes an instruction that
        // branches to itself.
        if (!into && functionSymbol(now, function, functionStart) && functionStart == now && now != pc) {
            runTo(quint32(liveRegister(m_coreIndex[kLinkRegister])) & ~1u, stackPointer, true);
            return;
        }
        finishStop();
        m_pendingStop = true;
        return;
    }
    m_step.rangeStart = start;
    // lookupAddress gives the last address of the line, while rangeEnd is the first one behind it:
    // 0x100 to 0x107 becomes 0x100 to 0x108. The top address is kept, since adding 1 would wrap to
    // 0.
    m_step.rangeEnd = end == 0xFFFFFFFF ? end : end + 1;
    m_step.line = line;
    m_step.file = file;
    m_state = State::Stepping;
}

void GdbServerDebugger::stepInto(bool instruction)
{
    beginStep(true, instruction);
}

void GdbServerDebugger::stepOver(bool instruction)
{
    beginStep(false, instruction);
}

void GdbServerDebugger::stepOut(DebuggerCallFrame* returnFrame)
{
    link();
    if (m_state != State::Stopped)
        return;
    // A null or outdated frame selects the caller of the innermost one. The innermost frame itself
    // is refused, because the program already stands in it.
    GdbServerFrame* target = frameOf(returnFrame);
    if (!target) {
        const auto& list = frames();
        if (list.size() < 2)
            breakpointFailure(QStringLiteral("No frame to return to"));
        target = list[1].get();
    }
    if (target->index == 0)
        breakpointFailure(QStringLiteral("No frame to return to"));
    const quint32 address = target->pc;
    // When the frame's sp was not restored, 0 is passed and the arrival is accepted by address
    // alone.
    const quint32 stackPointer = target->known[kStackPointer] ? target->regs[kStackPointer] : 0;
    m_hits.clear();
    m_pendingStop = false;
    m_step = StepPlan();
    runTo(address, stackPointer, true);
}

// Executes one instruction of a line step. True means that the step is complete; false means that
// it goes on, either with another instruction or with the run that runTo has started, or that the
// program has exited.
bool GdbServerDebugger::stepOnce()
{
    // Taken before the step, as a call's return is recognised by the stack pointer that the caller
    // had.
    const quint32 stackPointer = liveSp();
    stepInstruction();
    if (m_state == State::Exited)
        return false;
    const quint32 pc = livePc();
    if (pc >= m_step.rangeStart && pc < m_step.rangeEnd)
        return false;
    QString function;
    quint32 functionStart = 0;
    // At a function's first instruction the step made a call.
    if (functionSymbol(pc, function, functionStart) && functionStart == pc) {
        Path file;
        int line = 0;
        quint32 start = 0;
        quint32 end = 0;
        // A step into a function stops there only if it has line information; otherwise the call
        // is run through like a step over.
        if (m_step.into && lookupAddress(pc, function, file, line, start, end)) {
            const quint32 body = pastPrologue(pc);
            if (body == pc)
                return true;
            // The prologue moves the stack pointer, so no particular value is required on arrival.
            runTo(body, 0, true);
            return false;
        }
        // Runs to the return address without ending the step, because the calling line may have
        // more instructions behind the call.
        runTo(quint32(liveRegister(m_coreIndex[kLinkRegister])) & ~1u, stackPointer, false);
        return false;
    }
    Path file;
    int line = 0;
    quint32 start = 0;
    quint32 end = 0;
    if (!lookupAddress(pc, function, file, line, start, end))
        return true;
    // The beginning of a different line ends the step. Arriving at the start of the same line
    // again, as in a one-line loop, does not.
    if (start == pc && (line != m_step.line || file != m_step.file))
        return true;
    // Inside a line (back in a caller, or the middle of a loop's line): its
    // range is stepped through.
    m_step.rangeStart = start;
    // The end is made exclusive in the same way as in beginStep.
    m_step.rangeEnd = end == 0xFFFFFFFF ? end : end + 1;
    m_step.line = line;
    m_step.file = file;
    return false;
}

bool GdbServerDebugger::continueStep()
{
    // A long line or loop could take many steps, so the work is cut into time slices. m_step keeps
    // the plan, and the next poll carries on from there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(stepSliceMs);
    for (;;) {
        if (m_state != State::Stepping)
            return false;
        if (m_step.running) {
            bool justStopped = false;
            if (!link().pollStop(&justStopped))
                return false;
            // Has to run before the hits and the pc are looked at, since it refreshes both.
            const bool takes = takeRunStop();
            if (m_state == State::Exited)
                return false;
            if (!m_hits.isEmpty()) {
                // A breakpoint inside ends the step.
                releaseTemporary();
                finishStop();
                return true;
            }
            // The stack pointer tells recursion apart: a deeper call of the same function returns
            // to the same address but with a lower sp, so the run goes on until the right depth is
            // reached.
            const bool reached =
                takes && livePc() == m_step.runTo && (m_step.stackPointer == 0 || liveSp() == m_step.stackPointer);
            if (!reached) {
                resume();
                return false;
            }
            releaseTemporary();
            m_step.running = false;
            if (m_step.endsStep) {
                finishStop();
                return true;
            }
            // Back in the stepping frame after a call, inside the line.
            const quint32 pc = livePc();
            // A call usually returns into its own line, and stepping continues in the old range.
            // Outside it, the same tests as in stepOnce decide between ending the step and
            // adopting the new line's range.
            if (pc < m_step.rangeStart || pc >= m_step.rangeEnd) {
                QString function;
                Path file;
                int line = 0;
                quint32 start = 0;
                quint32 end = 0;
                if (!lookupAddress(pc, function, file, line, start, end) ||
                    (start == pc && (line != m_step.line || file != m_step.file))) {
                    finishStop();
                    return true;
                }
                m_step.rangeStart = start;
                m_step.rangeEnd = end == 0xFFFFFFFF ? end : end + 1;
                m_step.line = line;
                m_step.file = file;
            }
        } else if (stepOnce()) {
            finishStop();
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

// Does one round of work without waiting for the target to stop. The result is true once for each
// stop that is to be shown.
bool GdbServerDebugger::poll()
{
    // After a lost connection was reported, later polls stay quiet instead of throwing again.
    if (m_lostReported)
        return false;
    try {
        // Stops made by the debugger itself, such as by stop or attach, are delivered here, so the
        // owner learns of them in the same way as of a breakpoint.
        if (m_pendingStop) {
            m_pendingStop = false;
            return true;
        }
        switch (m_state) {
        case State::Stopped:
        case State::Exited:
            return false;
        case State::Running: {
            bool justStopped = false;
            if (!link().pollStop(&justStopped))
                return false;
            if (!takeRunStop()) {
                // A false result from takeRunStop can also mean that the program has exited, and
                // then it must not be resumed.
                if (m_state == State::Running)
                    resume();
                return false;
            }
            finishStop();
            return true;
        }
        case State::Stepping:
            return continueStep();
        }
        return false;
    } catch (const HException&) {
        // Only a lost link changes the state here. Other failures are passed on with the state
        // kept, so a later poll can try again.
        if (!m_target->link() || m_target->connectionLost()) {
            // The session's disconnect path takes it from here: once.
            m_lostReported = true;
            m_state = State::Stopped;
            dropFrames();
        }
        throw;
    }
}

bool GdbServerDebugger::setNextStatement(quint32 address)
{
    if (m_state != State::Stopped || !m_target->link())
        return false;
    // Moves the pc without executing anything; the other registers and the stack stay as they are.
    setPc(address);
    return true;
}

// Interrupts.

bool GdbServerDebugger::canSetInterrupts()
{
    // PRIMASK is the core register that masks interrupts; a server that does not offer it gives no
    // control over them.
    return m_target->link() && registerIndex(QStringLiteral("primask")) >= 0;
}

void GdbServerDebugger::setInterruptsEnabled(bool enabled)
{
    if (!canSetInterrupts())
        return;
    // The sense is inverted: a set PRIMASK bit blocks interrupts, so enabling writes 0.
    setLiveRegister(registerIndex(QStringLiteral("primask")), enabled ? 0 : 1);
}

bool GdbServerDebugger::interruptsEnabled()
{
    if (!canSetInterrupts())
        return false;
    return (liveRegister(registerIndex(QStringLiteral("primask"))) & 1) == 0;
}

// Memory and disassembly.

QStringList GdbServerDebugger::memorySpaces()
{
    return QStringList();
}

TargetMemoryInterface* GdbServerDebugger::memoryInterface(const QString& space)
{
    // The target has one unnamed memory space, so a named one yields null.
    return space.isEmpty() ? m_target->memoryInterface() : nullptr;
}

void GdbServerDebugger::readCacheMemory(quint32 address, quint32 length, uint8_t* buffer)
{
    if (length == 0)
        return;
    TargetMemoryInterface* memory = m_target->memoryInterface();
    if (!m_target->link() || !memory->readBlock(address, length, buffer))
        throw MemoryAccessException("cannot read target memory at " + hexText(address).toStdString());
}

QString GdbServerDebugger::disassembleInstruction(quint32 address, quint32& length, bool& hasTarget, quint32& target)
{
    // Reads ahead up to 16 bytes, so a listing does not ask the target for each instruction. Near
    // the top of memory it reads less: 8 bytes from 0xFFFFFFF8.
    if (!memoryCacheCovers(address, 1)) {
        try {
            fillMemoryCache(address, quint32(std::min<quint64>(16, (quint64(1) << 32) - address)));
        } catch (const HException&) {
            return QString();
        }
    }
    const quint64 cacheEnd = quint64(m_memoryCacheAddress) + m_memoryCacheSize;
    uint64_t nextChange = uint64_t(1) << 32;
    ArmDisassembler::Mode mode = ArmDisassembler::Mode::Thumb;
    if (ElfDwarfFile* file = fileOfAddress(address)) {
        auto& mapping = m_mappingSymbols[file];
        if (!mapping)
            mapping = std::make_unique<ArmMappingSymbols>(*file->elf());
        // The file's mapping symbols tell how the bytes are to be decoded; an address outside the
        // known files is taken as Thumb.
        mode = mapping->modeAt(address, ArmDisassembler::Mode::Thumb, nextChange);
    }
    // Limits the decoder to bytes that are in the cache and lie before the next mapping change. A
    // null string tells the caller that nothing could be decoded, and the outputs are then not
    // set.
    const size_t available = size_t(std::min<quint64>(cacheEnd, std::max<quint64>(nextChange, address + 1)) - address);
    ArmDisassembler::Instruction instruction;
    if (!m_disassembler.decode(m_memoryCache.get() + (address - m_memoryCacheAddress), available, address, mode,
                               instruction))
        return QString();
    length = instruction.length;
    hasTarget = instruction.hasTarget;
    target = instruction.target;
    return instruction.text;
}

// Symbol files.

ElfDwarfFile* GdbServerDebugger::openSymbolFile(const Path& path, quint32 addressOffset)
{
    // An opened file has to be given back through closeSymbolFile, which releases it to the same
    // cache.
    return m_cache->open(path, true, int(addressOffset), false, false, true);
}

void GdbServerDebugger::closeSymbolFile(ElfDwarfFile* file)
{
    // The entry was built from this file's ELF data and is keyed by its pointer, so it goes before
    // the file may be closed.
    m_mappingSymbols.erase(file);
    m_cache->release(file);
}

ObjectFileInterface* GdbServerDebugger::createObjectFileInterface(ElfDwarfFile* file)
{
    // With the cache passed along, the interface holds its own reference to the file and does not
    // depend on this debugger keeping the file open.
    return new ElfDwarfObjectFileInterface(file, m_cache);
}

void GdbServerDebugger::releaseObjectFileInterface(ObjectFileInterface* interface)
{
    delete interface;
}
