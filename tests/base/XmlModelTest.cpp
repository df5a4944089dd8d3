/*
 * Checks the XML node tree when it is built and changed by hand: linking and unlinking children,
 * attributes, destruction, subtree copies and what a document owns. Most tests make nodes on the
 * heap, hand them to a parent on the stack and compare the names of its children with an expected
 * string. The parent deletes what is still linked when it goes out of scope, so a node a test
 * takes out must be deleted by that test or linked in again.
 */
#include "XmlTreeDump.h"
#include "base/XMLDocument.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An element that records its destruction.
class TrackedElement : public XMLElement {
public:
    TrackedElement(const char* name, std::vector<std::string>& log) : XMLElement(dup(name)), m_log(log) {}
    // The body runs before the base destructor, so name() is still readable and an element logs
    // itself ahead of its descendants.
    ~TrackedElement() override { m_log.push_back(name()); }

private:
    // Held by reference: the vector must be declared before the tree, since nodes still write to
    // it while the tree is torn down.
    std::vector<std::string>& m_log;
};

class CountingDocument : public XMLDocument {
public:
    // Counts the calls that arrive through the virtual factory, then lets the base class make the
    // element and take the name.
    XMLElement* createElement(char* name) override
    {
        ++created;
        return XMLDocument::createElement(name);
    }
    int created = 0;
};

// Joins the names of the direct children in sibling order. A child that is no element shows as
// "?", and one whose parent link points elsewhere gets "(foreign)", so one string checks both
// order and parent links.
std::string childNames(const XMLNode* parent)
{
    std::string names;
    for (const XMLNode* child = parent->firstChild(); child; child = child->nextSibling()) {
        const XMLElement* element = dynamic_cast<const XMLElement*>(child);
        names += element ? element->name() : "?";
        if (child->parent() != parent)
            names += "(foreign)";
    }
    return names;
}

} // namespace

TEST(XmlModel, DuplicateStringCopiesLengthBytesAndTerminates)
{
    char* copy = duplicateString("abcdef", 3);
    EXPECT_STREQ(copy, "abc");
    delete[] copy;
    EXPECT_EQ(duplicateString(nullptr, 4), nullptr);
}

TEST(XmlModel, AppendTakesWholeChainAndKeepsTheChainsParentLinks)
{
    XMLElement parent(dup("p"));
    XMLElement other(dup("o"));
    XMLElement* a = new XMLElement(dup("a"));
    XMLElement* b = new XMLElement(dup("b"));
    other.appendChild(b);
    // Links b behind a without touching b's parent, which stays other. After the append, b hangs
    // in the child lists of both parents.
    a->setNextSibling(b);
    parent.appendChild(a);
    EXPECT_EQ(childNames(&parent), "ab(foreign)");
    EXPECT_EQ(b->parent(), &other);
    // Without this both parents would delete b at the end of the test. Its place in the list of
    // parent is not affected.
    other.removeChild(b);

    XMLElement* c = new XMLElement(dup("c"));
    parent.appendChild(c);
    EXPECT_EQ(childNames(&parent), "ab(foreign)c");
    EXPECT_EQ(c->nextSibling(), nullptr);
}

TEST(XmlModel, RemoveChildReturnsFollowingSibling)
{
    XMLElement parent(dup("p"));
    XMLElement* a = new XMLElement(dup("a"));
    XMLElement* b = new XMLElement(dup("b"));
    XMLElement* c = new XMLElement(dup("c"));
    parent.appendChild(a);
    parent.appendChild(b);
    parent.appendChild(c);

    XMLElement stranger(dup("s"));
    // Null has two meanings: the node was no child, as here, or it was the last child, as with c
    // below.
    EXPECT_EQ(parent.removeChild(&stranger), nullptr);
    EXPECT_EQ(childNames(&parent), "abc");

    EXPECT_EQ(parent.removeChild(a), b);
    EXPECT_EQ(parent.firstChild(), b);
    // Only the parent's list changes on removal. Deleting a afterwards must therefore leave b
    // alone, although a still points to it.
    EXPECT_EQ(a->nextSibling(), b) << "a removed node keeps its links";
    EXPECT_EQ(a->parent(), &parent);
    delete a;

    EXPECT_EQ(parent.removeChild(c), nullptr);
    EXPECT_EQ(childNames(&parent), "b");
    delete c;

    XMLElement empty(dup("e"));
    // The node asked for is a child of another parent; with no children of its own the element has
    // nothing to search and returns null.
    EXPECT_EQ(empty.removeChild(b), nullptr);
}

