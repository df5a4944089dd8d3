#pragma once
// Package versions and product-version ranges with their ordering, in which
// a missing minor or revision matches any (4 equals 4.10, 4.10 is below 4.10a).

#include <QString>

struct PackageVersion {
    int major = -1;
    int minor = -1;
    int revision = -1;
    QString label;
    int build = -1;

    // No major, minor or revision.
    bool isNull() const { return major == -1 && minor == -1 && revision == -1; }
    // The version of a text ("4.10b"); a null version for an empty text.
    static PackageVersion fromText(const QString& text);
    // "4.10b"; empty for a null version.
    QString text() const;

    // -1, 0 or 1 by the version ordering; absent parts compare equal to any.
    static int compare(const PackageVersion& a, const PackageVersion& b);
    // A total order that refines compare (absent parts below present ones),
    // for sorting: a strict weak ordering, which compare is not.
    static bool sortsBefore(const PackageVersion& a, const PackageVersion& b);
};

bool operator<(const PackageVersion& a, const PackageVersion& b);

// The running product's version ("4.40"), read once.
const PackageVersion& runningProductVersion();

struct PackageVersionRange {
    PackageVersionRange() = default;
    explicit PackageVersionRange(const QString& text);

    // "A" exactly A, "A-B" from A to B, "-B" B or earlier, "A-" A or later.
    void parse(const QString& text);
    bool contains(const PackageVersion& version) const;
    bool excludesRunningVersion() const;

    PackageVersion from;
    PackageVersion to;
};
