"""The main window's size and place survive restarts, with or without a
window manager, and the first run opens at the minimum size."""

import os
import time
import unittest

from desktop import DesktopTestCase, wait_for
from project import write_project
from session import quit_by_menu, settle


class RestartRuns:
    """Runs of the program on one project, from stored window geometry."""

    STORED = {"Height": "8400", "Width": "9600", "Top": "1350", "Left": "1800"}

    def setUp(self):
        super().setUp()
        self.project = os.path.join(self.desktop.documents, "geometry.fvp")
        write_project(self.project)
        # A window well inside the screen: 640 x 560 at 120, 90.
        self.desktop.write_settings({"WindowStatus": self.STORED})

    def one_run(self):
        """Starts the program, returns its outer geometry and quits it."""
        app = self.start(self.project)
        window = app.main_window()
        geometry = settle(self.desktop, window)
        quit_by_menu(self.desktop, app, window)
        return geometry, self.desktop.settings()["WindowStatus"]

    def assert_stable_over_restarts(self, runs=5):
        first, stored = self.one_run()
        self.assertEqual((first.x, first.y, first.width, first.height), (120, 90, 640, 560))
        self.assertEqual(stored, self.STORED)
        for run in range(2, runs + 1):
            geometry, again = self.one_run()
            self.assertEqual(geometry, first, f"outer geometry of run {run}")
            self.assertEqual(again, stored, f"stored geometry after run {run}")


class UnderAWindowManager(RestartRuns, DesktopTestCase):

    def test_five_restarts_keep_the_geometry(self):
        self.assert_stable_over_restarts()


class WithoutAWindowManager(RestartRuns, DesktopTestCase):
    window_manager = False

    def test_five_restarts_keep_the_geometry(self):
        self.assert_stable_over_restarts()


class LateWindowManager(RestartRuns, DesktopTestCase):
    """The frame becomes known seconds after the window is shown."""
    window_manager = False

    def test_the_outer_size_is_kept_when_the_frame_comes_late(self):
        app = self.start(self.project)
        window = app.main_window()
        before = settle(self.desktop, window)
        self.assertEqual((before.width, before.height), (640, 560))
        time.sleep(1.5)
        self.desktop.start_window_manager()
        wait_for(lambda: self.desktop.frame_extents(window) != (0, 0, 0, 0), what="a frame")
        after = settle(self.desktop, window)
        self.assertEqual((after.width, after.height), (640, 560))
        quit_by_menu(self.desktop, app, window)
        stored = self.desktop.settings()["WindowStatus"]
        self.assertEqual((stored["Width"], stored["Height"]), (self.STORED["Width"], self.STORED["Height"]))
        again, _ = self.one_run()
        self.assertEqual(again, after)


class FirstRun(DesktopTestCase):

    def test_first_run_opens_at_the_minimum_outer_size(self):
        app = self.start()
        notice = app.window(r"^Folvane$")
        self.desktop.activate(notice)
        self.desktop.key("Return")
        window = app.main_window()
        geometry = settle(self.desktop, window)
        # 6480 x 6315 twips raised to the minimum of 6500 x 7000, in whole
        # pixels that cover it.
        self.assertEqual((geometry.width, geometry.height), (434, 467))
        quit_by_menu(self.desktop, app, window)
        stored = self.desktop.settings()["WindowStatus"]
        self.assertEqual((stored["Width"], stored["Height"]), ("6510", "7005"))


if __name__ == "__main__":
    unittest.main()
