#!/usr/bin/python3
"""What only a real X server with a window manager shows, checked on the built program: keys,
the keyboard-opened menu, the clipboard of a stuck program, compose sequences, the middle button,
a drag from another process, the bell, the keypad on a German layout, what a screen reader sees
and can do, oversized and missing pictures.

    dbus-run-session -- /usr/bin/python3 tests/app/x11/check_real_x.py BIN_DIR [CHECK ...]

BIN_DIR holds velmora and x11_drag_source (build/default/bin). Needs the packages of
`tools/deps.sh desktop xchecks`.
Each check prints PASS or FAIL with what it saw; the exit status is the number of failures.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from xsession import Accessible, Velmora, XSession, wait_for  # noqa: E402

S_FIELD = "Unrestricted predictor standard deviation"
S2_FIELD = "Obtained predictor standard deviation"
R_FIELD = "Obtained validity coefficient"
EDIT_ITEMS = ["Undo\tCtrl+Z", "Cut\tCtrl+X", "Copy\tCtrl+C", "Paste\tCtrl+V", "Delete",
              "Select All\tCtrl+A"]

CHECKS = []


def check(function):
    CHECKS.append(function)
    return function


class Failed(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Failed(what)


class Context:
    def __init__(self, bin_dir):
        self.bin = Path(bin_dir).resolve()
        self.acc = Accessible()
        self.session = XSession()
        self.notes = []

    def start(self, env=None, binary=None, past_splash=True):
        program = Velmora(self.session, str(binary or self.bin / "velmora"), env=env,
                          past_splash=past_splash)
        return program

    def field(self, app, name):
        return self.acc.find(app, name)

    def text(self, app, name):
        return self.acc.text(self.field(app, name))

    def note(self, line):
        self.notes.append(line)


def edit_menu_states(ctx, app):
    states = {}
    for name in EDIT_ITEMS:
        item = ctx.acc.find(app, name, "menu item")
        states[name.split("\t")[0]] = ctx.acc.enabled(item)
    return states


@check
def edit_menu_from_keyboard_and_mouse(ctx):
    """The Edit menu, opened by Alt+E, F10 or the mouse, acts on the field that had the focus."""
    s = ctx.session
    for how in ("Alt+E", "F10", "mouse"):
        s.set_selection("7")
        v = ctx.start()
        app = ctx.acc.app()
        field = ctx.field(app, S_FIELD)
        s.type("12.5")
        if how == "mouse":
            s.click(v.main, 50, v.menu_bar // 2)
        elif how == "F10":
            s.key("F10")
            s.key("Right")
        else:
            s.key("alt+e")
        time.sleep(0.4)
        states = edit_menu_states(ctx, app)
        expect(states == {"Undo": True, "Cut": False, "Copy": False, "Paste": True,
                          "Delete": False, "Select All": True}, f"{how}: menu {states}")
        s.key("a")
        expect(ctx.acc.selection(field) == (0, 4), f"{how}: A selected {ctx.acc.selection(field)}")
        # The field has the keyboard back: a digit replaces the selection, Ctrl+A selects.
        s.type("7")
        expect(ctx.acc.text(field) == "7", f"{how}: a digit then left {ctx.acc.text(field)!r}")
        s.key("ctrl+a")
        expect(ctx.acc.selection(field) == (0, 1), f"{how}: Ctrl+A afterwards selected "
                                                     f"{ctx.acc.selection(field)}")
        v.quit()
    ctx.note("Alt+E, F10 + Right and a click on Edit: same entries enabled, A selects all, "
             "Ctrl+A works afterwards")


STUCK_OWNER = r"""
import sys
from Xlib import X, display
d = display.Display()
w = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
clipboard = d.intern_atom("CLIPBOARD")
w.set_selection_owner(clipboard, X.CurrentTime)
d.flush()
print("owner", flush=True)
while True:
    d.next_event()  # every SelectionRequest swallowed, never answered
