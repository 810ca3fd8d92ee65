"""The formatting toolbar and lists act on the referenced editor but leave
the active editor as it was."""

import os
import time
import unittest

from desktop import DesktopTestCase
from project import read_article, write_project
from session import (BOLD_BUTTON, COLOUR_LIST, editor_pane, focus, menu_path, save, settle,
                     tab)

WIDTH, HEIGHT = 9600, 8400


class FormattingOnAPictureTab(DesktopTestCase):

    def test_bold_on_the_hidden_body_leaves_no_editor_active(self):
        path = os.path.join(self.desktop.documents, "format.fvp")
        write_project(path, body=["abc def"])
        self.desktop.write_settings({"WindowStatus": {
            "Height": HEIGHT, "Width": WIDTH, "Top": 600, "Left": 600}})
        app = self.start(path)
        window = app.main_window()
        settle(self.desktop, window)
        focus(self.desktop, window)
        left, top, right, bottom = editor_pane(WIDTH, HEIGHT)

        # Select the body's text, then show the first picture tab.
        self.desktop.click(window, *tab(2))
        self.desktop.click(window, (left + right) // 2, (top + bottom) // 2)
        self.desktop.key("ctrl+a")
        self.desktop.click(window, *tab(4))
        time.sleep(0.3)

        # 太字 acts on the hidden body, which stays inactive: the colour list
        # then does nothing and アンドゥ asks for an editor.
        self.desktop.click(window, *BOLD_BUTTON)
        time.sleep(0.3)
        self.desktop.click(window, *COLOUR_LIST)
        time.sleep(0.5)
        self.desktop.key("Down", "Down", "Down", "Return")
        time.sleep(0.3)
        menu_path(self.desktop, window, "alt+e", "Up", "Up", "Right", "Return")
        notice = app.window(r"^Folvane$")
        self.desktop.activate(notice)
        self.desktop.key("Return")
        app.no_window(r"^Folvane$")

        save(self.desktop, app, window, path)
        body = read_article(path)["body"]
        self.assertRegex(body, r"<(B|STRONG)>abc def</(B|STRONG)>")
        self.assertNotIn("color", body.lower())


if __name__ == "__main__":
    unittest.main()
