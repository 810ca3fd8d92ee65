#!/usr/bin/env python3
"""Keystroke-to-preview latency and typing latency of the live page preview,
with real keys in Xvfb (the desktop test harness), for a 100 KB body.

  FOLVANE_PROGRAM=build/release/app/folvane/folvane bench/preview/measure-preview-latency.py

1. A key typed at the end of the body, until the preview's title (which
   carries its counts) shows the new body count: median of the trials.
2. Typing: 20 keys at 30 ms, then Ctrl+S; the time from the last key until
   the project file is written, once with the preview closed and once open.
   The keys are handled in order, so any key held up by the preview would
   show here."""

import os
import re
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "desktop"))

from desktop import App, Desktop, wait_for  # noqa: E402
from preview_project import write_preview_project  # noqa: E402
from session import editor_pane, focus, settle, tab  # noqa: E402

WIDTH, HEIGHT = 9600, 8400
TRIALS = int(os.environ.get("TRIALS", "15"))


def body_count(desktop, preview):
    match = re.search(r"本文 ([\d,]+) 字", desktop.window_name(preview))
    return int(match.group(1).replace(",", "")) if match else None


def main():
    desktop = Desktop()
    app = None
    try:
        paragraph = "これは百キロバイトの本文を作るための段落です。" * 2
        body = [f"{i:04d} {paragraph}" for i in range(1000)]
        project, _ = write_preview_project(desktop.documents, body=body)
        print(f"body: {os.path.getsize(project) // 1024} KB project file, "
              f"{sum(len(p.encode('cp932')) for p in body) // 1024} KB of body text")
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
        time.sleep(0.5)

        def typing_round():
            before = os.stat(project).st_mtime_ns
            desktop.xdotool("type", "--delay", 30, "abcdefghijklmnopqrst")
            start = time.monotonic()
            desktop.xdotool("key", "ctrl+s")
            wait_for(lambda: os.stat(project).st_mtime_ns != before, 30, 0.002, "the save")
            return time.monotonic() - start

        def typing_rounds():
            typing_round()
            return [typing_round() for _ in range(7)]

        closed = typing_rounds()
        desktop.key("F5")
        preview = app.window(r"^ページプレビュー - 本文")
        focus(desktop, window)
        time.sleep(1.0)

        latencies = []
        for _ in range(TRIALS):
            count = wait_for(lambda: body_count(desktop, preview), 10, what="the counts")
            time.sleep(0.4)
            count = body_count(desktop, preview)
            start = time.monotonic()
            desktop.xdotool("key", "x")
            wait_for(lambda: body_count(desktop, preview) == count + 1, 10, 0.002, "the preview")
            latencies.append(time.monotonic() - start)

        opened = typing_rounds()
        ms = lambda seconds: f"{seconds * 1000:.0f} ms"
        print(f"keystroke to preview: median {ms(statistics.median(latencies))}, "
              f"min {ms(min(latencies))}, max {ms(max(latencies))} ({TRIALS} keys)")
        print(f"20 keys then save, preview closed: median {ms(statistics.median(closed))}")
        print(f"20 keys then save, preview open:   median {ms(statistics.median(opened))} "
              f"({(statistics.median(opened) / statistics.median(closed) - 1) * 100:+.0f} %)")
    finally:
        if app:
            app.close()
        desktop.close()


if __name__ == "__main__":
    main()
