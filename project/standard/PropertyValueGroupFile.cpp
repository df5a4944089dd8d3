#include "PropertyValueGroupFile.h"

#include "PropertyValueGroupClass.h"
#include "base/Trace.h"

#include <QFileInfo>

PropertyValueGroupFile::PropertyValueGroupFile(const QString& givenFileName) : XMLPP2(0), fileName(givenFileName) {}

PropertyValueGroupFile::~PropertyValueGroupFile()
{
    qDeleteAll(m_groups);
}

bool PropertyValueGroupFile::load(bool fromLibrary)
{
    if (!loadFile(fileName, QString(), false))
        return false;
    if (!root())
        return false;
    modificationTime = QFileInfo(fileName).lastModified();
    for (XMLElement* child : groupChildElements(root())) {
        if (isGroupElementNamed(child, "group"))
            m_groups.append(new PropertyValueGroupClass(child, fromLibrary));
    }
    return true;
}

bool PropertyValueGroupFile::isUpToDate() const
{
    if (fileName.isEmpty())
        return true;
    return QFileInfo(fileName).lastModified() == modificationTime;
}

PropertyValueGroupClass* PropertyValueGroupFile::findGroup(const QString& name) const
{
    for (PropertyValueGroupClass* group : m_groups) {
        if (groupAttribute(group->groupElement, "name") == name)
            return group;
    }
    return nullptr;
}

void PropertyValueGroupFile::addGroups(const QList<PropertyValueGroupClass*>& groups)
{
    m_groups.append(groups);
}

void PropertyValueGroupFile::removeGroups(const QList<PropertyValueGroupClass*>& groups)
{
    for (PropertyValueGroupClass* group : groups)
        m_groups.removeAll(group);
}

void PropertyValueGroupFile::warning(const QString& text)
{
    if (messageMask & 2)
        trace("warning", 1, "%s", text.toLocal8Bit().constData());
}
