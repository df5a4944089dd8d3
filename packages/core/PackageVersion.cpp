#include "PackageVersion.h"

#include "base/BuildIdentity.h"
#include "qtx/VersionText.h"

#include <QStringList>

#include <tuple>

PackageVersion PackageVersion::fromText(const QString& text)
{
    PackageVersion version;
    parseVersion(text, &version.major, &version.minor, &version.revision, &version.label, &version.build);
    return version;
}

QString PackageVersion::text() const
{
    return formatVersionNumber(major, minor, revision);
}

int PackageVersion::compare(const PackageVersion& a, const PackageVersion& b)
{
    const int parts[2][4] = {{a.major, a.minor, a.revision, a.build}, {b.major, b.minor, b.revision, b.build}};
    for (int i = 0; i < 4; ++i) {
        // Only the major is compared when absent: below every present one.
        if (i > 0 && (parts[0][i] == -1 || parts[1][i] == -1))
            return 0;
        if (parts[0][i] != parts[1][i])
            return parts[0][i] < parts[1][i] ? -1 : 1;
    }
    return 0;
}

bool PackageVersion::sortsBefore(const PackageVersion& a, const PackageVersion& b)
{
    return std::tie(a.major, a.minor, a.revision, a.build) < std::tie(b.major, b.minor, b.revision, b.build);
}

bool operator<(const PackageVersion& a, const PackageVersion& b)
{
    return PackageVersion::compare(a, b) < 0;
}

const PackageVersion& runningProductVersion()
{
    static const PackageVersion version = PackageVersion::fromText(QString::fromLatin1(versionString()));
    return version;
}

PackageVersionRange::PackageVersionRange(const QString& text)
{
    parse(text);
}

void PackageVersionRange::parse(const QString& text)
{
    if (!text.contains(QLatin1Char('-'))) {
        from = to = PackageVersion::fromText(text);
        return;
    }
    const QStringList parts = text.split(QLatin1Char('-'));
    from = PackageVersion::fromText(parts.at(0));
    to = PackageVersion::fromText(parts.at(1));
}

bool PackageVersionRange::contains(const PackageVersion& version) const
{
    if (from.isNull())
        return PackageVersion::compare(version, to) <= 0;
    if (to.isNull())
        return PackageVersion::compare(version, from) >= 0;
    if (PackageVersion::compare(from, to) == 0)
        return PackageVersion::compare(version, from) == 0;
    return PackageVersion::compare(version, from) >= 0 && PackageVersion::compare(version, to) <= 0;
}

bool PackageVersionRange::excludesRunningVersion() const
{
    return !contains(runningProductVersion());
}
