#!/usr/bin/env python3
"""Start-up with a 1 MB body as a user meets it, in a real X server (the
desktop test harness): from the command to the body's last paragraph drawn
in the editor ("the article shows"), and to a key typed then (into the
body, clicked on its tab and its pane once the main window showed) drawn
in the editor's page. The editor's page is watched through the web engine's
remote-debugging port: the moment its DOM holds the text, then a frame
callback and a task after it, once the frame is out.

  FOLVANE_PROGRAM=build/release/app/folvane/folvane \\
      bench/startup/measure-first-key.py [--runs 3] [--figures]

With --figures, prints `name<TAB>value` lines (medians) for goals.sh."""

import argparse
import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "desktop"))
sys.path.insert(0, os.path.join(HERE, ".."))

from devtools import find_page, free_port  # noqa: E402
from desktop import App, Desktop, wait_for  # noqa: E402
from keyboard import Keyboard  # noqa: E402
from project import write_project  # noqa: E402
from session import editor_pane, tab  # noqa: E402

WIDTH, HEIGHT = 9600, 8400
KEY = "q"
PARAGRAPHS = 5600  # about 1 MB of body in code page 932
LAST = f"第{PARAGRAPHS - 1}段落"

# Resolves with the moment a frame was drawn after the body first held the text.
DRAWN_WITH = r"""
new Promise((resolve) => {
    const now = () => performance.timeOrigin + performance.now();
    const drawn = () => requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve(now());
        channel.port2.postMessage(0);
    });
    const holds = () => document.body && document.body.textContent.includes(%TEXT%);
    if (holds()) return drawn();
    const watch = new MutationObserver(() => {
        if (!holds()) return;
        watch.disconnect();
        drawn();
    });
    watch.observe(document, { subtree: true, childList: true, characterData: true });
})
"""


def drawn_with(page, text):
    return page.evaluate(DRAWN_WITH.replace("%TEXT%", repr(text)), await_promise=True)


def one_run(project):
    desktop = Desktop()
    app = None
    keyboard = None
    try:
        port = free_port()
        desktop.env["QTWEBENGINE_REMOTE_DEBUGGING"] = f"127.0.0.1:{port}"
        desktop.write_settings({
            "WindowStatus": {"Height": HEIGHT, "Width": WIDTH, "Top": 300, "Left": 0}})
        start = time.time() * 1000
        app = App(desktop, project)
        window = wait_for(lambda: next(iter(desktop.windows(pid=app.pid, name=" - Folvane$")),
                                       None), 60, 0.005, "the main window")
        shown = time.time() * 1000
        editor = find_page(port, "document.body.isContentEditable && "
                                 f"document.body.textContent.includes('{LAST}')", "the body's editor",
                           timeout=60)
        # The body's tab, clicked until the window takes the click (it may
        # still be laying itself out), then the pane.
        left, top, right, bottom = editor_pane(WIDTH, HEIGHT)
        deadline = time.monotonic() + 20
        while editor.evaluate("document.visibilityState") != "visible":
            if time.monotonic() > deadline:
                raise TimeoutError("the body's tab did not show")
            # The first window of that name may be replaced while it starts.
            window = app.main_window()
            try:
                desktop.click(window, *tab(2))
            except RuntimeError:
                continue
        desktop.click(window, left + 12, bottom - 12)
        editor.use_own_world()
        article = drawn_with(editor, LAST)
        keyboard = Keyboard(desktop.env["DISPLAY"])
        keyboard.press(KEY)
        key = drawn_with(editor, KEY)
        return shown - start, article - start, key - start
    finally:
        if keyboard:
            keyboard.close()
        if app:
            app.close()
        desktop.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--figures", action="store_true")
    options = parser.parse_args()

    work = tempfile.mkdtemp(prefix="folvane-first-key.")
    project = os.path.join(work, "large.fvp")
    paragraphs = [f"第{i}段落：日本語の文章と<B>太字の語句</B>、"
                  f"<A href=\"http://example.com/{i}.html\">参照先</A>、"
                  "<FONT color=#ff0000>色付きの文字</FONT>と English words. さらに説明が続きます。"
                  for i in range(PARAGRAPHS)]
    write_project(project, title="大きな記事", body=paragraphs)

    runs = [one_run(project) for _ in range(options.runs)]
    shown, article, key = (statistics.median(r[i] for r in runs) for i in range(3))
    out = sys.stderr if options.figures else sys.stdout
    if options.figures:
        print(f"startup_1MB_article_shown_ms\t{article:.0f}")
        print(f"startup_1MB_first_key_ms\t{key:.0f}")
    print(f"1 MB body ({os.path.getsize(project) // 1024} KB project), {options.runs} runs, "
          f"load average {os.getloadavg()[0]:.1f}: main window {shown:.0f} ms, "
          f"article drawn {article:.0f} ms, first key drawn {key:.0f} ms (medians)", file=out)


if __name__ == "__main__":
    main()
