"""A small client of the web engine's remote-debugging port (the DevTools
protocol over a WebSocket), standard library only: enough to evaluate
expressions in a page."""

import base64
import json
import os
import socket
import struct
import time
import urllib.request


def targets(port):
    """The pages the engine offers: a list of dicts with title, url and
    webSocketDebuggerUrl."""
    with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=5) as answer:
        return json.load(answer)


class Page:
    """One page's DevTools session."""

    def __init__(self, websocket_url):
        rest = websocket_url.split("://", 1)[1]
        host_port, path = rest.split("/", 1)
        host, port = host_port.split(":")
        self._socket = socket.create_connection((host, int(port)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self._socket.sendall((f"GET /{path} HTTP/1.1\r\nHost: {host_port}\r\n"
                              "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                              f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
                             .encode())
        response = b""
        while b"\r\n\r\n" not in response:
            chunk = self._socket.recv(4096)
            if not chunk:
                raise ConnectionError("the DevTools port closed the connection")
            response += chunk
        if b" 101 " not in response.split(b"\r\n", 1)[0]:
            raise ConnectionError(response.decode(errors="replace"))
        self._buffer = response.split(b"\r\n\r\n", 1)[1]
        self._next_id = 0
        self._context = None

    def use_own_world(self):
        """Evaluates from now on in a script world of its own: callbacks of
        the page's main world never run where the page's scripts are off."""
        frame = self.call("Page.getFrameTree")["frameTree"]["frame"]["id"]
        self._context = self.call("Page.createIsolatedWorld", frameId=frame,
                                  worldName="benchmark")["executionContextId"]

    def close(self):
        self._socket.close()

    def _send(self, text):
        data = text.encode()
        header = bytes([0x81])
        if len(data) < 126:
            header += bytes([0x80 | len(data)])
        elif len(data) < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(data))
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", len(data))
        mask = os.urandom(4)
        self._socket.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _read(self, count):
        while len(self._buffer) < count:
            chunk = self._socket.recv(65536)
            if not chunk:
                raise ConnectionError("the DevTools port closed the connection")
            self._buffer += chunk
        data, self._buffer = self._buffer[:count], self._buffer[count:]
        return data

    def _receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(length)
            opcode = first & 0x0F
            if opcode == 0x8:
                raise ConnectionError("the DevTools port closed the session")
            if opcode in (0x9, 0xA):
                continue
            message += payload
            if first & 0x80:
                return json.loads(message)

    def call(self, method, **params):
        self._next_id += 1
        self._send(json.dumps({"id": self._next_id, "method": method, "params": params}))
        while True:
            message = self._receive()
            if message.get("id") == self._next_id:
                if "error" in message:
                    raise RuntimeError(message["error"])
                return message["result"]

    def evaluate(self, expression, await_promise=False):
        """The value of a JavaScript expression in the page's main world."""
        params = {"expression": expression, "returnByValue": True, "awaitPromise": await_promise}
        if self._context is not None:
            params["contextId"] = self._context
        result = self.call("Runtime.evaluate", **params)
        if "exceptionDetails" in result:
            raise RuntimeError(result["exceptionDetails"])
        return result["result"].get("value")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def find_page(port, test, what, timeout=30.0):
    """The DevTools session of the first page for which the expression test is true."""
    def find():
        try:
            offered = targets(port)
        except OSError:
            return None
        for target in offered:
            if target.get("type") != "page" or "webSocketDebuggerUrl" not in target:
                continue
            page = Page(target["webSocketDebuggerUrl"])
            try:
                if page.evaluate(test):
                    return page
            except (RuntimeError, ConnectionError):
                pass
            page.close()
        return None
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        page = find()
        if page:
            return page
        time.sleep(0.2)
    raise TimeoutError(f"no page of {what} on the remote-debugging port")
