"""Sessions: trading and quotes that survive the connection.

The raw bindings (`quintara.CStockApi`, ...) are exact to the protocol and leave the rest to the
application: after every reconnection it must log in again, subscribe again, ask what it missed
and merge it without counting a fill twice; account queries over the one-per-second limit are
refused; answers come as callbacks on the library's receive thread. A session does all of that:

    from quintara.session import FutureSession

    with FutureSession("tcp://127.0.0.1:17601", "demo", "demo123", fields="quintara-sim") as s:
        s.wait_ready(30)
        order = s.place_order(exchange="HKEX", contract="HSI2612", side="B", price=18000.0, quantity=1)
        order.wait_done(30)
        print(order.status, s.positions, s.query_capital())

- `StockSession`, `FutureSession` and `MarketSession` each own one API object. `start()` makes it,
  registers the session's event object and starts it; `close()` logs out and releases it; both are
  a context manager. `state` is one of STATES; `wait_ready(timeout)` waits for "ready".
- On every connection the stored credentials are sent again (a verification demand goes to the
  `verify` hook); after every market login the wanted subscriptions are sent again; after every
  trading login the catch-up queries orders, fills, capital and positions and merges them.
- `place_order` sends an order once and returns its `Order`; the session never queues or re-sends
  an order, a modification or a cancellation.
- Queries go through a pacer that keeps the library's one-per-second rule; `query_orders()` and the
  others return the whole answer as a list (views with a field map, structs without).
- Tracked state (`orders`, `fills`, `positions`, `capital`; needs a field map) is updated from
  pushes and catch-ups and read consistently from any thread.
- Events reach the application through `events()` or `add_callback()`, never on the library's
  receive thread. Quotes come through `MarketSession.quotes()`, a bounded stream that keeps the
  newest quote per contract when its reader falls behind.

`quintara.aio` has the same classes for asyncio. Session threads are daemon threads; an exit
handler, registered when this module is imported, closes every session before `quintara`'s own
exit handler releases what is left.
"""

import atexit
import collections
import itertools
import logging
import os
import random
import socket
import threading
import time
import typing
import weakref
from typing import Any, Callable, Deque, Dict, FrozenSet, List, Optional, Set, Tuple, Type, TypeVar, Union

from . import _core, errors
from ._handoff import END, EventChannel, Pending, QuoteChannel, SyncReader
from ._pacer import CONNECTED, LOGGED_IN, Pacer, Query
from ._tracking import LOST, REJECTED, SENT, Book, Order, OrderState, OrderUpdate, finals
from .errors import QuintaraError
from .fields import FieldMap, FieldView
from .fields import load as _load_fields

__all__ = ["STATES", "EVENT_KINDS", "Event", "Order", "OrderState", "OrderUpdate", "EventStream", "QuoteStream",
           "Quote", "Verifier", "StockSession", "FutureSession", "MarketSession", "SENT", "REJECTED", "LOST"]

#: The states of a session, in the order a session usually passes them.
STATES = ("created", "connecting", "logging_in", "verifying", "syncing", "ready", "disconnected", "failed",
          "forced_out", "closed")
_TERMINAL = frozenset({"failed", "forced_out", "closed"})
_CONNECTED = frozenset({"logging_in", "verifying", "syncing", "ready"})

#: The kinds of events a session emits ("quote" only MarketSession, and only to callbacks that ask
#: for it: the quote stream is MarketSession.quotes()).
EVENT_KINDS = ("state", "order", "fill", "position", "capital", "stale", "error", "quote")

#: The text with which the library reports a kick-out (another login of the same user).
KICK_OUT_TEXT = "此账号在别处登录，当前连接强制退出！！！"

_log = logging.getLogger("quintara.session")


class Event(typing.NamedTuple):
    """Something that happened to a session.

    kind: "state" (data: the new state), "order" (data: the Order that changed), "fill",
    "position", "capital" (data: the view, or the struct without a field map), "stale" (data: the
    subscribed contract that received nothing for the set time), "error" (data: a QuintaraError
    that no call of the application receives), "quote" (data: the quote; callbacks only).
    error: for a state event, why (the disconnection's code, the refusal, the kick-out); for an
    order event, the server's refusal of the order."""

    kind: str
    data: Any
    error: Optional[QuintaraError] = None
    #: For an order event, the order as this change left it (data is the live Order).
    snapshot: Optional[OrderState] = None


# ---------------------------------------------------------------- local order numbers


def _base36(number: int, width: int) -> str:
    digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    out = ""
    while number or len(out) < width:
        number, d = divmod(number, 36)
        out = digits[d] + out
    return out


class _LocalNumbers:
    """LocalNo texts unique across processes, hosts and days: the process's start in milliseconds
    since 2020, its pid, two random characters, then a counter (16 characters or a few more)."""

    def __init__(self) -> None:
        self._lock = threading.Lock()
        self.reset()

    def reset(self) -> None:
        start = int(time.time() * 1000) - 1577836800000
        self._prefix = _base36(start, 8) + _base36(os.getpid(), 5) + _base36(random.SystemRandom().randrange(1296), 2)
        self._count = itertools.count(1)

    def next(self) -> str:
        with self._lock:
            return self._prefix + _base36(next(self._count), 1)


_local_numbers = _LocalNumbers()


# ---------------------------------------------------------------- errors of the session's own


def _error(kind: str, english: str, reason: str, text: str = "", code: Optional[int] = None) -> QuintaraError:
    return QuintaraError(code, kind, english, text, reason)


def _code_error(kind: str, code: int, text: str = "") -> QuintaraError:
    """The error of a code the library or the server reported."""
    if code == 0:
        return _error(kind, "Heartbeats went unanswered: the connection was given up", "heartbeat_unanswered", text, 0)
    name = errors.name(code, kind)
    reason = "".join("_" + c.lower() if c.isupper() and i else c.lower() for i, c in enumerate(name)) \
        if name else "undefined_code"
    return QuintaraError(code, kind, errors.english(code, kind), text, reason)


class _Info:
    __slots__ = ("ErrorID", "ErrorMsg")

    def __init__(self, code: int, text: str) -> None:
        self.ErrorID, self.ErrorMsg = code, text


# ---------------------------------------------------------------- readers of events and quotes


class EventStream:
    """The session's events, from the moment the stream was made, none dropped. Iterating ends
    when the session is closed, or when `timeout` (of the stream) seconds pass without an event."""

    def __init__(self, session: "_Session", channel: EventChannel[Event], timeout: Optional[float]) -> None:
        self._session = session
        self._channel = channel
        self._reader: SyncReader[Event] = SyncReader(channel)
        self._timeout = timeout

    def __iter__(self) -> "EventStream":
        return self

    def __next__(self) -> Event:
        item = self._reader.next_item(self._timeout)
        if item is None or item is END:
            raise StopIteration
        return item  # type: ignore[no-any-return]

    def get(self, timeout: Optional[float]) -> Optional[Event]:
        """The next event; None when `timeout` seconds passed or the session is closed."""
        item = self._reader.next_item(timeout)
        return None if item is END else item

    def close(self) -> None:
        """No more events are kept for this stream."""
        self._session._unsubscribe(self._channel)
        self._channel.close()

    def __enter__(self) -> "EventStream":
        return self

    def __exit__(self, *exc_info: object) -> None:
        self.close()


class QuoteStream:
    """Quotes of a MarketSession from the moment the stream was made: views with a field map,
    structs without. It holds at most `buffer` quotes in order; when its reader falls further
    behind it keeps only the newest quote of each contract and counts the others in `skipped`.
    Iterating ends when the session is closed, or after `timeout` seconds without a quote."""

    def __init__(self, session: "MarketSession", channel: QuoteChannel, timeout: Optional[float]) -> None:
        self._session = session
        self._channel = channel
        self._reader: SyncReader[Any] = SyncReader(channel, session._quote_view)
        self._timeout = timeout

    @property
    def skipped(self) -> int:
        """Quotes dropped because the reader fell behind (a newer one of the contract was kept)."""
        return self._channel.skipped

    def __len__(self) -> int:
        """Quotes waiting to be read."""
        return len(self._channel)

    def __iter__(self) -> "QuoteStream":
        return self

    def __next__(self) -> Any:
        item = self._reader.next_item(self._timeout)
        if item is None or item is END:
            raise StopIteration
        return item

    def get(self, timeout: Optional[float]) -> Any:
        """The next quote; None when `timeout` seconds passed or the session is closed."""
        item = self._reader.next_item(timeout)
        return None if item is END else item

    def close(self) -> None:
        self._session._drop_quote_channel(self._channel)
        self._channel.close()

    def __enter__(self) -> "QuoteStream":
        return self

    def __exit__(self, *exc_info: object) -> None:
        self.close()


