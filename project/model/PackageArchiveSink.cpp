#include "PackageArchiveSink.h"

#include "base/HException.h"

#include <QRegExp>
#include <QStringList>

namespace {

PackageArchiveSink::Factory g_factory = nullptr;

} // namespace

PackageArchiveEntry::~PackageArchiveEntry() = default;

PackageArchiveSink::~PackageArchiveSink() = default;

void PackageArchiveSink::setFactory(Factory factory)
{
    g_factory = factory;
}

PackageArchiveSink* PackageArchiveSink::create()
{
    if (!g_factory)
        throw HException("package archives are not available");
    return g_factory();
}

bool PackageArchiveSink::isSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return false;
    // A drive letter makes a name absolute where backslashes separate.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;
    for (const QString& component : name.split(QRegExp(QStringLiteral("[/\\\\]")))) {
        if (component == QLatin1String(".."))
            return false;
    }
    return true;
}
