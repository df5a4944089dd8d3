/*
 * Exercises the conversion of QObject trees to XML and back, through files, strings and single
 * elements. Most tests build small QTimer and QObject trees, write them, and then inspect the
 * parsed document or the objects read from it. Reading depends on a factory that turns tag names
 * into objects; a tag it does not know becomes a placeholder object or is dropped with everything
 * below it. File problems and malformed XML arrive as HException, while objects unsuitable for
 * writing give a false return.
 */
#include "qtx/XmlObject.h"

#include "base/HException.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Qt's own QTimer serves as a class with stored properties.
QObject* makeObject(const char* className, QObject* parent)
{
    // The factory matches class names exactly. Its null result for other names is what sends
    // elements such as Gadget down the unknown-object path.
    if (std::strcmp(className, "QTimer") == 0)
        return new QTimer(parent);
    if (std::strcmp(className, "QObject") == 0)
        return new QObject(parent);
    return nullptr;
}

// The caller supplies the document because the element helpers take it together with the element.
// A second call with the same document replaces its content.
QDomElement parseElement(QDomDocument& document, const QString& text)
{
    // This has to be EXPECT, since the ASSERT macros can only be used in functions that return
    // void.
    EXPECT_TRUE(document.setContent(text));
    return document.documentElement();
}

// Converting to std::string lets the test framework print readable text when a comparison fails.
std::string str(const QString& text)
{
    return text.toStdString();
}

// The single element below "objects" of a written document.
QDomElement writtenElement(QDomDocument& document, const QString& text)
{
    EXPECT_TRUE(document.setContent(text));
    return document.documentElement().firstChildElement();
}

class XmlObjectTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a usable directory.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QTemporaryDir dir_;
};

} // namespace

TEST_F(XmlObjectTest, VariantToText)
{
    EXPECT_EQ(str(XmlObject::variantToText(true)), "true");
    EXPECT_EQ(str(XmlObject::variantToText(false)), "false");
    EXPECT_EQ(str(XmlObject::variantToText(QStringList{"a", "b"})), "a\nb");
    // List entries are joined by line breaks and empty ones are kept, so the middle entry shows up
    // as two breaks in a row.
    EXPECT_EQ(str(XmlObject::variantToText(QStringList{"a", "", "b"})), "a\n\nb");
    EXPECT_EQ(str(XmlObject::variantToText(10)), "10");
    EXPECT_EQ(str(XmlObject::variantToText(2.5)), "2.5");
}

TEST_F(XmlObjectTest, WritesEveryStoredProperty)
{
    QTimer timer;
    timer.setInterval(10);
    QString text;
    ASSERT_TRUE(XmlObject::writeObjectsToText(text, "Timers", {&timer}));
    EXPECT_EQ(text.left(text.indexOf('\n')), "<!DOCTYPE Timers>");
    QDomDocument document;
    const QDomElement element = writtenElement(document, text);
    EXPECT_EQ(document.documentElement().tagName(), "objects");
    EXPECT_EQ(str(element.tagName()), "QTimer");
    // The fallback "missing" tells an attribute that is present but empty from one that was not
    // written.
    EXPECT_EQ(str(element.attribute("objectName", "missing")), "");
    EXPECT_EQ(str(element.attribute("interval")), "10");
    EXPECT_EQ(str(element.attribute("singleShot")), "false");
    // Enum properties are written as numbers. A new QTimer is a Qt::CoarseTimer, whose value is 1.
    EXPECT_EQ(str(element.attribute("timerType")), "1");
    // The toolkit serialiser indents by one space.
    EXPECT_NE(text.indexOf("\n <QTimer"), -1);
}

