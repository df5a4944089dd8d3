#pragma once

// The names the explorer writes into a solution: the stored name of an
// added file (a listed macro's directory, else relative to the project,
// else absolute), the source directory of a dynamic folder and the free
// name of a pasted folder or project.

#include <QString>
#include <QStringList>

#include <functional>

namespace FileNameRules {

using MacroLookup = std::function<QString(const QString& name)>;
using NameTaken = std::function<bool(const QString& name)>;

// A relative name unchanged; an absolute one as "$(M)/dir/file" for the
// first listed macro whose directory holds it, else relative to the project
// directory, else absolute.
QString storedFileName(const QString& fileName, const QStringList& macros, const MacroLookup& lookup,
                       const QString& projectDirectory);

// A dynamic folder's source directory as stored: "$(M)/rest" (or "$(M)"
// for the macro's directory written with a trailing "/") for the first
// listed macro whose directory holds it, else relative to the project
// directory ("." for the directory itself), else absolute.
QString storedFolderPath(const QString& directory, const QStringList& macros, const MacroLookup& lookup,
                         const QString& projectDirectory);

// The name itself when free, else "Copy of name", else "Copy (N) name" for
// N = 2, 3, ...
QString pasteName(const QString& name, const NameTaken& taken);

} // namespace FileNameRules
