"""Works Sorrelwick as a screen reader's user does, through the accessibility bus, and prints what it heard.

    ScreenReader.py PROGRAM sample|scan [PRELOADED]

It starts an X server, a window manager and a session bus of its own, and the program on them. Each line printed is
one finding: "heard WHAT" once a thing was heard, "missing WHAT" where it waited in vain, "rate N" for the most value
changes told in any one second of a scan, and "said TEXT" for each name it was given that holds "gpj.exe".
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

pyatspi = None
GLib = None

events = []


def heard(event):
    try:
        role = event.source.getRole()
        name = event.source.name or ""
    except Exception:
        role, name = None, ""
    added = None
    if event.type.startswith("object:children-changed:add"):
        try:
            added = event.any_data.getRole()
        except Exception:
            pass
    try:
        path = event.source.path
    except Exception:
        path = None
    data = event.any_data if isinstance(event.any_data, str) else None
    events.append((time.monotonic(), event.type, role, name, event.detail1, added, path, data))


def pump(seconds):
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def waitFor(condition, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump(0.05)
        found = condition()
        if found:
            return found
    return None


def find(node, test, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if test(node):
            return node
        for child in node:
            found = find(child, test, depth + 1)
            if found:
                return found
    except Exception:
        pass
    return None


def named(name, role):
    return lambda node: node.name == name and node.getRole() == role


def the(application, test):
    return waitFor(lambda: find(application, test))


def press(application, name):
    button = the(application, named(name, pyatspi.ROLE_PUSH_BUTTON))
    if not button:
        print("missing button " + name)
        sys.exit(1)
    button.queryAction().doAction(0)


def since(start, test):
    return [event for event in events if event[0] >= start and test(event)]


def expect(what, start, test, seconds=10):
    if waitFor(lambda: since(start, test), seconds):
        print("heard " + what)
    else:
        print("missing " + what)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    found = waitFor(lambda: [app for app in desktop if app and app.name == "Sorrelwick"], 60)
    if not found:
        print("missing application")
        sys.exit(1)
    return found[0]


def isChildrenAdded(event):
    return event[1].startswith("object:children-changed:add")


def key(symbol):
    pyatspi.Registry.generateKeyboardEvent(symbol, None, pyatspi.KEY_SYM)


DOWN = 0xff54
SIZE = re.compile(r"\b[0-9.,]+ (bytes|KB|MB|GB|TB)\b")


def isFocus(event):
    return event[1] == "object:state-changed:focused" and event[4] == 1


def hasState(node, state):
    try:
        return node.getState().contains(state)
    except Exception:
        return False


def walkExplore(app):
    """Down twice in Explore's folder list: each row takes the focus, named with its size and its box's state."""
    press(app, "Explore")
    if not waitFor(lambda: find(app, lambda node: node.getRole() == pyatspi.ROLE_LIST
                                and hasState(node, pyatspi.STATE_FOCUSED))):
        print("missing the focused folder list")
        return
    start = time.monotonic()
    key(DOWN)
    waitFor(lambda: since(start, lambda e: isFocus(e) and e[2] == pyatspi.ROLE_LIST_ITEM), 10)
    key(DOWN)
    rows = lambda: [e[3] for e in since(start, lambda e: isFocus(e) and e[2] == pyatspi.ROLE_LIST_ITEM)]
    waitFor(lambda: len(set(rows())) >= 2, 10)
    for name in rows():
        print("row " + name)
    if len(set(rows())) >= 2 and all(SIZE.search(name) and name.endswith("checked") for name in rows()):
        print("heard each row by the arrows with its size and state")


def arriveOnReview(app):
    """The screen is said as it opens, and its field's focus is the first that a screen reader hears of it."""
    start = time.monotonic()
    press(app, "Review Cleanup")
    isField = lambda e: e[2] in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
    fieldEvents = lambda: since(start, isField)
    waitFor(lambda: [e for e in fieldEvents() if isFocus(e)], 10)
    pump(1)
    # A caret that moves before the focus is told makes a screen reader take the focus silently.
    told = [e[1] for e in fieldEvents() if isFocus(e) or e[1].startswith("object:text-")]
    if told and told[0] == "object:state-changed:focused":
        print("heard the field's focus before its caret")
    field = the(app, lambda node: node.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)
                and hasState(node, pyatspi.STATE_FOCUSED))
    if field and field.description == "Review Cleanup":
        print("heard the screen's name with its field")
    if the(app, lambda node: node.getRole() == pyatspi.ROLE_PANEL and node.name == "Review Cleanup"
           and node.parent.getRole() != pyatspi.ROLE_PANEL):
        print("heard the window named after its screen")

    # The arrows go from row to row, and each row says what it shows.
    keep = the(app, lambda node: node.name.startswith("Keep this: ") and node.getRole() == pyatspi.ROLE_PUSH_BUTTON)
    if not keep:
        print("missing review rows")
        return
    if SIZE.search(keep.description or "") and ("Safe" in keep.description or "Review" in keep.description):
        print("heard a review row's size and tier")
    keep.queryComponent().grabFocus()
    waitFor(lambda: hasState(keep, pyatspi.STATE_FOCUSED), 10)
    start = time.monotonic()
    key(DOWN)
    expect("the next review row by the arrows", start,
           lambda e: isFocus(e) and e[3].startswith("Keep this: ") and e[3] != keep.name)


