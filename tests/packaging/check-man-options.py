"""Checks that manual pages describe exactly the options a program's --help
lists:

    check-man-options.py PROGRAM MANPAGE...

The options of --help are the ones that start an indented line of its output
("  --jobs N   ..."); the options of a manual page are the ones in the tags of
its OPTIONS section (English or Japanese heading). Prints what differs and
exits 1 when any page differs.
"""

import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z0-9][-A-Za-z0-9]*)")
OPTIONS_HEADINGS = {"OPTIONS", "オプション"}


def help_options(program):
    output = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    options = set()
    for line in output.splitlines():
        # "  -h, --help   text": the leading options, separated by commas.
        match = re.match(r"\s+(-[^\s,]+(?:,\s*-[^\s,]+)*)", line)
        if match:
            options.update(OPTION.findall(match.group(1)))
    return options


def roff_text(line):
    """A roff line without its font macro, font escapes and escaped hyphens."""
    line = re.sub(r"^\.(B|I|BR|RB|BI|IB|IR|RI)\b\s*", "", line)
    line = re.sub(r"\\f[BIRP]", "", line)
    return line.replace("\\-", "-")


def man_options(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    options = set()
    in_options = False
    for number, line in enumerate(lines):
        if line.startswith(".SH"):
            in_options = line[3:].strip().strip('"') in OPTIONS_HEADINGS
        elif in_options and line.startswith(".TP") and number + 1 < len(lines):
            options.update(OPTION.findall(roff_text(lines[number + 1])))
    return options


def main(arguments):
    if len(arguments) < 2:
        print("usage: check-man-options.py PROGRAM MANPAGE...", file=sys.stderr)
        return 2
    program, pages = arguments[0], arguments[1:]
    listed = help_options(program)
    if not listed:
        print(f"{program} --help lists no option", file=sys.stderr)
        return 1
    failed = False
    for page in pages:
        documented = man_options(page)
        missing, extra = sorted(listed - documented), sorted(documented - listed)
        if missing:
            print(f"{page}: lacks {', '.join(missing)} (listed by --help)", file=sys.stderr)
        if extra:
            print(f"{page}: has {', '.join(extra)} (not listed by --help)", file=sys.stderr)
        failed = failed or bool(missing or extra)
        if not missing and not extra:
            print(f"{page}: {' '.join(sorted(documented))}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
