#!/usr/bin/env python3
"""A promotion server for the tests, on 127.0.0.1 with a certificate of its own authority.

    feed_server.py FOLDER

makes FOLDER/ca.pem (the authority the client must trust), FOLDER/other-ca.pem (one it must
not), the server's certificate, then serves HTTPS and writes its port to FOLDER/port. Every GET
is appended to FOLDER/requests (one line: the path and query) and answered from FOLDER/feed.json:
  {"plist": {...}}    a property list written by plistlib; a value {"png": [w, h, [r, g, b]]}
                      becomes the Base64 text of such a PNG, {"base64": "..."} is put as it is
  {"raw": "text"}     the text as the body ("no", "", garbage)
  {"truncate": N}     the property list above cut after N bytes, announced whole
  {"status": 500}     that status with an empty body
  {"hang": true}      never answers
  {"reset": true}     closes the connection without an answer
"""
import base64, http.server, json, os, plistlib, socket, ssl, struct, subprocess, sys, threading, time, zlib

folder = sys.argv[1]


def run(*args):
    subprocess.run(args, check=True, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_authority(name):
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", name + "-key.pem",
        "-out", name + ".pem", "-days", "2", "-subj", "/CN=" + name)


def make_certificates():
    make_authority("ca")
    make_authority("other-ca")
    with open(os.path.join(folder, "san.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out",
        "server.csr", "-subj", "/CN=127.0.0.1")
    run("openssl", "x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca-key.pem",
        "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "san.ext")


def png(width, height, rgb):
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def plist_value(value):
    if isinstance(value, dict) and "png" in value:
        w, h, rgb = value["png"]
        return base64.b64encode(png(w, h, rgb)).decode("ascii")
    if isinstance(value, dict) and "base64" in value:
        return value["base64"]
    return value


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(os.path.join(folder, "requests"), "a") as f:
            f.write(self.path + "\n")
        with open(os.path.join(folder, "feed.json")) as f:
            feed = json.load(f)
        if feed.get("hang"):
            time.sleep(60)
            return
        if feed.get("reset"):
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.connection.close()
            return
        status = feed.get("status", 200)
        if "raw" in feed:
            body = feed["raw"].encode("utf-8")
        elif "plist" in feed:
            body = plistlib.dumps({k: plist_value(v) for k, v in feed["plist"].items()},
                                  fmt=plistlib.FMT_XML)
        else:
            body = b""
        length = len(body)
        if "truncate" in feed:
            body = body[: feed["truncate"]]
        self.send_response(status)
        self.send_header("Content-Length", str(length))
        self.end_headers()
        try:
            self.wfile.write(body)
        except OSError:
            pass
        if "truncate" in feed:
            self.close_connection = True


def main():
    make_certificates()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, "server.pem"), os.path.join(folder, "server.key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(os.path.join(folder, "port.part"), "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(os.path.join(folder, "port.part"), os.path.join(folder, "port"))
    # Ends by itself, so a test that dies leaves nothing running for long.
    threading.Timer(300, server.shutdown).start()
    server.serve_forever()


main()
