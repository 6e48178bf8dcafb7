#!/usr/bin/python3
"""Sends input to the X server in DISPLAY through its XTEST extension (libXtst), for the
benchmark script: no extra program is needed beyond the X libraries.

    xinput.py move X Y       pointer to the screen point (X, Y)
    xinput.py click X Y      left button pressed and released there
    xinput.py key NAME       a key (X keysym name, e.g. space) pressed and released
"""
import ctypes
import ctypes.util
import sys


def main(argv):
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                          ctypes.c_ulong]
    xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    if not display:
        print("xinput.py: cannot open the display", file=sys.stderr)
        return 1
    what = argv[1] if len(argv) > 1 else ""
    if what in ("move", "click") and len(argv) == 4:
        xtst.XTestFakeMotionEvent(display, -1, int(argv[2]), int(argv[3]), 0)
        if what == "click":
            xtst.XTestFakeButtonEvent(display, 1, 1, 0)
            xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    elif what == "key" and len(argv) == 3:
        code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(argv[2].encode()))
        if not code:
            print("xinput.py: no key " + argv[2], file=sys.stderr)
            return 1
        xtst.XTestFakeKeyEvent(display, code, 1, 0)
        xtst.XTestFakeKeyEvent(display, code, 0, 0)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