class _Callbacks:
    """The thread that runs the application's callbacks, one at a time, in the order of the events
    (quotes, when asked for, between them as they come)."""

    def __init__(self, session: "_Session") -> None:
        self._session = session
        self._lock = threading.Lock()
        self._entries: List[Tuple[Callable[[Event], Any], Optional[FrozenSet[str]]]] = []
        self.events: EventChannel[Event] = session._subscribe()
        self.quotes: Optional[QuoteChannel] = None
        self._wake = threading.Event()
        self.thread = threading.Thread(target=self._run, name=f"quintara-{session._KIND}-callbacks", daemon=True)
        self.thread.start()

    def add(self, callback: Callable[[Event], Any], kinds: Optional[FrozenSet[str]]) -> None:
        with self._lock:
            self._entries = self._entries + [(callback, kinds)]
            wants_quotes = kinds is None or "quote" in kinds
        if wants_quotes and self.quotes is None and isinstance(self._session, MarketSession):
            self.quotes = self._session._add_quote_channel(self._session._callback_buffer)
            self._wake.set()

    def remove(self, callback: Callable[[Event], Any]) -> None:
        with self._lock:
            self._entries = [e for e in self._entries if e[0] is not callback]

    def _call(self, event: Event) -> None:
        for callback, kinds in self._entries:
            if kinds is None or event.kind in kinds:
                try:
                    callback(event)
                except Exception:
                    _log.exception("an event callback of %r raised (the session goes on)", self._session)

    def _run(self) -> None:
        convert = getattr(self._session, "_quote_view", None)
        while True:
            events, closed = self.events.take()
            quotes_channel = self.quotes
            quotes: Deque[Any] = quotes_channel.take()[0] if quotes_channel is not None else collections.deque()
            for event in events:
                self._call(event)
            for quote in quotes:
                self._call(Event("quote", convert(quote) if convert is not None else quote))
            if events or quotes:
                continue
            if closed:
                if quotes_channel is not None:
                    quotes_channel.close()
                return
            self._wake.clear()
            if not self.events.wait_with(self._wake.set):
                continue
            if quotes_channel is not None and not quotes_channel.wait_with(self._wake.set):
                self.events.forget_waiter()
                continue
            self._wake.wait()
            self.events.forget_waiter()
            if quotes_channel is not None:
                quotes_channel.forget_waiter()


# ---------------------------------------------------------------- the core of every session


