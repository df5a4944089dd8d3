#pragma once

// XmlPage: a page document on the toolkit DOM, read through the XML
// preprocessor, built from a template page (imports from the previous output,
// macro elements replaced by named values) and written as ASCII HTML.

#include <QDateTime>
#include <QDomDocument>
#include <QMap>
#include <QString>

class XmlPage {
public:
    // Starts with the values Day, Month and Year of today.
    XmlPage();

    void setValue(const QString& name, const QString& value);
    void clear();
    // Throws HException when the file is missing or not well-formed.
    void loadTemplate(const QString& path);
    bool hasTemplate() const { return !template_.isNull(); }
    QDomDocument templateDocument() const { return template_; }
    QDomDocument document() const { return output_; }
    QDateTime templateTime() const { return templateTime_; }
    // Mode 1 sets the preprocessor variable "output" to "print", mode 2 to "html".
    void load(const QString& path, int mode);
    // Builds the output from the template; throws HException without a template.
    void instantiate();
    QDomNode find(const QString& elementName, const QString& attributeName, const QString& attributeValue) const;
    QString title() const;
    void saveHtml(const QString& path, int indent) const;

    // Searches start, its following siblings and their descendants in
    // document order; an empty attribute value matches any element of the name.
    static bool findElement(const QDomNode& start, const QString& elementName, const QString& attributeName,
                            const QString& attributeValue, QDomNode& found);

private:
    void importElements(QDomNode node, const QDomDocument& previous);
    void replaceMacros(QDomNode node);

    QMap<QString, QString> values_;
    QDomDocument template_;
    QDomDocument output_;
    QDateTime templateTime_;
};

// Writes the document as an HTML 4.01 file of pure ASCII text; throws
// HException when the file cannot be opened.
void writeHtmlFile(const QString& path, const QDomDocument& document, int indent);
