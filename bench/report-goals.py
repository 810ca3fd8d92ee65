#!/usr/bin/env python3
"""Prints measured figures beside their goals, one line each:

    name<TAB>figure<TAB>goal<TAB>other build's figure or -<TAB>met|NOT MET

    report-goals.py GOALS FIGURES [OTHER_FIGURES]

GOALS has one goal a line, "name <= limit" or "name >= limit"; the figure
files have "name<TAB>value" lines, as the measuring scripts print them with
--figures. A figure that is missing is "-" and its goal NOT MET."""

import operator
import sys


def figures(path):
    found = {}
    if path:
        with open(path) as f:
            for line in f:
                parts = line.rstrip("\n").split("\t")
                if len(parts) == 2:
                    found[parts[0]] = parts[1]
    return found


def main():
    goals_path, own_path = sys.argv[1], sys.argv[2]
    other = figures(sys.argv[3]) if len(sys.argv) > 3 else {}
    own = figures(own_path)
    tests = {"<=": operator.le, ">=": operator.ge}
    with open(goals_path) as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            name, op, limit = line.split()
            value = own.get(name)
            try:
                met = value is not None and tests[op](float(value), float(limit))
            except ValueError:
                met = False
            print("\t".join([name, value or "-", f"{op} {limit}", other.get(name, "-"),
                             "met" if met else "NOT MET"]))


if __name__ == "__main__":
    main()