// Appends go after the real last child whatever happened at the end before:
// that child removed and freed, replaced, followed by an inserted chain, or
// the children read from text.
TEST(XmlModel, AppendFindsTheEndAfterEveryChange)
{
    XMLElement parent(dup("p"));
    parent.appendChild(new XMLElement(dup("a")));
    XMLElement* b = new XMLElement(dup("b"));
    parent.appendChild(b);
    // b was the last child. A parent that still remembered it as its end would link c to freed
    // memory in the next append.
    parent.removeChild(b);
    delete b;
    parent.appendChild(new XMLElement(dup("c")));
    EXPECT_EQ(childNames(&parent), "ac");

    XMLElement* c = dynamic_cast<XMLElement*>(parent.firstChild()->nextSibling());
    // The replaced node is again the last child, so d has to become the new end before c is freed.
    parent.replaceChild(c, new XMLElement(dup("d")));
    delete c;
    parent.appendChild(new XMLElement(dup("e")));
    EXPECT_EQ(childNames(&parent), "ade");

    XMLElement* f = new XMLElement(dup("f"));
    // The chain f, g goes in behind the last child e, which makes g the end and not the inserted
    // node f itself.
    f->setNextSibling(new XMLElement(dup("g")));
    XMLNode* e = parent.firstChild()->nextSibling()->nextSibling();
    parent.insertAfter(e, f);
    parent.appendChild(new XMLElement(dup("h")));
    EXPECT_EQ(childNames(&parent), "adefgh");

    XMLDocument document(0);
    ASSERT_TRUE(document.parse("<p><a/><b/></p>"));
    document.root()->appendChild(new XMLElement(dup("c")));
    EXPECT_EQ(childNames(document.root()), "abc");
}

TEST(XmlModel, PrependReplaceAndInsertAfter)
{
    XMLElement parent(dup("p"));
    parent.appendChild(new XMLElement(dup("b")));
    parent.prependChild(new XMLElement(dup("a")));
    EXPECT_EQ(childNames(&parent), "ab");

    XMLElement* b = static_cast<XMLElement*>(parent.firstChild()->nextSibling());
    XMLElement* x = new XMLElement(dup("x"));
    XMLNode* a = parent.firstChild();
    // a is the first child, so the parent's head has to move to x, while x takes over the link to
    // b.
    parent.replaceChild(a, x);
    EXPECT_EQ(childNames(&parent), "xb");
    EXPECT_EQ(x->nextSibling(), b);
    delete a;

    XMLElement stranger(dup("s"));
    XMLElement* y = new XMLElement(dup("y"));
    // y is not taken over when the old node is no child, so it remains the test's to delete.
    parent.replaceChild(&stranger, y);
    EXPECT_EQ(childNames(&parent), "xb") << "an old node that is no child changes nothing";
    delete y;

    // A chain c, d inserted after x lands before b with this parent.
    XMLElement holder(dup("h"));
    XMLElement* c = new XMLElement(dup("c"));
    XMLElement* d = new XMLElement(dup("d"));
    holder.appendChild(c);
    holder.appendChild(d);
    // A removed node keeps its sibling link, so c still leads to d after both removals and the two
    // form a chain without a parent in use.
    holder.removeChild(c);
    holder.removeChild(d);
    // The result has no "(foreign)" mark: insertAfter sets the parent of each node in the chain,
    // whereas appendChild above left the second node's parent as it was.
    parent.insertAfter(x, c);
    EXPECT_EQ(childNames(&parent), "xcdb");

    // A childless node takes the chain even though the reference is not a child.
    XMLElement lonely(dup("l"));
    XMLElement* e = new XMLElement(dup("e"));
    e->setNextSibling(new XMLElement(dup("f")));
    lonely.insertAfter(&stranger, e);
    EXPECT_EQ(childNames(&lonely), "ef");
}