"""


@check
def typing_never_waits_on_a_stuck_clipboard(ctx):
    """Another program owns the clipboard and never answers: keys appear at once, and a paste
    waits for one read only."""
    s = ctx.session
    v = ctx.start()
    app = ctx.acc.app()
    owner = s.start(["/usr/bin/python3", "-c", STUCK_OWNER], stdout=subprocess.PIPE, text=True)
    expect(owner.stdout.readline().strip() == "owner", "the stuck owner did not start")
    began = time.monotonic()
    s.type("12345", delay=30)
    typed = wait_for(lambda: ctx.text(app, S_FIELD) == "12345", 60)
    typing = time.monotonic() - began
    expect(typed, f"typed text is {ctx.text(app, S_FIELD)!r}")
    expect(typing < 2.0, f"five digits took {typing:.1f} s")
    began = time.monotonic()
    s.key("ctrl+v")
    s.type("6", delay=30)
    wait_for(lambda: ctx.text(app, S_FIELD) == "123456", 60)
    paste = time.monotonic() - began
    expect(ctx.text(app, S_FIELD) == "123456", f"after the paste: {ctx.text(app, S_FIELD)!r}")
    expect(paste < 8.0, f"Ctrl+V and a digit took {paste:.1f} s")
    owner.kill()
    v.quit()
    ctx.note(f"stuck clipboard owner: 5 digits in {typing:.2f} s; Ctrl+V gave up after "
             f"{paste:.1f} s (one read of Qt's clipboard time-out)")


COMPOSE = r"""include "%L"
<Multi_key> <v> <v> : "123456789"
<Multi_key> <w> <w> : "4-2"
<Multi_key> <x> <x> : "1e5"
<Multi_key> <y> <y> : " 42 "
"""


class BellCounter:
    """xtrace between the program and the server: the bell is an X request it shows."""

    def __init__(self, session):
        self.display = ":" + str(int(session.display[1:]) + 1)
        self.log = Path(session.runtime) / f"xtrace-{time.monotonic_ns()}.log"
        self.proc = session.start(["xtrace", "-n", "-D", self.display, "-d", session.display,
                                   "-o", str(self.log)],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)

    def bells(self):
        return self.log.read_text(errors="replace").count("Bell") if self.log.exists() else 0

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


@check
def compose_sequences_pass_the_paste_rule(ctx):
    """Text committed by an input method (here the compose table) goes in whole or not at all,
    with one bell when refused (two letters typed as keys would give two)."""
    s = ctx.session
    compose = Path(s.runtime) / "XCompose"
    compose.write_text(COMPOSE)
    s.run(["xmodmap", "-e", "keysym Menu = Multi_key"])
    trace = BellCounter(s)
    try:
        v = ctx.start(env={"QT_IM_MODULE": "compose", "XCOMPOSEFILE": str(compose),
                           "DISPLAY": trace.display})
        app = ctx.acc.app()
        for key, expected, bells in (("v", "", 1), ("w", "", 1), ("x", "", 1), ("y", "42", 0)):
            before = trace.bells()
            s.key("Multi_key", key, key, delay=100)
            time.sleep(0.3)
            got = ctx.text(app, S_FIELD)
            expect(got == expected, f"compose {key}: field holds {got!r}, expected {expected!r}")
            expect(trace.bells() - before == bells,
                   f"compose {key}: {trace.bells() - before} bells, expected {bells}")
        v.quit()
    finally:
        trace.stop()
    ctx.note("compose: '123456789', '4-2', '1e5' refused whole with one bell; ' 42 ' went in "
             "as '42'")


@check
def middle_click_and_shift_insert_pass_the_paste_rule(ctx):
    s = ctx.session
    v = ctx.start()
    app = ctx.acc.app()
    field_x, field_y = 87 + 40, 199 + 11
    s.set_selection("123456789", "primary")
    v.click(field_x, field_y, button=2)
    expect(ctx.text(app, S_FIELD) == "", f"middle-click of 123456789: {ctx.text(app, S_FIELD)!r}")
    s.set_selection("4.5", "primary")
    v.click(field_x, field_y, button=2)
    expect(ctx.text(app, S_FIELD) == "4.5", f"middle-click of 4.5: {ctx.text(app, S_FIELD)!r}")
    s.set_selection("1e5", "clipboard")
    s.key("ctrl+a", "shift+Insert")
    expect(ctx.text(app, S_FIELD) == "4.5", f"Shift+Insert of 1e5: {ctx.text(app, S_FIELD)!r}")
    s.set_selection("77", "clipboard")
    s.key("ctrl+a", "shift+Insert")
    expect(ctx.text(app, S_FIELD) == "77", f"Shift+Insert of 77: {ctx.text(app, S_FIELD)!r}")
    v.quit()
    ctx.note("middle-click and Shift+Insert: refused whole, accepted whole")


@check
def assistive_technology_text_passes_the_paste_rule(ctx):
    v = ctx.start()
    app = ctx.acc.app()
    field = ctx.field(app, S_FIELD)
    editable = field.queryEditableText()
    for text, expected in (("1e5 x", ""), ("123456789012", ""), (" 12 ", "12")):
        editable.setTextContents(text)
        time.sleep(0.2)
        got = ctx.acc.text(field)
        expect(got == expected, f"setTextContents({text!r}) left {got!r}")
    editable.insertText(1, "5", 1)
    editable.insertText(0, "x", 1)
    time.sleep(0.2)
    expect(ctx.acc.text(field) == "152", f"insertText left {ctx.acc.text(field)!r}")
    v.quit()
    ctx.note("AT-SPI setTextContents/insertText: '1e5 x', '123456789012', 'x' refused")


@check
def a_drag_from_another_program(ctx):
    """A refused move leaves the source's text; a taken one is reported as the move it was."""
    s = ctx.session
    v = ctx.start()
    app = ctx.acc.app()
    results = []
    for text, expected_field, expected_source in (("hello world", "", "ignore"),
                                                  ("12.5", "12.5", "move")):
        source = s.start([str(ctx.bin / "x11_drag_source"), text], stdout=subprocess.PIPE,
                         text=True)
        window = s.window("Drag source")
        s.xdotool("windowmove", window, "40", "40")
        time.sleep(0.4)
        s.xdotool("mousemove", "--window", window, "60", "30")
        s.xdotool("mousedown", "1")
        extents = ctx.field(app, S_FIELD).queryComponent().getExtents(0)  # on the screen
        target_x = extents.x + extents.width // 2
        target_y = extents.y + extents.height // 2
        for step in range(1, 21):
            x = 60 + (target_x - 60) * step // 20
            y = 60 + (target_y - 60) * step // 20
            s.xdotool("mousemove", str(x), str(y))
            time.sleep(0.03)
        time.sleep(0.3)
        s.xdotool("mouseup", "1")
        said = source.stdout.readline().strip()
        got = ctx.text(app, S_FIELD)
        if os.environ.get("VELMORA_X11_SHOTS"):
            s.run(["import", "-window", "root", f"{os.environ['VELMORA_X11_SHOTS']}/drop-{said}.png"])
        source.terminate()
        source.wait()
        results.append((text, said, got))
        expect(said == expected_source, f"drop of {text!r}: the source was told {said!r}")
        expect(got == expected_field, f"drop of {text!r}: the field holds {got!r}")
    v.quit()
    ctx.note(f"drag from another process (source told / field): {results}")


