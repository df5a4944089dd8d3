#!/usr/bin/env python3
"""Compares feeddump's records of feed files with what feedparser reads.

Usage: feed_oracle.py FEEDDUMP FILE...  Each file is dumped on its own; every
entry feedparser finds with a non-empty title must appear with the same
title, link, category, channel and UTC publication time.
"""
import calendar
import subprocess
import sys
import time

import feedparser


def expected(path):
    parsed = feedparser.parse(path)
    atom = parsed.version.startswith("atom")
    channel = " ".join(parsed.feed.get("title", "").split()) or "(No channel)"
    rows = set()
    for entry in parsed.entries:
        title = " ".join(entry.get("title", "").split())
        if not title:
            continue
        if atom:
            category = channel
        else:
            tags = entry.get("tags") or []
            category = (tags[0].get("term") if tags else "") or channel
        published = entry.get("published_parsed")
        stamp = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(calendar.timegm(published))) if published else ""
        rows.add((title, entry.get("link", ""), category, channel, stamp))
    return rows


def main():
    dump, files = sys.argv[1], sys.argv[2:]
    failures = 0
    for path in files:
        output = subprocess.run([dump, path], check=True, capture_output=True, text=True).stdout
        actual = {tuple(line.split("\t")) for line in output.splitlines()}
        want = expected(path)
        if actual != want:
            failures += 1
            print(f"{path}: records differ from feedparser")
            for row in sorted(want - actual):
                print("  missing:", row)
            for row in sorted(actual - want):
                print("  extra:  ", row)
        else:
            print(f"{path}: {len(want)} records agree")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
