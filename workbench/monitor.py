"""QEMU's human monitor: whether the machine stopped at a reset, the screen
of a running machine, keys pressed from outside, and the screen of a
machine that did not end by itself."""

import socket
import time

from .screenpng import SCREEN_BYTES


def screen_text(screen):
    """The characters of a text screen (the even bytes, code page 437) as
    one string of 25 lines of 80 joined by line ends: what a `when` press
    looks for. A text on the screen is found only within one line."""
    chars = bytes(screen[0::2]).decode('cp437')
    return '\n'.join(chars[r * 80:(r + 1) * 80] for r in range(len(chars) // 80))


class Monitor:
    """A connection to QEMU's human monitor, to watch whether the machine
    stopped at a reset and to save the screen of a machine that did not
    end by itself."""

    def __init__(self, path, process):
        self.sock = None
        self.buffer = b''
        deadline = time.monotonic() + 5
        while process.poll() is None and time.monotonic() < deadline:
            try:
                sock = socket.socket(socket.AF_UNIX)
                sock.settimeout(5)
                sock.connect(path)
                self.sock = sock
                self._answer()
                return
            except OSError:
                sock.close()
                time.sleep(0.05)

    def _answer(self):
        while not self.buffer.endswith(b'(qemu) '):
            chunk = self.sock.recv(4096)
            if not chunk:
                raise OSError('the monitor closed')
            self.buffer += chunk
        answer, self.buffer = self.buffer, b''
        return answer.decode(errors='replace')

    def command(self, line):
        """The monitor's answer to the command line; '' when there is no
        monitor (any more)."""
        if self.sock is None:
            return ''
        try:
            self.sock.sendall(line.encode() + b'\n')
            return self._answer()
        except OSError:
            self.close()
            return ''

    def save_screen_and_quit(self, path):
        self.command('pmemsave 0xb8000 %d "%s"' % (SCREEN_BYTES, path))
        if self.sock is not None:
            try:
                self.sock.sendall(b'quit\n')
                # QEMU drops what is unread when the connection closes; read
                # until it closes the connection itself by ending.
                while self.sock.recv(4096):
                    pass
            except OSError:
                pass
        self.close()

    def close(self):
        if self.sock is not None:
            self.sock.close()
            self.sock = None


def peek_text(monitor_link, path):
    """The text of the screen the running machine shows, read through the
    monitor; None when it cannot be read."""
    monitor_link.command('pmemsave 0xb8000 %d "%s"' % (SCREEN_BYTES, path))
    try:
        with open(path, 'rb') as f:
            data = f.read()
    except OSError:
        return None
    return screen_text(data) if len(data) == SCREEN_BYTES else None
