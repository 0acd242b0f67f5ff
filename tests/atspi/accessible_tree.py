#!/usr/bin/python3
# What a screen reader sees of the main window: started with accessibility
# on, the program's accessible tree (AT-SPI, read through pyatspi as Orca
# reads it) offers every action of the downloads view with its role, its name
# and "Press", and no control that takes the focus lacks a name; the window is
# a frame with the program's name, no placeholder of the panel template is
# showing, and the choosers are labelled by their captions.
# Usage: accessible_tree.py PROGRAM   (run inside dbus-run-session and xvfb-run)
import os
import subprocess
import sys
import tempfile
import time

try:
    import pyatspi
except ImportError:
    print("SKIP: python3-pyatspi is not installed (scripts/install-deps.sh installs it)")
    sys.exit(77)

EXPECTED = [
    # role, name, action
    ("page tab", "Downloads", "Press"),
    ("page tab", "Settings", "Press"),
    ("push button", "Close All Downloads", "Press"),
    ("push button", "Minimize", "Press"),
    ("push button", "Normal", "Press"),
    ("push button", "Maximize", "Press"),
    ("push button", "Close", "Press"),
    ("link", "PayPalMe", "Press"),
    ("link", "PayPalMe Donate", "Press"),
    ("link", "email software development", "Press"),
    ("text", "Video address", "SetFocus"),
    ("tree", "Video Sources", None),
    ("tree", "Learn & Explore", None),
    # on the settings page (not showing until it is chosen)
    ("push button", "Save Settings", "Press"),
    ("push button", "Display Download History", "Press"),
    ("push button", "Display Compatible Sites List", "Press"),
    ("check box", "Use Video Download Queueing", "Toggle"),
    ("check box", "No-Playlist", "Toggle"),
    ("radio button", "Log This Session Only", "Toggle"),
]


def find_app(name, seconds):
    end = time.time() + seconds
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def walk(node, out):
    for child in node:
        if child is None:
            continue
        try:
            actions = []
            try:
                ai = child.queryAction()
                actions = [ai.getName(i) for i in range(ai.nActions)]
            except NotImplementedError:
                pass
            state = child.getState()
            out.append((child.getRoleName(), child.name, actions,
                        state.contains(pyatspi.STATE_FOCUSABLE), state.contains(pyatspi.STATE_SHOWING)))
        except Exception as e:  # a node that went away meanwhile
            print("note:", e)
            continue
        walk(child, out)


def labelled_by(node, found=None):
    """The names of the labels that label a combo box, over the whole tree."""
    if found is None:
        found = set()
    for child in node:
        if child is None:
            continue
        try:
            if child.getRoleName() == "combo box":
                for relation in child.getRelationSet():
                    if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                        for i in range(relation.getNTargets()):
                            found.add(relation.getTarget(i).name)
        except Exception as e:  # a node that went away meanwhile
            print("note:", e)
            continue
        labelled_by(child, found)
    return found


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as home:
        # Its own runtime folder: a program of the same user running elsewhere
        # would otherwise take this start as a second one.
        os.mkdir(home + "/run", 0o700)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share",
                   XDG_RUNTIME_DIR=home + "/run",
                   QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            app = find_app(os.path.basename(program), 60)
            if app is None:
                print("FAIL: the program did not appear in the accessibility registry")
                return 1
            # The window is built before it is shown: wait for its tree.
            nodes = []
            end = time.time() + 60
            while time.time() < end:
                nodes = []
                walk(app, nodes)
                if any(n[0] == "page tab" for n in nodes):
                    break
                time.sleep(0.2)
            failures = []
            # The window is a frame with the program's name.
            frames = [child.name for child in app if child is not None and child.getRoleName() == "frame"]
            if "ZOK Video Download App" not in frames:
                failures.append("no frame named 'ZOK Video Download App' (frames: %r)" % frames)
            # The panel template's placeholders are never showing (the clock
            # shows its own until its first tick).
            for role, name, actions, focusable, showing in nodes:
                if showing and "<%" in (name or "") and name != "<%TimeDate%>":
                    failures.append("showing placeholder: %s %r" % (role, name))
            # The choosers are labelled by their captions.
            labelled = labelled_by(app)
            for chooser, caption in (("QualityChoice", "Download quality"), ("CookiesChoice", "Cookies from browser")):
                if caption not in labelled:
                    failures.append("no combo box labelled by %r (labelled: %r)" % (caption, sorted(labelled)))
            for role, name, action in EXPECTED:
                match = [n for n in nodes if n[0] == role and n[1] == name]
                if not match:
                    failures.append("missing: %s %r" % (role, name))
                elif action and action not in match[0][2]:
                    failures.append("%s %r offers %s, not %s" % (role, name, match[0][2], action))
            for role, name, actions, focusable, showing in nodes:
                if focusable and showing and not (name or "").strip():
                    failures.append("focusable %s without a name" % role)
            for role, name, actions, focusable, showing in nodes:
                if role in ("push button", "link", "page tab", "check box", "radio button"):
                    print("%-12s %-32r %s%s" % (role, name, ",".join(actions), "" if showing else "  (not showing)"))
            for f in failures:
                print("FAIL:", f)
            return 1 if failures else 0
        finally:
            proc.terminate()
            proc.wait(10)


sys.exit(main())
