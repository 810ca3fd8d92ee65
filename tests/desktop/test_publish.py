"""ファイル → 公開先の設定… and サーバーに公開 against a real sshd that the
test starts on 127.0.0.1: a site set up by typing into the dialog, the
server's fingerprint accepted on first contact, a run cancelled in the middle
of an upload, then the page published.

FOLVANE_DESKTOP_LOOK=FOLDER keeps a picture of each window there, to look at."""

import os
import re
import subprocess
import time
import unittest

from desktop import DesktopTestCase, wait_for
from project import write_project
from session import menu_path, quit_by_menu, settle
from sshserver import SshServer

PASSPHRASE = "open sesame"
# Large enough that キャンセル reaches the upload while it runs.
BIG_FILE_BYTES = 192 * 1024 * 1024
TEMPORARY_NAME = re.compile(r"\.folvane-upload-[0-9a-f]{8}\.tmp$")
LOOK = os.environ.get("FOLVANE_DESKTOP_LOOK")  # a folder: screenshots of each window


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


class Publish(DesktopTestCase):

    def setUp(self):
        super().setUp()
        # No agent and no Secret Service: the key's passphrase is asked each time.
        for name in ("SSH_AUTH_SOCK", "DBUS_SESSION_BUS_ADDRESS"):
            self.desktop.env.pop(name, None)
        self.server = SshServer(self.desktop.root)
        self.addCleanup(self.server.stop)
        home = self.desktop.home
        self.key = os.path.join(home, ".ssh", "id_publish")
        os.makedirs(os.path.dirname(self.key), mode=0o700)
        self.desktop.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", PASSPHRASE, "-f", self.key],
                         check=True)
        self.server.authorize(self.key + ".pub")
        self.server.start()

        self.site = os.path.join(home, "site")
        self.local_files = {
            "index.html": b'<html><head><link rel="stylesheet" href="style.css"></head>\n'
                          b'<body><img src="img/photo.png"><a href="files/big.bin">dl</a>'
                          b'</body></html>\n',
            "style.css": b"body { color: #333; }\n",
            "img/photo.png": bytes(range(256)) * 16,
        }
        for name, data in self.local_files.items():
            self.write(name, data)
        # Made here, never kept in the tree.
        block = os.urandom(1024 * 1024)
        self.write("files/big.bin", block * (BIG_FILE_BYTES // len(block)))
        self.local_files["files/big.bin"] = None  # compared by reading the file
        self.project = os.path.join(self.desktop.documents, "diary.fvp")
        write_project(self.project, page=os.path.join(self.site, "index.html"))
        self.remote = os.path.join(self.server.files, "www")

    def write(self, name, data):
        path = os.path.join(self.site, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    # --- what the user sees -------------------------------------------------

    def look(self, name, window, wait=0.5):
        if LOOK:
            os.makedirs(LOOK, exist_ok=True)
            time.sleep(wait)  # painted
            self.desktop.run(["import", "-window", str(window), os.path.join(LOOK, name + ".png")])

    def dialog(self, app, shown):
        """The next dialog titled Folvane (message boxes and the passphrase),
        other than those already shown."""
        def find():
            for window in self.desktop.windows(pid=app.pid):
                if window not in shown and self.desktop.window_name(window) == "Folvane":
                    return window
            return None
        window = wait_for(find, what="a dialog")
        shown.append(window)
        self.desktop.activate(window)
        return window

    def message_text(self, window, expected):
        """A message box's text, selected with the mouse from its first
        character to the end (as a user copies a fingerprint), once the
        selection holds expected."""
        geometry = self.desktop.inner_geometry(window)
        for _ in range(5):
            self.desktop.activate(window)
            self.desktop.xdotool("mousemove", "--sync", "--window", window, 62, 14)
            self.desktop.xdotool("mousedown", 1)
            self.desktop.xdotool("mousemove", "--sync", "--window", window, geometry.width - 10,
                                 geometry.height - 60)
            self.desktop.xdotool("mouseup", 1)
            try:
                return wait_for(lambda: expected in self.selection() and self.selection(),
                                timeout=1.0)
            except TimeoutError:
                continue
        self.fail(f"no {expected!r} in the message box: {self.selection()!r}")

    def selection(self):
        result = subprocess.run(["xclip", "-o", "-selection", "primary"], env=self.desktop.env,
                                capture_output=True, text=True, timeout=5)
        return result.stdout

    def type_passphrase(self, app, shown, name):
        window = self.dialog(app, shown)
        time.sleep(0.2)
        self.desktop.type(PASSPHRASE)
        self.look(name, window)
        self.desktop.key("Return")

    def status_bar(self, window, name):
        """A picture of the main window's status bar."""
        geometry = self.desktop.inner_geometry(window)
        path = os.path.join(LOOK or self.desktop.root, name + ".png")
        self.desktop.run(["import", "-window", str(window), "-crop",
                          f"{geometry.width}x24+0+{geometry.height - 24}", "+repage", path])
        return path

    def pixels_between(self, first, second):
        result = subprocess.run(["compare", "-metric", "AE", first, second, "null:"],
                                env=self.desktop.env, capture_output=True, text=True)
        return int(float(result.stderr.split()[0]))

    # --- the server ---------------------------------------------------------

    def server_files(self):
        found = {}
        for folder, _, names in os.walk(self.remote):
            for name in names:
                path = os.path.join(folder, name)
                found[os.path.relpath(path, self.remote)] = os.path.getsize(path)
        return found

    def temporary_files(self):
        return {name: size for name, size in self.server_files().items()
                if TEMPORARY_NAME.search(name)}

    def published_completely(self):
        found = self.server_files()
        if set(found) != set(self.local_files):
            return False
        if any(size != os.path.getsize(os.path.join(self.site, name))
               for name, size in found.items()):
            return False
        for name in found:
            with open(os.path.join(self.site, name), "rb") as a, \
                    open(os.path.join(self.remote, name), "rb") as b:
                if a.read() != b.read():
                    return False
        return True

    def start_publish(self, app, window, shown, name):
        """サーバーに公開, the passphrase, then Enter on the plan until the
        upload starts: a temporary file of this run shows on the server
        (Enter does nothing while the plan is being made)."""
        left_over = set(self.temporary_files())
        menu_path(self.desktop, window, "alt+f", "Up", "Return")
        publish = app.window(r"^サーバーに公開$")
        # Moved off the main window's status bar, as a user who wants to see it.
        self.desktop.xdotool("windowmove", "--sync", publish, 0, 0)
        self.type_passphrase(app, shown, name + "-passphrase")
        for _ in range(30):
            self.desktop.activate(publish)
            self.desktop.key("Return")
            try:
                wait_for(lambda: set(self.temporary_files()) - left_over, timeout=1.0)
                return publish
            except TimeoutError:
                continue
        raise TimeoutError("Enter on the plan did not start the upload")

    # --- the test -----------------------------------------------------------

    def test_a_site_set_up_by_typing_is_published_after_a_cancelled_run(self):
        app = self.start(self.project)
        window = app.main_window()
        settle(self.desktop, window)
        shown = []

        # 公開先の設定…: a new site's form, its name field first.
        menu_path(self.desktop, window, "alt+f", "Up", "Up", "Return")
        settings = app.window(r"^公開先の設定$")
        self.desktop.activate(settings)
        time.sleep(0.3)
        # name, local folder, protocol (SFTP), server, port, user, server's
        # folder, key file, public address
        for value in ["diary", self.site, None, "127.0.0.1", str(self.server.port),
                      self.server.user, self.remote, self.key, "https://example.org/diary/"]:
            if value:
                self.desktop.type(value)
            self.desktop.key("Tab")
        self.desktop.key("shift+Tab")
        self.look("site-settings", settings)
        self.desktop.key("Return")  # 保存
        site_file = os.path.join(self.desktop.env["XDG_CONFIG_HOME"], "folvane", "sites",
                                 "diary.ini")
        saved = wait_for(lambda: os.path.exists(site_file) and read_text(site_file),
                         what="the site's file")
        for line in ["Protocol=sftp", "Host=127.0.0.1", f"Port={self.server.port}",
                     f"User={self.server.user}", f"RemoteFolder={self.remote}",
                     f"KeyFile={self.key}"]:
            self.assertIn(line, saved)
        self.assertNotIn(PASSPHRASE, saved)

        # 接続テスト (after 追加, 削除, 保存): first contact shows the host key.
        self.desktop.key("Tab", "Tab", "Tab", "Tab", "space")
        question = self.dialog(app, shown)
        self.look("first-contact", question)
        text = self.message_text(question, "指紋")
        key_type, fingerprint = self.server.fingerprint()
        self.assertIn(f"鍵の種類: {key_type}", text)
        self.assertIn(f"指紋: {fingerprint}", text)
        self.assertIn(f"127.0.0.1:{self.server.port}", text)
        self.desktop.key("alt+y")
        self.type_passphrase(app, shown, "passphrase")
        answer = self.dialog(app, shown)
        self.message_text(answer, "接続できました")
        self.desktop.key("Return")
        self.desktop.activate(settings)
        self.desktop.key("Escape")
        app.no_window(r"^公開先の設定$")

        # The start-up text has long gone from the status bar.
        blank = self.status_bar(window, "blank")

        # サーバーに公開, cancelled while the big file is on its way.
        publish = self.start_publish(app, window, shown, "first")
        wait_for(lambda: any(size > 0 for size in self.temporary_files().values()),
                 what="an upload under way")
        self.look("progress", publish, wait=0)
        self.desktop.activate(publish)
        self.desktop.key("Escape")  # キャンセル while busy

        def stopped():
            before = self.server_files()
            time.sleep(0.5)
            return before == self.server_files()
        wait_for(stopped, timeout=10, what="the upload to stop")
        self.assertNotIn("files/big.bin", self.server_files(),
                         "the cancel came too late: make the big file bigger")
        self.look("cancelled-run", publish)
        self.assertTrue(app.running())
        self.desktop.activate(publish)
        self.desktop.key("Escape")
        app.no_window(r"^サーバーに公開$")
        # What the cancelled run sent, said again as the window closed.
        cancelled = self.status_bar(window, "cancelled")

        # Again: everything arrives and nothing temporary stays behind. The
        # status bar says what was sent (for up to 3 s, its timer clears it)
        # when the upload ends, and again when the window closes.
        publish = self.start_publish(app, window, shown, "second")
        said = []

        def status_said():
            now = self.status_bar(window, "status")
            if self.pixels_between(blank, now) and self.pixels_between(cancelled, now):
                said.append(True)
            return said

        def arrived():
            status_said()
            return self.published_completely()
        wait_for(arrived, timeout=60, what="the page and its files to arrive")
        try:
            # The text comes just after the last file has landed.
            wait_for(status_said, timeout=2)
        except TimeoutError:
            pass
        self.look("published", publish)
        self.assertEqual(self.temporary_files(), {})
        self.desktop.activate(publish)
        self.desktop.key("Escape")
        app.no_window(r"^サーバーに公開$")
        if not said:
            wait_for(status_said, timeout=3, what="the status bar to say what was sent")
        self.look("main-window", window, wait=0)
        quit_by_menu(self.desktop, app, window)


if __name__ == "__main__":
    unittest.main()
