"""Fixtures of the Python suite: the module, a quintara-sim per mode on free ports, a quote server
that streams ready-made quotes as fast as the client reads, and recording event objects.

The module comes from PYTHONPATH (the build tree's python/ folder); the simulator from the
QUINTARA_SIM environment variable (the tests that need it are skipped without it). Either may be
given relative to the folder pytest starts in. Tests marked `long` run only with `--long`.
"""

import os
import socket
import subprocess
import sys
import threading
import time

import pytest

import quintara

# Child processes (the examples, the lifetime scenarios) import the same package, whatever their
# working folder; and the tests change folder, so a relative simulator path is made absolute now.
_given = [os.path.abspath(p) for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p]
os.environ["PYTHONPATH"] = os.pathsep.join([os.path.dirname(os.path.dirname(os.path.abspath(quintara.__file__)))] +
                                           _given)
if os.environ.get("QUINTARA_SIM"):
    os.environ["QUINTARA_SIM"] = os.path.abspath(os.environ["QUINTARA_SIM"])


def pytest_addoption(parser):
    parser.addoption("--long", action="store_true", help="also run the tests marked long (minutes)")
    parser.addoption("--chaos", action="store_true", help="also run the tests marked chaos (minutes)")


def pytest_configure(config):
    config.addinivalue_line("markers", "long: a test that takes long; runs only with --long")
    config.addinivalue_line("markers", "chaos: sessions against a server that keeps dropping connections; "
                                       "runs only with --chaos")


def pytest_collection_modifyitems(config, items):
    for marker in ("long", "chaos"):
        if config.getoption("--" + marker):
            continue
        skip = pytest.mark.skip(reason=f"{marker}; runs with --{marker}")
        for item in items:
            if marker in item.keywords:
                item.add_marker(skip)


HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
WAIT = 20.0  # seconds any single expected event may take

# Users of their own per kind and purpose, so that no test's login kicks another test's session
# out (a second login of a user on the same kind does): traders, users who must verify, users who
# change their password (the new one holds for every kind), market users.
USERS = """\
traderS   password=tr1 account=TRS001
traderF   password=tr1 account=TRF001
veraS     password=pw1 account=VER001 verify=1 code=424242
veraF     password=pw1 account=VER001 verify=1 code=424242
pwS       password=old1 account=PWS001
pwF       password=old1 account=PWF001
quotes    password=q1 account=Q001
quotes2   password=q1 account=Q002
quotes3   password=q1 account=Q003
quotes4   password=q1 account=Q004
nomarket  password=pw3 account=NM001 market=0
fieldsS   password=fl1 account=FLS001
fieldsF   password=fl1 account=FLF001
fieldsQ   password=fl1 account=FLQ001
"""


# ---- simulator ----

class Sim:
    def __init__(self, args, folder):
        self.log = open(os.path.join(folder, "sim.log"), "w")
        users = os.path.join(folder, "users.txt")
        with open(users, "w") as f:
            f.write(USERS)
        self.process = subprocess.Popen([os.environ["QUINTARA_SIM"], "--port", "0", "--users", users] + args,
                                        stdout=subprocess.PIPE, stderr=self.log, text=True)
        self.address = {}
        for _ in range(3):
            kind, address = self.process.stdout.readline().split()
            self.address[kind] = address
        self.stock, self.future, self.market = (self.address[k] for k in ("stock", "future", "market"))

    def stop(self):
        self.process.terminate()
        self.process.wait(10)
        self.log.close()

    def logged(self, text):
        """How many lines of the simulator's log so far hold `text`."""
        with open(self.log.name) as f:
            return sum(text in line for line in f)


def start_sim(tmp_path_factory, *args):
    if "QUINTARA_SIM" not in os.environ:
        pytest.skip("QUINTARA_SIM (the quintara-sim program) is not set")
    return Sim(list(args), str(tmp_path_factory.mktemp("sim")))


MODES = {"plain": [], "secure": ["--compress", "--encrypt-trading"]}


@pytest.fixture(scope="session", params=list(MODES))
def sim(request, tmp_path_factory):
    """A simulator per mode: plain, and with compressed bodies and encrypted trading connections."""
    s = start_sim(tmp_path_factory, "--rate", "20", *MODES[request.param])
    s.mode = request.param
    yield s
    s.stop()


