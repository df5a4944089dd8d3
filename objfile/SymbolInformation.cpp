#include "SymbolInformation.h"

#include "base/BuildIdentity.h"
#include "qtx/NumberText.h"

namespace {

QString addressString(uint32_t address)
{
    return QString::asprintf(addressFormat(), address);
}

} // namespace

SymbolInformation::SymbolInformation(int kind, const QString& name, uint32_t address, uint32_t size,
                                     const QString& typeName, const QString& sectionName, const QString& fileName,
                                     int line, bool isLocal, int stackUsage)
    : m_address(address), m_size(size), m_endAddress(address + size - 1), m_stackUsage(stackUsage), m_line(line),
      m_kind(kind), m_isLocal(isLocal), m_fileName(fileName), m_name(name), m_typeName(typeName),
      m_sectionName(sectionName)
{
}

SymbolInformation::~SymbolInformation() = default;

uint32_t SymbolInformation::address() const
{
    return m_address;
}

uint32_t SymbolInformation::endAddress() const
{
    return m_endAddress;
}

uint32_t SymbolInformation::size() const
{
    return m_size;
}

int SymbolInformation::line() const
{
    return m_line;
}

int SymbolInformation::kind() const
{
    return m_kind;
}

bool SymbolInformation::isLocal() const
{
    return m_isLocal;
}

QString SymbolInformation::addressText() const
{
    return QString::asprintf("%08x", m_address);
}

QString SymbolInformation::sizeText() const
{
    return m_size ? formatGroupedNumber(static_cast<long>(m_size), false) : QString();
}

QString SymbolInformation::startText() const
{
    return addressString(m_address);
}

QString SymbolInformation::endText() const
{
    return m_size ? addressString(m_address + m_size - 1) : QString();
}

QString SymbolInformation::rangeText() const
{
    // Through the virtual table, so that a subclass's size and texts count.
    if (m_kind == SymbolKindEquate)
        return QString();
    if (size() != 0)
        return startText() + QLatin1Char('-') + endText();
    if (m_kind == SymbolKindSection)
        return QString();
    return startText();
}

QString SymbolInformation::fileName() const
{
    return m_fileName;
}

QString SymbolInformation::name() const
{
    return m_name;
}

QString SymbolInformation::typeName() const
{
    return m_typeName;
}

QString SymbolInformation::sectionName() const
{
    return m_sectionName;
}

int SymbolInformation::stackUsage() const
{
    return m_stackUsage;
}

QString SymbolInformation::stackUsageText() const
{
    return m_stackUsage == -1 ? QString() : formatGroupedNumber(m_stackUsage, false);
}

bool SymbolInformation::isCode() const
{
    return false;
}

bool SymbolInformation::isReadOnlyData() const
{
    return false;
}

bool SymbolInformation::isWritableData() const
{
    return false;
}

SectionInformation::SectionInformation(const QString& name, const QString& tag, uint32_t address, uint32_t size,
                                       bool isData)
    : m_name(name), m_tag(tag), m_address(address), m_size(size), m_isData(isData)
{
}

SectionInformation::~SectionInformation() = default;

QString SectionInformation::name() const
{
    return m_name;
}

QString SectionInformation::tag() const
{
    return m_tag;
}

uint32_t SectionInformation::address() const
{
    return m_address;
}

uint32_t SectionInformation::size() const
{
    return m_size;
}

bool SectionInformation::isData() const
{
    return m_isData;
}

SegmentInformation::SegmentInformation(const QString& name, const QString& tag, uint32_t start, uint32_t size,
                                       uint32_t used)
    : m_name(name), m_tag(tag), m_start(start), m_size(size), m_used(used)
{
}

SegmentInformation::~SegmentInformation() = default;

QString SegmentInformation::name() const
{
    return m_name;
}

QString SegmentInformation::tag() const
{
    return m_tag;
}

uint32_t SegmentInformation::start() const
{
    return m_start;
}

uint32_t SegmentInformation::size() const
{
    return m_size;
}

uint32_t SegmentInformation::used() const
{
    return m_used;
}
