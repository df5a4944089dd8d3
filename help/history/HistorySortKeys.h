#pragma once

// The field kinds that name a history entry's columns, groupings and sort
// keys, and the three sort keys a history list or menu fetches entries by.

#include <QString>

// Field kinds of a Bookmark as list columns and sort keys.
enum BookmarkField {
    FieldNone = 0,
    FieldTitle = 1,
    FieldImportance = 2,
    FieldRating = 3,
    FieldLocation = 4,
    FieldFile = 5,
    FieldHits = 6,
    FieldLastVisited = 7,
    FieldLastClosed = 8,
    FieldCategory = 9,
    FieldPin = 10,
    FieldSite = 11,
    FieldPublished = 12,
    FieldProject = 15,
    FieldChannel = 16,
    FieldText = 17,
    FieldSeverity = 19,
    FieldLine = 20,
    FieldPinFlag = 21,
    FieldIdentifier = 22,
    FieldCreated = 23,
    FieldSequence = 24,
    FieldFileType = 25,
    FieldRelevance = 26,
};

// A column's title; empty for a kind above 26.
QString bookmarkFieldName(int kind);

// Primary, secondary and tertiary field kind; 0 is no key. The primary key
// also decides the group headings.
struct HistorySortKeys {
    int primary = 0;
    int secondary = 0;
    int tertiary = 0;

    HistorySortKeys() = default;
    HistorySortKeys(int first, int second, int third) : primary(first), secondary(second), tertiary(third) {}

    bool operator==(const HistorySortKeys& other) const
    {
        return primary == other.primary && secondary == other.secondary && tertiary == other.tertiary;
    }
    bool operator!=(const HistorySortKeys& other) const { return !(*this == other); }
};