TEST_F(XmlObjectTest, FactoryVariantWritesOnlyChangedProperties)
{
    QTimer plain;
    QTimer changed;
    changed.setInterval(25);
    changed.setObjectName("t");
    const QString path = dir_.filePath("changed.xml");
    // With the factory passed, properties that still have a fresh object's value are left out. The
    // variant without it, used in the tree test, writes them all.
    ASSERT_TRUE(XmlObject::writeObjects(path, "Timers", {&plain, &changed}, makeObject));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&file));
    const QDomElement first = document.documentElement().firstChildElement();
    EXPECT_EQ(first.tagName(), "QTimer");
    // The element itself must still be written, or the object would be lost on reading.
    EXPECT_EQ(first.attributes().count(), 0);
    const QDomElement second = first.nextSiblingElement();
    // The count proves that singleShot and timerType were skipped, and not only that the two
    // changed properties are there.
    EXPECT_EQ(second.attributes().count(), 2);
    EXPECT_EQ(str(second.attribute("interval")), "25");
    EXPECT_EQ(str(second.attribute("objectName")), "t");
}

TEST_F(XmlObjectTest, RoundTripOfATree)
{
    // The values differ from QTimer's defaults, so a property that was not restored cannot pass
    // unnoticed. Qt::PreciseTimer is 0 where the default is 1.
    QTimer root;
    root.setObjectName("root");
    root.setInterval(100);
    root.setSingleShot(true);
    root.setTimerType(Qt::PreciseTimer);
    // The tree is three levels deep and alternates the classes: timer, plain object, timer.
    auto* line = new QObject(&root);
    line->setObjectName("line");
    auto* inner = new QTimer(line);
    inner->setInterval(7);

    const QString path = dir_.filePath("tree.xml");
    ASSERT_TRUE(XmlObject::writeObjects(path, "Timers", {&root}));

    // The objects read get this parent, so they are deleted along with it when the test ends.
    QObject owner;
    QList<QObject*> objects;
    ASSERT_TRUE(XmlObject::readObjects(path, "Timers", makeObject, &owner, objects, false));
    // The list holds only the top-level object; the nested ones are reached through children().
    ASSERT_EQ(objects.size(), 1);
    auto* readRoot = qobject_cast<QTimer*>(objects.at(0));
    ASSERT_NE(readRoot, nullptr);
    EXPECT_EQ(readRoot->parent(), &owner);
    EXPECT_EQ(str(readRoot->objectName()), "root");
    EXPECT_EQ(readRoot->interval(), 100);
    EXPECT_TRUE(readRoot->isSingleShot());
    EXPECT_EQ(readRoot->timerType(), Qt::PreciseTimer);
    ASSERT_EQ(readRoot->children().size(), 1);
    QObject* readLine = readRoot->children().at(0);
    EXPECT_EQ(str(readLine->metaObject()->className()), "QObject");
    EXPECT_EQ(str(readLine->objectName()), "line");
    ASSERT_EQ(readLine->children().size(), 1);
    auto* readInner = qobject_cast<QTimer*>(readLine->children().at(0));
    ASSERT_NE(readInner, nullptr);
    EXPECT_EQ(readInner->interval(), 7);

    // Writing what was read gives the same text.
    QString first;
    QString second;
    ASSERT_TRUE(XmlObject::writeObjectsToText(first, "Timers", {&root}));
    ASSERT_TRUE(XmlObject::writeObjectsToText(second, "Timers", {readRoot}));
    QDomDocument a;
    QDomDocument b;
    ASSERT_TRUE(a.setContent(first));
    ASSERT_TRUE(b.setContent(second));
    // Only the lengths are compared, because QDom does not promise an order for attributes: the
    // same content may come out with them arranged differently. Passing -1 to toString() leaves
    // out the added whitespace.
    EXPECT_EQ(str(a.toString(-1)).size(), str(b.toString(-1)).size());
    const QDomElement writtenRoot = b.documentElement().firstChildElement();
    EXPECT_EQ(str(writtenRoot.attribute("timerType")), "0");
    EXPECT_EQ(str(writtenRoot.firstChildElement().tagName()), "QObject");
}

