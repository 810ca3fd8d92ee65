"""The exit prompt cannot be answered by Escape or by closing it: one
keystroke must not throw the work away."""

import os
import time
import unittest

from desktop import DesktopTestCase
from project import read_article, write_project
from session import focus, title_box


class ExitPrompt(DesktopTestCase):

    def test_escape_and_the_close_box_keep_the_window_and_the_work(self):
        path = os.path.join(self.desktop.documents, "exit.fvp")
        write_project(path, title="元の題")
        app = self.start(path)
        window = app.main_window()
        focus(self.desktop, window)
        self.desktop.click(window, *title_box(self.desktop, window))
        self.desktop.key("ctrl+a")
        self.desktop.type("新しい題")

        # The window's close box (the window manager's close, as Alt+F4 asks).
        # The window manager may still be reading the keyboard map that
        # typing changed: the key is pressed again until the prompt shows.
        prompt = None
        for _ in range(3):
            focus(self.desktop, window)
            self.desktop.key("alt+F4")
            try:
                prompt = app.window(r"^終了確認$", timeout=5)
                break
            except TimeoutError:
                continue
        self.assertIsNotNone(prompt, "no exit prompt")

        self.desktop.activate(prompt)
        self.desktop.key("Escape")
        time.sleep(1.0)
        self.assertTrue(app.running(), "Escape closed the program")
        self.assertIn(prompt, self.desktop.windows(pid=app.pid), "Escape answered the prompt")

        self.desktop.activate(prompt)
        self.desktop.key("alt+F4")
        time.sleep(1.0)
        self.assertTrue(app.running(), "closing the prompt closed the program")
        self.assertIn(prompt, self.desktop.windows(pid=app.pid), "closing answered the prompt")
        self.assertEqual(read_article(path)["title"], "元の題", "nothing is saved yet")

        # はい saves and ends the program.
        self.desktop.activate(prompt)
        self.desktop.key("alt+y")
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(read_article(path)["title"], "新しい題")


if __name__ == "__main__":
    unittest.main()
