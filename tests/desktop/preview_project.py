"""A project with a template beside it, for the page preview's tests and
benchmark."""

import os

from project import write_project

TEMPLATE = ("<HTML><HEAD><TITLE>サイト</TITLE></HEAD>\r\n<BODY>\r\n<H1>[タイトル]</H1>\r\n"
            "<DIV>[本文]</DIV>\r\n</BODY></HTML>\r\n")


def write_preview_project(folder, body=(), title="題", template=TEMPLATE, sections=None):
    """project.fvp and template.html in the folder; returns both paths."""
    template_path = os.path.join(folder, "template.html")
    with open(template_path, "wb") as f:
        f.write(template.encode("cp932"))
    path = os.path.join(folder, "preview.fvp")
    write_project(path, title=title, body=body)
    with open(path, "rb") as f:
        text = f.read().decode("cp932")
    text = text.replace("@FVHTMLTemplatePath\r\n\r\n", f"@FVHTMLTemplatePath\r\n{template_path}\r\n", 1)
    if sections:
        start = text.index("@FVSectionName\r\n") + len("@FVSectionName\r\n")
        lines = text[start:].split("\r\n")
        text = text[:start] + "\r\n".join(sections + lines[len(sections):])
    with open(path, "wb") as f:
        f.write(text.encode("cp932"))
    return path, template_path
