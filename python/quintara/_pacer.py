"""The session's request queue: every query goes through it, sent from its own thread.

The library refuses a second account query of the same kind (orders, fills, capital, positions,
total positions) within one second. The pacer sends each query as soon as that rule allows: it
keeps the time of the last accepted query of each kind and waits until a second has passed, and a
refusal that says the limit was hit anyway (a query the application sent past the session) is
retried a second later, never reported. Queries of other kinds (reference data, verification) go
at once. Every call sends a request of its own; none is merged with another.

A query is sent only while its gate is open (logged in, or for verification merely connected); one
asked before waits. When a connection ends before a query's answer is complete, the query goes
back to the front of the queue and is sent again after the next login; a catch-up query is dropped
instead (the catch-up starts again whole). The queue holds at most `limit` queries waiting to be
sent (the catch-up's own are always taken); one more raises QuintaraError "queue_full".

Answers are matched to their query by the request id the server echoes, or, for an answer that
carries none (0), by the oldest query in flight that the same callback answers.
"""

import collections
import itertools
import threading
import time
from typing import Any, Callable, Deque, Dict, List, Optional, Tuple

from . import errors
from ._handoff import Pending

#: Seconds between two queries of one limited kind.
INTERVAL = 1.0
# Added to the interval: the library reads another clock than ours.
_MARGIN = 0.002
# After a send that found no connection, the pacer waits this long for the connection's end to be
# reported (or a new login) before it tries again.
_HOLD = 5.0

# Gates.
LOGGED_IN = "logged_in"
CONNECTED = "connected"


class Query:
    """One request and its answer. `records` collects the answer's records; `pending` is the
    application's result."""

    __slots__ = ("name", "limited", "method", "struct", "members", "callback", "gate", "catch_up", "rid", "records",
                 "pending", "generation", "error", "single")

    def __init__(self, name: str, limited: Optional[str], method: str, struct: Callable[..., Any],
                 members: Dict[str, Any], callback: str, gate: str = LOGGED_IN, catch_up: Optional[int] = None,
                 single: bool = False) -> None:
        self.name = name
        self.limited = limited  # the library's limited kind, or None
        self.method = method  # "ReqQryOrder"
        self.struct = struct  # the request struct class, made anew for every send
        self.members = members  # its members; a callable value is called at send time
        self.callback = callback  # "OnRspQryOrder"
        self.gate = gate
        self.catch_up = catch_up  # the generation of the catch-up it belongs to
        self.single = single  # the first record completes the answer (its IsLast is always false)
        self.rid = 0
        self.records: List[Any] = []
        self.pending: Pending[List[Any]] = Pending()
        self.generation = 0
        self.error: Optional[errors.QuintaraError] = None