TEST(XmlModel, OldNodeOfReplaceIsLeftWithTheCaller)
{
    XMLElement parent(dup("p"));
    XMLElement* a = new XMLElement(dup("a"));
    XMLElement* b = new XMLElement(dup("b"));
    parent.appendChild(a);
    parent.appendChild(b);
    XMLElement* n = new XMLElement(dup("n"));
    parent.replaceChild(a, n);
    // The old node is unlinked but neither freed nor reset, so the caller can still read where it
    // stood before deleting it.
    EXPECT_EQ(a->nextSibling(), b);
    EXPECT_EQ(a->parent(), &parent);
    EXPECT_EQ(childNames(&parent), "nb");
    delete a;
}

TEST(XmlModel, AttributesKeepFirstSetOrder)
{
    XMLElement element(dup("e"));
    element.setAttribute(dup("b"), dup("1"));
    element.setAttribute(dup("a"), dup("2"));
    // Setting b again swaps the value in place, which gives b=3 ahead of a=2 instead of moving b
    // to the end.
    element.setAttribute(dup("b"), dup("3"));
    element.setAttribute(dup("empty"), dup(""));
    std::string order;
    for (const XMLAttribute& attribute : element.attributes())
        order += std::string(attribute.name) + "=" + attribute.value + ";";
    EXPECT_EQ(order, "b=3;a=2;empty=;");

    EXPECT_EQ(element.attribute("missing"), nullptr);
    EXPECT_FALSE(element.hasAttribute("missing"));
    // An empty value is an empty string and a missing attribute is null, so callers can tell the
    // two apart.
    ASSERT_NE(element.attribute("empty"), nullptr);
    EXPECT_STREQ(element.attribute("empty"), "");
    EXPECT_TRUE(element.hasAttribute("empty"));

    element.removeAttribute("b");
    element.removeAttribute("missing");
    ASSERT_EQ(element.attributes().size(), 2u);
    EXPECT_STREQ(element.attributes()[0].name, "a");
    EXPECT_STREQ(element.attributes()[1].name, "empty");

    // Two attributes are left after the removal, and 40 new names make 42.
    for (int i = 0; i < 40; ++i)
        element.setAttribute(dup(("n" + std::to_string(i)).c_str()), dup(std::to_string(i).c_str()));
    EXPECT_EQ(element.attributes().size(), 42u);
    EXPECT_STREQ(element.attribute("n39"), "39");

    element.setName(dup("renamed"));
    EXPECT_STREQ(element.name(), "renamed");
}

TEST(XmlModel, DeletingAnElementDeletesItsSubtreeButNotItsSibling)
{
    std::vector<std::string> log;
    XMLElement root(dup("root"));
    TrackedElement* a = new TrackedElement("a", log);
    TrackedElement* b = new TrackedElement("b", log);
    a->appendChild(new TrackedElement("a1", log));
    a->appendChild(new TrackedElement("a2", log));
    // firstChild() is a1, so a11 becomes a grandchild of a and shows in which order the levels are
    // deleted.
    a->firstChild()->appendChild(new TrackedElement("a11", log));
    root.appendChild(a);
    root.appendChild(b);

    root.removeChild(a);
    delete a;
    // Each node comes before its children and a whole subtree before the next sibling: a, a1, a11,
    // a2. The sibling b is missing from the log because it is still alive.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a1", "a11", "a2"}));
    EXPECT_EQ(root.firstChild(), b);
}

// Trees made by code have no depth limit: deleting one must not recurse
// once per level, and must still delete every node.
TEST(XmlModel, DeletingADeepTreeDoesNotRecurse)
{
    std::vector<std::string> log;
    XMLElement* root = new XMLElement(dup("root"));
    XMLNode* deepest = root;
    for (int i = 0; i < 1000000; ++i) {
        // An element may have a null name, which spares a million small allocations here.
        XMLNode* child = new XMLElement(nullptr);
        deepest->appendChild(child);
        deepest = child;
    }
    deepest->appendChild(new TrackedElement("leaf", log));
    root->appendChild(new TrackedElement("last", log));
    // With one stack frame for each of the million levels this would run out of stack. The log
    // shows that the bottom of the first subtree is reached before the sibling "last".
    delete root;
    EXPECT_EQ(log, (std::vector<std::string>{"leaf", "last"}));
}

