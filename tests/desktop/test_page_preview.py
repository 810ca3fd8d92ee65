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

    def test_typing_reaches_the_preview_and_escape_closes_it(self):
        project, _ = write_preview_project(self.desktop.documents, body=["一行目"])
        self.open_preview(project)
        self.wait_title(r"本文 3 字　全体 4 字　原稿用紙 1 枚$")

        self.type_into_body("abc")
        self.wait_title(r"本文 6 字　全体 7 字")

        focus(self.desktop, self.window)
        self.desktop.key("F5")
        time.sleep(0.5)
        self.assertIn(self.preview, self.app_windows(), "F5 on an open preview keeps it open")
        focus(self.desktop, self.preview)
        self.desktop.key("Escape")
        self.app.no_window(PREVIEW)

    def test_first_opening_is_beside_the_main_window_then_where_the_user_left_it(self):
        project, _ = write_preview_project(self.desktop.documents, body=["本文"])
        self.desktop.write_settings({
            "WindowStatus": {"Height": HEIGHT, "Width": WIDTH, "Top": 300, "Left": 0}})
        self.app = self.start(project)
        self.window = self.app.main_window()
        main = settle(self.desktop, self.window)
        focus(self.desktop, self.window)
        self.desktop.key("F5")
        self.preview = self.app.window(PREVIEW)
        placed = settle(self.desktop, self.preview)
        self.desktop.screenshot("preview-beside-main-window")
        self.assertLessEqual(abs(placed.x - (main.x + main.width)), 2, (main, placed))
        self.assertLessEqual(abs(placed.y - main.y), 2, (main, placed))
        self.assertGreaterEqual(placed.y, 0, "the title bar is on the screen")

        # Moved by the user, closed by Ctrl+W, opened again by F5: where it was.
        self.desktop.xdotool("windowmove", self.preview, 300, 150)
        moved = settle(self.desktop, self.preview)
        self.assertNotEqual(moved, placed)
        focus(self.desktop, self.preview)
        self.desktop.key("ctrl+w")
        self.app.no_window(PREVIEW)
        focus(self.desktop, self.window)
        self.desktop.key("F5")
        self.preview = self.app.window(PREVIEW)
        again = settle(self.desktop, self.preview)
        self.assertLessEqual(abs(again.x - moved.x) + abs(again.y - moved.y), 4, (moved, again))

    def test_f5_raises_a_preview_behind_the_main_window_and_its_shortcuts_work(self):
        project, _ = write_preview_project(self.desktop.documents, body=["本文"])
        # Over the main window, so the main window covers it when active.
        self.desktop.write_settings({
            "WindowStatus": {"Height": HEIGHT, "Width": WIDTH, "Top": 300, "Left": 0},
            "PagePreview": {"Left": 1500, "Top": 1500, "Width": 6000, "Height": 6000}})
        self.app = self.start(project)
        self.window = self.app.main_window()
        settle(self.desktop, self.window)
        focus(self.desktop, self.window)
        self.desktop.key("F5")
        self.preview = self.app.window(PREVIEW)
        focus(self.desktop, self.window)
        wait_for(lambda: self.stacking().index(self.window) > self.stacking().index(self.preview),
                 what="the main window above the preview")
        self.desktop.key("F5")
        wait_for(lambda: self.stacking().index(self.preview) > self.stacking().index(self.window),
                 what="the preview raised above the main window")

        # Ctrl+T of the main window, typed into the preview: the template dialog.
        focus(self.desktop, self.preview)
        before = set(self.app_windows())
        self.desktop.key("ctrl+t")
        dialog = wait_for(lambda: next(iter(set(self.app_windows()) - before), None),
                          what="the template dialog")
        self.desktop.key("Escape")
        wait_for(lambda: dialog not in self.app_windows(), what="the dialog to close")
        self.assertIn(self.preview, self.app_windows())

    def app_windows(self):
        return self.desktop.windows(pid=self.app.pid)

    def stacking(self):
        """The program's windows, bottom to top, as the window manager stacks them."""
        text = self.desktop.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"])
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", text)]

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
