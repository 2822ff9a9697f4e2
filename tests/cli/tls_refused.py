"""An HTTPS server with a self-signed certificate on 127.0.0.1: the game must refuse its answer
(certificates are verified) and keep the stored settings. Bounded: the server thread stops with
the script, and every wait has a timeout.

usage: tls_refused.py MARROWQUINTEL OPENSSL WORKDIR
"""
import http.server
import json
import os
import shutil
import ssl
import subprocess
import sys
import threading

exe, openssl, work = sys.argv[1:4]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
key, cert = os.path.join(work, "key.pem"), os.path.join(work, "cert.pem")
subprocess.run([openssl, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1",
                "-addext", "subjectAltName=IP:127.0.0.1"],
               check=True, capture_output=True, timeout=60)

requests = []


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        requests.append(self.path)
        body = json.dumps({"app_version": 99}).encode()
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
server.timeout = 5
threading.Thread(target=server.serve_forever, daemon=True).start()

url = "https://127.0.0.1:%d/settings.json" % server.server_address[1]
env = dict(os.environ, XDG_CACHE_HOME=os.path.join(work, "cache"))
env.pop("MARROWQUINTEL_REMOTE_SETTINGS", None)
data = os.path.join(work, "data")
run = subprocess.run([exe, "--headless", "--data-dir", data, "--remote-settings", url],
                     env=env, capture_output=True, text=True, timeout=60)
stored = subprocess.run([exe, "store", "get", "app_version", "--data-dir", data],
                        capture_output=True, text=True, timeout=60)
server.shutdown()

failures = []
if run.returncode != 0:
    failures.append("the game exited with %d" % run.returncode)
if "certificate" not in run.stderr or "failed" not in run.stderr:
    failures.append("no line about the certificate in the log")
if stored.returncode != 1:
    failures.append("the store holds app_version %r" % stored.stdout)
if failures:
    sys.exit("; ".join(failures) + "\n" + run.stderr)
print(run.stderr, end="")
