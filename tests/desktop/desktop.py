"""Runs Folvane as a user does: in a real X server (Xvfb), under a window
manager (openbox), driven by real input (xdotool).

A Desktop owns one X server, optionally a window manager, and a home folder
of its own; App is one run of the program in it. Everything waits by polling
with a timeout, and a failing test leaves a screenshot behind.
"""

import configparser
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

PROGRAM = os.environ.get("FOLVANE_PROGRAM", "")
ARTIFACTS = os.environ.get("FOLVANE_DESKTOP_ARTIFACTS", os.path.join(os.getcwd(), "desktop-failures"))



def wait_for(condition, timeout=20.0, interval=0.05, what="condition"):
    """Polls until condition() returns a true value and returns it."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


class Geometry:
    """A window's place and size in pixels."""

    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def __eq__(self, other):
        return (self.x, self.y, self.width, self.height) == (other.x, other.y, other.width, other.height)

    def __repr__(self):
        return f"{self.width}x{self.height}+{self.x}+{self.y}"


class Desktop:
    """An X server with an optional window manager and a fresh home folder."""

    def __init__(self, window_manager=True, screen="1280x1024x24"):
        self.root = tempfile.mkdtemp(prefix="folvane-desktop.")
        self.home = os.path.join(self.root, "home")
        self.documents = os.path.join(self.home, "Documents")
        os.makedirs(self.documents)
        runtime = os.path.join(self.root, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.env = {
            key: value for key, value in os.environ.items()
            if key not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER", "DISPLAY")
        }
        self.env.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_STATE_HOME": os.path.join(self.home, ".local/state"),
            "XDG_RUNTIME_DIR": runtime,
            "QT_QPA_PLATFORM": "xcb",
            "QTWEBENGINE_DISABLE_SANDBOX": "1",
            "QTWEBENGINE_CHROMIUM_FLAGS": "--no-sandbox --disable-gpu --disable-background-networking "
                                          "--disable-component-update",
            "LANG": "C.UTF-8",
        })
        self.xvfb = None
        self.wm = None
        self._spare_keys = None  # keycodes without a keysym, read when first needed
        self._keys = {}  # character -> the spare keycode bound to it
        self._start_x(screen)
        if window_manager:
            self.start_window_manager()

    # --- the session ------------------------------------------------------

    def _start_x(self, screen):
        # -noreset: without it the server resets whenever its last client
        # leaves, as between two runs of the program without a window manager,
        # and a program that starts during the reset cannot connect.
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number

    def start_window_manager(self):
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(["xprop", "-root"]),
                 what="the window manager")

    def close(self):
        for process in (self.wm, self.xvfb):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(self.root, ignore_errors=True)

    def run(self, command, check=False):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise RuntimeError(f"{command[0]} failed: {result.stderr.strip()}")
        return result.stdout

    def xdotool(self, *arguments):
        return self.run(["xdotool", *map(str, arguments)], check=True)

    def screenshot(self, name):
        os.makedirs(ARTIFACTS, exist_ok=True)
        path = os.path.join(ARTIFACTS, re.sub(r"[^\w.-]+", "_", name) + ".png")
        self.run(["import", "-window", "root", path])
        return path

    # --- files ------------------------------------------------------------

    @property
    def settings_path(self):
        return os.path.join(self.env["XDG_CONFIG_HOME"], "folvane", "folvane.ini")

    def settings(self):
        ini = configparser.RawConfigParser()
        ini.optionxform = str
        ini.read(self.settings_path, encoding="utf-8")
        return {section: {key: value.strip('"') for key, value in ini.items(section)}
                for section in ini.sections()}

    def write_settings(self, sections):
        os.makedirs(os.path.dirname(self.settings_path), exist_ok=True)
        with open(self.settings_path, "w", encoding="utf-8") as f:
            for section, values in sections.items():
                f.write(f"[{section}]\n")
                for key, value in values.items():
                    f.write(f"{key}={value}\n")

    # --- windows ----------------------------------------------------------

    def windows(self, pid=None, name=None, visible=True):
        command = ["xdotool", "search"]
        if visible:
            command.append("--onlyvisible")
        if pid is not None:
            command += ["--pid", str(pid)]
        command += ["--name", name or "."]
        return [int(line) for line in self.run(command).split()]

    def window_name(self, window):
        return self.run(["xdotool", "getwindowname", str(window)]).rstrip("\n")

    def frame_extents(self, window):
        """Left, right, top and bottom of the frame the window manager draws."""
        text = self.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"])
        match = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", text)
        return tuple(int(v) for v in match.groups()) if match else (0, 0, 0, 0)

    def inner_geometry(self, window):
        text = self.run(["xwininfo", "-id", str(window)])
        value = lambda label: int(re.search(label + r":\s*(-?\d+)", text).group(1))
        return Geometry(value("Absolute upper-left X"), value("Absolute upper-left Y"),
                        value("Width"), value("Height"))

    def outer_geometry(self, window):
        """The window with its frame and caption, as the user sees it."""
        inner = self.inner_geometry(window)
        left, right, top, bottom = self.frame_extents(window)
        return Geometry(inner.x - left, inner.y - top, inner.width + left + right,
                        inner.height + top + bottom)

    def click(self, window, x, y, button=1):
        """A real click at x, y inside the window's client area."""
        self.xdotool("mousemove", "--sync", "--window", window, x, y)
        self.xdotool("click", button)

    def key(self, *keys):
        self.xdotool("key", "--delay", 60, *keys)

    def type(self, text):
        """Types the text key by key. Each character the keyboard map lacks
        gets a spare key of its own first, and keeps it. (Left to itself,
        xdotool binds such a character to a key only while it presses the key;
        a program that a loaded machine slows down reads the map after that,
        and the character is lost.)"""
        self._bind_keys(text)
        self.xdotool("type", "--delay", 40, text)

    def _bind_keys(self, text):
        wanted = list(dict.fromkeys(c for c in text if ord(c) > 0x7e))
        if not wanted:
            return
        if self._spare_keys is None:
            listing = self.run(["xmodmap", "-pke"], check=True)
            empty = re.findall(r"^keycode\s+(\d+) =\s*$", listing, flags=re.M)
            self._spare_keys = [int(code) for code in empty if int(code) > 8]
        if len(wanted) > len(self._spare_keys):
            raise ValueError(f"more than {len(self._spare_keys)} characters outside the keyboard map")
        # Keys are given out in the order of their last use: the characters
        # typed now are the last ones taken back.
        for character in wanted:
            if character in self._keys:
                self._keys[character] = self._keys.pop(character)
        expressions = []
        for character in wanted:
            if character in self._keys:
                continue
            if len(self._keys) < len(self._spare_keys):
                code = self._spare_keys[len(self._keys)]
            else:
                code = self._keys.pop(next(iter(self._keys)))
            self._keys[character] = code
            keysym = f"U{ord(character):04X}"
            expressions += ["-e", f"keycode {code} = {keysym} {keysym}"]
        if expressions:
            self.run(["xmodmap", *expressions], check=True)

    def activate(self, window):
        self.xdotool("windowactivate", "--sync", window)


