"""The live page preview in a real session: F5 opens it beside the main
window, typed text reaches it, a broken template is explained in it, and an
update keeps its scroll position. The preview's title carries what its
status line shows (the counts, or why there is no page), which is what these
tests read."""

import os
import re
import subprocess
import time
import unittest

from desktop import ARTIFACTS, DesktopTestCase, wait_for
from preview_project import write_preview_project
from session import editor_pane, focus, settle, tab, title_box

WIDTH, HEIGHT = 9600, 8400  # the main window's outer size, in twips
PREVIEW = r"^ページプレビュー - "


class PagePreview(DesktopTestCase):

    def open_preview(self, project):
        self.desktop.write_settings({
            "WindowStatus": {"Height": HEIGHT, "Width": WIDTH, "Top": 300, "Left": 0},
            "PagePreview": {"Left": 10500, "Top": 300, "Width": 9000, "Height": 9000}})
        self.app = self.start(project)
        self.window = self.app.main_window()
        settle(self.desktop, self.window)
        focus(self.desktop, self.window)
        self.desktop.key("F5")
        self.preview = self.app.window(PREVIEW)
        return self.preview

    def title(self):
        return self.desktop.window_name(self.preview)

    def wait_title(self, pattern, timeout=5.0):
        return wait_for(lambda: re.search(pattern, self.title()), timeout,
                        what=f"the preview's title to match /{pattern}/ (now {self.title()!r})")

    def type_into_body(self, text):
        focus(self.desktop, self.window)
        self.desktop.click(self.window, *tab(2))
        left, top, right, bottom = editor_pane(WIDTH, HEIGHT)
        self.desktop.click(self.window, left + 12, bottom - 12)
        time.sleep(0.3)
        self.desktop.type(text)

    def test_typing_reaches_the_preview_and_f5_closes_it(self):
        project, _ = write_preview_project(self.desktop.documents, body=["一行目"])
        self.open_preview(project)
        self.wait_title(r"本文 3 字　全体 4 字　原稿用紙 1 枚$")

        self.type_into_body("abc")
        self.wait_title(r"本文 6 字　全体 7 字")

        focus(self.desktop, self.window)
        self.desktop.key("F5")
        self.app.no_window(PREVIEW)

    def test_a_template_that_cannot_be_merged_is_explained(self):
        # The subtitle is given the title's name: [タイトル] on line 3 overlaps itself.
        project, _ = write_preview_project(
            self.desktop.documents, body=["本文"],
            sections=["日付", "更新日", " 0", "タイトル", "タイトル"])
        self.open_preview(project)
        self.wait_title(r"テンプレートの 3 行目を結合できません。$")

    def test_the_template_file_changed_by_another_program_is_followed(self):
        project, template = write_preview_project(self.desktop.documents, body=["本文"])
        self.open_preview(project)
        self.wait_title(r"本文 2 字")
        # Moved away: the preview says so; moved back: the page returns.
        os.rename(template, template + ".moved")
        self.wait_title(r"テンプレートが見つかりません。$")
        os.rename(template + ".moved", template)
        self.wait_title(r"本文 2 字")

    def test_an_update_keeps_the_scroll_position(self):
        body = [f"段落 {i} の文章です。" for i in range(200)]
        project, _ = write_preview_project(self.desktop.documents, body=body)
        self.open_preview(project)
        self.wait_title(r"本文 \d")
        time.sleep(1.0)
        geometry = self.desktop.inner_geometry(self.preview)
        # Scroll the preview to its end, as a reader does.
        self.desktop.click(self.preview, geometry.width // 2, geometry.height // 2)
        self.desktop.key("End")
        time.sleep(1.0)
        before = self.snapshot("before", geometry)
        counts = self.title()

        # The title is at the top of the page, far out of view.
        focus(self.desktop, self.window)
        self.desktop.click(self.window, *title_box(self.desktop, self.window))
        self.desktop.key("End")
        self.desktop.type("xy")
        wait_for(lambda: self.title() != counts, 5.0, what="the counts of the new title")
        time.sleep(1.0)
        after = self.snapshot("after", geometry)
        self.assertEqual(self.difference(before, after), 0,
                         "the view moved: the update did not keep the scroll position")

    def snapshot(self, name, geometry):
        """The upper part of the preview's page, where no status text is."""
        os.makedirs(ARTIFACTS, exist_ok=True)
        path = os.path.join(ARTIFACTS, f"preview-scroll-{name}.png")
        crop = f"{geometry.width - 40}x{geometry.height // 2}+0+0"
        self.desktop.run(["import", "-window", str(self.preview), "-crop", crop, path])
        return path

    def difference(self, first, second):
        result = subprocess.run(["compare", "-metric", "AE", first, second, "null:"],
                                env=self.desktop.env, capture_output=True, text=True)
        return int(float(result.stderr.split()[0]))


if __name__ == "__main__":
    unittest.main()
