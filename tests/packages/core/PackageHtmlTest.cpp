// Description markup made safe for internal pages, and names encoded into
// addresses.
#include "packages/core/PackageHtml.h"

#include <gtest/gtest.h>

namespace {

// Compares whole output strings, so markup that stays must come back unchanged down to its quotes.
// A script element goes with its content, and without an end tag it takes the rest of the text. An
// event attribute or a script address costs a tag only that attribute, while a link with an
// internal scheme loses its tag and keeps its inner text.
TEST(PackageHtml, ActiveContentRemovedMarkupKept)
{
    // Character references are decoded before the scheme is judged. "&#106" stops at the first
    // character that is not a digit and gives "j", so "&#106avascript" reads as "javascript";
    // "&#115w" reads as "sw" and removes the link. A number too large for a character, or a
    // reference without digits, stays as it was written.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"<p>Plain <b>bold</b> &amp; <a href=\"https://x.org/a?b=1\">link</a></p>",
         "<p>Plain <b>bold</b> &amp; <a href=\"https://x.org/a?b=1\">link</a></p>"},
        {"<ul><li>one</li><li>two</li></ul><br/><img src='pic.png' alt=x>",
         "<ul><li>one</li><li>two</li></ul><br/><img src='pic.png' alt=x>"},
        {"a<script>alert(1)</script>b", "ab"},
        {"a<SCRIPT type=\"text/javascript\">x</ScRiPt >b", "ab"},
        {"a<script>never closed", "a"},
        {"<iframe src=\"http://evil\"></iframe><object data=x><param></object><embed src=x>ok", "ok"},
        {"<meta http-equiv=\"refresh\" content=\"0;url=sw://install-package/x\"><base href=\"sw://\">ok", "ok"},
        {"<img src=x onerror=\"alert(1)\" width=2>", "<img src=x width=2>"},
        {"<a href=\"javascript:alert(1)\" title=t>x</a>", "<a title=t>x</a>"},
        {"<a href=\" JaVa&#x53;cript&colon;alert(1)\">x</a>", "<a>x</a>"},
        {"<a href=\"java\tscript:x\">x</a>", "<a>x</a>"},
        // Numeric references need no ";" and take every digit that follows.
        {"<a href=\"&#106avascript:x\">y</a>", "<a>y</a>"},
        {"<a href=\"javascrip&#x74:x\">y</a>", "<a>y</a>"},
        {"<a href=\"&#0000000000000000000000000000000000000000000106;avascript:x\">y</a>", "<a>y</a>"},
        {"<a href=\"&#115w://install-package/e\">I</a>", "I"},
        {"<a href=\"&#97ction://Quit\">Q</a>", "Q"},
        {"<a href=\"&#;x&#99999999999;:y\">z</a>", "<a href=\"&#;x&#99999999999;:y\">z</a>"},
        {"<a href=\"sw://install-package/evil\">Install <b>now</b></a> later", "Install <b>now</b> later"},
        {"<a href='action:build'>A</a><a href=\"project://x\">P</a><a href=external-redirect:k>R</a>", "APR"},
        {"<a href=\"external-file:/etc/passwd?package_dependencies=x\">F</a>", "F"},
        {"<img src=\"sw://update-package/x\">", "<img>"},
        {"<form action=\"action:quit\"><input type=submit></form>", "<form><input type=submit></form>"},
        {"x <!-- <script>alert(1)</script> --> y", "x  y"},
        {"1 < 2 and <3", "1 &lt; 2 and &lt;3"},
        // A quote that runs to the end would take in the page's own markup after it.
        {"<b title=\"never closed>text</b>", "&lt;b title=\"never closed&gt;text&lt;/b&gt;"},
        {"<b title=\"a>b</b><a href=\" onmouseover=x>", "<b title=\"a>b</b><a href=\">"},
        {"<div", "&lt;div"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sanitizePackageHtml(QString::fromUtf8(c.in)).toStdString(), c.out) << c.in;
}

TEST(PackageHtml, AddressesEncoded)
{
    EXPECT_EQ(hrefComponent(QStringLiteral("Getting Started")), QStringLiteral("Getting%20Started"));
    EXPECT_EQ(hrefComponent(QStringLiteral("a\"><script>")), QStringLiteral("a%22%3E%3Cscript%3E"));
    // A slash, question mark or hash inside a name must not start a new part of the address, so
    // they are escaped here, while hrefPath below keeps slashes as separators.
    EXPECT_EQ(hrefComponent(QStringLiteral("x/y?z#w")), QStringLiteral("x%2Fy%3Fz%23w"));
    EXPECT_EQ(hrefComponent(QStringLiteral("lib_a;lib-b.c~"), ";"), QStringLiteral("lib_a;lib-b.c~"));
    EXPECT_EQ(hrefPath(QStringLiteral("/opt/My Docs/\u00e9.pdf")), QStringLiteral("/opt/My%20Docs/%C3%A9.pdf"));
    // An existing "%20" is not encoded again to "%2520", while the raw space and quotes are
    // encoded.
    EXPECT_EQ(safeDescriptionUrl(QStringLiteral("https://x.org/a b?q=\"1\"&r=%20")),
              QStringLiteral("https://x.org/a%20b?q=%221%22&r=%20"));
    for (const char* url :
         {"javascript:alert(1)", "sw://install-package/x", " ACTION:quit", "vbscript:x", "external-file:/x",
          "project:x", "external-redirect:x", "&#106avascript:x", "&#x73;w://install-package/x"})
        EXPECT_TRUE(safeDescriptionUrl(QLatin1String(url)).isNull()) << url;
    // Both values contain place markers themselves, so they have to be filled in at one go.
    // Filling in the address first would let the label replace the "%1" inside it.
    EXPECT_EQ(documentationLinkRow(QStringLiteral("a%1"), QStringLiteral("%2")),
              QStringLiteral("<tr><td><p><a href=\"a%1\">%2</a></p></td></tr>"));
}

} // namespace
