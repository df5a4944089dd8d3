#pragma once

// The registers window's rules that need no widgets: the order and the
// clusters of peripheral group names in the groups popup, how clusters are
// laid out in columns, row paths, and the per-project view record with its
// session attributes.

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The name without its trailing decimal digits.
QString registerGroupPrefix(const QString& name);
// Same prefix and a smaller trailing number, or a prefix smaller as text.
// Trailing numbers of any length compare by value.
bool registerGroupLess(const QString& a, const QString& b);
// Sorted by registerGroupLess in O(n log n); names equal under it keep their
// relative order.
QStringList sortRegisterGroups(QStringList names);
// Consecutive runs of the sorted names that belong together (numbered
// series, common stems before "_", letter series).
QList<QStringList> clusterRegisterGroups(const QStringList& sorted);

// One entry of a column of the groups popup: a group's slider, or a
// horizontal separator.
struct RegisterGroupEntry {
    QString group;
    bool separator = false;
};
// One column of the groups popup; separated says a vertical separator
// stands before it.
struct RegisterGroupColumn {
    bool separated = false;
    std::vector<RegisterGroupEntry> entries;
};
// Every CPU group in the first column, then the clusters: a cluster joins
// the open column while it fits below 25 sliders, a column closes at its
// 24th slider.
std::vector<RegisterGroupColumn> layoutRegisterGroups(const QStringList& cpuGroups, const QList<QStringList>& clusters);

// Row paths: column-0 texts joined with "/". Inside a name "\", "/" and ";"
// are written "\\", "\/" and "\;", so any name survives a path and a path
// list; a backslash before any other character stands for itself, so paths
// written without escapes read as before.
QString escapePathComponent(const QString& name);
QString joinRegisterPath(const QStringList& names);
// The names of a path, empty parts dropped.
QStringList splitRegisterPath(const QString& path);
// The paths of a ";"-separated list, each in the form joinRegisterPath
// writes; empty paths dropped.
QStringList splitRegisterPathList(const QString& text);

// What the registers window shows for one project.
struct RegistersViewState {
    QString name;
    QStringList openNodes;
    QStringList binaryNodes;
    QStringList octalNodes;
    QStringList decimalNodes;
    QStringList unsignedNodes;
    QStringList asciiNodes;
    QStringList visibleNodes;

    bool operator==(const RegistersViewState& other) const;
    void clearLists();
    // The list of paths kept for a display radix (1, 2, 8, 10 or 11); null
    // for 16 or any other value.
    QStringList* radixList(int radix);
};

// The session element's attribute names, in the order they are written.
extern const char* const registerViewStateAttributes[8];
QString registerViewStateAttribute(const RegistersViewState& state, int index);
void setRegisterViewStateAttribute(RegistersViewState& state, int index, const QString& text);
