#pragma once
// MemoryMap: a memory-map or register-description document of
// MemoryMapElements, with imported files, evaluated addresses and searches.

#include "MemoryMapElement.h"
#include "project/xmlpp/XMLPP2.h"

#include <QList>
#include <QString>

class MemoryMap : public XMLPP2 {
public:
    MemoryMap();
    ~MemoryMap() override;

    // A new MemoryMapElement, read-only while a read-only file is read.
    XMLElement* createElement(char* name) override;
    // Traces the text on the "warning" channel when the message mask asks
    // for warnings.
    void warning(const QString& text) override;

    // Reads the file, resolves its imports and evaluates its addresses; true
    // when a root element was read. Replaces any previous tree.
    bool load(const QString& path, const QString& macroDefinitions, bool preprocess);
    // The same from a Latin-1 text, without preprocessing; the path becomes null.
    bool loadText(const QString& text);
    // Reads one file and returns its root element without installing it; a
    // relative path is found beside the map's path.
    MemoryMapElement* readElementFile(const QString& path);
    // Puts the root element of each file named by an "Import" child of the
    // root in that child's place.
    void resolveImports();
    // Evaluates starts and sizes of element and its subtree against base.
    void computeAddresses(MemoryMapElement* element, quint32 base);
    // Writes the map, each imported top element as its "Import" element.
    bool save(const QString& path);

    // Creates an element through createElement, sets the non-null texts
    // ("name", "start", "size", "access", "description", in that order) and
    // appends it to parent.
    MemoryMapElement* createChildElement(XMLElement* parent, const char* kindName, const QString& start,
                                         const QString& size, const QString& access, const QString& name,
                                         const QString& description);
    MemoryMapElement* createRegisterGroup(XMLElement* parent, const QString& start, const QString& size,
                                          const QString& name, const QString& description);
    MemoryMapElement* createRegister(XMLElement* parent, const QString& start, const QString& size,
                                     const QString& access, const QString& name, const QString& description);
    MemoryMapElement* createBitField(XMLElement* parent, const QString& start, const QString& size, const QString& name,
                                     const QString& description);

    // The names the register-description builders use.
    MemoryMapElement* addRegisterElement(XMLElement* parent, const char* tag, const QString& start, const QString& size,
                                         const QString& access, const QString& name, const QString& description)
    {
        return createChildElement(parent, tag, start, size, access, name, description);
    }
    MemoryMapElement* addRegisterGroup(XMLElement* parent, const QString& start, const QString& size,
                                       const QString& name, const QString& description)
    {
        return createRegisterGroup(parent, start, size, name, description);
    }
    MemoryMapElement* addRegister(XMLElement* parent, const QString& start, const QString& size, const QString& access,
                                  const QString& name, const QString& description)
    {
        return createRegister(parent, start, size, access, name, description);
    }
    MemoryMapElement* addBitField(XMLElement* parent, const QString& start, const QString& size, const QString& name,
                                  const QString& description)
    {
        return createBitField(parent, start, size, name, description);
    }
    void resolveAddresses(MemoryMapElement* element, quint32 base) { computeAddresses(element, base); }

    // The root as a MemoryMapElement, or null.
    MemoryMapElement* rootElement() const;
    // Every element in document order, an element before its children.
    QList<MemoryMapElement*> elements() const;
    // The "MemorySegment" elements reached from the root; prepend reverses
    // the order.
    QList<MemoryMapElement*> segments(bool prepend) const;
    // The "ProgramSection" elements reached from element.
    QList<MemoryMapElement*> sections(MemoryMapElement* element, bool documentOrder) const;
    // The first element from element on in document order of the kind whose
    // attribute equals value; any element of the kind without a name or value.
    MemoryMapElement* findElement(MemoryMapElement* element, int kind, const char* attributeName, const char* value,
                                  bool caseSensitive) const;
    MemoryMapElement* findNamedElement(MemoryMapElement* element, const char* name, int kind) const;
    MemoryMapElement* segment(const char* name) const;

    bool isReadOnly() const;
    static bool isReadOnly(const MemoryMapElement* element);
    // A copy of element and its element subtree, owned by the caller.
    static MemoryMapElement* cloneElement(const MemoryMapElement* element);

    // False when the main file or an imported file changed since it was read
    // (or written), or no longer exists.
    bool isUpToDate() const;

    bool preprocess() const { return m_preprocess; }
    const QString& macroDefinitions() const { return m_macroDefinitions; }
    const QString& path() const { return m_path; }
    const QString& documentType() const { return m_documentType; }

private:
    // The file a path names: macros expanded, a relative one beside basePath.
    QString resolvedPath(const QString& path, const QString& basePath) const;
    MemoryMapElement* readFile(const QString& file);
    // Exchanges each imported top element of the root with the element
    // linked to it; done twice it restores the tree.
    void swapImports();

    bool m_preprocess = false;
    bool m_readingReadOnly = false;
    QString m_macroDefinitions;
    QString m_path;
    QString m_documentType;
    // The absolute name of the file the root was read from or last written to.
    QString m_mainFile;
    // The map's path when the imports were resolved.
    QString m_importBase;
};
