#!/usr/bin/env python3
"""Key-to-page latency of the live page preview, measured at the page, with
real keys in Xvfb (the desktop test harness).

  FOLVANE_PROGRAM=build/release/app/folvane/folvane \\
      bench/preview/measure-preview-latency.py [--body-kb 100] [--trials 15] [--figures]

Each trial presses one key at the end of a body of Japanese paragraphs (an X
test-extension key event, timed when it is flushed to the server). The page
of the preview and the page of the body's editor are watched through the web
engine's remote-debugging port: a mutation observer notes when the typed
character is in the page's DOM, and a frame callback followed by a task notes
when a frame was drawn after it. The program's own trace of each update
(the logging category folvane.preview.timing) gives the split:

  echo       key event -> the editor reports the change
  schedule   the change -> the article is read
  serialise  the read -> the editors' documents are in
  merge      the documents -> the merged page
  hand-over  the merged page -> the page's script starts (the text passed
             to the preview's renderer)
  parse      the page's script parses the page
  patch      ... and patches what changed into the loaded page
  layout     ... and lays the page out
  paint      the DOM -> a frame drawn after it

The editor's own echo (key to a frame of the editor's page with the
character) is measured with the preview closed and open.

With --figures, prints `name<TAB>value` lines for bench/preview/goals.sh."""

import argparse
import os
import re
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "desktop"))
sys.path.insert(0, os.path.join(HERE, ".."))

from devtools import find_page, free_port  # noqa: E402
from desktop import App, Desktop, wait_for  # noqa: E402
from keyboard import Keyboard  # noqa: E402
from preview_project import write_preview_project  # noqa: E402
from session import editor_pane, focus, settle, tab  # noqa: E402

WIDTH, HEIGHT = 9600, 8400
KEY = "x"

# Notes, in the page's main world, when the count of KEY in the body changes
# (the DOM) and when a frame was drawn after that (a frame callback, then a
# task, which runs once that frame is out).
WATCH = r"""
(() => {
    if (window.__latency) return true;
    const state = window.__latency = { events: [], last: -1 };
    const count = () => document.body ? document.body.textContent.split('%KEY%').length - 1 : -1;
    const now = () => performance.timeOrigin + performance.now();
    state.last = count();
    new MutationObserver(() => {
        const n = count();
        if (n === state.last) return;
        state.last = n;
        const dom = now();
        requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => state.events.push({ n, dom, frame: now() });
            channel.port2.postMessage(0);
        });
    }).observe(document, { subtree: true, childList: true, characterData: true });
    return true;
})()
""".replace("%KEY%", KEY)

TRACE = re.compile(r"update changed=([\d.]+) read=([\d.]+) serialised=([\d.]+) merged=([\d.]+) "
                   r"sent=([\d.]+) applied=([\d.]+) how=(\w+) parse=([\d.na]+) apply=([\d.na]+) layout=([\d.na]+)")


def take_event(page, count, timeout=10.0):
    """The DOM and frame moments at which the page's body first held count keys."""
    def find():
        events = page.evaluate("window.__latency.events.splice(0)")
        for event in events:
            if event["n"] == count:
                return event
        return None
    return wait_for(find, timeout, 0.005, f"the page to hold {count} keys")


def trace_lines(app):
    app.log.flush()
    with open(app.log_path, encoding="utf-8", errors="replace") as f:
        return [tuple(float(v) for v in m.groups()[:6]) + (m.group(7),) +
                tuple(float(v) for v in m.groups()[7:])
                for m in map(TRACE.search, f) if m]


def update_for(app, dom):
    """The program's trace of the update whose page script made the DOM change."""
    matching = [line for line in trace_lines(app) if line[4] <= dom <= line[5] + 1]
    return matching[-1] if matching else None


