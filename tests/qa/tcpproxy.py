"""A loopback TCP proxy whose client sides can be cut while the server side stays open,
as a network drop looks to a client while the server still holds its connection.
    p = Proxy(listen_port, server_port); p.cut_clients()   # clients see the connection end
"""
import socket, threading


class Proxy:
    def __init__(self, port, target):
        self.target = target
        self.lsock = socket.socket()
        self.lsock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.lsock.bind(("127.0.0.1", port))
        self.lsock.listen(16)
        self.port = self.lsock.getsockname()[1]
        self.pairs = []
        self.lock = threading.Lock()
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                c, _ = self.lsock.accept()
            except OSError:
                return
            s = socket.create_connection(("127.0.0.1", self.target))
            with self.lock:
                self.pairs.append((c, s))
            threading.Thread(target=self._pump, args=(c, s), daemon=True).start()
            threading.Thread(target=self._pump, args=(s, c), daemon=True).start()

    @staticmethod
    def _pump(a, b):
        while True:
            try:
                d = a.recv(65536)
                if not d:
                    break
                b.sendall(d)
            except OSError:
                break

    def cut_clients(self):
        """Ends every client side; the server sides stay open and silent."""
        with self.lock:
            pairs, self.pairs = self.pairs, []
        for c, s in pairs:
            try:
                c.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            c.close()
            self.held = getattr(self, "held", []) + [s]
