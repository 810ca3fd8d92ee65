"""./run.sh starts the program that the build makes."""

import os
import re
import unittest

from desktop import PROGRAM

SOURCE_DIR = os.environ.get("FOLVANE_SOURCE_DIR", "")
BUILD_DIR = os.environ.get("FOLVANE_BUILD_DIR", "")


class RunScript(unittest.TestCase):

    def test_run_script_starts_the_built_program(self):
        with open(os.path.join(SOURCE_DIR, "run.sh"), encoding="utf-8") as f:
            script = f.read()
        build_dir = re.search(r"cmake -S \. -B (\S+)", script).group(1)
        started = re.search(r"^exec (\S+) \"\$@\"$", script, flags=re.M).group(1)
        # The program's place inside a build folder is the same in every build.
        inside_build = os.path.relpath(PROGRAM, BUILD_DIR)
        self.assertEqual(started, os.path.join(build_dir, inside_build))
        self.assertTrue(os.path.isfile(PROGRAM) and os.access(PROGRAM, os.X_OK))


if __name__ == "__main__":
    unittest.main()
