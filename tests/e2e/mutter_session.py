#!/usr/bin/python3
"""Holds one remote-desktop session of a running mutter (its screencast of the monitor, and
its input) for a test, which sends commands on standard input, one a line, and reads one
reply line for each on standard output ("ok ..." or "error ...").

mutter ends the sessions of a D-Bus client as soon as that client leaves the bus, so the one
program that made them stays connected for the whole test. A new monitor configuration ends
a screencast, so the monitor is at its scale from mutter's start, which this checks:
mutter_session.py SCALE. The first reply is
"ok W H", the monitor's size in physical pixels (the screencast's pictures), once the
screencast runs.

  shot FILE            writes a picture of the whole monitor, physical pixels, as PPM: the
                       latest frame of the screencast once no other has come for a moment
                       (mutter sends one whenever the picture changes)
  move X Y             the pointer to X, Y on the monitor, in the screencast's pixels
  button N STATE       pointer button N (1 left, 2 middle, 3 right) pressed (1) or let go (0)
  click X Y            move there, press and let go the left button
  key NAME...          types keys: each NAME a keysym name or several joined by "+"
                       (ctrl+d, alt+g), pressed in order and let go in reverse
  press NAME           presses the keys of NAME in order and holds them
  release NAME         lets go the keys of NAME, in reverse order
  quit
"""
import os
import subprocess
import sys
import threading
import time

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

MUTTER = "org.gnome.Mutter"
# The buttons' Linux input codes.
BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}
# The key names a test uses for modifiers, as keysyms; every other name is looked up below.
KEYSYMS = {"ctrl": 0xffe3, "alt": 0xffe9, "shift": 0xffe1, "Return": 0xff0d, "Escape": 0xff1b,
           "Down": 0xff54, "Up": 0xff52, "Left": 0xff51, "Right": 0xff53, "Tab": 0xff09,
           "F4": 0xffc1, "space": 0x20}


def keysym(name):
    if name in KEYSYMS:
        return KEYSYMS[name]
    if len(name) == 1 and 0x20 <= ord(name) < 0x7f:
        return ord(name)
    raise ValueError(f"no keysym for {name!r}")