def sample(app):
    start = time.monotonic()
    press(app, "Try Sample Data")
    expect("children-changed as a screen opens", start,
           lambda e: isChildrenAdded(e) and e[2] == pyatspi.ROLE_PANEL and e[5] == pyatspi.ROLE_PANEL)

    walkExplore(app)
    arriveOnReview(app)
    total = the(app, lambda node: node.name.startswith("Selected (") and node.getRole() == pyatspi.ROLE_RADIO_BUTTON)
    everything = the(app, named("All suggestions", pyatspi.ROLE_RADIO_BUTTON))
    if not total or not everything:
        print("missing review")
        return
    start = time.monotonic()
    everything.queryAction().doAction(0)
    expect("children-changed as a list's rows change", start,
           lambda e: e[1].startswith("object:children-changed") and e[3] == "Review Cleanup")

    box = the(app, lambda node: node.getRole() == pyatspi.ROLE_CHECK_BOX and node.name != "")
    if not box:
        print("missing check box")
        return
    box.queryComponent().grabFocus()
    waitFor(lambda: box.getState().contains(pyatspi.STATE_FOCUSED), 10)
    start = time.monotonic()
    pyatspi.Registry.generateKeyboardEvent(0x20, None, pyatspi.KEY_SYM)
    expect("checked by keyboard", start,
           lambda e: e[1] == "object:state-changed:checked" and e[2] == pyatspi.ROLE_CHECK_BOX)
    expect("the name of the selected total", start,
           lambda e: e[1] == "object:property-change:accessible-name" and e[3].startswith("Selected ("))
    expect("the new total where the focus is", start,
           lambda e: e[1] == "object:property-change:accessible-description" and e[2] == pyatspi.ROLE_CHECK_BOX
           and re.fullmatch(r"[0-9,]+ items? selected, .+|Nothing selected", e[7] or ""))

    press(app, "Developer")
    picker = the(app, named("Projects count as inactive after", pyatspi.ROLE_PUSH_BUTTON))
    if picker and waitFor(lambda: picker.description == "3 months", 10):
        print("heard the picker's value")

    press(app, "History")
    expand = the(app, lambda node: node.getRole() == pyatspi.ROLE_PUSH_BUTTON
                 and hasState(node, pyatspi.STATE_EXPANDABLE))
    if expand:
        if not hasState(expand, pyatspi.STATE_EXPANDED):
            print("heard a session collapsed")
        start = time.monotonic()
        expand.queryAction().doAction(0)
        expect("a session expanded", start,
               lambda e: e[1] == "object:state-changed:expanded" and e[4] == 1 and e[2] == pyatspi.ROLE_PUSH_BUTTON)
        the(app, lambda node: "gpj.exe" in (node.name or ""))
    sayNames(app)
    clear = the(app, lambda node: node.name == "Clear History" and node.getRole() == pyatspi.ROLE_PUSH_BUTTON
                and node.getState().contains(pyatspi.STATE_SENSITIVE))
    if not clear:
        print("missing history")
        return
    start = time.monotonic()
    clear.queryAction().doAction(0)
    expect("an alert as the confirmation opens", start,
           lambda e: (isChildrenAdded(e) and e[5] == pyatspi.ROLE_ALERT)
           or (e[1] == "object:state-changed:showing" and e[2] == pyatspi.ROLE_ALERT))
    alert = the(app, lambda node: node.getRole() == pyatspi.ROLE_ALERT)
    print("alert " + (alert.name if alert else ""))


