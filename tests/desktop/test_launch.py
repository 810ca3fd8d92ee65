"""What the program starts, in a real session: a click on a link in the page
preview hands pages to the desktop (a recording xdg-open first on PATH) and
never runs a program; a started editor takes nothing of the program along
and outlives it, and 終了 leaves no process of the program behind."""

import os
import re
import stat
import time
import unittest
import uuid

from desktop import DesktopTestCase, wait_for
from preview_project import write_preview_project
from project import write_project
from session import focus, menu_path, quit_by_menu, settle

PREVIEW = r"^ページプレビュー - "
REFUSED = "リンク先は実行可能なファイルのため開きません: run.sh"

# Four links as large blocks at fixed places in the preview, 80 px apart.
LINKS = ["run.sh", "run.sh\" target=\"_blank", "pages.zip\" target=\"_blank", "other.html"]
TEMPLATE = ("<HTML><HEAD><TITLE>サイト</TITLE></HEAD>\r\n<BODY>\r\n"
            + "".join(f"<A href=\"{href}\" style=\"position:fixed;left:0;top:{i * 80}px;"
                      f"width:400px;height:60px;display:block;background:#eee\">link {i}</A>\r\n"
                      for i, href in enumerate(LINKS))
            + "<DIV style=\"margin-top:400px\"><H1>[タイトル]</H1>[本文]</DIV>\r\n</BODY></HTML>\r\n")


def write_executable(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, stat.S_IRWXU)
    return path


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def environment_of(pid):
    with open(f"/proc/{pid}/environ", "rb") as f:
        return [entry for entry in f.read().split(b"\0") if entry]


def describe(pid):
    try:
        return f"{pid} {read_text(f'/proc/{pid}/cmdline')[:80]!r}"
    except OSError:
        return str(pid)