@check
def the_bell_for_a_full_field_and_the_keypad_decimal_on_a_german_layout(ctx):
    s = ctx.session
    trace = BellCounter(s)
    s.run(["setxkbmap", "de"])
    try:
        v = ctx.start(env={"DISPLAY": trace.display})
        app = ctx.acc.app()
        s.type("12345678")
        before = trace.bells()
        s.type("9")
        time.sleep(0.3)
        expect(ctx.text(app, S_FIELD) == "12345678", f"S holds {ctx.text(app, S_FIELD)!r}")
        expect(trace.bells() == before + 1, f"{trace.bells() - before} bells for the ninth digit")
        s.key("Tab")
        s.run(["xdotool", "key", "Num_Lock"])
        s.key("KP_1", "KP_3", "KP_Separator", "KP_5")
        got = ctx.text(app, S2_FIELD)
        expect(got == "13.5", f"keypad 1, 3, decimal key, 5 on the German layout gave {got!r}")
        s.key("Tab")
        before = trace.bells()
        s.type(",")
        expect(ctx.text(app, R_FIELD) == "" and trace.bells() == before + 1,
               "the main keyboard's comma was not refused with the bell")
        v.quit()
    finally:
        s.run(["setxkbmap", "us"])
        s.run(["xdotool", "key", "Num_Lock"], check=False)
        trace.stop()
    ctx.note(f"ninth digit refused with one Bell request; keypad decimal on 'de' typed the point "
             f"({got!r})")


@check
def only_the_primary_button_works_a_picture_button(ctx):
    s = ctx.session
    v = ctx.start()
    app = ctx.acc.app()
    s.type("13")
    v.click(480, 436, button=3)   # Clear, right button
    expect(ctx.text(app, S_FIELD) == "13", "a right-click on Clear cleared the form")
    v.click(280, 436, button=2)   # Help, middle button
    time.sleep(0.3)
    expect(not s.run(["xdotool", "search", "--onlyvisible", "--name", "^Tessaly Info$"],
                     check=False).stdout.strip(), "a middle-click on Help opened the help")
    v.click(270, 40, button=3)    # the title, right button
    time.sleep(0.3)
    about = [w for w in app if w is not None and w.name == "About Velmora"]
    expect(about and not about[0].getState().contains(ctx.acc.pyatspi.STATE_SHOWING),
           "a right-click on the title showed the About window")
    v.click(480, 436, button=1)
    expect(ctx.text(app, S_FIELD) == "", "a left-click on Clear did not clear the form")
    v.quit()
    ctx.note("right and middle buttons do nothing on Clear, Help and the title; the left clears")


