"""Reads one window of a running program through AT-SPI, as a screen reader
does, and fails on a control it could not tell apart from the others.

Usage: atspi_window.py APP_NAME WINDOW_TITLE [--progress VALUE MAXIMUM]

Every control that shows (buttons, boxes, lists, ...) needs a name of its
own in its window: words (not "..."), and no other control there has them.
A drop-down box is named by its shown entry on Linux, so it counts as named
when a label tells what it is (a labelled-by relation). With --progress, the
window's progress bar must give that value and maximum. What is still wrong
after a few seconds ends it with 1, the faults on standard error; a window
that cannot be found in time with 2.
"""
import sys
import time

import pyatspi

CONTROLS = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE, pyatspi.ROLE_PROGRESS_BAR,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER, pyatspi.ROLE_SCROLL_BAR,
}


def find_window(app_name, title, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != app_name:
                continue
            for window in app:
                if window is not None and window.name == title:
                    return window
        time.sleep(0.2)
    return None


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def labelled(accessible):
    for relation in accessible.getRelationSet():
        if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
            continue
        for i in range(relation.getNTargets()):
            if relation.getTarget(i).name:
                return True
    return False


def shown(accessible, depth=0):
    """Everything of the window that shows. Bounded: the windows are a few
    levels deep."""
    if depth > 12 or not showing(accessible):
        return
    yield accessible
    for child in accessible:
        if child is not None:
            yield from shown(child, depth + 1)


def faults_of(window, title, argv):
    faults = []
    names = {}
    progress = []
    everything = list(shown(window))
    for control in (item for item in everything if item.getRole() in CONTROLS):
        role = control.getRoleName()
        if control.getRole() == pyatspi.ROLE_COMBO_BOX:
            if not labelled(control):
                faults.append(f"{role} \"{control.name}\" has no label")
            continue
        if not control.name:
            faults.append(f"unnamed {role}")
            continue
        if not any(c.isalnum() for c in control.name):
            faults.append(f"{role} named only \"{control.name}\", which says nothing")
        names.setdefault(control.name, []).append(role)
        if control.getRole() == pyatspi.ROLE_PROGRESS_BAR:
            value = control.queryValue()
            progress.append((value.currentValue, value.maximumValue))
    for name, roles in names.items():
        if len(roles) > 1:
            faults.append(f"{len(roles)} controls named \"{name}\": {', '.join(roles)}")
    if not any(item.name for item in everything[1:]):
        faults.append("nothing in it can be read")
    if len(argv) == 6 and argv[3] == "--progress":
        wanted = (float(argv[4]), float(argv[5]))
        if progress != [wanted]:
            faults.append(f"progress (value, maximum) {progress}, not [{wanted}]")
    return faults


def main(argv):
    app_name, title = argv[1], argv[2]
    # A window that has just come up may not show all of itself to AT-SPI
    # yet (nor a bar its last step): what is still wrong after a few seconds
    # is a fault.
    end = time.monotonic() + 10
    while True:
        window = find_window(app_name, title)
        if window is None:
            print(f"no window \"{title}\" of {app_name} in the accessible tree", file=sys.stderr)
            return 2
        faults = faults_of(window, title, argv)
        if not faults or time.monotonic() > end:
            break
        time.sleep(0.3)
    for fault in faults:
        print(f"\"{title}\": {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
