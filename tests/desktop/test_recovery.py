"""Work typed and not saved survives a killed program: the next start
offers the recovery copy, Yes brings the work back, No opens the project
as it was saved."""

import glob
import os
import time
import unittest

from desktop import DesktopTestCase, wait_for
from project import paragraphs, read_article, write_project
from session import editor_pane, focus, quit_by_menu, save, settle, tab, title_box

WIDTH, HEIGHT = 9600, 8400  # the window's outer size, in twips
COPY_TIMEOUT = 45.0  # the copy follows ten seconds after the last change


class Recovery(DesktopTestCase):

    def setUp(self):
        super().setUp()
        self.path = os.path.join(self.desktop.documents, "recovery.fvp")
        write_project(self.path, title="元の題", body=["元の本文"])
        self.desktop.write_settings({
            "WindowStatus": {"Height": HEIGHT, "Width": WIDTH, "Top": 600, "Left": 600},
            "LastProject": {"ProjectFile": self.path},
        })
        self.folder = os.path.join(self.desktop.env["XDG_STATE_HOME"], "folvane", "recovery")

    def copies(self, pattern="folvane-*.fvp"):
        return sorted(glob.glob(os.path.join(self.folder, pattern)))

    def copy_holding(self, title, body_text):
        """The run's recovery copy once it holds the title and the body text."""
        def ready():
            for copy in self.copies():
                try:
                    article = read_article(copy)
                except (OSError, ValueError, IndexError):
                    continue
                if article["title"] == title and body_text in article["body"]:
                    return copy
            return None
        return wait_for(ready, COPY_TIMEOUT, interval=0.2, what="the recovery copy")

    def type_and_kill(self, title, body_text):
        """Starts the program, types into the title and the body, waits for
        the copy and kills the program. Returns the copy's article."""
        app = self.start()
        window = app.main_window()
        settle(self.desktop, window)
        focus(self.desktop, window)
        self.desktop.click(window, *title_box(self.desktop, window))
        self.desktop.key("ctrl+a")
        self.desktop.type(title)
        self.desktop.click(window, *tab(2))
        left, top, right, bottom = editor_pane(WIDTH, HEIGHT)
        self.desktop.click(window, left + 12, bottom - 12)
        time.sleep(0.3)
        self.desktop.type(body_text)
        article = read_article(self.copy_holding(title, body_text))
        app.kill()
        return article

    def answer_question(self, app, key):
        question = app.window(r"^Folvane$")
        self.desktop.activate(question)
        self.desktop.key(key)
        app.no_window(r"^Folvane$")

    def test_yes_brings_the_work_back_and_save_writes_the_project(self):
        copied = self.type_and_kill("新しい題 recovered", "追記")
        self.assertEqual(read_article(self.path)["title"], "元の題", "nothing was saved")

        app = self.start()
        self.answer_question(app, "alt+y")
        window = app.main_window()
        self.assertEqual(self.desktop.window_name(window), "テスト - Folvane")
        save(self.desktop, app, window, self.path)

        saved = read_article(self.path)
        self.assertEqual(saved["title"], "新しい題 recovered")
        self.assertEqual(paragraphs(saved["body"]), ["元の本文追記"])
        self.assertEqual(saved, copied, "the editors hold what the copy held, byte for byte")
        self.assertEqual(self.copies(), [], "a clean save leaves no copy")

        quit_by_menu(self.desktop, app, window)
        self.assertEqual(app.process.returncode, 0)
        self.assertEqual(self.copies("*"), [], "a normal end leaves nothing behind")

    def test_no_opens_the_project_as_saved_and_the_next_start_asks_nothing(self):
        self.type_and_kill("Thrown away", "x")

        app = self.start()
        self.answer_question(app, "alt+n")
        window = app.main_window()
        # The project is unchanged: ending it asks nothing.
        quit_by_menu(self.desktop, app, window)
        self.assertEqual(app.process.returncode, 0)
        self.assertEqual(read_article(self.path)["title"], "元の題")
        self.assertEqual(self.copies(), [])
        self.assertEqual(len(self.copies("aside-*.fvp")), 1, "the copy is kept aside")

        app = self.start()
        window = app.main_window()
        time.sleep(1.0)
        names = [self.desktop.window_name(w) for w in self.desktop.windows(pid=app.pid)]
        self.assertNotIn("Folvane", names, "the next start asks nothing")
        quit_by_menu(self.desktop, app, window)


if __name__ == "__main__":
    unittest.main()
