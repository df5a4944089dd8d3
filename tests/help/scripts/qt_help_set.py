#!/usr/bin/env python3
"""The Qt Core reference of Debian's qtbase5-doc-html as a help set.

qt_help_set.py HELPCOMPILE HELPQUERY DOCDIR WORKDIR CHECK

Turns the <toc> of DOCDIR/qtcore.qhp into a contents file in WORKDIR, compiles
it with HELPCOMPILE, and checks with HELPQUERY:
  toc     every topic of the .qhp is in the tree, with its title, in order;
  search  the top result of "QTimer singleShot" is the QTimer class page, and
          the first ten results rank as an independent count of the same
          words in the same pages (html.parser) ranks them (ties in any order);
  prepare checks nothing: the contents file and its compiled file are left
          in WORKDIR for another test (HELPQUERY is not run and may be empty).
"""
import html.parser
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import quoteattr

WORD = re.compile(r"[A-Za-z0-9!#$%&\-/@\\_]+")


def toc_sections(qhp):
    toc = ET.parse(qhp).getroot().find("filterSection").find("toc")
    return toc.findall("section")


def write_contents(docdir, workdir):
    sections = toc_sections(os.path.join(docdir, "qtcore.qhp"))
    if len(sections) != 1:
        raise SystemExit("expected one root section")
    flat = []
    lines = ["<contents>"]

    def emit(section, depth):
        ref = section.get("ref", "")
        path = os.path.relpath(os.path.join(docdir, ref.split("#")[0]), workdir)
        url = path + ("#" + ref.split("#", 1)[1] if "#" in ref else "")
        flat.append((depth, section.get("title", ""), os.path.normpath(os.path.join(docdir, ref.split("#")[0]))
                     + ("#" + ref.split("#", 1)[1] if "#" in ref else "")))
        children = section.findall("section")
        attrs = "title=%s url=%s" % (quoteattr(section.get("title", "")), quoteattr(url))
        if children:
            lines.append("  " * depth + "<topic %s>" % attrs)
            for child in children:
                emit(child, depth + 1)
            lines.append("  " * depth + "</topic>")
        else:
            lines.append("  " * depth + "<topic %s/>" % attrs)

    emit(sections[0], 1)
    lines.append("</contents>")
    contents = os.path.join(workdir, "qtcore-contents.xml")
    with open(contents, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    return contents, flat


class TextCounter(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.skip = 0
        self.counts = {}

    def handle_starttag(self, tag, attrs):
        if tag in ("script", "style"):
            self.skip += 1

    def handle_endtag(self, tag):
        if tag in ("script", "style") and self.skip:
            self.skip -= 1

    def handle_data(self, data):
        if self.skip:
            return
        for word in WORD.findall(data):
            word = word.lower()
            self.counts[word] = self.counts.get(word, 0) + 1


def independent_ranking(flat, words):
    """Totals per page file, keyed by the page's path, first topic first."""
    totals = {}
    for _, _, target in flat:
        page = target.split("#")[0]
        if page in totals or not os.path.isfile(page):
            continue
        counter = TextCounter()
        with open(page, encoding="utf-8", errors="replace") as handle:
            counter.feed(handle.read())
        counter.close()
        total = sum(counter.counts.get(word.lower(), 0) for word in words)
        if total:
            totals[page] = total
    return totals


def run(tool, *args):
    result = subprocess.run([tool, *args], capture_output=True, text=True, check=True)
    return result.stdout.splitlines()


def main():
    helpcompile, helpquery, docdir, workdir, check = sys.argv[1:6]
    os.makedirs(workdir, exist_ok=True)
    contents, flat = write_contents(docdir, workdir)
    subprocess.run([helpcompile, contents], check=True)
    compiled = os.path.join(workdir, "qtcore-contents.bin")
    if check == "prepare":
        return 0
    failures = []
    if check == "toc":
        tree = run(helpquery, compiled, "--toc")
        got = [(len(line) - len(line.lstrip("\t")), *line.lstrip("\t").split("\t")) for line in tree]
        want = [(depth - 1, title, url) for depth, title, url in flat]
        if len(got) != len(want):
            failures.append("tree has %d items, the .qhp %d topics" % (len(got), len(want)))
        for index, (g, w) in enumerate(zip(got, want)):
            if g != w:
                failures.append("item %d: %r, expected %r" % (index, g, w))
                break
    else:
        query = ["QTimer", "singleShot"]
        results = [line.split("\t") for line in run(helpquery, compiled, " ".join(query))]
        if not results or not results[0][2].endswith("/qtimer.html") or results[0][1] != "QTimer Class Reference":
            failures.append("top result %r is not the QTimer class page" % (results[:1],))
        totals = independent_ranking(flat, query)
        expected = sorted(totals.items(), key=lambda item: -item[1])
        for position, (total, title, url) in enumerate(results[:10]):
            want_total = expected[position][1]
            if int(total) != want_total or totals.get(url) != want_total:
                failures.append("rank %d: %s with %s, the independent count ranks %s with %d there (%s has %s)"
                                % (position + 1, url, total, expected[position][0], want_total, url,
                                   totals.get(url)))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
