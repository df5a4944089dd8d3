#pragma once

// PropertyClass: the definition of one option (key, display texts, type,
// default, limits and choices, page and group); values point to it and never
// own it.

#include <QString>
#include <QStringList>

class PropertyClass {
public:
    // Type codes; 0 to 15 have names that option-definition files use.
    enum Type : unsigned {
        Boolean = 0,
        Integer = 1,
        IntegerHex = 2,
        IntegerRange = 3,
        String = 4,
        FileName = 5,
        ProjFileName = 6,
        StringList = 7,
        DirPath = 8,
        DirPathList = 9,
        Enumeration = 10,
        Color = 11,
        Font = 12,
        FixedPitchFont = 13,
        Custom = 14,
        JavaScript = 15,
        Command = 16,
        SerialPort = 17,
        OutputFileName = 18
    };

    // Every field given; a Boolean definition with a null default gets "No".
    PropertyClass(const QString& name, unsigned type, const QString& page, const QString& group,
                  const QString& title, const QString& description, const QString& defaultValue, int order);
    PropertyClass(const QString& name, const QString& page, const QString& group, const QString& title,
                  const QString& description, bool defaultFlag, int order);
    PropertyClass(const QString& name, unsigned type, const QStringList& choices, const QString& page,
                  const QString& group, const QString& title, const QString& description,
                  const QString& defaultValue, int order);
    PropertyClass(const PropertyClass& other) = default;
    PropertyClass& operator=(const PropertyClass& other) = default;
    virtual ~PropertyClass();

    virtual QString description() const;
    virtual QStringList choices() const;
    virtual bool canonicalValue(const QString& value, QString& derived) const;

    QString name() const { return m_name; }
    QString group() const { return m_group; }
    QString title() const { return m_title; }
    QString suffix() const { return m_suffix; }
    QString defaultValue() const { return m_defaultValue; }
    QString specialValueText() const { return m_specialValueText; }
    QString page() const { return m_page; }
    bool isLocked() const { return m_locked; }
    bool perConfiguration() const { return m_perConfiguration; }
    unsigned type() const { return m_type; }
    QStringList choiceTexts() const { return m_choiceTexts; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int order() const { return m_order; }
    PropertyClass* linkedClass() const { return m_linkedClass; }

    void setName(const QString& name) { m_name = name; }
    void setDescription(const QString& description) { m_description = description; }
    void setDefaultValue(const QString& value) { m_defaultValue = value; }
    void setSuffix(const QString& suffix) { m_suffix = suffix; }
    void setSpecialValueText(const QString& text) { m_specialValueText = text; }
    void setGroup(const QString& group);
    void setPage(const QString& page);
    void setLocked(bool locked) { m_locked = locked; }
    void setPerConfiguration(bool perConfiguration) { m_perConfiguration = perConfiguration; }
    void setLinkedClass(PropertyClass* linked) { m_linkedClass = linked; }
    // Entries of the form "value~~text" give choice values with display texts
    // when the first entry has "~~".
    void setChoices(const QStringList& choices);

    QString typeName() const;
    static QString typeName(unsigned type);

    // Cuts " Options" (else " Settings") off the group and maps the pages
    // "General", "C/C++", "Linker" to "Code" and "Debugging" to "Debug".
    void normalizeGroup();

protected:
    QString m_name;
    QString m_group;
    QString m_title;
    QString m_description;
    QString m_suffix;
    QString m_defaultValue;
    QString m_specialValueText;
    QString m_page;
    bool m_locked = false;
    bool m_perConfiguration = true;
    unsigned m_type = Boolean;
    QStringList m_choiceValues;
    QStringList m_choiceTexts;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_order = 0;
    PropertyClass* m_linkedClass = nullptr;
};