class Session:
    def __init__(self, bus, factor):
        self.bus = bus
        self.loop = GLib.MainLoop()
        self.size = self.set_scale(factor)
        self.open_session()
        self.pointer = (0, 0)
        # mutter makes its virtual keyboard and pointer at their first events, and a window
        # that has the keyboard then may lose what comes first: they are made now, before any.
        self.move(0, 0)
        self.keys(["shift"])
        self.frame, self.frame_time = None, 0.0
        self.frames = threading.Condition()
        self.caster, self.generation = None, 0
        self.connect_caster()

    def open_session(self):
        bus = self.bus
        remote = bus.get_object(f"{MUTTER}.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop")
        path = dbus.Interface(remote, f"{MUTTER}.RemoteDesktop").CreateSession()
        self.remote = dbus.Interface(bus.get_object(f"{MUTTER}.RemoteDesktop", path),
                                     f"{MUTTER}.RemoteDesktop.Session")
        session_id = dbus.Interface(bus.get_object(f"{MUTTER}.RemoteDesktop", path),
                                    dbus.PROPERTIES_IFACE).Get(
            f"{MUTTER}.RemoteDesktop.Session", "SessionId")
        cast = bus.get_object(f"{MUTTER}.ScreenCast", "/org/gnome/Mutter/ScreenCast")
        cast_path = dbus.Interface(cast, f"{MUTTER}.ScreenCast").CreateSession(
            {"remote-desktop-session-id": session_id})
        cast_session = dbus.Interface(bus.get_object(f"{MUTTER}.ScreenCast", cast_path),
                                      f"{MUTTER}.ScreenCast.Session")
        self.node = None
        connector = self.connector()
        # The pointer is not drawn into the pictures: they show the windows alone.
        self.stream = cast_session.RecordMonitor(connector, {"cursor-mode": dbus.UInt32(0)})
        bus.add_signal_receiver(self.stream_added, "PipeWireStreamAdded",
                                f"{MUTTER}.ScreenCast.Stream", path=self.stream)
        self.remote.Start()
        self.wait(lambda: self.node is not None, "the screencast's PipeWire stream")

    def connect_caster(self):
        # A client of the stream, its frames as raw RGB on a pipe. mutter sends a frame whenever
        # the picture changes, but drops one for which the client has no buffer free (a busy
        # machine): a stream that has been quiet may not show the picture now. A client that
        # connects while mutter is still setting the stream up can fail to agree on a format
        # with it and end, or get no frame: it is connected again.
        # mutter may also set the monitor up anew once after it starts, which ends the
        # session's stream: after two clients without a frame the session is made again.
        reason = None
        for attempt in range(5):
            if attempt in (2, 4):
                self.open_session()
                self.move(*self.pointer)
                self.keys(["shift"])
            reason = self.start_caster()
            if reason is None:
                return
            # For the test's report of a failure: what each attempt met.
            print(f"screencast attempt {attempt + 1} (node {self.node}): {reason}",
                  file=sys.stderr, flush=True)
        raise RuntimeError(f"the screencast sent no picture: {reason}")

    def start_caster(self):
        if self.caster is not None:
            self.caster.kill()
            self.caster.wait()
        width, height = self.size
        with self.frames:
            self.generation += 1
            self.frame = None
        self.caster = subprocess.Popen(
            ["gst-launch-1.0", "-q", "pipewiresrc", f"path={self.node}", "always-copy=true", "!",
             "videoconvert", "!", f"video/x-raw,format=RGB,width={width},height={height}", "!",
             "fdsink", "fd=1"], stdout=subprocess.PIPE, stdin=subprocess.DEVNULL,
            stderr=subprocess.PIPE)
        threading.Thread(target=self.read_frames,
                         args=(self.caster, self.generation, width * height * 3),
                         daemon=True).start()
        # mutter sends a frame once the picture changes; the pointer, which the pictures leave
        # out, changes it.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and self.caster.poll() is None:
            with self.frames:
                if self.frames.wait_for(lambda: self.frame is not None, 0.5):
                    return None
            self.nudge()
        if self.caster.poll() is None:
            return "none in 10 s"
        return self.caster.stderr.read().decode(errors="replace").strip().replace("\n", " ")

    def read_frames(self, caster, generation, size):
        while True:
            frame = caster.stdout.read(size)
            with self.frames:
                if generation != self.generation:
                    return
                if len(frame) < size:
                    self.frames.notify_all()
                    return
                self.frame, self.frame_time = frame, time.monotonic()
                self.frames.notify_all()

    def stream_added(self, node):
        self.node = int(node)

    def wait(self, done, what, seconds=60):
        context = self.loop.get_context()
        deadline = GLib.get_monotonic_time() + seconds * 1000000
        while not done():
            if GLib.get_monotonic_time() > deadline:
                raise RuntimeError(f"gave up waiting for {what}")
            context.iteration(True) if context.pending() else GLib.usleep(10000)

    def display_config(self):
        return dbus.Interface(self.bus.get_object(f"{MUTTER}.DisplayConfig",
                                                  "/org/gnome/Mutter/DisplayConfig"),
                              f"{MUTTER}.DisplayConfig")

    def connector(self):
        _, monitors, _, _ = self.display_config().GetCurrentState()
        return str(monitors[0][0][0])

    def set_scale(self, factor):
        # The test starts mutter with the monitor at its scale (mutter's monitors.xml): a new
        # configuration would set the monitor up anew and end the screencast, so here the
        # scale is only checked.
        _, monitors, _, _ = self.display_config().GetCurrentState()
        mode = next(m for m in monitors[0][1] if m[6].get("is-current"))
        scale = float(self.current_scale())
        if abs(scale - factor) > 0.001:
            offered = [float(s) for s in mode[5]]
            raise RuntimeError(f"the monitor is at scale {scale}, not {factor} (offered: {offered})")
        return mode[1], mode[2]

    def current_scale(self):
        _, _, logical, _ = self.display_config().GetCurrentState()
        return logical[0][2]

    def shot(self, out):
        # A frame may be on its way after the last input: the latest one once the stream has
        # been quiet for 0.1 s, or after a second of frames (an animation) the latest of them.
        # A stream quiet for a second may have dropped the last change: the pointer is moved a
        # pixel and back, which makes mutter send the picture anew (or a new client is
        # connected).
        if time.monotonic() - self.frame_time > 1:
            last = self.frame_time
            self.nudge()
            with self.frames:
                fresh = self.frames.wait_for(lambda: self.frame_time != last, 2)
            if not fresh:
                self.connect_caster()
        asked = time.monotonic()
        with self.frames:
            while True:
                now = time.monotonic()
                if now - self.frame_time >= 0.1 or now - asked >= 1:
                    break
                self.frames.wait(0.1 - (now - self.frame_time))
            frame = self.frame
        if self.caster.poll() is not None:
            raise RuntimeError("the screencast's pipeline ended")
        width, height = self.size
        with open(out + ".new", "wb") as picture:
            picture.write(b"P6\n%d %d\n255\n" % (width, height))
            picture.write(frame)
        os.replace(out + ".new", out)

    def move(self, x, y):
        self.pointer = (x, y)
        self.remote.NotifyPointerMotionAbsolute(self.stream, dbus.Double(x), dbus.Double(y))

    def nudge(self):
        x, y = self.pointer
        self.move(x + 1 if x < 1 else x - 1, y)
        self.move(x, y)

    def button(self, number, pressed):
        self.remote.NotifyPointerButton(dbus.Int32(BUTTONS[number]), bool(pressed))

    def keys(self, names):
        for name in names:
            self.press(name)
            self.release(name)

    @staticmethod
    def syms(name):
        return [keysym(part) for part in (name.split("+") if len(name) > 1 else [name])]

    def press(self, name):
        for sym in self.syms(name):
            self.remote.NotifyKeyboardKeysym(dbus.UInt32(sym), True)

    def release(self, name):
        for sym in reversed(self.syms(name)):
            self.remote.NotifyKeyboardKeysym(dbus.UInt32(sym), False)


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    try:
        session = Session(dbus.SessionBus(), float(sys.argv[1]))
    except Exception as error:
        print(f"error {error}".replace("\n", " "), flush=True)
        return
    print("ok", *session.size, flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            command, args = words[0], words[1:]
            reply = "ok"
            if command == "shot":
                session.shot(args[0])
            elif command == "move":
                session.move(float(args[0]), float(args[1]))
            elif command == "button":
                session.button(int(args[0]), int(args[1]))
            elif command == "click":
                session.move(float(args[0]), float(args[1]))
                session.button(1, 1)
                session.button(1, 0)
            elif command == "key":
                session.keys(args)
            elif command == "press":
                session.press(args[0])
            elif command == "release":
                session.release(args[0])
            elif command == "quit":
                session.caster.kill()
                print("ok", flush=True)
                return
            else:
                reply = f"error no command {command}"
        except Exception as error:  # the test reads the reason and fails with it
            reply = f"error {error}".replace("\n", " ")
        print(reply, flush=True)


if __name__ == "__main__":
    main()
