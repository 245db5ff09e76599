#!/usr/bin/env python3
"""The committed msdbs1.d is what make_msdbs.py writes, and holds comment lines only."""

import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "make_msdbs.py")
DATA = os.path.join(HERE, "..", "..", "..", "data")


class Msdbs(unittest.TestCase):
    def test_committed_file_matches_a_fresh_run(self):
        with tempfile.TemporaryDirectory() as tmp:
            r = subprocess.run([sys.executable, TOOL, tmp], capture_output=True, text=True)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(os.listdir(tmp), ["msdbs1.d"])
            self.assertTrue(filecmp.cmp(os.path.join(tmp, "msdbs1.d"),
                                        os.path.join(DATA, "msdbs1.d"), shallow=False))

    def test_only_comments_and_blank_lines_within_the_line_length(self):
        with open(os.path.join(DATA, "msdbs1.d"), "rb") as f:
            data = f.read()
        self.assertNotIn(b"\r", data)
        for line in data.decode("ascii").split("\n"):
            self.assertLessEqual(len(line), 120)
            s = line.strip()
            self.assertTrue(s == "" or s.startswith("#"), line)


if __name__ == "__main__":
    unittest.main()