class _Session:
    """What the three session kinds share: the API object, the state machine, the worker thread
    that applies what the receive thread hands over, the pacer, events and exit handling."""

    _KIND = ""  # "stock", "future", "market"
    _API = ""  # "CStockApi"
    _LOGIN = ""  # the login request struct

    def __init__(self, address: str, user: str, password: str, fields: Union[None, str, FieldMap],
                 heartbeat: int, log: Optional[str], login: Dict[str, Any]) -> None:
        self._address = address
        self._log_file = log
        self._user = user
        self._password = password
        self._fields: Optional[FieldMap] = _load_fields(fields) if isinstance(fields, str) else fields
        self._heartbeat = heartbeat
        self._login_members = login
        self._lock = threading.RLock()
        self._state_cond = threading.Condition(self._lock)
        self._state = "created"
        self._last_error: Optional[QuintaraError] = None
        self._state_waiters: List[Pending[None]] = []
        self._api: Any = None
        self._spi: Any = None
        self._inbox: Deque[Tuple[Any, ...]] = collections.deque()
        self._inbox_cond = threading.Condition(threading.Lock())
        self._worker: Optional[threading.Thread] = None
        self._stopping = False
        self._subscribers: List[EventChannel[Event]] = []
        self._callbacks: Optional[_Callbacks] = None
        self._generation = 0  # connections so far
        self._connected = False  # between OnConnect and OnDisconnect
        self._activity = time.monotonic()  # the last callback of any kind (receive thread)
        self._send_failed_at: Optional[float] = None
        self._ids = itertools.count(1)
        self._pacer = Pacer(self._KIND, self._get_api, self._gate, self._on_send_failed)
        self._view_roles: Dict[Tuple[type, str], bool] = {}

    # ---- what the application reads

    @property
    def state(self) -> str:
        """One of STATES."""
        return self._state

    @property
    def last_error(self) -> Optional[QuintaraError]:
        """Why the session last left "ready" (a disconnection's code), failed or was forced out."""
        return self._last_error

    @property
    def fields(self) -> Optional[FieldMap]:
        """The field map the session reads and writes names with (None without one)."""
        return self._fields

    @property
    def api(self) -> Any:
        """The API object (None before start() and after close()), for requests the session does
        not make. Its answers reach nothing of the session; never log in, log out or release it."""
        return self._api

    def __repr__(self) -> str:
        return f"<{type(self).__name__} {self._user}@{self._address} {self._state}>"

    # ---- lifetime

    def start(self) -> "_Session":
        """Makes the API object, registers the session's event object, starts the connection and
        the session's threads. Returns the session."""
        with self._lock:
            if self._state != "created":
                raise RuntimeError(f"start() is called once, on a new session (this one is {self._state})")
            self._state = "connecting"
        api = self._create()
        self._attach(api)
        self._configure(api)
        api.RegisterNameServer(self._address)
        if not api.Init():
            self._release()
            raise RuntimeError(f"{self._API}.Init failed")
        return self

    def _attach(self, api: Any) -> None:
        """Takes the API object: registers the event object and starts the session's threads."""
        self._api = api
        self._spi = self._make_spi()
        api.RegisterSpi(self._spi)
        _sessions.add(self)
        self._worker = threading.Thread(target=self._run, name=f"quintara-{self._KIND}-session", daemon=True)
        self._worker.start()
        self._pacer.start(f"quintara-{self._KIND}-pacer")

    def _create(self) -> Any:
        factory = getattr(getattr(_core, self._API), "Create" + self._API[1:])
        return factory(self._log_file is not None, self._log_file or "", "")

    def _configure(self, api: Any) -> None:
        api.SetHeartBeatTimeout(self._heartbeat)

    def __enter__(self: "S") -> "S":
        if self._state == "created":
            self.start()
        return self

    def __exit__(self, *exc_info: object) -> None:
        self.close()

    def close(self, timeout: Optional[float] = 10.0) -> None:
        """Logs out when logged in (waiting up to `timeout` seconds for the answer), releases the API
        object and ends the session's threads; state "closed". Waits and iterators end."""
        with self._lock:
            if self._state == "closed":
                return
            if self._state == "created":
                self._set_state("closed")
                return
            logged_in = self._state in ("syncing", "ready")
        if logged_in and timeout is not None and timeout > 0:
            try:
                self._logout(timeout)
            except Exception as e:  # the connection went meanwhile: release all the same
                _log.debug("logout at close: %s", e)
        self._shutdown()

    def _shutdown(self, join: float = 10.0) -> None:
        closed = _error(self._KIND, "The session is closed", "closed")
        with self._lock:
            already = self._state == "closed"
            self._set_state("closed")
        if already and self._stopping:
            return
        self._release()
        self._pacer.stop(closed)
        with self._inbox_cond:
            self._stopping = True
            self._inbox_cond.notify()
        self._end_waits(closed)
        current = threading.current_thread()
        worker = self._worker
        if worker is not None and worker is not current:
            worker.join(join)
        self._pacer.join(join)
        for channel in list(self._subscribers):
            channel.close()
        callbacks = self._callbacks
        if callbacks is not None and callbacks.thread is not current:
            callbacks.thread.join(join)
        _sessions.discard(self)

    def _release(self) -> None:
        """Releases the API object (from any thread but the receive thread: the session's own
        threads and the application's)."""
        api, self._api = self._api, None
        if api is not None:
            try:
                api.Release()
            except RuntimeError:  # released already (a forked child, the interpreter's exit)
                pass

    def _forget(self) -> None:
        """In a forked child: the parent's session is gone; nothing of it is touched."""
        self._api = None
        self._state = "closed"
        self._stopping = True

    # ---- waiting for ready

    def wait_ready(self, timeout: Optional[float]) -> bool:
        """Waits until the state is "ready": True then, False after `timeout` seconds (None: no
        limit). Raises QuintaraError in "failed" and "forced_out" (with the reason), and once the
        session is closed."""
        deadline = None if timeout is None else time.monotonic() + timeout
        with self._state_cond:
            while True:
                if self._ready_or_raise():
                    return True
                left = None if deadline is None else deadline - time.monotonic()
                if left is not None and left <= 0:
                    return False
                self._state_cond.wait(left)

    def _ready_or_raise(self) -> bool:
        state = self._state
        if state == "ready":
            return True
        if state in _TERMINAL:
            raise self._terminal_error()
        if state == "created":
            raise RuntimeError("the session is not started: call start() (or use it in a with block)")
        return False

    def _terminal_error(self) -> QuintaraError:
        if self._state in ("failed", "forced_out") and self._last_error is not None:
            return self._last_error
        return _error(self._KIND, "The session is closed", "closed")

    def _not_ready(self) -> QuintaraError:
        state = self._state
        why = f" ({self._last_error.english})" if state in _TERMINAL and self._last_error is not None else ""
        return _error(self._KIND, f"The session is not ready: it is {state}{why}", "not_ready")

    def _next_state_change(self) -> Pending[None]:
        """A result set at the next change of state (for waits in coroutines)."""
        pending: Pending[None] = Pending()
        with self._lock:
            self._state_waiters.append(pending)
        return pending

    def _set_state(self, state: str, error: Optional[QuintaraError] = None) -> None:
        with self._lock:
            if self._state == state or (self._state in _TERMINAL and state != "closed"):
                return
            self._state = state
            if error is not None:
                self._last_error = error
            self._state_cond.notify_all()
            waiters, self._state_waiters = self._state_waiters, []
        for pending in waiters:
            pending.set_result(None)
        self._pacer.wake()
        self._emit(Event("state", state, error))

    # ---- events

    def events(self, timeout: Optional[float] = None) -> EventStream:
        """The session's events from now on (see Event), as an iterator; it ends when the session
        is closed or, with `timeout`, after that many seconds without an event. Make it before
        start() to see every event from the first."""
        return EventStream(self, self._subscribe(), timeout)

    def add_callback(self, callback: Callable[[Event], Any], *kinds: str) -> None:
        """Calls `callback(event)` for every event (or the events of `kinds`) on the session's
        callback thread, one at a time, never on the library's receive thread. An exception is
        logged (logger "quintara.session") and the session goes on. MarketSession: "quote" events
        go to the callbacks that name the kind or name none, through a stream of
        `callback_buffer` quotes (see QuoteStream)."""
        unknown = set(kinds) - set(self._event_kinds())
        if unknown:
            raise ValueError(f"no event kind {sorted(unknown)[0]!r}; kinds: {', '.join(self._event_kinds())}")
        with self._lock:
            if self._callbacks is None:
                self._callbacks = _Callbacks(self)
            callbacks = self._callbacks
        callbacks.add(callback, frozenset(kinds) if kinds else None)

    def remove_callback(self, callback: Callable[[Event], Any]) -> None:
        callbacks = self._callbacks
        if callbacks is not None:
            callbacks.remove(callback)

    def _event_kinds(self) -> Tuple[str, ...]:
        return tuple(k for k in EVENT_KINDS if k != "quote")

    def _subscribe(self) -> EventChannel[Event]:
        channel: EventChannel[Event] = EventChannel()
        with self._lock:
            if self._state == "closed":
                channel.close()
            else:
                self._subscribers = self._subscribers + [channel]
        return channel

    def _unsubscribe(self, channel: EventChannel[Event]) -> None:
        with self._lock:
            self._subscribers = [c for c in self._subscribers if c is not channel]

    def _emit(self, event: Event) -> None:
        for channel in self._subscribers:
            channel.put(event)

    def _emit_error(self, error: QuintaraError) -> None:
        self._emit(Event("error", error))

    # ---- the receive thread's side

    def _put(self, item: Tuple[Any, ...]) -> None:
        """Hands one callback's data to the worker (receive thread)."""
        self._activity = time.monotonic()
        with self._inbox_cond:
            self._inbox.append(item)
            self._inbox_cond.notify()

    def _make_spi(self) -> Any:
        raise NotImplementedError

    # ---- the worker thread

    def _run(self) -> None:
        while True:
            with self._inbox_cond:
                if not self._inbox and not self._stopping:
                    self._inbox_cond.wait(0.5)
                items = list(self._inbox)
                self._inbox.clear()
                stopping = self._stopping
            for item in items:
                try:
                    self._handle(item)
                except Exception:  # a fault of the session: reported, the session goes on
                    _log.exception("%r: handling %s", self, item[0])
            if stopping:
                return
            try:
                self._tick(time.monotonic())
            except Exception:
                _log.exception("%r: timers", self)

    def _handle(self, item: Tuple[Any, ...]) -> None:
        getattr(self, "_on_" + item[0])(*item[1:])

    def _tick(self, now: float) -> None:
        """Timers, about twice a second: whether the connection is still there."""
        if not self._connected or self._state in _TERMINAL:
            return
        failed_at = self._send_failed_at
        if failed_at is not None and now - failed_at > 3.0:
            # A send found no connection and no end of the connection was reported since: the
            # receive thread is gone (a forced logout ends it without an event).
            self._forced_out(_error(self._KIND, "The server forced a logout (FORCE_LOGOUT); the library does not "
                                    "reconnect", "forced_logout", "FORCE_LOGOUT"))
            return
        limit = self._heartbeat + 15.0 if self._state in ("verifying", "syncing", "ready") else 75.0
        if now - self._activity > limit:
            self._forced_out(_error(self._KIND, f"Nothing arrived for {now - self._activity:.0f} s, not even a "
                                    "heartbeat: the server forced a logout (FORCE_LOGOUT) and the library does "
                                    "not reconnect", "forced_logout", "FORCE_LOGOUT"))

    def _on_send_failed(self) -> None:
        """A request found no connection (any thread)."""
        if self._connected and self._send_failed_at is None:
            self._send_failed_at = time.monotonic()

    def _forced_out(self, error: QuintaraError) -> None:
        """Kicked out or forcibly logged out: no new login; the API object is released."""
        self._set_state("forced_out", error)
        self._connected = False
        self._release()
        self._pacer.stop(error)
        self._end_waits(error)

    def _fail(self, error: QuintaraError) -> None:
        self._set_state("failed", error)
        self._connected = False
        self._release()
        self._pacer.stop(error)
        self._end_waits(error)

    def _end_waits(self, error: QuintaraError) -> None:
        """Everything that waits on the session stops waiting with `error`."""

    def _on_connect(self) -> None:
        if self._state in _TERMINAL:
            return
        self._generation += 1
        self._connected = True
        self._send_failed_at = None
        self._activity = time.monotonic()
        self._set_state("logging_in")
        self._send_login()

    def _on_disconnect(self, code: int) -> None:
        if self._state in _TERMINAL:
            return
        self._connected = False
        self._send_failed_at = None
        self._pacer.connection_lost()
        self._connection_lost(_code_error(self._KIND, code))
        self._set_state("disconnected", _code_error(self._KIND, code))

    def _connection_lost(self, error: QuintaraError) -> None:
        """Kind-specific clean-up when a connection ends."""

    def _send_login(self) -> None:
        raise NotImplementedError

    def _logout(self, timeout: float) -> None:
        """Logs out before the API object is released (trading kinds)."""

    def _login_refused(self, code: int, text: str) -> None:
        self._fail(_code_error(self._KIND, code, text))

    # ---- requests through the pacer

    def _get_api(self) -> Any:
        return self._api

    def _gate(self, query: Query) -> Optional[int]:
        state = self._state
        if state in ("syncing", "ready") or (query.gate == CONNECTED and state in _CONNECTED):
            return self._generation
        return None

    def _view(self, struct: Any, role: Optional[str]) -> Any:
        """A view of a struct when the map names it in `role`, else the struct."""
        fmap = self._fields
        if fmap is None or role is None:
            return struct
        key = (type(struct), role)
        known = self._view_roles.get(key)
        if known is None:
            try:
                fmap.view(struct, role)
                known = True
            except (KeyError, ValueError):
                known = False
            self._view_roles[key] = known
        return fmap.view(struct, role) if known else struct

    def _submit(self, query: Query) -> Query:
        with self._lock:
            if self._state in _TERMINAL:
                raise self._terminal_error()
            if self._state == "created":
                raise RuntimeError("the session is not started: call start() (or use it in a with block)")
        return self._pacer.submit(query)

    def _result(self, query: Query, role: Optional[str]) -> List[Any]:
        """A complete answer as the application gets it: the records (views or structs), [] for the
        empty-list answer; a server error raises."""
        error = query.error
        if error is not None:
            if error.code == errors.Library.EmptyList:
                return []
            raise error
        return [self._view(r, role) for r in query.records]

    def _wait_query(self, query: Query, timeout: Optional[float]) -> List[Any]:
        if not query.pending.wait(timeout):
            self._pacer.withdraw(query)
            if query.pending.done():
                return query.pending.result()
            raise TimeoutError(f"no complete answer to {query.method} within {timeout} s (state {self._state})")
        return query.pending.result()

    def _on_query(self, callback: str, rid: int, record: Any, code: int, text: str, is_last: bool) -> None:
        query = self._pacer.answer(callback, rid, record, code, text, is_last)
        if query is None:
            return
        if query.catch_up is not None:
            self._catch_up_answer(query)
        elif not query.pending.cancelled:
            try:
                query.pending.set_result(self._result(query, _ROLES.get(query.callback)))
            except QuintaraError as e:
                query.pending.set_exception(e)

    def _catch_up_answer(self, query: Query) -> None:
        """A complete answer of the catch-up (trading kinds)."""


S = TypeVar("S", bound=_Session)

# The role of each answer's records in the field map.
_ROLES = {"OnRspQryOrder": "order", "OnRspQryTrade": "fill", "OnRspQryCapital": "capital",
          "OnRspQryPosition": "position", "OnRspQryTotalPosition": "position"}


# ---------------------------------------------------------------- verification


