"""User actions on the main window that several tests share."""

import time

from desktop import wait_for


def settle(desktop, window, quiet=0.8, timeout=30.0):
    """The window's outer geometry once it has stopped changing."""
    last = desktop.outer_geometry(window)
    since = time.monotonic()
    deadline = since + timeout
    while time.monotonic() < deadline:
        time.sleep(0.1)
        now = desktop.outer_geometry(window)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return now
    raise TimeoutError(f"the window kept changing its geometry (last {last})")


def focus(desktop, window):
    if desktop.wm:
        desktop.activate(window)
    else:
        desktop.xdotool("windowfocus", "--sync", window)


def quit_by_menu(desktop, app, window):
    """ファイル → 終了, on an unmodified project."""
    focus(desktop, window)
    desktop.key("alt+f")
    desktop.key("Up", "Up", "Up", "Return")
    app.wait_exit()


# Places in the main window's client area, in pixels from the top-left of
# the area under the menu bar (the window's layout is in twips).
MENU_BAR_HEIGHT = 23


def client_point(x_twips, y_twips):
    return round(x_twips / 15), MENU_BAR_HEIGHT + round(y_twips / 15)


def title_box(desktop, window):
    """The middle of txtTitle."""
    return client_point(1320 + 4635 // 2, 1500 + 285 // 2)


# The article tabs, by number (1 header ... 6 picture 3): the middle of each
# tab on the strip.
TAB_CENTRES_X = {1: 47, 2: 114, 3: 179, 4: 248, 5: 306, 6: 364}


def tab(number):
    return TAB_CENTRES_X[number], client_point(0, 2700)[1] + 12


def editor_pane(outer_width_twips, outer_height_twips):
    """Left, top, right and bottom of the editors' pane in a window of
    the given outer size."""
    left, top = client_point(240, 3120)
    return (left, top, left + round((outer_width_twips - 560) / 15),
            top + round((outer_height_twips - 4265) / 15))


def save(desktop, app, window, path):
    """Ctrl+S, and waits until the project file has been written again."""
    import os
    before = os.stat(path).st_mtime_ns
    focus(desktop, window)
    desktop.key("ctrl+s")
    wait_for(lambda: os.stat(path).st_mtime_ns != before, what="the project to be saved")


def menu_path(desktop, window, top_menu_key, *keys):
    """Opens a top menu by its access key and walks it with the keys given."""
    focus(desktop, window)
    desktop.key(top_menu_key)
    time.sleep(0.3)
    desktop.key(*keys)


# The formatting toolbar's first button (太字) and the colour list.
BOLD_BUTTON = client_point(180, 555 + 180)
COLOUR_LIST = client_point(4200 + 600, 555 + 180)
