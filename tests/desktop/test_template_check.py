"""ツール → テンプレートの確認 opens the check of the project's template."""

import os
import unittest

from desktop import DesktopTestCase
from project import write_project
from session import focus, menu_path, settle


class TemplateCheck(DesktopTestCase):

    def test_the_check_opens_from_the_tools_menu_and_closes(self):
        template = os.path.join(self.desktop.documents, "template.html")
        with open(template, "w", encoding="utf-8") as f:
            f.write("<html><head><title>t</title></head>\n<body>[本分]</body></html>\n")
        path = os.path.join(self.desktop.documents, "check.fvp")
        write_project(path, template=template)
        app = self.start(path)
        window = app.main_window()
        settle(self.desktop, window)
        menu_path(self.desktop, window, "alt+t", "Up", "Up", "Return")
        check = app.window(r"^テンプレートの確認$")
        # The main window stays usable beside it.
        focus(self.desktop, window)
        self.assertTrue(app.running())
        self.desktop.activate(check)
        self.desktop.key("alt+F4")
        app.no_window(r"^テンプレートの確認$")


if __name__ == "__main__":
    unittest.main()
