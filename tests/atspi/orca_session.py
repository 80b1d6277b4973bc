"""A desktop of the test's own with the screen reader Orca listening: an X server (Xvfb), a window
manager (openbox), a session bus (dbus-launch), the accessibility bus, and a speech server
(speech-dispatcher) whose one module writes each utterance to a file.

Orca writes its debug log through a terminal (`script`), so that each line arrives as it is
written; each utterance is a "SPEECH OUTPUT" line of that log. Everything the session starts it
ends by pid, with whatever those processes started in turn.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import time

SKIP = 77

AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
SPEECH_MODULES = "/usr/lib/speech-dispatcher-modules"

# Orca needs a modifier to be down a moment before the key it modifies, and up a moment after;
# a mouse button the same.
CHORD_PAUSE = 0.3


class Skip(Exception):
    """What the machine lacks for the session; the test reports itself skipped with it."""


def wait_for(condition, timeout, what, interval=0.05):
    """condition()'s first true value within `timeout` seconds; raises TimeoutError naming
    `what` otherwise."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError(f"waited {timeout} s for {what}")
        time.sleep(interval)


def descendants(pid):
    """The processes `pid` started that still run, children before their own children."""
    found = []
    pending = [pid]
    while pending:
        parent = pending.pop()
        try:
            tasks = os.listdir(f"/proc/{parent}/task")
        except OSError:
            continue
        for task in tasks:
            try:
                with open(f"/proc/{parent}/task/{task}/children", encoding="ascii") as children:
                    kids = [int(kid) for kid in children.read().split()]
            except OSError:
                continue
            found.extend(kids)
            pending.extend(kids)
    return found


def running(pid):
    """True while `pid` runs: neither gone nor only waiting to be collected."""
    try:
        with open(f"/proc/{pid}/stat", encoding="ascii", errors="replace") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def other_orcas():
    """Orca refuses to start while another Orca of the same user runs, or is yet to be
    collected: the pids of those."""
    uid = os.getuid()
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/comm", encoding="utf-8", errors="replace") as comm:
                if comm.read().strip() != "orca":
                    continue
            if os.stat(f"/proc/{entry}").st_uid == uid:
                pids.append(int(entry))
        except OSError:
            continue
    return pids


# One utterance: the text Orca spoke, then the voice it used.
_SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\w+)?\s*(?:\{[^{}]*\})?\s*$")


class OrcaLog:
    """Orca's debug log as it grows; positions are line numbers in it."""

    def __init__(self, path):
        self.path = path

    def lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                return [line.rstrip("\r\n").replace("\r", "") for line in log]
        except OSError:
            return []

    def mark(self):
        return len(self.lines())

    def utterances(self, since=0):
        """(line number, text) of each utterance from line `since` on."""
        spoken = []
        for number, line in enumerate(self.lines()[since:], start=since):
            match = _SPEECH.search(line)
            if match:
                spoken.append((number, match.group(1)))
        return spoken

    def interruptions(self, since=0):
        """The line numbers where Orca cut off what it was saying."""
        return [number for number, line in enumerate(self.lines()[since:], start=since)
                if "Interrupting presentation" in line]


