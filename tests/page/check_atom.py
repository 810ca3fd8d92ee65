#!/usr/bin/python3
"""Checks an Atom feed the way its readers will take it.

Parses the file with feedparser, which must find nothing wrong (bozo 0), and
checks the elements Atom 1.0 requires: the feed's id, title and updated, an
author for the feed or for every entry, and each entry's id, title, updated
and link. Prints the feed's id and then each entry's id, one a line; prints
every problem to stderr and exits 1 when there is one.
"""
import re
import sys
import xml.dom.minidom

import feedparser

ATOM = "http://www.w3.org/2005/Atom"
RFC3339 = re.compile(r"^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$")
IRI = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:\S+$")


def children(element, name):
    return [n for n in element.childNodes
            if n.nodeType == n.ELEMENT_NODE and n.namespaceURI == ATOM and n.localName == name]


def text(element):
    return "".join(n.data for n in element.childNodes if n.nodeType in (n.TEXT_NODE, n.CDATA_SECTION_NODE))


def check_common(element, where, problems):
    for name in ("id", "title", "updated"):
        found = children(element, name)
        if len(found) != 1:
            problems.append(f"{where}: {len(found)} <{name}> elements, one required")
    for found in children(element, "id"):
        if not IRI.match(text(found)):
            problems.append(f"{where}: id is no IRI: {text(found)!r}")
    for found in children(element, "updated"):
        if not RFC3339.match(text(found)):
            problems.append(f"{where}: updated is no RFC 3339 time: {text(found)!r}")
    for author in children(element, "author"):
        if len(children(author, "name")) != 1:
            problems.append(f"{where}: an author without exactly one name")


def main(path):
    data = open(path, "rb").read()
    problems = []
    parsed = feedparser.parse(data)
    if parsed.bozo:
        problems.append(f"feedparser: {parsed.bozo_exception!r}")
    if parsed.version != "atom10":
        problems.append(f"feedparser reads version {parsed.version!r}, not atom10")

    feed = xml.dom.minidom.parseString(data).documentElement
    if feed.namespaceURI != ATOM or feed.localName != "feed":
        problems.append("the root is no Atom feed element")
    check_common(feed, "feed", problems)
    entries = children(feed, "entry")
    feed_has_author = bool(children(feed, "author"))
    ids = [text(children(feed, "id")[0])] if children(feed, "id") else []
    for number, entry in enumerate(entries, 1):
        where = f"entry {number}"
        check_common(entry, where, problems)
        if not feed_has_author and not children(entry, "author"):
            problems.append(f"{where}: no author, and the feed has none")
        links = [link for link in children(entry, "link")
                 if link.getAttribute("rel") in ("", "alternate")]
        if not links:
            problems.append(f"{where}: no alternate link")
        ids += [text(found) for found in children(entry, "id")]
    if len(set(ids)) != len(ids):
        problems.append("ids are not unique")
    if len(parsed.entries) != len(entries):
        problems.append("feedparser reads another number of entries")

    for problem in problems:
        print(problem, file=sys.stderr)
    for identifier in ids:
        print(identifier)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
