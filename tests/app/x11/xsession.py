"""A private X server with a window manager, and the program under it, for the checks that only a
real X server shows: the keyboard-opened menu, the clipboard of another program, compose
sequences, drags from another process, the bell and what assistive technology sees.

Needs the packages of `tools/deps.sh desktop xchecks`; the accessibility checks also need a
session bus (run under dbus-run-session).
"""

import os
import shutil
import subprocess
import tempfile
import time


def wait_for(condition, timeout=10.0, step=0.01):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(step)


class XSession:
    """Xvfb on a free display with openbox; stopped again by close()."""

    def __init__(self, display=None, size="1024x768x24"):
        self.display = display or f":{90 + os.getpid() % 800}"
        self.runtime = tempfile.mkdtemp(prefix="velmora-x11-")
        os.chmod(self.runtime, 0o700)
        self.env = dict(os.environ, DISPLAY=self.display, XDG_RUNTIME_DIR=self.runtime)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.procs = []
        self.procs.append(subprocess.Popen(
            ["Xvfb", self.display, "-screen", "0", size, "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        if not wait_for(lambda: self.run(["xdpyinfo"], check=False).returncode == 0, 10, 0.05):
            self.close()
            raise RuntimeError("Xvfb did not start")
        self.procs.append(subprocess.Popen(["openbox"], env=self.env,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(0.5)

    def run(self, args, check=True, **kwargs):
        return subprocess.run(args, env=self.env, check=check, capture_output=True, text=True,
                              **kwargs)

    def start(self, args, env=None, **kwargs):
        proc = subprocess.Popen(args, env=dict(self.env, **(env or {})), **kwargs)
        self.procs.append(proc)
        return proc

    def set_selection(self, text, selection="clipboard"):
        """Another program (xclip) owns the selection with that text until it is taken."""
        subprocess.run(["xclip", "-selection", selection], input=text, text=True, env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)

    def xdotool(self, *args):
        return self.run(["xdotool", *args]).stdout.strip()

    def window(self, title, timeout=10.0):
        """The id of the visible window whose title is exactly that."""
        def find():
            out = self.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                           check=False).stdout.split()
            return out[0] if out else None
        found = wait_for(find, timeout, 0.02)
        if not found:
            raise RuntimeError(f"no window '{title}' appeared")
        return found

    def key(self, *keys, delay=40):
        self.xdotool("key", "--delay", str(delay), *keys)
        time.sleep(0.15)

    def type(self, text, delay=60):
        self.xdotool("type", "--delay", str(delay), text)
        time.sleep(0.15)

    def click(self, window, x, y, button=1):
        self.xdotool("mousemove", "--window", window, str(x), str(y))
        time.sleep(0.05)
        self.xdotool("click", str(button))
        time.sleep(0.15)

    def stop_programs(self):
        """Ends what was started in the session, leaving the server and the window manager."""
        for proc in self.procs[2:]:
            if proc.poll() is None:
                proc.kill()
                proc.wait()

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)


class Velmora:
    """The program on the session's display, past its splash window."""

    MENU_BAR_HEIGHT = None

    def __init__(self, session, binary, env=None, past_splash=True):
        self.session = session
        self.proc = session.start([binary], env=dict({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"},
                                                      **(env or {})),
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if past_splash:
            splash = session.window("")
            time.sleep(0.3)
            session.click(splash, 200, 150)
            self.main = session.window("Range Restriction")
            time.sleep(0.4)
            geometry = session.xdotool("getwindowgeometry", "--shell", self.main)
            height = int(dict(line.split("=") for line in geometry.splitlines())["HEIGHT"])
            self.menu_bar = height - 480

    def content(self, x, y):
        """Window coordinates of a point of the 560 x 480 content area."""
        return x, self.menu_bar + y

    def click(self, x, y, button=1):
        cx, cy = self.content(x, y)
        self.session.click(self.main, cx, cy, button)

    def quit(self):
        if self.proc.poll() is None:
            self.proc.terminate()
        out, err = self.proc.communicate(timeout=10)
        return self.proc.returncode, out, err


class Accessible:
    """The program's widgets as assistive technology sees them over AT-SPI. Create it before the
    program starts, so that the accessibility bus is up when the program looks for it."""

    def __init__(self):
        import pyatspi
        self.pyatspi = pyatspi
        pyatspi.Registry.getDesktop(0)

    def app(self, name="Velmora", timeout=10.0):
        def find():
            for app in self.pyatspi.Registry.getDesktop(0):
                if app is not None and app.name == name:
                    return app
            return None
        found = wait_for(find, timeout, 0.05)
        if found is None:
            raise RuntimeError(f"no accessible application {name}")
        return found

    def find(self, root, name, role=None):
        """The first showing descendant with that name (and role name)."""
        def match(node):
            return (node is not None and node.name == name
                    and (role is None or node.getRoleName() == role))
        stack = [root]
        while stack:
            node = stack.pop(0)
            if match(node) and node.getState().contains(self.pyatspi.STATE_SHOWING):
                return node
            stack.extend(child for child in node if child is not None)
        raise LookupError(f"no accessible '{name}'")

    @staticmethod
    def text(node):
        t = node.queryText()
        return t.getText(0, -1)

    @staticmethod
    def selection(node):
        t = node.queryText()
        if t.getNSelections() == 0:
            return None
        return tuple(t.getSelection(0))

    def actions(self, node):
        try:
            action = node.queryAction()
        except NotImplementedError:
            return []
        return [action.getName(i) for i in range(action.nActions)]

    def enabled(self, node):
        return node.getState().contains(self.pyatspi.STATE_ENABLED)