class Pacer:
    """Sends queries from its own thread: see the module documentation.

    `api` gives the API object (None once released); `gate(query)` gives the connection generation
    under which the query may go now, or None; `send_failed()` is told when a send found no
    connection; `kind` is the errors kind ("stock", "future", "market")."""

    def __init__(self, kind: str, api: Callable[[], Any], gate: Callable[[Query], Optional[int]],
                 send_failed: Callable[[], None], limit: int = 1000) -> None:
        self._kind = kind
        self._api = api
        self._gate = gate
        self._send_failed = send_failed
        self._limit = limit
        self._cond = threading.Condition()
        self._queue: Deque[Query] = collections.deque()
        self._in_flight: Dict[int, Query] = {}  # request id -> query, in sending order
        self._last: Dict[str, float] = {}  # limited kind -> when its last query was accepted
        self._ids = itertools.count(1)
        self._held: Optional[int] = None  # no sends under this generation ...
        self._held_until = 0.0  # ... until then
        self._stopped: Optional[BaseException] = None
        self._thread: Optional[threading.Thread] = None

    # ---- the application's side

    def start(self, name: str) -> None:
        self._thread = threading.Thread(target=self._run, name=name, daemon=True)
        self._thread.start()

    def submit(self, query: Query, front: bool = False) -> Query:
        with self._cond:
            if self._stopped is not None:
                raise self._stopped
            if query.catch_up is None and len(self._queue) >= self._limit:
                raise errors.QuintaraError(None, self._kind, f"Too many queries are waiting to be sent "
                                           f"({self._limit}); wait for answers before asking more", "", "queue_full")
            if front:
                self._queue.appendleft(query)
            else:
                self._queue.append(query)
            self._cond.notify_all()
        return query

    def withdraw(self, query: Query) -> None:
        """The application gave up waiting: the query is not sent, or its answer is dropped."""
        query.pending.cancel()
        with self._cond:
            try:
                self._queue.remove(query)
            except ValueError:
                pass  # sent: stays in flight so that its answer is not taken for another's

    def waiting(self) -> int:
        """Queries waiting to be sent."""
        with self._cond:
            return len(self._queue)

    # ---- the session's side

    def wake(self) -> None:
        """The gate may have opened."""
        with self._cond:
            self._held = None
            self._cond.notify_all()

    def answer(self, callback: str, rid: int, record: Any, code: int, text: str, is_last: bool) -> Optional[Query]:
        """One callback of an answer; the query once its answer is complete (None before, and for
        an answer that is no query's)."""
        with self._cond:
            query = self._in_flight.get(rid) if rid else None
            if query is None or query.callback != callback:
                if rid:
                    return None  # another's request id
                query = next((q for q in self._in_flight.values() if q.callback == callback), None)
                if query is None:
                    return None
            if code != 0:
                query.error = errors.from_response(_Info(code, text), self._kind)
            elif record is not None:
                query.records.append(record)
            if not (is_last or query.single or code != 0):
                return None
            del self._in_flight[query.rid]
            return query

    def connection_lost(self) -> List[Query]:
        """The connection ended: queries in flight go back to the front of the queue to be sent
        again after the next login; catch-up queries, in flight or queued, are dropped (returned)."""
        with self._cond:
            flying = list(self._in_flight.values())
            self._in_flight.clear()
            dropped = [q for q in self._queue if q.catch_up is not None]
            for q in dropped:
                self._queue.remove(q)
            for q in reversed(flying):
                if q.catch_up is not None:
                    dropped.append(q)
                elif not q.pending.cancelled:
                    q.records.clear()
                    q.error = None
                    self._queue.appendleft(q)
            self._held = None
            self._cond.notify_all()
            return dropped

    def stop(self, error: BaseException) -> None:
        """Ends the thread; every query waiting or in flight fails with `error`."""
        with self._cond:
            if self._stopped is None:
                self._stopped = error
            queries = list(self._queue) + list(self._in_flight.values())
            self._queue.clear()
            self._in_flight.clear()
            self._cond.notify_all()
        for q in queries:
            q.pending.set_exception(error)

    def join(self, timeout: Optional[float]) -> None:
        thread = self._thread
        if thread is not None and thread is not threading.current_thread():
            thread.join(timeout)

    # ---- the thread

    def _pick(self, now: float) -> Tuple[Optional[Query], Optional[int], Optional[float]]:
        """The first query that may go now with its generation, else how long to wait (None: until
        woken)."""
        wait: Optional[float] = None
        for query in list(self._queue):
            if query.pending.cancelled:
                self._queue.remove(query)
                continue
            generation = self._gate(query)
            if generation is None or (generation == self._held and now < self._held_until):
                if generation is not None:
                    left = self._held_until - now
                    wait = left if wait is None else min(wait, left)
                continue
            if query.catch_up is not None and query.catch_up != generation:
                self._queue.remove(query)  # a catch-up of an earlier connection
                continue
            if query.limited is not None:
                due = self._last.get(query.limited, -INTERVAL) + INTERVAL + _MARGIN
                if due > now:
                    wait = due - now if wait is None else min(wait, due - now)
                    continue
            return query, generation, None
        return None, None, wait

    def _run(self) -> None:
        while True:
            with self._cond:
                while True:
                    if self._stopped is not None:
                        return
                    query, generation, wait = self._pick(time.monotonic())
                    if query is not None:
                        break
                    self._cond.wait(wait)
                self._queue.remove(query)
                query.rid = next(self._ids)
                query.generation = generation or 0
                self._in_flight[query.rid] = query  # before sending: the answer may come first
            self._send(query)

    def _send(self, query: Query) -> None:
        api = self._api()
        members = {k: (v() if callable(v) else v) for k, v in query.members.items()}
        field = query.struct(**members)
        result = getattr(api, query.method)(field, query.rid) if api is not None else 0
        accepted_at = time.monotonic()
        if result == 1:
            if query.limited is not None:
                with self._cond:
                    self._last[query.limited] = accepted_at
            return
        reason = errors.refusal(field.ErrorMsg)[0] if api is not None else "send_failed"
        with self._cond:
            # Not in flight any more when the connection's end came meanwhile: queued again already.
            flying = self._in_flight.pop(query.rid, None) is query
            if reason == "query_limit" and query.limited is not None:
                # Sent past the session within the second: once more when the second is over.
                self._last[query.limited] = accepted_at
                if flying:
                    self._queue.appendleft(query)
                return
            if reason in ("send_failed", "not_connected"):
                if flying:
                    self._queue.appendleft(query)
                self._held = query.generation
                self._held_until = accepted_at + _HOLD
                failed = True
            else:
                failed = False
        if failed:
            self._send_failed()
        else:
            query.pending.set_exception(errors.from_refused(field, self._kind))


class _Info:
    """A response info's code and text, for errors.from_response."""

    __slots__ = ("ErrorID", "ErrorMsg")

    def __init__(self, code: int, text: str) -> None:
        self.ErrorID = code
        self.ErrorMsg = text