def sayNames(app):
    """Every name it is given on this screen that holds the spoofing file's name."""
    def walk(node, depth):
        if node is None or depth > 40:
            return
        try:
            if "gpj.exe" in (node.name or ""):
                print("said " + node.name.replace("\n", " "))
            for child in node:
                walk(child, depth + 1)
        except Exception:
            pass
    walk(app, 0)


def scan(app):
    press(app, "Home")
    start = time.monotonic()
    press(app, "Scan")
    progress = the(app, named("Scan progress", pyatspi.ROLE_PROGRESS_BAR))
    # The scan has ended when the overview of the home shows.
    waitFor(lambda: find(app, named("Rescan", pyatspi.ROLE_PUSH_BUTTON)), 120)
    print("scanned in %.1f s" % (time.monotonic() - start))
    told = since(start, lambda e: e[1] in ("object:property-change:accessible-value", "object:value-changed",
                                          "object:property-change:accessible-name"))
    # A home's scan has no known end: its figures tell how far it has come, and the ring that it is busy.
    print(("heard " if progress and told else "missing ") + "progress during the scan")
    # The most changes that one thing told in any one second.
    perSecond = {}
    for event in told:
        key = (event[6], int(event[0] - start))
        perSecond[key] = perSecond.get(key, 0) + 1
    print("rate " + str(max(perSecond.values(), default=0)))
    press(app, "Explore")
    the(app, lambda node: "gpj.exe" in (node.name or ""))
    sayNames(app)


def endsWithUs():
    """Has the child ended when this script ends, however it ends."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def started(command, **options):
    # The program itself is started once the bus client's threads run, and so without this; it ends with its display.
    if pyatspi is None:
        options["preexec_fn"] = endsWithUs
    return subprocess.Popen(command, stdin=subprocess.DEVNULL, **options)


def main():
    global pyatspi, GLib
    program, phase = sys.argv[1], sys.argv[2]
    children = []
    # The buses keep their sockets in a folder of this session's own.
    runtime = tempfile.mkdtemp(prefix="screen-reader-")
    os.environ["XDG_RUNTIME_DIR"] = runtime
    # The accessibility bus's launcher looks its daemon up.
    os.environ["PATH"] = os.environ.get("PATH") or os.defpath
    try:
        reading, writing = os.pipe()
        children.append(started(["Xvfb", "-displayfd", str(writing), "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
                                pass_fds=[writing], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(writing)
        with os.fdopen(reading) as display:
            os.environ["DISPLAY"] = ":" + display.readline().strip()
        bus = started(["dbus-daemon", "--session", "--nofork", "--print-address"], stdout=subprocess.PIPE,
                      stderr=subprocess.DEVNULL, text=True)
        children.append(bus)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        children.append(started(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        if len(sys.argv) > 3:
            environment.update(LD_PRELOAD=sys.argv[3], ASAN_OPTIONS="verify_asan_link_order=0")
        import pyatspi as atspi
        from gi.repository import GLib as glib
        pyatspi, GLib = atspi, glib
        # The accessibility bus is started by asking for it, before the program looks for it.
        pyatspi.Registry.getDesktop(0)
        children.append(started([program], env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        app = application()
        pyatspi.Registry.registerEventListener(
            heard, "object:state-changed:checked", "object:state-changed:showing", "object:children-changed",
            "object:state-changed:focused", "object:state-changed:expanded", "object:text-caret-moved",
            "object:text-changed", "object:text-selection-changed",
            "object:property-change:accessible-description",
            "object:property-change:accessible-name", "object:property-change:accessible-value",
            "object:value-changed")
        {"sample": sample, "scan": scan}[phase](app)
    finally:
        sys.stdout.flush()
        for child in reversed(children):
            child.terminate()
            try:
                child.wait(5)
            except subprocess.TimeoutExpired:
                child.kill()
        shutil.rmtree(runtime, ignore_errors=True)


main()
