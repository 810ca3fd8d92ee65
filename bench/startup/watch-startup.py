#!/usr/bin/env python3
"""Starts folvane and reports, in milliseconds after the launch, when its
splash window and its main window became viewable on the X server, then the
proportional set size (PSS) of the program and of every process below it.

    watch-startup.py BINARY PROJECT SETTLE_SECONDS

Prints one line: "main splash own_pss_kb total_pss_kb". The X server is asked
directly every 2 ms from this process, so the figures do not include the
start of a helper program for every look. The splash is the first viewable
top-level window of the program's class; the main window is the one whose
title ends in " - Folvane".
"""
import ctypes
import ctypes.util
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from processes import descendants, pss_kb  # noqa: E402

x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
Window = ctypes.c_ulong


class ClassHint(ctypes.Structure):
    _fields_ = [("res_name", ctypes.c_void_p), ("res_class", ctypes.c_void_p)]


class WindowAttributes(ctypes.Structure):
    # XWindowAttributes up to map_state; the rest is padding.
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", Window), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("rest", ctypes.c_byte * 64)]


IS_VIEWABLE = 2
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                           ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(WindowAttributes)]
x11.XGetClassHint.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(ClassHint)]
x11.XFree.argtypes = [ctypes.c_void_p]


# Windows come and go between two requests; their errors are not failures.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ERROR_HANDLER(lambda display, event: 0)
x11.XSetErrorHandler(ignore_errors)


def children(display, window):
    root, parent = Window(), Window()
    kids = ctypes.POINTER(Window)()
    count = ctypes.c_uint()
    if not x11.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent),
                          ctypes.byref(kids), ctypes.byref(count)):
        return []
    found = [kids[i] for i in range(count.value)]
    if kids:
        x11.XFree(kids)
    return found


def viewable(display, window):
    attributes = WindowAttributes()
    return (x11.XGetWindowAttributes(display, window, ctypes.byref(attributes))
            and attributes.map_state == IS_VIEWABLE)


def class_name(display, window):
    hint = ClassHint()
    if not x11.XGetClassHint(display, window, ctypes.byref(hint)):
        return b""
    name = ctypes.string_at(hint.res_name) if hint.res_name else b""
    for text in (hint.res_name, hint.res_class):
        if text:
            x11.XFree(text)
    return name


class TextProperty(ctypes.Structure):
    _fields_ = [("value", ctypes.c_void_p), ("encoding", ctypes.c_ulong),
                ("format", ctypes.c_int), ("nitems", ctypes.c_ulong)]


x11.XGetWMName.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(TextProperty)]


def title(display, window):
    """The window's name as its bytes say it (Qt writes UTF-8)."""
    name = TextProperty()
    if not x11.XGetWMName(display, window, ctypes.byref(name)) or not name.value:
        return ""
    text = ctypes.string_at(name.value, name.nitems).decode("utf-8", "replace")
    x11.XFree(name.value)
    return text


def program_windows(display, root):
    """(viewable windows of the program, whether one is the main window).
    Top-level windows may sit one level down, inside a window manager frame."""
    any_viewable, main = False, False
    for top in children(display, root):
        for window in [top] + children(display, top):
            if class_name(display, window) != b"folvane" or not viewable(display, window):
                continue
            any_viewable = True
            if title(display, window).endswith(" - Folvane"):
                main = True
    return any_viewable, main


def main():
    binary, project, settle = sys.argv[1], sys.argv[2], float(sys.argv[3])
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the X display")
    root = x11.XDefaultRootWindow(display)
    start = time.monotonic()
    program = subprocess.Popen([binary, project], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    splash = shown = None
    while shown is None:
        if program.poll() is not None or time.monotonic() - start > 60:
            program.kill()
            sys.exit("folvane did not show its window")
        any_viewable, main_window = program_windows(display, root)
        now = time.monotonic()
        if any_viewable and splash is None:
            splash = now
        if main_window:
            shown = now
        time.sleep(0.002)
    time.sleep(settle)
    own = pss_kb(program.pid)
    total = own + sum(pss_kb(child) for child in descendants(program.pid))
    program.send_signal(signal.SIGTERM)
    program.wait()
    print(round((shown - start) * 1000), round((splash - start) * 1000), own, total)


if __name__ == "__main__":
    main()