TEST_F(XmlObjectTest, ClassFilter)
{
    // The timer has two branches: a plain object with a timer below it, and a timer with interval
    // 3. Filtering by "QTimer" cuts the first branch at the plain object, so the timer under it
    // goes too, although its own class would pass.
    QTimer timer;
    auto* plain = new QObject(&timer);
    new QTimer(plain);
    auto* kept = new QTimer(&timer);
    kept->setInterval(3);

    QString text;
    ASSERT_TRUE(XmlObject::writeObjectsToText(text, "T", {&timer}, "QTimer"));
    QDomDocument document;
    const QDomElement element = writtenElement(document, text);
    // The plain object and the timer below it are left out.
    ASSERT_EQ(element.childNodes().count(), 1);
    EXPECT_EQ(str(element.firstChildElement().attribute("interval")), "3");

    QObject topLevel;
    const QString path = dir_.filePath("filtered.xml");
    // The marker text shows that a refused write leaves the output string as it was.
    text = "unchanged";
    // One unsuitable top-level object refuses the whole call, even though the timer before it
    // qualifies. The objects are checked before the file is created, which is why the path must
    // not exist afterwards. A null entry is refused in the same way.
    EXPECT_FALSE(XmlObject::writeObjects(path, "T", {&timer, &topLevel}, "QTimer"));
    EXPECT_FALSE(XmlObject::writeObjectsToText(text, "T", {&topLevel}, "QTimer"));
    EXPECT_FALSE(XmlObject::writeObjects(path, "T", {&timer, nullptr}));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(str(text), "unchanged");
    // Every object inherits QObject.
    EXPECT_TRUE(XmlObject::writeObjectsToText(text, "T", {&topLevel}, "QObject"));
}

TEST_F(XmlObjectTest, UnknownElementsSurvive)
{
    // The document type here is Other while the reads below ask for Timers, and they still
    // succeed: reading from text does not check the type, unlike reading from a file.
    const QString text = "<!DOCTYPE Other><objects><Gadget zeta='z' alpha='a'><QTimer interval='5'/>"
                         "<Part n='1'/></Gadget><QTimer interval='9'/></objects>";
    QObject owner;
    QList<QObject*> objects;
    ASSERT_TRUE(XmlObject::readObjectsFromText(text, "Timers", makeObject, &owner, objects, false));
    ASSERT_EQ(objects.size(), 2);
    auto* gadget = dynamic_cast<XmlObject::UnknownObject*>(objects.at(0));
    ASSERT_NE(gadget, nullptr);
    // The placeholder's object name is a fixed text. The original tag is kept apart in
    // className(), and that is what the writer uses as the tag again.
    EXPECT_EQ(str(gadget->objectName()), "UnknownObject");
    EXPECT_EQ(str(gadget->className()), "Gadget");
    EXPECT_EQ(gadget->attributes().size(), 2);
    ASSERT_EQ(gadget->children().size(), 2);
    // A known class below an unknown element is still made as a real object, with the placeholder
    // as its parent.
    EXPECT_EQ(qobject_cast<QTimer*>(gadget->children().at(0))->interval(), 5);

    QString written;
    ASSERT_TRUE(XmlObject::writeObjectsToText(written, "Timers", objects));
    QDomDocument document;
    const QDomElement element = writtenElement(document, written);
    EXPECT_EQ(str(element.tagName()), "Gadget");
    // Two attributes means that the placeholder's own object name did not leak into the written
    // element.
    EXPECT_EQ(element.attributes().count(), 2);
    EXPECT_EQ(str(element.attribute("alpha")), "a");
    EXPECT_EQ(str(element.attribute("zeta")), "z");
    EXPECT_EQ(str(element.firstChildElement().tagName()), "QTimer");
    EXPECT_EQ(str(element.lastChildElement().tagName()), "Part");
    EXPECT_EQ(str(element.lastChildElement().attribute("n")), "1");

    QList<QObject*> dropped;
    QObject otherOwner;
    // With the last argument true, Gadget disappears together with its timer of interval 5. Only
    // the timer with interval 9 remains, and the new owner has no other child.
    ASSERT_TRUE(XmlObject::readObjectsFromText(text, "Timers", makeObject, &otherOwner, dropped, true));
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(qobject_cast<QTimer*>(dropped.at(0))->interval(), 9);
    EXPECT_EQ(otherOwner.children().size(), 1);

    // Without a factory nothing is made.
    QDomDocument single;
    EXPECT_EQ(XmlObject::readObject(single, parseElement(single, "<QTimer/>"), nullptr, nullptr, false), nullptr);
}

