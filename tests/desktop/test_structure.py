"""Lists and headings typed with their keys in a real session: what the
project keeps, and a picture of the list in the editor."""

import os
import time
import unittest

from desktop import DesktopTestCase
from project import read_article, write_project
from session import editor_pane, focus, save, settle, tab

WIDTH, HEIGHT = 9600, 8400


class ListsAndHeadings(DesktopTestCase):

    def test_keys_make_a_heading_and_a_bullet_list(self):
        path = os.path.join(self.desktop.documents, "structure.fvp")
        write_project(path, body=["春の記事", "桜が咲いた", "風が吹いた"])
        self.desktop.write_settings({"WindowStatus": {
            "Height": HEIGHT, "Width": WIDTH, "Top": 600, "Left": 600}})
        app = self.start(path)
        window = app.main_window()
        settle(self.desktop, window)
        focus(self.desktop, window)
        left, top, _, _ = editor_pane(WIDTH, HEIGHT)

        # The caret into the first paragraph: 見出し2 (Ctrl+Alt+2).
        self.desktop.click(window, *tab(2))
        self.desktop.click(window, left + 40, top + 20)
        self.desktop.key("ctrl+Home", "ctrl+alt+2")
        # The two paragraphs below it: a bullet list (Ctrl+Shift+8).
        self.desktop.key("Down", "shift+ctrl+End", "ctrl+shift+8")
        time.sleep(0.5)
        save(self.desktop, app, window, path)
        body = read_article(path)["body"]
        self.assertIn("<H2>春の記事</H2>", body)
        self.assertRegex(body, r"<UL>\s*<LI>桜が咲いた</LI>\s*<LI>風が吹いた</LI></UL>")
        self.assertNotRegex(body, r"style=|<P>\s*<UL>")
        # For the eye: the list as the editor shows it.
        print("\nscreenshot:", self.desktop.screenshot("structure-list-in-editor"))


if __name__ == "__main__":
    unittest.main()