def median(values):
    return statistics.median(values) if values else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--body-kb", type=int, default=100)
    parser.add_argument("--trials", type=int, default=int(os.environ.get("TRIALS", "15")))
    parser.add_argument("--figures", action="store_true")
    options = parser.parse_args()

    desktop = Desktop()
    app = None
    keyboard = None
    try:
        paragraph = "これは本文の長さを作るための段落です。日本語の文章が続きます。"
        body = []
        while sum(len(p.encode("cp932")) for p in body) < options.body_kb * 1024:
            body.append(f"{len(body):05d} {paragraph * 2}")
        project, _ = write_preview_project(desktop.documents, body=body)
        port = free_port()
        desktop.env["QTWEBENGINE_REMOTE_DEBUGGING"] = f"127.0.0.1:{port}"
        desktop.env["QT_LOGGING_RULES"] = "folvane.preview.timing.info=true"
        desktop.write_settings({
            "WindowStatus": {"Height": HEIGHT, "Width": WIDTH, "Top": 300, "Left": 0},
            "PagePreview": {"Left": 10500, "Top": 300, "Width": 9000, "Height": 9000}})
        app = App(desktop, project)
        window = app.main_window()
        settle(desktop, window)
        focus(desktop, window)
        desktop.click(window, *tab(2))
        left, top, right, bottom = editor_pane(WIDTH, HEIGHT)
        desktop.click(window, left + 12, bottom - 12)
        desktop.key("ctrl+End")
        keyboard = Keyboard(desktop.env["DISPLAY"])

        editor = find_page(port, "document.body.isContentEditable && "
                                 "document.body.textContent.includes('00001 ')", "the body's editor")
        editor.use_own_world()
        editor.evaluate(WATCH)

        def echo_trial():
            time.sleep(0.3)
            count = editor.evaluate("window.__latency.last")
            editor.evaluate("window.__latency.events.length = 0")
            key = keyboard.press(KEY)
            return key, take_event(editor, count + 1)

        echo_closed = []
        for _ in range(options.trials):
            key, event = echo_trial()
            echo_closed.append(event["frame"] - key)

        desktop.key("F5")
        app.window(r"^ページプレビュー - 本文")
        focus(desktop, window)
        preview = find_page(port, "!document.body.isContentEditable && "
                                  "!!document.querySelector('h1')", "the preview's page")
        preview.use_own_world()
        preview.evaluate(WATCH)
        time.sleep(1.0)

        echo_open, latency, splits = [], [], []
        for _ in range(options.trials):
            time.sleep(0.2)
            count = preview.evaluate("window.__latency.last")
            preview.evaluate("window.__latency.events.length = 0")
            key, echo = echo_trial()
            echo_open.append(echo["frame"] - key)
            event = take_event(preview, count + 1)
            latency.append(event["frame"] - key)
            update = None
            deadline = time.monotonic() + 2
            while update is None and time.monotonic() < deadline:
                update = update_for(app, event["dom"])
                time.sleep(0.01)
            if update:
                changed, read, serialised, merged, sent, applied, how, parse, apply, layout = update
                # The page's script: parsing the page, then patching it in;
                # the hand-over is what remains between the merge and the DOM.
                splits.append({"echo": changed - key, "schedule": read - changed,
                               "serialise": serialised - read, "merge": merged - serialised,
                               "hand-over": event["dom"] - merged - parse - apply - layout,
                               "parse": parse, "patch": apply, "layout": layout,
                               "paint": event["frame"] - event["dom"], "how": how})

        kb = options.body_kb
        if options.figures:
            print(f"preview_{kb}KB_median_ms\t{median(latency):.0f}")
            print(f"preview_{kb}KB_worst_ms\t{max(latency):.0f}")
            print(f"editor_echo_{kb}KB_preview_open_vs_closed_pct\t"
                  f"{(median(echo_open) / median(echo_closed) - 1) * 100:+.0f}")
        ms = lambda v: f"{v:.0f} ms"
        out = sys.stderr if options.figures else sys.stdout
        print(f"body: {sum(len(p.encode('cp932')) for p in body) // 1024} KB, "
              f"load average {os.getloadavg()[0]:.1f}", file=out)
        print(f"key to preview frame: median {ms(median(latency))}, min {ms(min(latency))}, "
              f"max {ms(max(latency))} ({len(latency)} keys)", file=out)
        if splits:
            parts = ["echo", "schedule", "serialise", "merge", "hand-over", "parse", "patch",
                     "layout", "paint"]
            print("  split (medians): " + ", ".join(
                f"{p} {median([s[p] for s in splits]):.0f}" for p in parts) + " ms; "
                + "updates: " + ", ".join(sorted({s['how'] for s in splits})), file=out)
        print(f"editor echo: preview closed median {ms(median(echo_closed))}, "
              f"open median {ms(median(echo_open))}", file=out)
    finally:
        if keyboard:
            keyboard.close()
        if app:
            app.close()
        desktop.close()


if __name__ == "__main__":
    main()
