"""What a program and the processes below it hold, read from /proc: their
proportional set size (shared pages split between the processes that map
them), their number and their open descriptors."""

import os


def descendants(pid):
    """The processes below pid, at any depth."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def pss_kb(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as rollup:
            for line in rollup:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def descriptors(pid):
    try:
        return len(os.listdir(f"/proc/{pid}/fd"))
    except OSError:
        return 0


def snapshot(pid):
    """PSS in kB, process count and open descriptors of pid and its descendants."""
    pids = [pid] + descendants(pid)
    return {"pss_kb": sum(pss_kb(p) for p in pids), "processes": len(pids),
            "descriptors": sum(descriptors(p) for p in pids)}
