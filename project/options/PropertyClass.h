#pragma once

// PropertyClass: the definition of one option (key, display texts, type,
// default, limits and choices, page and group); values point to it and never
// own it.

#include <QString>
#include <QStringList>

class QColor;
class XMLElement;

// Source of message-scheme texts by key; the GUI definition installs one.
class StringProvider {
public:
    virtual ~StringProvider() = default;
    // The text of the key; null when there is none.
    virtual QString message(const QString& key) = 0;
};

// Null until the GUI definition is created.
extern StringProvider* stringProvider;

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

    // Texts from the message scheme under name + ".page", ".group", ".short",
    // ".long", ".default", ".enumerates", ".suffix", ".minimum", ".maximum".
    PropertyClass(const QString& name, unsigned type, int order);
    // As above, but the limits are given and ".special" is read in their place.
    PropertyClass(const QString& name, unsigned type, int minimum, int maximum, int order);
    // The default number becomes hexadecimal text for IntegerHex, else decimal.
    PropertyClass(const QString& name, unsigned type, int minimum, int maximum, const QString& page,
                  const QString& group, const QString& title, const QString& description, int defaultNumber, int order);
    // Type Color; the default is the colour's #rrggbb name. Pass a QColor: a
    // Qt::GlobalColor would convert to bool and pick the Boolean form.
    PropertyClass(const QString& name, const QString& page, const QString& group, const QString& title,
                  const QString& description, const QColor& defaultColor, int order);
    // From the attributes of an option-definition element; the page is left to the caller.
    explicit PropertyClass(const XMLElement* element);
    // Every field given; a Boolean definition with a null default gets "No".
    PropertyClass(const QString& name, unsigned type, const QString& page, const QString& group, const QString& title,
                  const QString& description, const QString& defaultValue, int order);
    PropertyClass(const QString& name, const QString& page, const QString& group, const QString& title,
                  const QString& description, bool defaultFlag, int order);
    PropertyClass(const QString& name, unsigned type, const QStringList& choices, const QString& page,
                  const QString& group, const QString& title, const QString& description, const QString& defaultValue,
                  int order);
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
    QString spareText() const { return m_spareText; }
    QString defaultValue() const { return m_defaultValue; }
    QString specialValueText() const { return m_specialValueText; }
    QString page() const { return m_page; }
    bool isLocked() const { return m_locked; }
    bool perConfiguration() const { return m_perConfiguration; }
    unsigned type() const { return m_type; }
    QStringList choiceValues() const { return m_choiceValues; }
    QStringList choiceTexts() const { return m_choiceTexts; }
    bool isConnection() const { return m_connection; }
    // One text per choice when the choices were given as "value~~text".
    QStringList enumerationDescriptions() const { return m_choiceTexts; }
    // An enumeration that takes texts outside its choices (the connection option).
    bool isEditable() const { return m_connection; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int order() const { return m_order; }
    PropertyClass* linkedClass() const { return m_linkedClass; }

    void setName(const QString& name) { m_name = name; }
    void setDescription(const QString& description) { m_description = description; }
    void setDefaultValue(const QString& value) { m_defaultValue = value; }
    void setSuffix(const QString& suffix) { m_suffix = suffix; }
    void setSpecialValueText(const QString& text) { m_specialValueText = text; }
    void setSpareText(const QString& text) { m_spareText = text; }
    void setConnection(bool connection) { m_connection = connection; }
    void setGroup(const QString& group);
    void setPage(const QString& page);
    void setLocked(bool locked) { m_locked = locked; }
    void setPerConfiguration(bool perConfiguration) { m_perConfiguration = perConfiguration; }
    void setLinkedClass(PropertyClass* linked) { m_linkedClass = linked; }
    void setLinkedProperty(PropertyClass* linked) { m_linkedClass = linked; }
    // Entries of the form "value~~text" give choice values with display texts
    // when the first entry has "~~".
    void setChoices(const QStringList& choices);

    QString typeName() const;
    static QString typeName(unsigned type);
    // Title, description and choice values, lower case, for text filters.
    QString searchText() const;

    // "0x" and lower-case digits, zero-padded to the digit count of maximum
    // (1 below 0x10 ... 8 from 0x10000000, as unsigned); never cut.
    static QString hexadecimalText(unsigned number, unsigned maximum);

    // Cuts " Options" (else " Settings") off the group and maps the pages
    // "General", "C/C++", "Linker" to "Code" and "Debugging" to "Debug".
    void normalizeGroup();

protected:
    // Fills the texts from the string provider, if any; warns of a missing page.
    void loadMessages(bool limitsGiven);

    QString m_name;
    QString m_group;
    QString m_title;
    QString m_description;
    QString m_suffix;
    QString m_spareText;
    QString m_defaultValue;
    QString m_specialValueText;
    QString m_page;
    bool m_locked = false;
    bool m_perConfiguration = true;
    unsigned m_type = Boolean;
    QStringList m_choiceValues;
    QStringList m_choiceTexts;
    bool m_connection = false;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_order = 0;
    PropertyClass* m_linkedClass = nullptr;
};
