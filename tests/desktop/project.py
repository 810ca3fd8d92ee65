"""Project files for the desktop tests: written as the program writes them
(code page 932, CR LF) and read back part by part."""

import re

SECTIONS = ["日付", "更新日", " 0", "タイトル", "サブタイトル", "筆者", "ヘッダー", "本文",
            "フッター", "画像1", "画像2", "画像3"]


def empty_document(paragraphs=()):
    body = "".join(f"\r\n<P>{p}</P>" for p in paragraphs) or "\r\n<P>&nbsp;</P>"
    return f"<HTML><HEAD>\r\n<TITLE></TITLE></HEAD>\r\n<BODY>{body}</BODY></HTML>"


def write_project(path, name="テスト", title="", header=(), body=(), footer=(), template="",
                  keep_article=True, page=""):
    """A project that keeps its article, with the given paragraphs; without
    keep_article, one whose file holds the project's settings only. A page
    names the HTML page the project was last made into."""
    lines = ["@FVFolvane", "1.0", "@FVProjectName", name, "@FVSectionName", *SECTIONS,
             "@FVProjectDescriptionStart", "", "@FVProjectDescriptionEnd",
             "@FVHTMLTemplatePath", template, "@FVHTMLPagePath", " 1" if page else " 0", page,
             "@FVHTMLPageTitle", " 0", "", "", "", "@FVWrittenByStart", "", "@FVWrittenByEnd",
             "@FVDateFormat", "yyyy年m月d日"]
    if keep_article:
        lines += [
             "@FVDocumentStart", " 1 ", "", "", title, "", "",
             "@FVHeaderStart", empty_document(header), "@FVHeaderEnd",
             "@FVBodyStart", empty_document(body), "@FVBodyEnd",
             "@FVFooterStart", empty_document(footer), "@FVFooterEnd",
             "@FVDocumentEnd", "@FVImageStart", *([""] * 15)]
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp932"))


def read_text(path):
    with open(path, "rb") as f:
        return f.read().decode("cp932", errors="replace")


def read_article(path):
    """The title and the header, body and footer documents of a saved project."""
    lines = read_text(path).split("\r\n")

    def between(start, end):
        first = lines.index(start) + 1
        return "\r\n".join(lines[first:lines.index(end, first)])

    document = lines.index("@FVDocumentStart")
    return {
        "title": lines[document + 4],
        "header": between("@FVHeaderStart", "@FVHeaderEnd"),
        "body": between("@FVBodyStart", "@FVBodyEnd"),
        "footer": between("@FVFooterStart", "@FVFooterEnd"),
    }


def paragraphs(document):
    """The contents of the document's <P> elements, in order."""
    return re.findall(r"<P[^>]*>(.*?)</P>", document, flags=re.S)
