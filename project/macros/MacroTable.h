#pragma once

// MacroTable: the process-wide table of system and global macro values, with
// a documented definition for each described system macro.

#include "project/options/PropertyClass.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class Path;

// An ordered list of option definitions; owners delete the entries.
class PropertyClassList : public QList<PropertyClass*> {};

// The documenting definition of one macro, named "$(" + macroName + ")".
class MacroPropertyClass : public PropertyClass {
public:
    MacroPropertyClass(const QString& macroName, bool systemMacro, const QString& description);
    ~MacroPropertyClass() override;

    QString macroName;
};

typedef QMap<QString, QString> MacroMap;

class MacroTable {
public:
    MacroTable();
    ~MacroTable();
    MacroTable(const MacroTable&) = delete;
    MacroTable& operator=(const MacroTable&) = delete;

    // Stores the path's normalised text; a non-empty description adds a definition.
    void defineMacro(const QString& name, const Path& value, const QString& description);
    // Stores the text unchanged.
    void defineMacro(const QString& name, const QString& value, const QString& description);
    QString systemMacro(const QString& name) const;
    // An empty value removes the global macro.
    void setGlobalMacro(const QString& name, const QString& value);

    PropertyClassList definitions;
    MacroMap systemMacros;
    MacroMap globalMacros;
    QChar macroChar;
};

// Created by the program's entry before anything else; never freed.
extern MacroTable* systemMacroTable;

// Global value, else system value, else empty.
QString lookupMacro(const MacroTable* table, const QString& name);
// The value in the table's first map (the system macros) only; empty when
// the name is not there or there is no table.
QString firstMapMacroValue(const MacroTable* table, const QString& name);
// Fills the live value of Date, DateYear, ..., UnixTime; false for other names.
bool dateTimeMacroValue(const QString& name, QString& value);
MacroMap parseMacroAssignments(const QStringList& assignments);
QStringList macroAssignmentLines(const MacroMap& macros);
MacroMap mergeStringMap(const MacroMap& first, const MacroMap& second);
