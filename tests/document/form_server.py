#!/usr/bin/env python3
"""A small HTTP server for the form submission tests, on 127.0.0.1 at a port of the system's
choice, which it prints on its first line. Each request is appended to the log file named by the
first argument as one JSON line (method, path, content type, user agent, body). The path picks
the answer: /fail 500, /redirect a redirect to /ok, /redirect-file a redirect to a file URL,
/hang no answer for a minute, anything else 200. The server ends by itself after two minutes."""
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Handler(BaseHTTPRequestHandler):
    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("latin-1") if length else ""
        record = {
            "method": self.command,
            "path": self.path,
            "type": self.headers.get("Content-Type") or "-",
            "agent": self.headers.get("User-Agent") or "-",
            "body": body,
        }
        with open(self.server.log, "a", encoding="utf-8") as log:
            log.write(json.dumps(record) + "\n")
        route = self.path.split("?")[0]
        if route == "/hang":
            time.sleep(60)
            return
        if route in ("/redirect", "/redirect-file"):
            self.send_response(302)
            self.send_header("Location", "/ok" if route == "/redirect" else "file:///etc/hostname")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        status = 500 if route == "/fail" else 200
        self.send_response(status)
        self.send_header("Content-Length", "2")
        self.end_headers()
        self.wfile.write(b"ok")

    do_GET = answer
    do_POST = answer

    def log_message(self, *args):
        pass


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.log = sys.argv[1]
    print(server.server_address[1], flush=True)
    threading.Timer(120, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