class Session:
    """Starts the desktop in `workdir` on display number `display` (the first free one from
    there on); `stop()` ends everything it started."""

    def __init__(self, workdir, display):
        self.workdir = workdir
        self.first_display = display
        self.env = None
        self.started = []  # (name, Popen or pid), in the order they started
        self.orca_log = OrcaLog(os.path.join(workdir, "orca.log"))
        self.spoken_file = os.path.join(workdir, "spoken.txt")

    # The tools, before anything starts.
    @staticmethod
    def check_tools():
        for tool in ["Xvfb", "dbus-launch", "dbus-send", "openbox", "speech-dispatcher", "orca",
                     "xdotool", "script"]:
            if shutil.which(tool) is None:
                raise Skip(f"{tool} is missing (install the packages of scripts/setup.sh)")
        for path in [AT_SPI_BUS_LAUNCHER, os.path.join(SPEECH_MODULES, "sd_generic")]:
            if not os.access(path, os.X_OK):
                raise Skip(f"{path} is missing (install the packages of scripts/setup.sh)")
        others = other_orcas()
        if others:
            raise Skip("another Orca of this user runs (pid "
                       + ", ".join(map(str, others)) + "); Orca refuses to start beside it")

    def start(self):
        self.check_tools()
        home = os.path.join(self.workdir, "home")
        runtime = os.path.join(self.workdir, "run")
        os.makedirs(home, exist_ok=True)
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env = dict(os.environ)
        for key in ["DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "SESSION_MANAGER",
                    "WAYLAND_DISPLAY", "SPEECHD_ADDRESS", "XAUTHORITY"]:
            self.env.pop(key, None)
        self.env.update({
            "HOME": home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
            "LC_ALL": "C",
            "LANG": "C",
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "NO_AT_BRIDGE": "0",
            "GTK_MODULES": "",
        })
        self._start_x()
        self._start_buses()
        self._start_window_manager()
        self._start_speech()
        self._start_orca()

    def _spawn(self, name, argv, **options):
        log = open(os.path.join(self.workdir, f"{name}.log"), "wb")
        process = subprocess.Popen(argv, env=self.env, cwd=self.workdir, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=subprocess.STDOUT, **options)
        log.close()
        self.started.append((name, process))
        return process

    def _start_x(self):
        number = self.first_display
        while number < self.first_display + 50:
            if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
                number += 1
                continue
            server = self._spawn("xvfb", ["Xvfb", f":{number}", "-screen", "0", "1280x1024x24",
                                          "-nolisten", "tcp"])
            try:
                wait_for(lambda: server.poll() is not None
                         or os.path.exists(f"/tmp/.X11-unix/X{number}"), 10, "the X server")
            except TimeoutError:
                pass
            if server.poll() is None and os.path.exists(f"/tmp/.X11-unix/X{number}"):
                self.env["DISPLAY"] = f":{number}"
                return
            self.started.pop()
            self._end(server.pid)
            number += 1  # taken by another server meanwhile
        raise Skip("no free X display to start Xvfb on")

    def _start_buses(self):
        launched = subprocess.run(["dbus-launch", "--sh-syntax"], env=self.env, cwd=self.workdir,
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                  timeout=30)
        values = dict(re.findall(r"^(\w+)='?(.*?)'?;$", launched.stdout, re.MULTILINE))
        if "DBUS_SESSION_BUS_PID" in values:
            self.started.append(("session bus", int(values["DBUS_SESSION_BUS_PID"])))
        if launched.returncode != 0 or "DBUS_SESSION_BUS_ADDRESS" not in values:
            raise Skip(f"dbus-launch did not start a session bus: {launched.stderr.strip()}")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = values["DBUS_SESSION_BUS_ADDRESS"]

        self._spawn("at-spi-bus", [AT_SPI_BUS_LAUNCHER, "--launch-immediately"])

        def accessibility_bus():
            asked = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=self.env,
                                   capture_output=True, text=True, timeout=10)
            match = re.search(r'string "(.+)"', asked.stdout)
            return match.group(1) if asked.returncode == 0 and match else None

        wait_for(accessibility_bus, 20, "the accessibility bus", interval=0.1)

    def _start_window_manager(self):
        self._spawn("openbox", ["openbox", "--sm-disable"])
        # The manager is up once it tells the desktop's count.
        wait_for(lambda: subprocess.run(["xdotool", "get_num_desktops"], env=self.env,
                                        capture_output=True, timeout=10).returncode == 0,
                 20, "openbox", interval=0.1)

    def _start_speech(self):
        config = os.path.join(self.workdir, "speechd")
        os.makedirs(os.path.join(config, "modules"), exist_ok=True)
        say = os.path.join(config, "say.sh")
        with open(say, "w", encoding="utf-8") as script:
            script.write("#!/bin/sh\n# One utterance a line.\n"
                         f"printf '%s\\n' \"$1\" >> '{self.spoken_file}'\n")
        os.chmod(say, 0o755)
        with open(os.path.join(config, "speechd.conf"), "w", encoding="utf-8") as conf:
            conf.write('AudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                       'AddModule "file" "sd_generic" "file.conf"\nDefaultModule file\n'
                       'LogLevel 3\n')
        with open(os.path.join(config, "modules", "file.conf"), "w", encoding="utf-8") as conf:
            conf.write(f'GenericExecuteSynth "{say} \\\'$DATA\\\'"\n'
                       'AddVoice "en" "MALE1" "file"\n')
        socket = os.path.join(self.workdir, "speechd.sock")
        self._spawn("speech-dispatcher",
                    ["speech-dispatcher", "-s", "-t", "0", "-C", config, "-S", socket])
        wait_for(lambda: os.path.exists(socket), 20, "speech-dispatcher's socket")
        self.env["SPEECHD_ADDRESS"] = f"unix_socket:{socket}"
        # Never a speech server of Orca's own making, which would outlive the session.
        self.env["SPEECHD_CMD"] = "/nonexistent/speech-dispatcher"

    def _start_orca(self):
        self._spawn("orca-terminal", ["script", "-qfc", "orca --debug --debug-file /dev/tty",
                                      self.orca_log.path])
        # Its first utterance says that it listens.
        wait_for(lambda: self.orca_log.utterances(), 60, "Orca's first utterance", interval=0.1)

    def launch(self, name, argv):
        """Starts a program of the test in the session; `stop()` ends it with the rest."""
        return self._spawn(name, argv)

    # Input, as a user gives it.
    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, timeout=30,
                       capture_output=True)

    def key(self, key):
        self.xdotool("key", key)

    def chord(self, modifier, key):
        self.xdotool("keydown", modifier)
        time.sleep(CHORD_PAUSE)
        self.xdotool("key", key)
        time.sleep(CHORD_PAUSE)
        self.xdotool("keyup", modifier)

    def click(self, x, y):
        # The registry polls the pointer: Orca hears of a button only while it is held there.
        self.xdotool("mousemove", "--sync", str(x), str(y))
        time.sleep(CHORD_PAUSE)
        self.xdotool("mousedown", "1")
        time.sleep(CHORD_PAUSE)
        self.xdotool("mouseup", "1")

    def spoken_to_speech_server(self):
        try:
            with open(self.spoken_file, encoding="utf-8", errors="replace") as spoken:
                return spoken.read().splitlines()
        except OSError:
            return []

    # The end.
    @staticmethod
    def _end(pid, timeout=10):
        """Ends `pid` and what it started, the last started first, each collected by its parent
        before the parent is asked to end: politely, then for good."""
        for member in reversed([pid] + descendants(pid)):
            try:
                os.kill(member, signal.SIGTERM)
            except OSError:
                continue
            try:
                wait_for(lambda: not running(member), timeout, f"process {member} to end")
            except TimeoutError:
                try:
                    os.kill(member, signal.SIGKILL)
                except OSError:
                    pass
            if member != pid:
                try:
                    wait_for(lambda: not os.path.exists(f"/proc/{member}"), timeout,
                             f"process {member} to be collected")
                except TimeoutError:
                    pass

    def stop(self):
        for name, started in reversed(self.started):
            pid = started.pid if isinstance(started, subprocess.Popen) else started
            self._end(pid)
            if isinstance(started, subprocess.Popen):
                try:
                    started.wait(10)
                except subprocess.TimeoutExpired:
                    print(f"{name} (pid {pid}) did not end", file=sys.stderr)
        self.started = []
