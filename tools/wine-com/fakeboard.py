#!/usr/bin/env python3
"""A minimal board on a pseudo-terminal, for trying a COM port without the simulator.

Prints the terminal's path as its first line, then each line it receives (as Python
bytes) and answers "#BEGIN" and the all-off command the way the simulator does by
default. Keeps its own slave end open, so that a program may close and reopen the
port; runs until killed.
"""
import os
import pty
import tty

REPLIES = {
    b"#BEGIN": b"LED controller simulator ready\r\n",
    b"#L00 00 00 00 FF": b"OK\r\n",
}


def main():
    master, slave = pty.openpty()
    tty.setraw(slave)
    print(os.ttyname(slave), flush=True)
    line = b""
    while True:
        data = os.read(master, 4096)
        for byte in data:
            line += bytes([byte])
            if byte == ord("\n"):
                print("got", line, flush=True)
                reply = REPLIES.get(line.rstrip(b"\r\n"))
                if reply:
                    os.write(master, reply)
                line = b""


if __name__ == "__main__":
    main()