class Verifier:
    """What a verification hook gets: `verify(hook)` is called on a session thread when the server
    demands security verification at login, with this object. The hook answers with its methods
    (each sends one request and waits for the answer, raising QuintaraError on a refusal) and
    returns; the session then logs in again. A hook that raises fails the session.

    Members are the request structs' C++ names (VerifyField1, ...), as the server expects them."""

    def __init__(self, session: "_TradingSession", questions_set: bool) -> None:
        self._session = session
        #: Whether the user has set security questions already.
        self.questions_set = questions_set

    def questions(self, timeout: Optional[float] = 10.0) -> List[Any]:
        """The security questions (question structs)."""
        return self._session._verification("questions", timeout, {})

    def set_answers(self, timeout: Optional[float] = 10.0, **members: str) -> None:
        """Sets questions and answers (ReqSetVerifyQA)."""
        self._session._verification("set_answers", timeout, members)

    def verify(self, timeout: Optional[float] = 10.0, **members: str) -> None:
        """Answers a question or gives a code (ReqSafeVerify)."""
        self._session._verification("verify", timeout, members)

    def request_code(self, timeout: Optional[float] = 10.0, **members: str) -> None:
        """Asks the server for a verification code (ReqVerifyCode)."""
        self._session._verification("request_code", timeout, members)


# ---------------------------------------------------------------- trading


class _QueryKind(typing.NamedTuple):
    method: str
    struct: str
    callback: str
    limited: Optional[str]  # the library's limited kind
    gate: str = LOGGED_IN


_TRADING_QUERIES = {
    "orders": _QueryKind("ReqQryOrder", "QryOrderField", "OnRspQryOrder", "orders"),
    "fills": _QueryKind("ReqQryTrade", "QryTradeField", "OnRspQryTrade", "fills"),
    "capital": _QueryKind("ReqQryCapital", "QryCapitalField", "OnRspQryCapital", "capital"),
    "version": _QueryKind("ReqQryVersion", "QryVersionField", "OnRspQryVersion", None),
    "currencies": _QueryKind("ReqQryCurrency", "QryCurrencyField", "OnRspQryCurrency", None),
    "exchanges": _QueryKind("ReqQryExchange", "QryExchangeField", "OnRspQryExchange", None),
    "instruments": _QueryKind("ReqQryInstrument", "QryInstrumentField", "OnRspQryInstrument", None),
    "questions": _QueryKind("ReqGetQuestion", "ReqGetQuestionField", "OnRspGetQuestion", None, CONNECTED),
    "set_answers": _QueryKind("ReqSetVerifyQA", "ReqSetVerifyQAField", "OnRspSetVerifyQA", None, CONNECTED),
    "verify": _QueryKind("ReqSafeVerify", "ReqSafeVerifyField", "OnRspSafeVerify", None, CONNECTED),
    "request_code": _QueryKind("ReqVerifyCode", "ReqVerifyCodeField", "OnRspVerifyCode", None, CONNECTED),
}
_STOCK_QUERIES = dict(_TRADING_QUERIES, **{
    "positions": _QueryKind("ReqQryPosition", "QryPositionField", "OnRspQryPosition", "positions"),
    "ticks": _QueryKind("ReqQryTick", "QryTickField", "OnRspQryTick", None),
})
_FUTURE_QUERIES = dict(_TRADING_QUERIES, **{
    "positions": _QueryKind("ReqQryTotalPosition", "QryTotalPositionField", "OnRspQryTotalPosition",
                            "total_positions"),
    "position_details": _QueryKind("ReqQryPosition", "QryPositionField", "OnRspQryPosition", "positions"),
    "commodities": _QueryKind("ReqQryCommodity", "QryCommodityField", "OnRspQryCommodity", None),
    "exchange_times": _QueryKind("ReqQryExchangeTime", "QryExchangeTimeField", "OnRspQryExchangeTime", None),
    "commodity_times": _QueryKind("ReqQryCommodityTime", "QryCommodityTimeField", "OnRspQryCommodityTime", None),
    "strategies": _QueryKind("ReqQryStrategy", "QryStrategyField", "OnRspQryStrategy", None),
    "strategy_detail": _QueryKind("ReqQryStrategyDetail", "QryStrategyDetailField", "OnRspQryStrategyDetail", None),
})
_CATCH_UP = ("orders", "fills", "capital", "positions")
# Status-only answers: their callback has no record.
_STATUS_ANSWERS = ("OnRspSetVerifyQA", "OnRspSafeVerify", "OnRspVerifyCode")


def _trading_spi(interface: type, session: "_TradingSession", queries: Dict[str, _QueryKind]) -> Any:
    """The event object of a trading session: every callback hands its data to the worker."""
    put = session._put

    def touch(self: Any, idle_seconds: int) -> None:
        session._activity = time.monotonic()

    methods: Dict[str, Any] = {
        "OnConnect": lambda self: put(("connect",)),
        "OnDisconnect": lambda self, code: put(("disconnect", code)),
        "OnHeartBeat": touch,
        "OnRspNeedVerify": lambda self, need, questions_set: put(("need_verify", questions_set)),
        "OnRspUserLogin": lambda self, info, rid, last: put(("login", info.ErrorID, info.ErrorMsg)),
        "OnRspUserLoginInfo": lambda self, data, info, rid, last: put(("login_info", data.AccountNo, last)),
        "OnRspUserLogout": lambda self, info, rid, last: put(("logout", info.ErrorID, info.ErrorMsg)),
    }

    def order_answer(tag: str) -> Callable[..., None]:
        def answer(self: Any, data: Any, info: Any, rid: int, last: bool) -> None:
            code = info.ErrorID
            put((tag, data, code, info.ErrorMsg if code else ""))
        return answer

    for name, tag in (("OnRspOrderInsert", "insert"), ("OnRspOrderModify", "modify"), ("OnRspOrderCancel", "cancel"),
                      ("OnPushOrderStatus", "status"), ("OnPushFilled", "fill"), ("OnPushCapital", "capital"),
                      ("OnPushPosition", "position")):
        methods[name] = order_answer(tag)

    def records(callback: str) -> Callable[..., None]:
        def answer(self: Any, data: Any, info: Any, rid: int, last: bool) -> None:
            code = info.ErrorID
            put(("query", callback, rid, data, code, info.ErrorMsg if code else "", last))
        return answer

    def status(callback: str) -> Callable[..., None]:
        def answer(self: Any, info: Any, rid: int, last: bool) -> None:
            code = info.ErrorID
            put(("query", callback, rid, None, code, info.ErrorMsg if code else "", True))
        return answer

    for q in queries.values():
        methods[q.callback] = status(q.callback) if q.callback in _STATUS_ANSWERS else records(q.callback)
    return type("SessionEvents", (interface,), methods)()