TEST(XmlModel, TextNodesOwnAndReplaceTheirText)
{
    XMLData data(dup("x"));
    data.setText(dup("y"));
    EXPECT_STREQ(data.text(), "y");
    XMLComment comment(dup("c"));
    EXPECT_STREQ(comment.text(), "c");
    XMLCDATASection section(dup("<&>"));
    EXPECT_STREQ(section.text(), "<&>");
    EXPECT_EQ(dynamic_cast<XMLNode*>(&comment) != nullptr, true);
    // A comment must not pass for a data node, since the tree dump picks its output by trying
    // these casts one after another.
    EXPECT_EQ(dynamic_cast<XMLData*>(static_cast<XMLNode*>(&comment)), nullptr);
}

TEST(XmlModel, CopySubtreeUsesTheFactoryAndCopiesEverything)
{
    XMLDocument source(1);
    ASSERT_TRUE(source.parse("<r><e b='1' a='2'>t<!--c--><![CDATA[<x>]]><f/></e></r>"));
    // With option 1 the reader puts an empty data node in front of e, so e is the second child of
    // the root.
    XMLElement* e = static_cast<XMLElement*>(source.root()->firstChild()->nextSibling());
    ASSERT_STREQ(e->name(), "e");
    // A line other than 0, so that the 0 expected of the copy shows that lines are not carried
    // over.
    e->setLine(7);

    CountingDocument target;
    XMLElement parent(dup("p"));
    parent.appendChild(new XMLElement(dup("first")));
    XMLNode* copy = target.copySubtree(e, &parent);
    // Only e and f are elements; the text, comment and CDATA nodes do not go through
    // createElement.
    EXPECT_EQ(target.created, 2);
    EXPECT_EQ(dumpXml(copy), dumpXml(e));
    EXPECT_EQ(dumpXml(copy), "<e b=[1] a=[2]>D[t]C[c]D[]X[<x>]D[]<f></>D[]</>");
    EXPECT_EQ(copy->line(), 0);
    EXPECT_EQ(childNames(&parent), "firste");

    XMLElement* copied = static_cast<XMLElement*>(copy);
    copied->setAttribute(dup("b"), dup("changed"));
    // The copy has its own strings, so changing it leaves the source as it was.
    EXPECT_STREQ(e->attribute("b"), "1");

    XMLNode* f = e->firstChild();
    // Steps over the data, comment and CDATA nodes before f. The loop relies on e having an
    // element child.
    while (!dynamic_cast<XMLElement*>(f))
        f = f->nextSibling();
    XMLNode* alone = target.copySubtree(f, nullptr);
    EXPECT_EQ(dumpXml(alone), "<f></>") << "siblings of the source are not copied";
    EXPECT_EQ(alone->parent(), nullptr);
    delete alone;
}

TEST(XmlModel, DocumentOwnsRootAndTexts)
{
    QXMLDocument document;
    EXPECT_EQ(document.options(), 0u);
    EXPECT_EQ(document.root(), nullptr);
    document.setRoot(new XMLElement(dup("a")));
    document.setRoot(new XMLElement(dup("b")));
    EXPECT_STREQ(document.root()->name(), "b");
    // takeRoot passes ownership to the caller and leaves the document without a root, hence the
    // delete below.
    XMLElement* taken = document.takeRoot();
    EXPECT_EQ(document.root(), nullptr);
    delete taken;
    document.setDoctypeName(dup("T"));
    document.setVersion(dup("1.0"));
    document.setEncoding(dup("UTF-8"));
    EXPECT_STREQ(document.doctypeName(), "T");

    std::string longText(2000, 'x');
    document.setError(longText.c_str(), 9);
    // Of 2000 characters 1023 come back: an overlong message is cut, not refused.
    EXPECT_EQ(strlen(document.errorText()), 1023u);
    EXPECT_EQ(document.errorLine(), 9);
}
