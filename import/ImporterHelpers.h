#pragma once

// Small helpers the project importers share: loading a foreign project file,
// looking up direct child elements and their texts, and saving or dropping
// the solution an import builds.

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ProjectElement;
class ProjectSystem;

// Parses the whole file without namespace processing; throws HException
// when it cannot be opened or is not well-formed XML.
QDomDocument loadDomDocument(const QString& path);

// First direct child element with exactly this tag, or a null element.
QDomElement findChildElement(const QDomNode& node, const QString& tagName);

// Follows findChildElement through the names in turn; the node itself for
// an empty list.
QDomElement findChildElementByPath(const QDomNode& node, const QStringList& tagNames);

// Every direct child element with exactly this tag, in document order.
QList<QDomElement> findChildElements(const QDomNode& node, const QString& tagName);

// The text of the found child's first node when that node is text, else empty.
QString childElementText(const QDomNode& node, const QString& tagName);

// Backslashes become slashes, then one trailing slash is removed.
QString& normalizeSlashes(QString& path);

// Throws HException with the message.
[[noreturn]] void failImport(const QString& message);

// The project system imports build into; throws when there is none.
ProjectSystem* importProjectSystem(const QString& importedFile);

// Writes the files the import keeps beside its solution (pendingImportFiles)
// and the solution, closes it and returns its file's path. Each file is
// replaced only by its complete new text; when one cannot be written, those
// already replaced get their old text back and HException names it.
QString saveImportedSolution(ProjectElement* solution, const QString& importedFile);

// Writes and empties pendingImportFiles as saveImportedSolution does.
void writePendingImportFiles();

// Runs an import into the open solution; when it throws, the solution is
// closed unsaved, the pending files are dropped and the exception goes on.
QString runImport(const std::function<QString()>& import);
