#!/usr/bin/python3
"""Loopback FTP server for the solar flux download tests.

Serves the folder given as the first argument to anonymous users on
127.0.0.1 at a free port, and prints that port on a line of its own.
Files whose path contains 'midway' break off after half their bytes.
With --throttle N the data connections send N bytes a second."""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


class BreakingFile:
    """Gives the first half of the file, then fails like a lost disk."""

    def __init__(self, f):
        self._f = f
        self._data = f.read()
        self._sent = False
        self.name = f.name
        self.closed = False

    def read(self, n=-1):
        if not self._sent:
            self._sent = True
            return self._data[: len(self._data) // 2]
        raise OSError("transfer broken off")

    def seek(self, *a):
        return 0

    def close(self):
        self.closed = True
        self._f.close()


class TestFS(AbstractedFS):
    def open(self, filename, mode):
        f = super().open(filename, mode)
        return BreakingFile(f) if "midway" in filename else f


def main():
    root = sys.argv[1]
    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(root)
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.abstracted_fs = TestFS
    if "--throttle" in sys.argv:
        dtp = ThrottledDTPHandler
        dtp.write_limit = int(sys.argv[sys.argv.index("--throttle") + 1])
        handler.dtp_handler = dtp
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