class App:
    """One run of the program in a Desktop."""

    def __init__(self, desktop, *arguments):
        if not PROGRAM:
            raise RuntimeError("FOLVANE_PROGRAM names no program")
        self.desktop = desktop
        self.log_path = os.path.join(desktop.root, f"folvane-{time.monotonic_ns()}.log")
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen([PROGRAM, *arguments], env=desktop.env,
                                        stdout=self.log, stderr=subprocess.STDOUT)

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def window(self, name_pattern, timeout=45.0):
        """The first visible window of the program whose title matches."""
        def find():
            if not self.running():
                raise RuntimeError(f"the program ended (code {self.process.returncode}): "
                                   + self.log_tail())
            for window in self.desktop.windows(pid=self.pid):
                if re.search(name_pattern, self.desktop.window_name(window)):
                    return window
            return None
        return wait_for(find, timeout, what=f"a window named /{name_pattern}/")

    def main_window(self, timeout=60.0):
        return self.window(r" - Folvane$", timeout)

    def no_window(self, name_pattern, timeout=10.0):
        def gone():
            return not any(re.search(name_pattern, self.desktop.window_name(w))
                           for w in self.desktop.windows(pid=self.pid))
        wait_for(gone, timeout, what=f"no window named /{name_pattern}/")

    def wait_exit(self, timeout=20.0):
        wait_for(lambda: not self.running(), timeout, what="the program to end")
        return self.process.returncode

    def kill(self, sig=signal.SIGKILL):
        if self.running():
            self.process.send_signal(sig)
            self.process.wait(10)

    def close(self):
        self.kill()
        self.log.close()

    def log_tail(self, lines=15):
        self.log.flush()
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return "".join(f.readlines()[-lines:])


class DesktopTestCase(unittest.TestCase):
    """A test with a fresh Desktop; a failing test saves a screenshot."""

    window_manager = True

    def setUp(self):
        self.desktop = Desktop(window_manager=self.window_manager)
        self.apps = []
        # Cleanups run even when a later step of setUp fails.
        self.addCleanup(self.close_session)

    def start(self, *arguments):
        app = App(self.desktop, *arguments)
        self.apps.append(app)
        return app

    def _callSetUp(self):
        # The evidence is taken while the session still runs.
        try:
            super()._callSetUp()
        except BaseException:
            if hasattr(self, "desktop"):
                self.save_evidence()
            raise

    def _callTestMethod(self, method):
        try:
            method()
        except BaseException:
            self.save_evidence()
            raise

    def save_evidence(self):
        path = self.desktop.screenshot(self.id())
        print(f"\nscreenshot: {path}")
        for app in self.apps:
            print(f"log of pid {app.pid}:\n{app.log_tail()}")

    def close_session(self):
        for app in self.apps:
            app.close()
        self.desktop.close()
