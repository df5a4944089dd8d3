#pragma once
// The text-holding nodes of the own XML tree: character data, comments and
// CDATA sections, each owning one text.
#include "XMLNode.h"

class XMLData : public XMLNode {
public:
    // Takes the text over.
    explicit XMLData(char* text) : m_text(text) {}
    ~XMLData() override;
    // Takes the text over and frees the one it replaces.
    virtual void setText(char* text);
    virtual const char* text() const;

private:
    char* m_text;
};

class XMLComment : public XMLNode {
public:
    explicit XMLComment(char* text) : m_text(text) {}
    ~XMLComment() override;
    virtual void setText(char* text);
    virtual const char* text() const;

private:
    char* m_text;
};

class XMLCDATASection : public XMLNode {
public:
    explicit XMLCDATASection(char* text) : m_text(text) {}
    ~XMLCDATASection() override;
    virtual void setText(char* text);
    virtual const char* text() const;

private:
    char* m_text;
};