TEST_F(XmlObjectTest, ReadFailures)
{
    // All the failing reads share this list, so the check for emptiness further down covers each
    // of them.
    QList<QObject*> objects;
    const QString missing = dir_.filePath("missing.xml");
    try {
        XmlObject::readObjects(missing, "Timers", makeObject, nullptr, objects, false);
        // Reaching this line means that the call returned normally, which would otherwise pass as
        // a success.
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "Cannot open " + str(missing) + " for reading");
    }

    const QString other = dir_.filePath("other.xml");
    QTimer timer;
    ASSERT_TRUE(XmlObject::writeObjects(other, "Other", {&timer}));
    try {
        XmlObject::readObjects(other, "Timers", makeObject, nullptr, objects, false);
        FAIL() << "no exception";
    } catch (const HException& e) {
        // The file itself is well formed; only its document type differs from the one asked for.
        EXPECT_EQ(e.message, "Cannot load " + str(other) + ".<p>The document is not of type Timers.");
    }

    const QString broken = dir_.filePath("broken.xml");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE Timers>\n<objects>\n<QTimer></objects>\n");
    file.close();
    try {
        XmlObject::readObjects(broken, "Timers", makeObject, nullptr, objects, false);
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "tag mismatch line: 3 column: 18");
    }
    try {
        XmlObject::readObjectsFromText("<objects>", "Timers", makeObject, nullptr, objects, false);
        FAIL() << "no exception";
    } catch (const HException& e) {
        // The parser's own wording is left open. The message must end with the position and a
        // column of two digits: the marker has to start 19 characters before the end, 17 for
        // itself and 2 for the digits.
        EXPECT_EQ(e.message.rfind(" line: 1 column: "), e.message.size() - std::strlen(" line: 1 column: 10"));
    }
    EXPECT_TRUE(objects.isEmpty());

    // A document without "objects" reads as an empty list.
    EXPECT_TRUE(XmlObject::readObjectsFromText("<other><QTimer/></other>", "T", makeObject, nullptr, objects, false));
    EXPECT_TRUE(objects.isEmpty());

    // The writer does not create missing directories, so opening the file fails.
    const QString unwritable = dir_.filePath("no/such/dir/x.xml");
    try {
        XmlObject::writeObjects(unwritable, "Timers", {&timer});
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "Cannot open " + str(unwritable) + " for writing");
    }
}

TEST_F(XmlObjectTest, ObjectElementHelpers)
{
    QTimer timer;
    QDomDocument document;
    // An attribute that names no property of the class is passed over without failing the read.
    QDomElement element = parseElement(document, "<QTimer interval='42' singleShot='yes' unknown='1'/>");
    ASSERT_TRUE(readObjectElement(document, element, &timer));
    EXPECT_EQ(timer.interval(), 42);
    // Only the text "true" is true.
    EXPECT_FALSE(timer.isSingleShot());
    element.setAttribute("singleShot", "true");
    ASSERT_TRUE(readObjectElement(document, element, &timer));
    EXPECT_TRUE(timer.isSingleShot());

    // The tag has to be the object's own class. That QTimer inherits QObject is not enough.
    QDomElement other = parseElement(document, "<QObject objectName='x'/>");
    EXPECT_FALSE(readObjectElement(document, other, &timer));

    QDomDocument out;
    QDomElement parent = out.createElement("objects");
    out.appendChild(parent);
    QDomElement written;
    // The class name limits which properties are written: starting at QTimer leaves out
    // objectName, which QObject declares. A name outside the object's class chain, or null, sets
    // no limit, as the next two calls show.
    ASSERT_TRUE(writeObjectElement(out, parent, &timer, written, "QTimer"));
    EXPECT_EQ(written.parentNode(), parent);
    EXPECT_FALSE(written.hasAttribute("objectName"));
    EXPECT_EQ(str(written.attribute("interval")), "42");
    ASSERT_TRUE(writeObjectElement(out, parent, &timer, written, "NoSuchClass"));
    EXPECT_TRUE(written.hasAttribute("objectName"));
    ASSERT_TRUE(writeObjectElement(out, parent, &timer, written, nullptr));
    EXPECT_TRUE(written.hasAttribute("objectName"));
    // Each call appended a new element to the parent, so the output variable refers to the latest
    // of the three.
    EXPECT_EQ(parent.childNodes().count(), 3);
}
