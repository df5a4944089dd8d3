#pragma once

// VirtualStore: the model of the quick-open popup and the project-open
// dialog: one current location (a virtual list such as the solution's files
// or the macro folders, or a real directory), its entries, and browser-style
// back and forward stacks. makeFileEntry names and decorates file-system
// entries for every file list.

#include "gui/widgets/ChoiceNarrowingWidget.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QStack>
#include <QString>

enum VirtualFolderKind : int {
    Macros = 0,
    Computer = 1,
    OpenFiles = 2,
    RecentFiles = 3,
    RecentPlaces = 4,
    RecentProjects = 5,
    ProjectFiles = 6,
    SolutionFiles = 7,
    ProjectFolder = 8,
    SolutionFolder = 9,
    Rezovo = 10,
    Home = 11,
    Desktop = 12,
    Documents = 13,
    Packages = 14,
    Samples = 15,
    Projects = 16,
    Folder = 17,
    NoLocation = 18
};

struct VirtualLocation {
    int kind = NoLocation;
    QDir directory = QDir(QString());
};

// Kinds below ProjectFolder are lists; the others are directories.
bool isListKind(int kind);
// A kind's title; a Folder's is its directory's name, an unknown kind "???".
QString folderTitle(const VirtualLocation& location);
VirtualLocation locationForKind(int kind);
VirtualLocation locationForDirectory(const QDir& directory);

// Flags of makeFileEntry.
enum FileEntryFlag { FileEntryName = 1, FileEntryShort = 2, FileEntryTypeIcon = 4, FileEntryProviderIcon = 8 };
// The display text and icon of a file-system entry; a null default icon
// means the generic file icon.
QString makeFileEntry(const QFileInfo& info, int flags, const QPixmap* defaultIcon, QPixmap* icon);
QPixmap fileEntryIcon(const QFileInfo& info, int flags, const QPixmap* defaultIcon);

class VirtualStore : public QObject {
    Q_OBJECT
public:
    explicit VirtualStore(QObject* parent = nullptr);
    ~VirtualStore() override;

    // Goes to the location, recording the current one for back(); the
    // current location again changes nothing.
    void forwardTo(const VirtualLocation& location);
    void forwardTo(const QDir& directory) { forwardTo(locationForDirectory(directory)); }
    // Lists the location without touching the stacks.
    void setLocation(const VirtualLocation& location);
    VirtualLocation location() const { return m_location; }
    QDir directory() const { return m_location.directory; }
    bool canGoBack() const { return !m_backStack.isEmpty(); }
    bool canGoForward() const { return !m_forwardStack.isEmpty(); }
    const QList<MatchEntry>& entries() const { return m_entries; }
    QList<MatchEntry>& entries() { return m_entries; }
    const QStack<VirtualLocation>& backStack() const { return m_backStack; }
    const QStack<VirtualLocation>& forwardStack() const { return m_forwardStack; }

    // Drops an entry whose text and value equal the one before it.
    static void removeDuplicates(QList<MatchEntry>& entries);
    // File-system entries of the infos, sorted: folders first.
    static QList<MatchEntry> listFileInfos(const QList<QFileInfo>& infos);

public slots:
    void forward();
    void back();
    void forwardToHome() { forwardTo(locationForKind(Home)); }
    void forwardToComputer() { forwardTo(locationForKind(Computer)); }
    void forwardToDesktop() { forwardTo(locationForKind(Desktop)); }
    void forwardToPackages() { forwardTo(locationForKind(Packages)); }
    void forwardToSamples() { forwardTo(locationForKind(Samples)); }
    void forwardToDocuments() { forwardTo(locationForKind(Documents)); }
    void forwardToRezovo() { forwardTo(locationForKind(Rezovo)); }
    void forwardToRecentFiles() { forwardTo(locationForKind(RecentFiles)); }
    void forwardToRecentProjects() { forwardTo(locationForKind(RecentProjects)); }

signals:
    void refreshVisuals();

private:
    void listEntries();

    VirtualLocation m_location;
    QList<MatchEntry> m_entries;
    QStack<VirtualLocation> m_backStack;
    QStack<VirtualLocation> m_forwardStack;
};
