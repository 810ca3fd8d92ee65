"""A click anywhere in an editor's pane puts the caret where the user
expects it, and the keys typed next land in the document."""

import os
import time
import unittest

from desktop import DesktopTestCase
from project import paragraphs, read_article, write_project
from session import editor_pane, focus, menu_path, save, settle, tab

WIDTH, HEIGHT = 9600, 8400  # the window's outer size, in twips


class ClickToType(DesktopTestCase):

    def setUp(self):
        super().setUp()
        self.path = os.path.join(self.desktop.documents, "click.fvp")
        write_project(self.path, body=["一行目", "二行目"])
        self.desktop.write_settings({"WindowStatus": {
            "Height": HEIGHT, "Width": WIDTH, "Top": 600, "Left": 600}})
        self.app = self.start(self.path)
        self.window = self.app.main_window()
        settle(self.desktop, self.window)
        focus(self.desktop, self.window)
        left, top, right, bottom = editor_pane(WIDTH, HEIGHT)
        self.middle = ((left + right) // 2, (top + bottom) // 2)
        self.bottom_left = (left + 12, bottom - 12)
        self.first_line_right_end = (right - 20, top + 27)

    def click_and_type(self, place, text):
        self.desktop.click(self.window, *place)
        time.sleep(0.3)
        self.desktop.type(text)
        time.sleep(0.3)

    def saved(self):
        save(self.desktop, self.app, self.window, self.path)
        return read_article(self.path)

    def test_clicks_anywhere_in_empty_and_short_documents(self):
        # The header is shown and empty: a click in the middle of the pane
        # and one in its lower left corner both type into its paragraph.
        self.click_and_type(self.middle, "真ん中")
        self.click_and_type(self.bottom_left, "左下")
        # The body holds two short lines.
        self.desktop.click(self.window, *tab(2))
        self.click_and_type(self.middle, "末尾")
        self.click_and_type(self.first_line_right_end, "右")
        # The footer is empty.
        self.desktop.click(self.window, *tab(3))
        self.click_and_type(self.bottom_left, "足😀")

        article = self.saved()
        self.assertEqual(paragraphs(article["header"]), ["真ん中左下"])
        self.assertEqual(paragraphs(article["body"]), ["一行目右", "二行目末尾"])
        # A character outside the Basic Multilingual Plane arrives whole.
        self.assertEqual(paragraphs(article["footer"]), ["足&#128512;"])

    def test_after_clearing_the_document_and_after_the_source_editor(self):
        self.desktop.click(self.window, *tab(2))
        self.click_and_type(self.middle, "消える")
        # 編集 → 文書のクリア, answered はい.
        menu_path(self.desktop, self.window, "alt+e", "Down", "Down", "Down", "Return")
        question = self.app.window(r"^Folvane$")
        self.desktop.activate(question)
        self.desktop.key("alt+y")
        self.app.no_window(r"^Folvane$")
        time.sleep(0.5)  # a user's hand needs longer to reach the pane
        self.click_and_type(self.middle, "後")
        # Another tab and back.
        self.desktop.click(self.window, *tab(4))
        self.desktop.click(self.window, *tab(2))
        self.click_and_type(self.bottom_left, "戻")
        self.assertEqual(paragraphs(self.saved()["body"]), ["後戻"])

        # 編集 → HTMLエディタ → HTMLソースの編集, then OK unchanged.
        menu_path(self.desktop, self.window, "alt+e", "Up", "Up", "Right", "Down", "Down", "Down",
                  "Down", "Return")
        source = self.app.window(r"^HTMLソースの編集$")
        self.desktop.click(source, 492, 18)
        self.app.no_window(r"^HTMLソースの編集$")
        self.click_and_type(self.middle, "源")
        self.assertEqual(paragraphs(self.saved()["body"]), ["後戻源"])


if __name__ == "__main__":
    unittest.main()
