#!/usr/bin/env python3
"""A working day in a real X server (the desktop test harness): a scripted
session of --minutes minutes (20 by default) with the live preview open.
Every minute it types into the header, the body, the footer and the title,
switching tabs between them, and saves; every five minutes it creates the
page; halfway it opens another project and comes back. The first minute
starts by creating the page and opening the other project and coming back.

Reports the memory (PSS) of the program and its web engine processes after
the first minute and at the end, and the number of processes and open
descriptors at both moments.

  FOLVANE_PROGRAM=build/release/app/folvane/folvane \\
      bench/day/measure-working-day.py [--minutes 20] [--figures]

With --figures, prints `name<TAB>value` lines for bench/day/goals.sh."""

import argparse
import os
import stat
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "desktop"))
sys.path.insert(0, os.path.join(HERE, ".."))

import processes  # noqa: E402
from desktop import App, Desktop, wait_for  # noqa: E402
from preview_project import write_preview_project  # noqa: E402
from project import write_project  # noqa: E402
from session import editor_pane, focus, save, settle, tab, title_box  # noqa: E402

WIDTH, HEIGHT = 9600, 8400


class Day:
    def __init__(self, desktop, app, window, project, other):
        self.desktop, self.app, self.window = desktop, app, window
        self.project, self.other = project, other
        self.pages = 0

    def app_windows(self):
        return set(self.desktop.windows(pid=self.app.pid))

    def type_into_part(self, number, text):
        focus(self.desktop, self.window)
        self.desktop.click(self.window, *tab(number))
        left, top, right, bottom = editor_pane(WIDTH, HEIGHT)
        self.desktop.click(self.window, left + 12, bottom - 12)
        self.desktop.key("ctrl+End")
        self.desktop.type(text)

    def type_into_title(self, text):
        focus(self.desktop, self.window)
        self.desktop.click(self.window, *tab(2))
        self.desktop.click(self.window, *title_box(self.desktop, self.window))
        self.desktop.key("End")
        self.desktop.type(text)

    def in_file_dialog(self, keys, path):
        """Presses the keys that open a file dialog, then gives it the path."""
        before = self.app_windows()
        focus(self.desktop, self.window)
        self.desktop.key(keys)
        dialog = wait_for(lambda: next(iter(self.app_windows() - before), None), 20,
                          what=f"the file dialog of {keys}")
        focus(self.desktop, dialog)
        self.desktop.key("ctrl+a")
        self.desktop.type(path)
        self.desktop.key("Return")
        wait_for(lambda: dialog not in self.app_windows(), 20, what="the file dialog to close")

    def create_page(self):
        self.pages += 1
        page = os.path.join(self.desktop.documents, f"page{self.pages}.html")
        self.in_file_dialog("ctrl+h", page)
        wait_for(lambda: os.path.exists(page), 20, what="the page to be written")

    def open_project(self, path):
        title = self.desktop.window_name(self.window)
        self.in_file_dialog("ctrl+o", path)
        wait_for(lambda: self.desktop.window_name(self.window) != title, 20,
                 what="the other project")
        time.sleep(1.0)

    def minute(self, number, minutes):
        start = time.monotonic()
        # The first minute starts by doing once what the day does now and
        # then, so what a first use opens for good (the file dialog's MIME
        # database, the page written) is in the figures the end is compared
        # with; it ends like every other minute, with typing and a save.
        if number == 0:
            self.create_page()
            self.open_project(self.other)
            self.open_project(self.project)
        word = f"m{number}"
        self.type_into_part(1, f"head {word} ")
        self.type_into_part(2, f"body {word} 本文の続き。")
        self.type_into_part(3, f"foot {word} ")
        self.type_into_title(f" {word}")
        save(self.desktop, self.app, self.window, self.project)
        if number % 5 == 4:
            self.create_page()
        if number == minutes // 2:
            self.open_project(self.other)
            self.open_project(self.project)
        time.sleep(max(0.0, 60 - (time.monotonic() - start)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--minutes", type=int, default=20)
    parser.add_argument("--figures", action="store_true")
    options = parser.parse_args()

    desktop = Desktop()
    app = None
    try:
        # Pages the program hands to the desktop go nowhere.
        bin_folder = os.path.join(desktop.root, "bin")
        os.makedirs(bin_folder)
        opener = os.path.join(bin_folder, "xdg-open")
        with open(opener, "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(opener, os.stat(opener).st_mode | stat.S_IEXEC)
        desktop.env["PATH"] = bin_folder + os.pathsep + desktop.env.get("PATH", "/usr/bin:/bin")

        body = [f"{i:04d} これは一日の作業のための本文の段落です。" for i in range(300)]
        project, _ = write_preview_project(desktop.documents, body=body)
        other = os.path.join(desktop.documents, "other.fvp")
        write_project(other, name="別の記事", title="別", body=["別の本文"])
        desktop.write_settings({
            "WindowStatus": {"Height": HEIGHT, "Width": WIDTH, "Top": 300, "Left": 0},
            "PagePreview": {"Left": 10500, "Top": 300, "Width": 9000, "Height": 9000}})
        app = App(desktop, project)
        window = app.main_window()
        settle(desktop, window)
        focus(desktop, window)
        desktop.key("F5")
        app.window(r"^ページプレビュー - ")
        day = Day(desktop, app, window, project, other)

        first = None
        for number in range(options.minutes):
            day.minute(number, options.minutes)
            if number == 0:
                first = processes.snapshot(app.pid)
        last = processes.snapshot(app.pid)

        growth = (last["pss_kb"] / first["pss_kb"] - 1) * 100
        out = sys.stderr if options.figures else sys.stdout
        if options.figures:
            print(f"day_pss_end_MB\t{last['pss_kb'] / 1024:.0f}")
            print(f"day_pss_growth_pct\t{growth:+.1f}")
            print(f"day_process_growth\t{last['processes'] - first['processes']}")
            print(f"day_descriptor_growth\t{last['descriptors'] - first['descriptors']}")
        print(f"{options.minutes} minutes, load average {os.getloadavg()[0]:.1f}", file=out)
        for name, figures in (("after the first minute", first), ("at the end", last)):
            print(f"{name}: PSS {figures['pss_kb'] / 1024:.0f} MB, {figures['processes']} "
                  f"processes, {figures['descriptors']} descriptors", file=out)
        print(f"PSS growth {growth:+.1f} %", file=out)
    finally:
        if app:
            app.close()
        desktop.close()


if __name__ == "__main__":
    main()
