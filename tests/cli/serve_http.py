"""Serves the files of DIR over plain HTTP on 127.0.0.1 while COMMAND runs: every "@URL@" in
COMMAND's arguments becomes the server's address. The port is chosen free on the first run for DIR
and kept in DIR/.port, so that later runs serve the same address (the game's cache answers for
one address). Exits with COMMAND's status, its output passed through. Bounded: the server thread
stops with the script.

usage: serve_http.py DIR COMMAND [ARG...]
"""
import functools
import http.server
import os
import subprocess
import sys
import threading

directory, command = sys.argv[1], sys.argv[2:]


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


port_file = os.path.join(directory, ".port")
port = int(open(port_file).read()) if os.path.exists(port_file) else 0
server = http.server.ThreadingHTTPServer(
    ("127.0.0.1", port), functools.partial(Handler, directory=directory))
with open(port_file, "w") as f:
    f.write(str(server.server_address[1]))
threading.Thread(target=server.serve_forever, daemon=True).start()
url = "http://127.0.0.1:%d" % server.server_address[1]
run = subprocess.run([arg.replace("@URL@", url) for arg in command], timeout=300)
server.shutdown()
sys.exit(run.returncode)
