"""Questions that stand between the user's unsaved work and its loss:
opening another project, and saving a project file that would leave the
article out. Escape must always mean キャンセル: nothing changes."""

import os
import time

from desktop import DesktopTestCase, wait_for
from project import read_article, write_project
from session import focus, title_box


class UnsavedWork(DesktopTestCase):

    def question(self, app, window, keys):
        """Presses the keys in the main window until a message box shows."""
        for _ in range(3):
            focus(self.desktop, window)
            self.desktop.key(keys)
            try:
                return app.window(r"^Folvane$", timeout=5)
            except TimeoutError:
                continue
        self.fail(f"no question after {keys}")

    def escape(self, app, box):
        self.desktop.activate(box)
        self.desktop.key("Escape")
        app.no_window(r"^Folvane$")
        time.sleep(1.0)

    def test_escape_at_each_question_keeps_the_work_and_yes_saves_the_article(self):
        project = os.path.join(self.desktop.documents, "settings-only.fvp")
        write_project(project, keep_article=False)
        before = os.stat(project).st_mtime_ns
        app = self.start(project)
        window = app.main_window()
        focus(self.desktop, window)
        self.desktop.click(window, *title_box(self.desktop, window))
        self.desktop.type("my title")

        # Ctrl+O on modified work asks first; Escape opens no file dialog.
        self.escape(app, self.question(app, window, "ctrl+o"))
        self.assertEqual(self.desktop.windows(pid=app.pid), [window],
                         "Escape went on to the open dialog")

        # Ctrl+S of a project that would leave the article out asks; Escape
        # writes nothing.
        self.escape(app, self.question(app, window, "ctrl+s"))
        self.assertEqual(os.stat(project).st_mtime_ns, before, "Escape saved the project")

        # はい saves with the article.
        box = self.question(app, window, "ctrl+s")
        self.desktop.activate(box)
        self.desktop.key("alt+y")
        app.no_window(r"^Folvane$")
        wait_for(lambda: os.stat(project).st_mtime_ns != before, what="the project to be saved")
        self.assertEqual(read_article(project)["title"], "my title")


if __name__ == "__main__":
    import unittest
    unittest.main()