def processes_carrying(entry):
    """Every process whose environment holds the entry."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            if entry in environment_of(int(name)):
                found.append(int(name))
        except OSError:
            pass
    return found


class Launch(DesktopTestCase):

    def setUp(self):
        super().setUp()
        # A desktop of its own: xdg-open writes down what it was given.
        bin_folder = os.path.join(self.desktop.root, "bin")
        os.makedirs(bin_folder)
        self.opened = os.path.join(self.desktop.root, "opened")
        write_executable(os.path.join(bin_folder, "xdg-open"),
                         f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{self.opened}'\n")
        self.desktop.env["PATH"] = bin_folder + os.pathsep + self.desktop.env.get("PATH", "/usr/bin:/bin")

    def opened_paths(self):
        try:
            with open(self.opened, encoding="utf-8") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def test_a_link_to_a_program_in_the_preview_never_runs_it(self):
        folder = self.desktop.documents
        marker = os.path.join(folder, "ran")
        write_executable(os.path.join(folder, "run.sh"), f"#!/bin/sh\ntouch '{marker}'\n")
        other = os.path.join(folder, "other.html")
        with open(other, "w", encoding="utf-8") as f:
            f.write("<html><body>other</body></html>\n")
        # A file the engine would download rather than show.
        archive = os.path.join(folder, "pages.zip")
        with open(archive, "wb") as f:
            f.write(b"PK\x05\x06" + bytes(18))
        project, _ = write_preview_project(folder, body=["本文"], template=TEMPLATE)
        self.desktop.write_settings({
            "WindowStatus": {"Height": 8400, "Width": 9600, "Top": 300, "Left": 0},
            "PagePreview": {"Left": 10500, "Top": 300, "Width": 9000, "Height": 9000}})
        app = self.start(project)
        window = app.main_window()
        settle(self.desktop, window)
        focus(self.desktop, window)
        self.desktop.key("F5")
        preview = app.window(PREVIEW)
        title = lambda: self.desktop.window_name(preview)
        wait_for(lambda: re.search(r"本文 2 字", title()), what="the preview's page")
        time.sleep(1.0)

        # The program's own link: refused, and the status line says why.
        self.desktop.click(preview, 200, 30)
        wait_for(lambda: title().endswith(REFUSED), 10.0,
                 what=f"the refusal on the status line (title now {title()!r})")
        # The same program asking for a window of its own, then an archive in
        # a window of its own, then a page: in that order.
        self.desktop.click(preview, 200, 110)
        self.desktop.click(preview, 200, 190)
        wait_for(lambda: len(self.opened_paths()) >= 1, 10.0, what="the archive sent to xdg-open")
        self.desktop.click(preview, 200, 270)
        wait_for(lambda: len(self.opened_paths()) >= 2, 10.0, what="the page sent to xdg-open")
        time.sleep(1.0)

        self.assertEqual(self.opened_paths(), [archive, other],
                         "the desktop was given the archive and the page, nothing else")
        self.assertFalse(os.path.exists(marker), "the linked program ran")
        self.assertTrue(app.running())

    def test_a_started_editor_takes_nothing_along_and_no_process_outlives_the_program(self):
        folder = self.desktop.documents
        editor_pid = os.path.join(folder, "editor.pid")
        editor = write_executable(os.path.join(folder, "editor"),
                                  f"#!/bin/sh\necho $$ > '{editor_pid}'\nexec sleep 300\n")
        self.desktop.write_settings({"ExternalProgram": {"Editor": editor}})
        # Every process of this run carries the mark, as it carries every
        # variable the tests set; a program it starts must not.
        mark = f"FOLVANE_TEST_RUN={uuid.uuid4()}"
        name, value = mark.split("=", 1)
        self.desktop.env[name] = value
        project = os.path.join(folder, "editor.fvp")
        write_project(project)
        app = self.start(project)
        window = app.main_window()
        settle(self.desktop, window)

        # ツール → 外部エディタ → 外部エディタを起動
        menu_path(self.desktop, window, "alt+t", "Right", "Down", "Return")
        wait_for(lambda: os.path.exists(editor_pid) and read_text(editor_pid).strip(), 10.0,
                 what="the editor to start")
        pid = int(read_text(editor_pid))
        self.addCleanup(self.stop, pid)
        # Its shell has made way for the program itself.
        wait_for(lambda: os.readlink(f"/proc/{pid}/exe").endswith("/sleep"), 5.0,
                 what="the editor's program")

        # Only the standard three, once the program has put away the files it
        # reads as it starts (its locale's).
        descriptors = lambda: sorted(os.listdir(f"/proc/{pid}/fd"), key=int)
        try:
            wait_for(lambda: descriptors() == ["0", "1", "2"], 5.0, what="the editor's descriptors")
        except TimeoutError:
            self.assertEqual(descriptors(), ["0", "1", "2"])
        for fd in descriptors():
            self.assertEqual(os.readlink(f"/proc/{pid}/fd/{fd}"), "/dev/null", f"descriptor {fd}")
        self.assertNotEqual(os.getsid(pid), os.getsid(app.pid), "the editor's session")
        environment = environment_of(pid)
        self.assertNotIn(mark.encode(), environment)
        for entry in environment:
            self.assertFalse(entry.startswith((b"QTWEBENGINE", b"FOLVANE_", b"QT_QPA_PLATFORM=")),
                             entry)
        self.assertIn(f"DISPLAY={self.desktop.env['DISPLAY']}".encode(), environment)
        self.assertIn(f"HOME={self.desktop.home}".encode(), environment)

        ours = set(processes_carrying(mark.encode()))
        self.assertIn(app.pid, ours)
        self.assertGreater(len(ours), 1, "the web engine's processes carry the mark too")

        quit_by_menu(self.desktop, app, window)
        left = lambda: [other for other in processes_carrying(mark.encode()) if other != pid]
        try:
            wait_for(lambda: not left(), 5.0, what="every process of the program to end")
        except TimeoutError:
            self.fail("left 5 s after 終了: " + ", ".join(map(describe, left())))
        self.assertTrue(os.path.exists(f"/proc/{pid}"), "the editor outlives the program")

    @staticmethod
    def stop(pid):
        """Ends the fake editor this test made the program start."""
        try:
            os.kill(pid, 9)
        except ProcessLookupError:
            pass


if __name__ == "__main__":
    unittest.main()
