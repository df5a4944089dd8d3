#pragma once
// HTML from package descriptions and the server's list on internal pages:
// markup kept, active content removed, and names put into links encoded.

#include <QString>

// The markup without script, iframe, frame, frameset, object, embed, applet,
// meta and base elements, comments and declarations, event-handler
// attributes and script URLs; links
// whose scheme runs a command ("action", "sw", "project", "external-file",
// "external-redirect") become their plain text, and the same URLs are taken
// out of other elements. A tag left open at the end is shown as text, so it
// cannot take in the page's own markup that follows.
QString sanitizePackageHtml(const QString& html);

// A name or title inside an address: every character but A-Z, a-z, 0-9, "-",
// ".", "_" and "~" percent-encoded; keep adds characters left as they are.
QString hrefComponent(const QString& text, const char* keep = "");
// A file path inside an address: hrefComponent keeping "/".
QString hrefPath(const QString& path);
// A URL a description gives, for an href: characters that URLs may not hold
// percent-encoded, escapes already there kept; null when its scheme runs a
// script or a command (see sanitizePackageHtml).
QString safeDescriptionUrl(const QString& url);

// "<tr><td><p><a href="address">text</a></p></td></tr>".
QString documentationLinkRow(const QString& address, const QString& text);