@pytest.fixture(scope="session")
def plain_sim(tmp_path_factory):
    s = start_sim(tmp_path_factory, "--rate", "20")
    yield s
    s.stop()


# ---- quote server ----

def frame(payload):
    return b"{(len=%d)" % len(payload) + payload + b"}"


def full_quote(index):
    """A "MARKET01" full quote: 42 items, item 12 carrying five depth levels, record type F."""
    items = ["HKEX", "%05d" % (index % 100000), "TENCENT", "HKD"]
    items += ["%d.%03d" % (380 + i, (index + i) % 1000) for i in range(4, 12)]
    depth = ["5"]
    for level in range(5):
        depth += ["388.%d" % level, str(1000 + level), "389.%d" % level, str(900 + level)]
    items.append(",".join(depth))
    items += [str(i * 37 + index % 7) for i in range(13, 41)]
    items.append("F")
    head = "@".join(["MARKET01", "", "", "", "0", "", "", "", "", "", "0"])
    return frame((head + "&" + "@".join(items)).encode())


class QuoteServer:
    """Accepts one market connection and writes `repeat` times a block of `block` full quotes into
    it, as fast as the client reads (no login: the library delivers quotes whatever its state); with
    repeat None it writes until stopped. The connection then stays open until stop()."""

    def __init__(self, repeat, block=2000):
        self.data = b"".join(full_quote(i) for i in range(block))
        self.block = block
        self.repeat = repeat
        self.sent = 0
        self.stopping = threading.Event()
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.address = "tcp://127.0.0.1:%d" % self.listener.getsockname()[1]
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        self.listener.settimeout(WAIT)
        try:
            conn, _ = self.listener.accept()
        except OSError:
            return
        with conn:
            try:
                while not self.stopping.is_set() and (self.repeat is None or self.sent < self.repeat * self.block):
                    conn.sendall(self.data)
                    self.sent += self.block
                self.stopping.wait()
            except OSError:
                pass

    def stop(self):
        self.stopping.set()
        try:
            self.listener.shutdown(socket.SHUT_RDWR)  # wakes a pending accept
        except OSError:
            pass
        self.listener.close()
        self.thread.join(WAIT)


@pytest.fixture
def quote_server():
    servers = []

    def make(repeat, block=2000):
        servers.append(QuoteServer(repeat, block))
        return servers[-1]

    yield make
    for s in servers:
        s.stop()


# ---- recording event objects ----

class Recorder:
    """Records every callback as (name, args) and lets the test wait for one."""

    def __init__(self):
        self.events = []
        self.changed = threading.Condition()

    def record(self, name, args):
        with self.changed:
            self.events.append((name, args))
            self.changed.notify_all()

    def of(self, name):
        with self.changed:
            return [args for n, args in self.events if n == name]

    def wait(self, name, where=lambda *args: True, timeout=WAIT, count=1):
        """The arguments of the `count`-th call of `name` that satisfies `where`."""
        deadline = time.monotonic() + timeout
        with self.changed:
            while True:
                found = [args for n, args in self.events if n == name and where(*args)]
                if len(found) >= count:
                    return found[count - 1]
                left = deadline - time.monotonic()
                if left <= 0:
                    names = sorted({n for n, _ in self.events})
                    raise AssertionError(f"no {name} within {timeout} s; seen: {names}")
                self.changed.wait(left)


def recording(interface):
    """A subclass of `interface` (and Recorder) whose every callback records its arguments."""
    def make(name):
        def callback(self, *args):
            self.record(name, args)
        callback.__name__ = name
        return callback

    names = [n for n in vars(interface) if n.startswith("On")]
    cls = type("Recording" + interface.__name__, (interface, Recorder), {n: make(n) for n in names})
    cls.__init__ = lambda self: Recorder.__init__(self)
    return cls


@pytest.fixture(autouse=True)
def in_tmp(tmp_path, monkeypatch):
    """Every test runs in its own folder: the library creates ./CoreLog there."""
    monkeypatch.chdir(tmp_path)


def wait_until(condition, timeout=WAIT):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.01)
    return True


def example(name):
    return [sys.executable, "-u", os.path.join(SOURCE, "python", "examples", name)]
