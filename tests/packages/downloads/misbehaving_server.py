"""HTTP servers that get resuming wrong, for the Downloads window's tests.

Usage: misbehaving_server.py PORTFILE SIZE
Serves a SIZE-byte pattern; the path picks the fault:
  /ignore-range  the first answer breaks after a third, later answers ignore
                 "Range" and send the whole file with 200
  /always-break  every answer is a 200 that breaks after the same third
  /wrong-range   the first answer breaks after a third, later answers are 206
                 with a "Content-Range" that starts at 0
  /stall         headers only, then nothing for two minutes
  /longer        announces SIZE bytes, sends SIZE + 100000, closes
  /huge          announces 10 GB, sends 64 MiB as fast as it can, closes
Writes the port it listens on to PORTFILE.
"""
import http.server
import sys
import time

SIZE = int(sys.argv[2])
BODY = bytes((i * 7 + i // 251) & 0xFF for i in range(SIZE))
CUT = SIZE // 3
requests = {}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        count = requests.get(self.path, 0)
        requests[self.path] = count + 1
        if self.path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", str(SIZE))
            self.end_headers()
            self.wfile.flush()
            time.sleep(120)
            self.close_connection = True
            return
        if self.path == "/longer":
            self.send_response(200)
            self.send_header("Content-Length", str(SIZE))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(BODY + bytes(100000))
            self.close_connection = True
            return
        if self.path == "/huge":
            self.send_response(200)
            self.send_header("Content-Length", str(10 * 1000 ** 3))
            self.end_headers()
            block = bytes(1 << 20)
            try:
                for _ in range(64):
                    self.wfile.write(block)
            except OSError:
                pass
            self.close_connection = True
            return
        if self.path == "/wrong-range" and count > 0:
            self.send_response(206)
            self.send_header("Content-Range", "bytes 0-%d/%d" % (SIZE - 1, SIZE))
            self.send_header("Content-Length", str(SIZE))
            self.end_headers()
            self.wfile.write(BODY)
            return
        self.send_response(200)
        self.send_header("Content-Length", str(SIZE))
        self.end_headers()
        breaks = self.path == "/always-break" or count == 0
        self.wfile.write(BODY[:CUT] if breaks else BODY)
        self.wfile.flush()
        if breaks:
            self.close_connection = True


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
with open(sys.argv[1], "w") as out:
    out.write(str(server.server_address[1]))
server.serve_forever()
