#pragma once
// PackageDescriptionFile: the XML document describing one package (its
// first "package" element, wherever it stands), loaded from disk or from a
// package archive, read, changed and written back.

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

#include <memory>

class PackageArchive;
class PackageArchiveFile;

class PackageDescriptionFilePrivate {
public:
    PackageDescriptionFilePrivate();

    QDomDocument document;
    QDomElement packageElement;
    // Whether packageElement was looked up in the document as it now stands.
    bool packageElementFound;
};

class PackageDescriptionFile {
public:
    // Larger description files and entries are not loaded.
    static constexpr int kMaxSize = 64 << 20;

    PackageDescriptionFile();
    virtual ~PackageDescriptionFile();
    PackageDescriptionFile(const PackageDescriptionFile&) = delete;
    PackageDescriptionFile& operator=(const PackageDescriptionFile&) = delete;

    QDomDocument document() const { return d->document; }
    // The first "package" element; a null element when there is none.
    QDomElement rootElement() const;

    QString name() const;
    QString author() const;
    QString type() const;
    QString title() const;
    QString description() const;
    QString version() const;
    QString productVersions() const;
    QString fileType() const;
    QString installationDirectory() const;
    QString installationDirectoryPrompt() const;
    QString installationDirectoryGlobalMacroName() const;
    QString buildVersion() const;
    QStringList dependencies() const;

    void setName(const QString& name);
    void setFileType(const QString& fileType);
    // Leaves a document that holds a copy of the package element alone,
    // without the "package" elements it may hold; nothing when there is none.
    void keepOnlyRootElement();

    // Parses the entry, or the archive's "*_package.xml" entry when none is
    // given; an archive without one leaves the document as it was.
    void loadFromArchive(PackageArchive& archive, const PackageArchiveFile* entry = nullptr);
    void load(const QString& path);
    // Written as UTF-8 with an XML declaration, indented by 2, replacing the
    // file in one step (a new file renamed over it).
    void save(const QString& path, bool replace) const;

private:
    QString attribute(const char* name) const;
    void parse(const QByteArray& bytes, const QString& source, const char* positionSeparator);

    std::unique_ptr<PackageDescriptionFilePrivate> d;
};

// The "ovl_versions" text of a package element.
QString readProductVersions(const QDomElement& package);

// Text of XML bytes by the XML rules: a byte-order mark, else the encoding
// the declaration names, else UTF-8; bytes that declare nothing and are not
// valid UTF-8 are read as Latin-1.
QString decodeXmlBytes(const QByteArray& bytes);