class _TradingSession(_Session):
    """Stock and futures sessions."""

    _PREFIX = ""  # "CStock", "CFuture"
    _QUERIES: Dict[str, _QueryKind] = {}

    def __init__(self, address: str, user: str, password: str, *, fields: Union[None, str, FieldMap] = None,
                 verify: Optional[Callable[[Verifier], Any]] = None, heartbeat: int = 30, log: Optional[str] = None,
                 **login: str) -> None:
        super().__init__(address, user, password, fields, heartbeat, log, login)
        self._verify_hook = verify
        self._account = ""
        self._book: Optional[Book] = None
        self._catch_up_gen: Optional[int] = None  # the catch-up under way, by connection
        self._catch_up_left: Set[str] = set()
        self._info_due: Optional[float] = None  # start the catch-up by then if no login record came
        self._logout_pending: Optional[Pending[None]] = None
        if self._fields is not None:
            self._book = Book(finals(self._fields, [(self._struct("OrderField"), "order"),
                                                    (self._struct("OrderListField"), "order"),
                                                    (self._struct("OrderStatusField"), "order_status")]),
                              self._lock, self._KIND)
        allowed = set(self._struct("ReqUserLoginField")().to_dict()) - {"UserId", "UserPwd", "ErrorMsg"}
        unknown = set(login) - allowed
        if unknown:
            raise TypeError(f"no login member {sorted(unknown)[0]!r}: the members of {self._PREFIX}ReqUserLoginField "
                            f"besides UserId and UserPwd go by their C++ names ({', '.join(sorted(allowed))})")

    def _struct(self, name: str) -> Any:
        return getattr(_core, self._PREFIX + name)

    def _make_spi(self) -> Any:
        return _trading_spi(getattr(_core, "I" + self._PREFIX[1:] + "Event"), self, self._QUERIES)

    # ---- what the application reads

    @property
    def account(self) -> str:
        """The trading account the last login answer gave ("" before)."""
        return self._account

    def _tracked(self, what: str) -> Book:
        book = self._book
        if book is None:
            raise RuntimeError(f"{type(self).__name__}.{what} needs a field map to read the server's records by "
                               "name: pass fields='quintara-sim' (the simulator's map) or the path of your server's "
                               "map (README.md, \"Named fields\")")
        return book

    @property
    def orders(self) -> Dict[str, Order]:
        """LocalNo -> Order: this session's orders and the server's (from the catch-up and pushes)."""
        book = self._tracked("orders")
        with self._lock:
            return dict(book.orders)

    @property
    def fills(self) -> List[Any]:
        """Every fill (views), each once, in the order they arrived."""
        book = self._tracked("fills")
        with self._lock:
            return list(book.fills)

    @property
    def positions(self) -> Dict[str, Any]:
        """Contract (as the server writes it) -> position view."""
        return dict(self._tracked("positions").positions)

    @property
    def capital(self) -> Dict[str, Any]:
        """Currency -> capital view."""
        return dict(self._tracked("capital").capital)

    # ---- login, verification, logout

    def _send_login(self) -> None:
        members = {"ComputerName": socket.gethostname()[:255] or "python", "SoftwareName": "quintara.session",
                   "SoftwareVersion": _core.__version__, "AuthorCode": "QUINTARA"}
        members.update(self._login_members)
        field = self._struct("ReqUserLoginField")(UserId=self._user, UserPwd=self._password, **members)
        api = self._api
        if api is None:
            return
        if api.ReqUserLogin(field, next(self._ids)) == 0:
            error = errors.from_refused(field, self._KIND)
            if error.reason == "invalid_argument":
                self._fail(error)
            else:
                self._on_send_failed()

    def _on_need_verify(self, questions_set: bool) -> None:
        if self._state in _TERMINAL:
            return
        hook = self._verify_hook
        if hook is None:
            self._fail(_error(self._KIND, "The server demands security verification and the session has no "
                              "verification hook (verify=...)", "verification_required"))
            return
        self._set_state("verifying")
        generation = self._generation
        answer: Callable[[Verifier], Any] = hook

        def run() -> None:
            try:
                answer(Verifier(self, questions_set))
            except Exception as e:
                error = e if isinstance(e, QuintaraError) else \
                    _error(self._KIND, f"The verification hook raised {e!r}", "verification_failed")
                if self._generation == generation:
                    self._fail(error)
                return
            if self._generation == generation and self._state == "verifying":
                self._set_state("logging_in")
                self._send_login()

        threading.Thread(target=run, name=f"quintara-{self._KIND}-verify", daemon=True).start()

    def _verification(self, name: str, timeout: Optional[float], members: Dict[str, Any]) -> List[Any]:
        query = self._query(name, members)
        return self._wait_query(query, timeout)

    def _on_login(self, code: int, text: str) -> None:
        if self._state in _TERMINAL:
            return
        if code != 0:
            self._login_refused(code, text)
            return
        # The login records follow in the same message: the catch-up starts after the last one,
        # or shortly when there are none.
        self._info_due = time.monotonic() + 0.3

    def _on_login_info(self, account: str, last: bool) -> None:
        if account:
            self._account = account
        if last and self._info_due is not None:
            self._start_catch_up()

    def _on_logout(self, code: int, text: str) -> None:
        if text == KICK_OUT_TEXT:
            if self._state not in _TERMINAL:
                self._forced_out(_error(self._KIND, "Logged out by the server: the same user logged in elsewhere",
                                        "kicked_out", text, code))
            return
        pending = self._logout_pending
        if pending is not None:
            pending.set_result(None)

    def _logout(self, timeout: float) -> None:
        api = self._api
        if api is None:
            return
        pending: Pending[None] = Pending()
        self._logout_pending = pending
        if api.ReqUserLogout(self._struct("ReqUserLogoutField")(), next(self._ids)) == 1:
            pending.wait(timeout)

    def _tick(self, now: float) -> None:
        due = self._info_due
        if due is not None and now >= due:
            self._start_catch_up()
        super()._tick(now)

    # ---- catch-up

    def _start_catch_up(self) -> None:
        self._info_due = None
        if self._state in _TERMINAL or not self._connected:
            return
        generation = self._generation
        self._catch_up_gen = generation
        self._catch_up_left = set(_CATCH_UP)
        self._set_state("syncing")
        for name in reversed(_CATCH_UP):
            self._pacer.submit(self._make_query(name, {}, catch_up=generation), front=True)

    def _catch_up_answer(self, query: Query) -> None:
        if query.catch_up != self._catch_up_gen or self._state != "syncing":
            return
        error = query.error
        if error is not None and error.code != errors.Library.EmptyList:
            # Refused: reported, and asked again (paced) until the server answers.
            self._emit_error(error)
            self._pacer.submit(self._make_query(query.name, {}, catch_up=query.catch_up), front=True)
            return
        if self._book is not None:
            self._merge(query.name, [] if error is not None else query.records)
        self._catch_up_left.discard(query.name)
        if not self._catch_up_left:
            self._catch_up_gen = None
            self._set_state("ready")

    def _merge(self, name: str, records: List[Any]) -> None:
        book = self._book
        assert book is not None
        role = _ROLES[self._QUERIES[name].callback]
        views = [self._view(r, role) for r in records]
        changed: List[Event] = []
        with self._lock:
            if name == "orders":
                for view in views:
                    order = book.apply_order(view, "catch_up")
                    if order is not None:
                        changed += self._order_events(order)
                for lost in book.mark_lost(views):
                    changed += self._order_events(lost)
            elif name == "fills":
                for view in views:
                    new, order = book.apply_fill(view)
                    if new:
                        changed.append(Event("fill", view))
                        if getattr(view, "fill_id", None) is None:
                            changed.append(Event("error", _no_fill_id(self._KIND)))
                    if order is not None:
                        changed += self._order_events(order)
            elif name == "capital":
                changed += [Event("capital", v) for v in book.set_capital(views)]
            else:
                changed += [Event("position", v) for v in book.set_positions(views)]
        for event in changed:
            self._emit(event)

    def _connection_lost(self, error: QuintaraError) -> None:
        self._catch_up_gen = None
        self._info_due = None
        lost = _error(self._KIND, "The connection was lost before the answer; the order's state comes back with "
                      "the catch-up after the next login", "answer_lost")
        book = self._book
        if book is not None:
            with self._lock:
                for order in book.orders.values():
                    for _, pending in order._answers:
                        pending.set_exception(lost)
                    order._answers.clear()

    def _end_waits(self, error: QuintaraError) -> None:
        book = self._book
        if book is not None:
            with self._lock:
                for order in book.orders.values():
                    order._end_waits(error)
        pending = self._logout_pending
        if pending is not None:
            pending.set_result(None)

    # ---- pushes and answers about orders

    def _record(self, data: Any, code: int, text: str, role: str) -> Optional[Any]:
        """A push's record as a view; None for an error (reported) or a call without a record."""
        if code != 0:
            self._emit_error(errors.from_response(_Info(code, text), self._KIND) or _code_error(self._KIND, code))
            return None
        return self._view(data, role)

    def _on_insert(self, data: Any, code: int, text: str) -> None:
        book = self._book
        if book is None:
            self._emit(Event("order", data, errors.from_response(_Info(code, text), self._KIND)))
            return
        if code != 0:
            error = errors.from_response(_Info(code, text), self._KIND)
            assert error is not None
            with self._lock:
                order = book.reject(data.LocalNo, data.SystemNo or None, error)
            if order is None:
                self._emit_error(error)
            else:
                self._emit_all(self._order_events(order, error))
            return
        self._order_record(data, "order", "answer")

    def _order_record(self, data: Any, role: str, source: str) -> Optional[Order]:
        book = self._book
        if book is None:
            self._emit(Event("order", data))
            return None
        view = self._view(data, role)
        with self._lock:
            order = book.apply_order(view, source)
        if order is not None:
            self._emit_all(self._order_events(order))
        return order

    def _on_status(self, data: Any, code: int, text: str) -> None:
        if code != 0:
            self._record(data, code, text, "order_status")
            return
        self._order_record(data, "order_status", "status")

    def _answer(self, tag: str, data: Any, code: int, text: str) -> None:
        """A modify or cancel answer (or the server's cancel notice): the order, and whoever waits."""
        book = self._book
        error = errors.from_response(_Info(code, text), self._KIND) if code != 0 else None
        order = None
        if book is not None:
            with self._lock:
                order = book.find(data.LocalNo or None, data.SystemNo or None)
        if error is None:
            changed = self._order_record(data, "order", tag)
            order = order or changed
        if order is None:
            if error is not None:
                self._emit_error(error)
            return
        with self._lock:
            waiting = next((i for i, (t, _) in enumerate(order._answers) if t == tag), None)
            pending = order._answers.pop(waiting)[1] if waiting is not None else None
        if pending is None:
            if error is not None:
                self._emit_error(error)
        elif error is not None:
            pending.set_exception(error)
        else:
            pending.set_result(order)

    def _order_events(self, order: Order, error: Optional[QuintaraError] = None) -> List[Event]:
        """The events of a change of an order (worker thread): the order's "sent" event first when
        nobody has seen it yet, then the change with the order as it left it."""
        events = []
        sent, order._sent = order._sent, None
        if sent is not None:
            events.append(Event("order", order, None, sent))
        events.append(Event("order", order, error, order.snapshot()))
        return events

    def _on_sent(self, order: Order) -> None:
        sent, order._sent = order._sent, None
        if sent is not None:
            self._emit(Event("order", order, None, sent))

    def _emit_all(self, events: List[Event]) -> None:
        for event in events:
            self._emit(event)

    def _on_modify(self, data: Any, code: int, text: str) -> None:
        self._answer("modify", data, code, text)

    def _on_cancel(self, data: Any, code: int, text: str) -> None:
        self._answer("cancel", data, code, text)

    def _on_fill(self, data: Any, code: int, text: str) -> None:
        view = self._record(data, code, text, "fill")
        if view is None:
            return
        book = self._book
        if book is None:
            self._emit(Event("fill", view))
            return
        with self._lock:
            new, order = book.apply_fill(view)
        if new:
            self._emit(Event("fill", view))
            if getattr(view, "fill_id", None) is None:
                self._emit_error(_no_fill_id(self._KIND))
        if order is not None:
            self._emit_all(self._order_events(order))

    def _on_capital(self, data: Any, code: int, text: str) -> None:
        view = self._record(data, code, text, "capital")
        if view is None:
            return
        book = self._book
        if book is None:
            self._emit(Event("capital", view))
            return
        with self._lock:
            changed = book.apply_capital(view)
        if changed:
            self._emit(Event("capital", view))

    def _on_position(self, data: Any, code: int, text: str) -> None:
        view = self._record(data, code, text, "position")
        if view is None:
            return
        book = self._book
        if book is None:
            self._emit(Event("position", view))
            return
        with self._lock:
            changed = book.apply_position(view)
        if changed:
            self._emit(Event("position", view))

    # ---- orders

    def _need_ready(self) -> None:
        if self._state != "ready":
            raise self._not_ready()

    def _names(self, role: str) -> Set[str]:
        """The names the map gives the request struct of `role`."""
        fmap = self._fields
        assert fmap is not None
        struct = self._struct({"order_request": "ReqOrderInsertField", "modify_request": "ReqOrderModifyField",
                               "cancel_request": "ReqOrderCancelField"}[role])
        names = set()
        for name in ("user", "account", "local_no", "system_no", "exchange", "contract"):
            try:
                fmap.field(struct, name, role)
                names.add(name)
            except KeyError:
                pass
        return names

    def _send_order(self, named: Dict[str, Any]) -> Order:
        """Sends one order on the calling thread; the Order once the send is accepted."""
        book = self._tracked("place_order")
        fmap = self._fields
        assert fmap is not None
        self._need_ready()
        named = dict(named)
        local_no = named.pop("local_no", None) or _local_numbers.next()
        given = self._names("order_request")
        for name, value in (("user", self._user), ("account", self._account)):
            if name in given:
                named.setdefault(name, value)
        field = fmap.make(self._struct("ReqOrderInsertField"), "order_request", local_no=local_no, **named)
        order = Order(local_no, None, book.final, SENT,
                      {k: named.get(k) for k in ("quantity", "price", "contract", "exchange", "side")}, self._KIND)
        with self._lock:
            if local_no in book.orders:
                raise ValueError(f"LocalNo {local_no!r} is in use by another order")
            order._history.append(OrderUpdate(time.time(), SENT, SENT, 0, order.quantity, order.price))
            order._sent = order.snapshot()
            book.add_sent(order)  # before sending: its answer may come first
        api = self._api
        if api is None or api.ReqOrderInsert(field, 0) == 0:
            with self._lock:
                book.remove(order)
            if api is None:
                raise self._not_ready()
            error = errors.from_refused(field, self._KIND)
            if error.reason in ("send_failed", "not_connected"):
                self._on_send_failed()
            raise error
        self._put(("sent", order))  # its event, before any of its answer's (the worker's order)
        return order

    def _send_change(self, tag: str, order: Order, named: Dict[str, Any]) -> Pending[Any]:
        """Sends one modification or cancellation of an order whose system number is known; the
        answer's result."""
        self._tracked(tag + "_order")
        fmap = self._fields
        assert fmap is not None
        self._need_ready()
        system_no = order.system_no
        if not system_no:
            raise ValueError(f"order {order.local_no} has no system number yet")
        role = "modify_request" if tag == "modify" else "cancel_request"
        given = self._names(role)
        named = dict(named)
        for name, value in (("user", self._user), ("account", self._account), ("local_no", order.local_no),
                            ("system_no", system_no), ("exchange", order.exchange), ("contract", order.contract)):
            if name in given and value is not None:
                named.setdefault(name, value)
        struct = self._struct("ReqOrderModifyField" if tag == "modify" else "ReqOrderCancelField")
        field = fmap.make(struct, role, **named)
        pending: Pending[Any] = Pending()
        with self._lock:
            order._answers.append((tag, pending))
        api = self._api
        method = "ReqOrderModify" if tag == "modify" else "ReqOrderCancel"
        if api is None or getattr(api, method)(field, 0) == 0:
            with self._lock:
                if (tag, pending) in order._answers:
                    order._answers.remove((tag, pending))
            if api is None:
                raise self._not_ready()
            error = errors.from_refused(field, self._KIND)
            if error.reason in ("send_failed", "not_connected"):
                self._on_send_failed()
            raise error
        return pending

    def _await_system_no(self, order: Order, timeout: Optional[float]) -> None:
        if self._state in _TERMINAL:
            raise self._not_ready()
        if not order._system_no_known.wait(timeout):
            raise TimeoutError(f"order {order.local_no} got no system number within {timeout} s "
                               f"(status {order.status}, session {self._state})")
        order._system_no_known.result()

    def place_order(self, **named: Any) -> Order:
        """Sends one order (never queued, never sent again) and returns it once the library has
        taken the send. Names are the field map's for the order request (the simulator's:
        exchange, contract, side, price, quantity, order_type); user, account and local_no are
        filled in unless given (a LocalNo unique across processes and days). Outside "ready" it
        raises QuintaraError "not_ready" at once; a refused send raises the refusal."""
        return self._send_order(named)

    def modify_order(self, order: Order, timeout: Optional[float] = 10.0, **named: Any) -> Order:
        """Changes an order (names of the map's modify request: price, quantity): waits for its
        system number, sends the change once and waits for the answer, all within `timeout`
        seconds. Raises QuintaraError when not ready, when the server refuses the change, or
        ("answer_lost") when the connection ends before the answer."""
        deadline = _deadline(timeout)
        self._await_system_no(order, timeout)
        pending = self._send_change("modify", order, named)
        return self._await_answer(pending, deadline, "modification", order)

    def cancel_order(self, order: Order, timeout: Optional[float] = 10.0) -> Order:
        """Cancels an order, as modify_order does its change."""
        deadline = _deadline(timeout)
        self._await_system_no(order, timeout)
        pending = self._send_change("cancel", order, {})
        return self._await_answer(pending, deadline, "cancellation", order)

    def _await_answer(self, pending: Pending[Any], deadline: Optional[float], what: str, order: Order) -> Order:
        left = None if deadline is None else max(0.0, deadline - time.monotonic())
        if not pending.wait(left):
            raise TimeoutError(f"no answer to the {what} of order {order.local_no} (sent once, not again)")
        return pending.result()  # type: ignore[no-any-return]

    # ---- queries

    def _make_query(self, name: str, members: Dict[str, Any], catch_up: Optional[int] = None) -> Query:
        kind = self._QUERIES[name]
        members = dict(members)
        if kind.method == "ReqQryTotalPosition":
            members.setdefault("AccountNo", lambda: self._account)  # read when it is sent
        return Query(name, kind.limited, kind.method, self._struct(kind.struct), members, kind.callback,
                     kind.gate, catch_up)

    def _query(self, name: str, members: Dict[str, Any]) -> Query:
        return self._submit(self._make_query(name, members))

    def _ask(self, name: str, timeout: Optional[float], members: Dict[str, Any]) -> List[Any]:
        return self._wait_query(self._query(name, members), timeout)

    def query_orders(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        """The server's orders (order views, or structs without a map); members of the query struct
        by their C++ names (Item00: one SystemNo). Paced; raises TimeoutError after `timeout`."""
        return self._ask("orders", timeout, members)

    def query_fills(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        """The server's fills (paced)."""
        return self._ask("fills", timeout, members)

    def query_capital(self, timeout: Optional[float] = 10.0) -> List[Any]:
        """Capital, one record per currency (paced)."""
        return self._ask("capital", timeout, {})

    def query_positions(self, timeout: Optional[float] = 10.0) -> List[Any]:
        """Positions (paced; futures: the total positions, one per contract)."""
        return self._ask("positions", timeout, {})

    def query_version(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        """Reference data (not paced): the server's version records."""
        return self._ask("version", timeout, members)

    def query_currencies(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        """Reference data: currencies."""
        return self._ask("currencies", timeout, members)

    def query_exchanges(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        """Reference data: exchanges."""
        return self._ask("exchanges", timeout, members)

    def query_instruments(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        """Reference data: instruments (members of the query struct select them)."""
        return self._ask("instruments", timeout, members)

    @property
    def queued_queries(self) -> int:
        """Queries waiting in the pacer to be sent."""
        return self._pacer.waiting()


def _deadline(timeout: Optional[float]) -> Optional[float]:
    return None if timeout is None else time.monotonic() + timeout


def _no_fill_id(kind: str) -> QuintaraError:
    return _error(kind, "A fill without a fill number was kept: it cannot be told apart from a repeat of itself",
                  "fill_without_id")


class StockSession(_TradingSession):
    """A stock trading session (CStockApi): see the module documentation.

    StockSession(address, user, password, *, fields=None, verify=None, heartbeat=30, log=None,
    **login): `fields` a field map (a preset name such as "quintara-sim", a path, or a FieldMap),
    needed for orders and tracked state; `verify(verifier)` answers a security verification demand;
    `heartbeat` the seconds without traffic after which the library sends a heartbeat (30 to
    86400); `log` a file name for the library's daily log (./CoreLog/yyyymmdd/; None: no log);
    `login` the other members of the login request by their C++ names (ComputerName=...,
    AuthorCode=...).
    """

    _KIND = "stock"
    _API = "CStockApi"
    _PREFIX = "CStock"
    _QUERIES = _STOCK_QUERIES

    def query_ticks(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        """Reference data: tick tables."""
        return self._ask("ticks", timeout, members)


class FutureSession(_TradingSession):
    """A futures trading session (CFutureApi), as StockSession. Its positions are the total
    positions (one per contract; query_position_details() gives one per contract and side)."""

    _KIND = "future"
    _API = "CFutureApi"
    _PREFIX = "CFuture"
    _QUERIES = _FUTURE_QUERIES

    def query_position_details(self, timeout: Optional[float] = 10.0) -> List[Any]:
        """Positions by contract and side (paced)."""
        return self._ask("position_details", timeout, {})

    def query_commodities(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        """Reference data: commodities."""
        return self._ask("commodities", timeout, members)

    def query_exchange_times(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        """Reference data: trading times of the exchanges."""
        return self._ask("exchange_times", timeout, members)

    def query_commodity_times(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        """Reference data: trading times of the commodities."""
        return self._ask("commodity_times", timeout, members)

    def query_strategies(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        """Reference data: strategies."""
        return self._ask("strategies", timeout, members)

    def query_strategy_detail(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        """Reference data: the legs of a strategy."""
        return self._ask("strategy_detail", timeout, members)


# ---------------------------------------------------------------- quotes


class Quote:
    """The newest quote of a contract with the partial updates since its last full quote merged
    in, by name: the full quote's fields, overwritten by those of the trade updates ('Y') that came
    after it, with the fields of the trading-status update ('M') it lacks. Read-only."""

    __slots__ = ("_values",)

    def __init__(self, values: Dict[str, Any]) -> None:
        object.__setattr__(self, "_values", values)

    def __getattr__(self, name: str) -> Any:
        try:
            return self._values[name]
        except KeyError:
            raise AttributeError(f"a quote has no field {name!r}; it has: {', '.join(self._values)}") from None

    def __setattr__(self, name: str, value: Any) -> None:
        raise AttributeError("a quote is read-only")

    def _asdict(self) -> Dict[str, Any]:
        return dict(self._values)

    def __repr__(self) -> str:
        return "<Quote " + ", ".join(f"{k}={v!r}" for k, v in self._values.items() if v is not None) + ">"


# Members a 'Y' and an 'M' update fill (the library's table), for merging without a field map.
_Y_MEMBERS = ("Item06", "Item07", "Item13", "Item14", "Item59", "Item60", "Item61", "Item62", "Item64")
_M_MEMBERS = ("Item36", "Item37")
_MAX_ENTRIES = 20  # contracts per subscription request
_MAX_TEXT = 4095 - len("MARKET01@@S@+@@@&")  # the entries' text per subscription request


def _market_spi(session: "MarketSession") -> Any:
    """The event object of a market session. Quotes are handled here, on the receive thread, with
    as little as a quote needs; everything else goes to the worker."""
    put = session._put
    latest = session._latest
    monotonic = time.monotonic

    def quote(self: Any, data: Any, info: Any, rid: int, last: bool) -> None:
        # Every quote: what the session keeps of it, and each quote stream. IsLast is true only for
        # a refusal or a call without a quote.
        if last:
            code = info.ErrorID
            if code:
                put(("quote_error", code, info.ErrorMsg))
            return
        key = data.Item00 + "," + data.Item01
        record_type = data.RecordType
        entry = latest.get(key)
        if entry is None:
            entry = latest[key] = [None, None, None, 0.0]
        if record_type == "Y":
            entry[1] = data
        elif record_type == "M":
            entry[2] = data
        else:
            entry[0] = data
            entry[1] = None
        # A busy feed gets no heartbeats: its quotes are what shows the connection alive.
        entry[3] = session._activity = monotonic()
        for channel in session._quote_channels:
            channel.put_quote(key, data)

    def touch(self: Any, idle_seconds: int) -> None:
        session._activity = monotonic()

    def broker(self: Any, data: Any, info: Any, rid: int, last: bool) -> None:
        code = info.ErrorID
        put(("query", "OnRspBrokerData", rid, data, code, info.ErrorMsg if code else "", True))

    methods: Dict[str, Any] = {
        "OnConnect": lambda self: put(("connect",)),
        "OnDisconnect": lambda self, code: put(("disconnect", code)),
        "OnHeartBeat": touch,
        "OnRspUserLogin": lambda self, info, rid, last: put(("login", info.ErrorID, info.ErrorMsg)),
        "OnKickOut": lambda self, info, rid, last: put(("kick_out", info.ErrorID, info.ErrorMsg)),
        "OnPushTradeDate": lambda self, data, info, rid, last: put(("trade_date", data.Key, data.Value)),
        "OnRspBrokerData": broker,
        "OnRspMarketData": quote,
    }
    return type("SessionEvents", (_core.IMarketEvent,), methods)()


class MarketSession(_Session):
    """A quote session (CMarketApi): see the module documentation.

    MarketSession(address, user, password, *, broker, fields=None, heartbeat=10, stale_after=30.0,
    callback_buffer=10000, log=None): `broker` the BrokerIDForMarketPrice of the login; `fields` the
    field map (quotes and latest() by name); `stale_after` seconds without a quote of a subscribed
    contract, while connected, after which a "stale" event says so; `callback_buffer` the quotes
    held for callbacks of "quote" events; `log` as StockSession (one line per quote: mind the
    disk)."""

    _KIND = "market"
    _API = "CMarketApi"

    def __init__(self, address: str, user: str, password: str, *, broker: str,
                 fields: Union[None, str, FieldMap] = None, heartbeat: int = 10, stale_after: float = 30.0,
                 callback_buffer: int = 10000, log: Optional[str] = None) -> None:
        super().__init__(address, user, password, fields, heartbeat, log, {"BrokerIDForMarketPrice": broker})
        self._stale_after = stale_after
        self._callback_buffer = callback_buffer
        self._latest: Dict[str, List[Any]] = {}  # "A,B" -> [full, Y after it, M, time] (receive thread)
        self._quote_channels: List[QuoteChannel] = []
        self._wanted: Dict[str, Dict[str, None]] = {}  # market type -> entries (ordered)
        self._subscribe_lock = threading.Lock()  # one subscription request at a time (100 ms each)
        self._subscribed_at: Dict[str, float] = {}  # entry -> when it was last sent
        self._stale: Set[str] = set()
        self._trade_dates: Dict[str, str] = {}
        self._next_stale_check = 0.0

    def _make_spi(self) -> Any:
        return _market_spi(self)

    def _create(self) -> Any:
        return _core.CMarketApi.CreateMarketApi(self._log_file is not None, self._log_file or "")

    def _configure(self, api: Any) -> None:
        api.SetHeartBeatTimeout(self._heartbeat, True)

    def _event_kinds(self) -> Tuple[str, ...]:
        return tuple(k for k in EVENT_KINDS if k not in ("order", "fill", "position", "capital"))

    @property
    def trade_dates(self) -> Dict[str, str]:
        """Exchange -> trade date (YYYYMMDD), as the last login pushed them."""
        with self._lock:
            return dict(self._trade_dates)

    @property
    def subscriptions(self) -> Dict[str, List[str]]:
        """Market type -> the contracts wanted (sent again after every login)."""
        with self._lock:
            return {t: list(e) for t, e in self._wanted.items() if e}

    # ---- login

    def _send_login(self) -> None:
        field = _core.CMarketReqUserLoginField(UserId=self._user, UserPwd=self._password, **self._login_members)
        api = self._api
        if api is None:
            return
        if api.ReqUserLogin(field, next(self._ids)) == 0:
            error = errors.from_refused(field, self._KIND)
            if error.reason == "invalid_argument":
                self._fail(error)
            else:
                self._on_send_failed()

    def _on_login(self, code: int, text: str) -> None:
        if self._state in _TERMINAL:
            return
        if code != 0:
            self._login_refused(code, text)
            return
        generation = self._generation
        with self._lock:
            wanted = [(t, list(e)) for t, e in self._wanted.items() if e]
        self._set_state("ready")
        if wanted:
            # Sent from a thread of its own: each request pauses its sender for 100 ms.
            threading.Thread(target=self._resubscribe, args=(generation, wanted), daemon=True,
                             name="quintara-market-subscribe").start()

    def _resubscribe(self, generation: int, wanted: List[Tuple[str, List[str]]]) -> None:
        for market_type, entries in wanted:
            for chunk in _chunks(entries):
                if self._generation != generation or self._state != "ready":
                    return
                with self._lock:
                    chunk = [e for e in chunk if e in self._wanted.get(market_type, {})]
                if chunk:
                    self._send_subscription(market_type, "1", chunk, quiet=True)

    def _on_kick_out(self, code: int, text: str) -> None:
        if self._state not in _TERMINAL:
            self._forced_out(_error(self._KIND, "Logged out by the server: the same user logged in elsewhere",
                                    "kicked_out", text, code))

    def _on_trade_date(self, exchange: str, date: str) -> None:
        with self._lock:
            self._trade_dates[exchange] = date

    def _on_quote_error(self, code: int, text: str) -> None:
        self._emit_error(_code_error(self._KIND, code, text))

    # ---- subscriptions

    def _send_subscription(self, market_type: str, action: str, entries: typing.Sequence[str],
                           quiet: bool = False) -> None:
        api = self._api
        if api is None:
            return
        field = _core.CMarketReqMarketDataField(MarketType=market_type, SubscribeAction=action,
                                                Contracts=list(entries))
        with self._subscribe_lock:
            result = api.ReqMarketData(field, 0)
            sent_at = time.monotonic()
        if result == 1:
            if action == "1":
                with self._lock:
                    for entry in entries:
                        self._subscribed_at[entry] = sent_at
            return
        error = errors.from_refused(field, self._KIND)
        if error.reason in ("send_failed", "not_connected", "not_logged_in"):
            if error.reason != "not_logged_in":
                self._on_send_failed()
            return  # sent with the next login
        if quiet:
            self._emit_error(error)
        else:
            raise error

    def subscribe(self, contracts: Union[str, typing.Sequence[str]], market_type: str) -> None:
        """Wants the quotes of `contracts` ("EXCHANGE,CODE" each; one text or a list) of
        `market_type` ("S" stocks, "D" derivatives) from now on, also after every reconnection.
        Sent at once when ready (split as the request requires; each request pauses the calling
        thread for 100 ms), else with the next login."""
        entries = _entries(contracts)
        with self._lock:
            if self._state in _TERMINAL:
                raise self._not_ready()
            wanted = self._wanted.setdefault(market_type, {})
            new = [e for e in entries if e not in wanted]
            for entry in new:
                wanted[entry] = None
            ready = self._state == "ready"
        if ready and new:
            try:
                for chunk in _chunks(new):
                    self._send_subscription(market_type, "1", chunk)
            except QuintaraError:
                with self._lock:
                    for entry in new:
                        wanted.pop(entry, None)
                raise

    def unsubscribe(self, contracts: Union[None, str, typing.Sequence[str]], market_type: str) -> None:
        """Wants no more quotes of `contracts` of `market_type` (None: of every contract of it)."""
        with self._lock:
            wanted = self._wanted.setdefault(market_type, {})
            entries = list(wanted) if contracts is None else [e for e in _entries(contracts) if e in wanted]
            for entry in entries:
                del wanted[entry]
                self._subscribed_at.pop(entry, None)
                self._stale.discard(entry)
            ready = self._state == "ready"
        if not ready or not entries:
            return
        if contracts is None:
            self._send_subscription(market_type, "4", [])
        else:
            for chunk in _chunks(entries):
                self._send_subscription(market_type, "3", chunk)

    # ---- quotes

    def quotes(self, buffer: int = 1000, timeout: Optional[float] = None) -> QuoteStream:
        """A stream of the quotes that arrive from now on (views with a field map, structs without),
        holding at most `buffer` quotes (see QuoteStream)."""
        return QuoteStream(self, self._add_quote_channel(buffer), timeout)

    def _add_quote_channel(self, buffer: int) -> QuoteChannel:
        channel = QuoteChannel(buffer)
        with self._lock:
            if self._state == "closed":
                channel.close()
            else:
                self._quote_channels = self._quote_channels + [channel]
        return channel

    def _drop_quote_channel(self, channel: QuoteChannel) -> None:
        with self._lock:
            self._quote_channels = [c for c in self._quote_channels if c is not channel]

    def _quote_view(self, struct: Any) -> Any:
        fmap = self._fields
        return struct if fmap is None else fmap.view(struct, "quote")

    def _find(self, contract: str) -> Optional[List[Any]]:
        entry = self._latest.get(contract)
        if entry is None and "," in contract:
            a, _, b = contract.partition(",")
            entry = self._latest.get(b + "," + a)
        return entry

    def latest(self, contract: str) -> Any:
        """The newest quote of `contract` ("EXCHANGE,CODE" as subscribed) with the updates since
        its last full quote merged in: a Quote by name with a field map; without one, a copy of the
        full quote's struct with the members the later updates filled written over it. None before
        the first quote."""
        entry = self._find(contract)
        if entry is None:
            return None
        full, update, status = entry[0], entry[1], entry[2]
        fmap = self._fields
        if fmap is None:
            merged = (full or update or status).__copy__()
            for source, members in ((update, _Y_MEMBERS), (status, _M_MEMBERS)):
                if source is not None and source is not merged:
                    for member in members:
                        value = getattr(source, member)
                        if value:
                            setattr(merged, member, value)
            return merged
        values: Dict[str, Any] = {}
        if full is not None:
            values.update(fmap.view(full, "quote")._asdict())
        if update is not None:
            values.update((k, v) for k, v in fmap.view(update, "quote")._asdict().items()
                          if v is not None and k != "record_type")
        if status is not None:
            values.update((k, v) for k, v in fmap.view(status, "quote")._asdict().items() if k not in values)
        return Quote(values)

    # ---- broker data

    def query_broker_data(self, key: str, timeout: Optional[float] = 10.0) -> List[Any]:
        """Broker data of `key` ("EXCHANGE,CODE", or any other text for the broker directory)."""
        query = Query("broker", None, "ReqBrokerData", _core.CMarketReqBrokerDataField, {"BrokerKey": key},
                      "OnRspBrokerData", single=True)
        return self._wait_query(self._submit(query), timeout)

    # ---- stale contracts

    def _tick(self, now: float) -> None:
        super()._tick(now)
        if now < self._next_stale_check or self._state != "ready":
            return
        self._next_stale_check = now + min(1.0, self._stale_after / 4)
        stale = []
        with self._lock:
            for entries in self._wanted.values():
                for entry in entries:
                    sent = self._subscribed_at.get(entry)
                    quote = self._find(entry)
                    last = max(sent or 0.0, quote[3] if quote is not None else 0.0)
                    if sent is None:
                        continue
                    if now - last >= self._stale_after:
                        if entry not in self._stale:
                            self._stale.add(entry)
                            stale.append(entry)
                    else:
                        self._stale.discard(entry)
        for entry in stale:
            self._emit(Event("stale", entry))

    def _connection_lost(self, error: QuintaraError) -> None:
        with self._lock:
            self._subscribed_at.clear()
            self._stale.clear()

    def _shutdown(self, join: float = 10.0) -> None:
        super()._shutdown(join)
        for channel in list(self._quote_channels):
            channel.close()


def _entries(contracts: Union[str, typing.Sequence[str]]) -> List[str]:
    entries = [contracts] if isinstance(contracts, str) else list(contracts)
    for entry in entries:
        if not isinstance(entry, str) or "," not in entry:
            raise ValueError(f"a contract is 'EXCHANGE,CODE' with a comma, not {entry!r}")
    return entries


def _chunks(entries: typing.Sequence[str]) -> typing.Iterator[List[str]]:
    """Entries in groups one subscription request carries: at most 20, within its text limit."""
    chunk: List[str] = []
    size = 0
    for entry in entries:
        if chunk and (len(chunk) >= _MAX_ENTRIES or size + 1 + len(entry) > _MAX_TEXT):
            yield chunk
            chunk, size = [], 0
        chunk.append(entry)
        size += len(entry) + (1 if size else 0)
    if chunk:
        yield chunk


# ---------------------------------------------------------------- exit and fork

_sessions: "weakref.WeakSet[_Session]" = weakref.WeakSet()


def _close_all() -> None:
    """At interpreter exit, before quintara's own handler: every session that is still open logs
    out (briefly) and ends its threads."""
    for session in list(_sessions):
        try:
            session.close(timeout=1.0)
        except Exception:
            _log.exception("closing %r at exit", session)


def _after_fork_in_child() -> None:
    _local_numbers.reset()
    for session in list(_sessions):
        session._forget()
    _sessions.clear()


atexit.register(_close_all)
os.register_at_fork(after_in_child=_after_fork_in_child)