@check
def picture_buttons_for_a_screen_reader(ctx):
    s = ctx.session
    v = ctx.start()
    app = ctx.acc.app()
    for name in ("Compute", "Clear", "Help", "About Velmora"):
        button = ctx.acc.find(app, name)
        expect(button.getRoleName() == "push button", f"{name} is a {button.getRoleName()}")
        expect(ctx.acc.actions(button) == ["Press"], f"{name} has {ctx.acc.actions(button)}")
        expect(not button.getState().contains(ctx.acc.pyatspi.STATE_FOCUSABLE),
               f"{name} is focusable")
    s.type("13")
    s.key("Tab")
    s.type("9")
    s.key("Tab")
    s.type(".44")
    ctx.acc.find(app, "Compute").queryAction().doAction(0)
    result = "Corrected validity coefficient"
    wait_for(lambda: ctx.acc.text(ctx.acc.find(app, result)) == ".5777", 5)
    expect(ctx.acc.text(ctx.acc.find(app, result)) == ".5777", "Press on Compute computed nothing")
    ctx.acc.find(app, "Help").queryAction().doAction(0)
    s.window("Tessaly Info")
    ctx.acc.find(app, "Clear").queryAction().doAction(0)
    wait_for(lambda: ctx.text(app, S_FIELD) == "", 5)
    expect(ctx.text(app, S_FIELD) == "", "Press on Clear cleared nothing")
    v.quit()
    ctx.note("AT-SPI: Compute, Clear, Help, About Velmora are push buttons with Press, not "
             "focusable; Press computes .5777, opens the help, clears")


def install_copy(ctx, pictures):
    """The program in a tree of its own, with these pictures (None: no pictures folder)."""
    root = Path(tempfile.mkdtemp(prefix="velmora-tree-"))
    (root / "bin").mkdir()
    shutil.copy2(ctx.bin / "velmora", root / "bin" / "velmora")
    if pictures is not None:
        folder = root / "share" / "velmora" / "pictures"
        folder.mkdir(parents=True)
        for name, make in pictures.items():
            make(folder / name)
    return root


def peak_memory_mb(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024
    return 0.0


NAMES = ["VelmoraTitle.png", "compute.png", "info.png", "clear.png", "VelmoraTitle2.png"]


def measure_tree(ctx, root):
    began = time.monotonic()
    v = ctx.start(binary=root / "bin" / "velmora")
    appeared = time.monotonic() - began
    time.sleep(0.5)
    peak = peak_memory_mb(v.proc.pid)
    _, _, err = v.quit()
    return appeared, peak, err


@check
def oversized_and_missing_pictures(ctx):
    from PIL import Image
    built = ctx.bin.parent / "share" / "velmora" / "pictures"
    normal = install_copy(ctx, {n: (lambda p, n=n: shutil.copy2(built / n, p)) for n in NAMES})
    huge = install_copy(ctx, {n: (lambda p: Image.new("RGB", (5600, 5600), (0, 0, 128)).save(p))
                              for n in NAMES})
    big = install_copy(ctx, {n: (lambda p: Image.new("RGB", (1024, 1024), (0, 0, 128)).save(p))
                             for n in NAMES})
    none = install_copy(ctx, None)
    try:
        results = {}
        for label, root in (("built", normal), ("5600 x 5600", huge), ("1024 x 1024", big),
                            ("no folder", none)):
            results[label] = measure_tree(ctx, root)
        _, peak_normal, err_normal = results["built"]
        appeared, peak_huge, err_huge = results["5600 x 5600"]
        _, peak_big, _ = results["1024 x 1024"]
        _, _, err_none = results["no folder"]
        expect(err_normal.strip() == "", f"the built pictures said {err_normal!r}")
        expect(peak_huge < peak_normal + 5, f"5600 x 5600 pictures: peak {peak_huge:.1f} MB")
        expect(peak_big < peak_normal + 12, f"1024 x 1024 pictures: peak {peak_big:.1f} MB")
        expect(err_huge.count("refused: 5600 x 5600 pixels") == 5, f"stderr: {err_huge!r}")
        folder = none / "share" / "velmora" / "pictures"
        expect(err_none == f"Velmora: no pictures: the pictures folder {folder} was not found\n",
               f"no pictures folder: stderr {err_none!r}")
        ctx.note("peak memory (VmHWM) / splash-to-main time: " + "; ".join(
            f"{label}: {peak:.1f} MB, {t:.2f} s" for label, (t, peak, _) in results.items()))
    finally:
        for root in (normal, huge, big, none):
            shutil.rmtree(root, ignore_errors=True)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    wanted = set(sys.argv[2:])
    ctx = Context(sys.argv[1])
    failures = 0
    try:
        for function in CHECKS:
            if wanted and function.__name__ not in wanted:
                continue
            try:
                function(ctx)
                print(f"PASS {function.__name__}", flush=True)
            except Exception as error:  # a check that breaks is a failure, with its reason
                failures += 1
                print(f"FAIL {function.__name__}: {error}", flush=True)
                ctx.session.stop_programs()
    finally:
        ctx.session.close()
    for line in ctx.notes:
        print("  " + line)
    print(f"{len(CHECKS) - failures if not wanted else len(wanted) - failures} passed, "
          f"{failures} failed")
    return failures


if __name__ == "__main__":
    sys.exit(main())
