"""Hand-off between the session's threads and the application's: one-shot results, a lossless
event channel, a bounded quote channel that keeps the newest quote per contract, and the readers
that take from a channel on a thread (blocking, with a timeout) or in a coroutine (asyncio).

A channel is filled by session threads (the library's receive thread for quotes) and read by one
reader. A reader that finds a channel empty registers a waiter, which the next put calls once: a
thread's waiter sets a threading.Event, a coroutine's schedules its future on its own loop with
call_soon_threadsafe. A busy reader takes whatever has arrived in one step and registers nothing,
so a reader that keeps up costs the producer no wake-up per item.

asyncio objects are made only inside coroutines, on the running loop: this module works from any
loop and from two successive asyncio.run() calls.
"""

import asyncio
import collections
import threading
import typing
from typing import Any, Callable, Deque, Dict, List, Optional, Tuple, TypeVar

T = TypeVar("T")

Waiter = Callable[[], None]


def _resolve(future: "asyncio.Future[Any]") -> None:
    if not future.done():
        future.set_result(None)


def loop_waker(loop: asyncio.AbstractEventLoop, future: "asyncio.Future[Any]") -> Waiter:
    """A waiter that completes `future` on its loop from any thread (nothing when the loop is gone)."""

    def wake() -> None:
        try:
            loop.call_soon_threadsafe(_resolve, future)
        except RuntimeError:  # the loop was closed meanwhile: nobody waits any more
            pass

    return wake


async def wait_future(future: "asyncio.Future[Any]", timeout: Optional[float]) -> bool:
    """Waits for `future` up to `timeout` seconds (None: no limit); False when the time ran out."""
    if timeout is None:
        await future
        return True
    try:
        await asyncio.wait_for(future, max(0.0, timeout))
    except asyncio.TimeoutError:
        return False
    return True


class Pending(typing.Generic[T]):
    """A result that a session thread sets once and that threads and coroutines wait for."""

    __slots__ = ("_lock", "_event", "_value", "_error", "_callbacks", "_cancelled")

    def __init__(self) -> None:
        self._lock = threading.Lock()
        self._event = threading.Event()
        self._value: Optional[T] = None
        self._error: Optional[BaseException] = None
        self._callbacks: List[Waiter] = []
        self._cancelled = False

    def done(self) -> bool:
        return self._event.is_set()

    @property
    def cancelled(self) -> bool:
        """Whether the waiter gave up (the setter may drop the work)."""
        return self._cancelled

    def cancel(self) -> None:
        self._cancelled = True

    def set_result(self, value: T) -> bool:
        return self._finish(value, None)

    def set_exception(self, error: BaseException) -> bool:
        return self._finish(None, error)

    def _finish(self, value: Optional[T], error: Optional[BaseException]) -> bool:
        with self._lock:
            if self._event.is_set():
                return False
            self._value, self._error = value, error
            self._event.set()
            callbacks, self._callbacks = self._callbacks, []
        for callback in callbacks:
            callback()
        return True

    def add_done_callback(self, callback: Waiter) -> None:
        """Calls `callback()` once the result is set (at once, here, when it already is)."""
        with self._lock:
            if not self._event.is_set():
                self._callbacks.append(callback)
                return
        callback()

    def wait(self, timeout: Optional[float]) -> bool:
        return self._event.wait(timeout)

    async def wait_async(self, timeout: Optional[float]) -> bool:
        if self._event.is_set():
            return True
        loop = asyncio.get_running_loop()
        future = loop.create_future()
        self.add_done_callback(loop_waker(loop, future))
        return await wait_future(future, timeout)

    def result(self) -> T:
        """The value, or the error raised; only once done."""
        if self._error is not None:
            raise self._error
        return self._value  # type: ignore[return-value]


class EventChannel(typing.Generic[T]):
    """Items for one reader, none ever dropped; closing it ends the reader once it has read all."""

    __slots__ = ("_lock", "_items", "_waiter", "_closed", "__weakref__")

    def __init__(self) -> None:
        self._lock = threading.Lock()
        self._items: Deque[T] = collections.deque()
        self._waiter: Optional[Waiter] = None
        self._closed = False

    def put(self, item: T) -> None:
        with self._lock:
            if self._closed:
                return
            self._items.append(item)
            waiter, self._waiter = self._waiter, None
        if waiter is not None:
            waiter()

    def take(self) -> Tuple[Deque[T], bool]:
        """Everything put so far (in order, the reader's from now on) and whether the channel is
        closed."""
        with self._lock:
            items = self._items
            if items:
                self._items = collections.deque()
            return items, self._closed

    def wait_with(self, waiter: Waiter) -> bool:
        """Registers `waiter` for the next put or close; False (nothing registered) when there is
        something to take already."""
        with self._lock:
            if self._items or self._closed:
                return False
            self._waiter = waiter
            return True

    def forget_waiter(self) -> None:
        with self._lock:
            self._waiter = None

    def close(self) -> None:
        with self._lock:
            self._closed = True
            waiter, self._waiter = self._waiter, None
        if waiter is not None:
            waiter()

    def __len__(self) -> int:
        return len(self._items)


class QuoteChannel(EventChannel[Any]):
    """Quotes for one reader, bounded. While fewer than `capacity` wait, every quote is kept in
    order. Beyond that only the newest quote of each contract is kept (at most `capacity`
    contracts; more evict the contract that waited longest), and every quote dropped counts in
    `skipped`. A reader that keeps up never loses a quote."""

    __slots__ = ("_capacity", "_newest", "skipped")

    def __init__(self, capacity: int) -> None:
        if capacity < 1:
            raise ValueError(f"a quote buffer holds at least one quote, not {capacity}")
        super().__init__()
        self._capacity = capacity
        self._newest: Dict[Any, Any] = {}
        self.skipped = 0

    def put_quote(self, key: Any, quote: Any) -> None:
        # Runs on the library's receive thread for every quote: kept short.
        with self._lock:
            if self._closed:
                return
            if not self._newest and len(self._items) < self._capacity:
                self._items.append(quote)
            else:
                newest = self._newest
                if key in newest:
                    del newest[key]  # the newer one goes to the end: contracts stay in arrival order
                    self.skipped += 1
                elif len(newest) >= self._capacity:
                    del newest[next(iter(newest))]
                    self.skipped += 1
                newest[key] = quote
            waiter, self._waiter = self._waiter, None
        if waiter is not None:
            waiter()

    def take(self) -> Tuple[Deque[Any], bool]:
        with self._lock:
            items, newest = self._items, self._newest
            if not items and not newest:
                return items, self._closed
            self._items = collections.deque()
            if newest:
                self._newest = {}
                items.extend(newest.values())
            return items, self._closed

    def wait_with(self, waiter: Waiter) -> bool:
        with self._lock:
            if self._items or self._newest or self._closed:
                return False
            self._waiter = waiter
            return True

    def __len__(self) -> int:
        return len(self._items) + len(self._newest)


_END = object()


class SyncReader(typing.Generic[T]):
    """Takes the items of a channel on a thread; `convert` turns each into what the reader gives."""

    def __init__(self, channel: EventChannel[Any], convert: Optional[Callable[[Any], T]] = None) -> None:
        self._channel = channel
        self._convert = convert
        self._batch: Deque[Any] = collections.deque()
        self._wake = threading.Event()

    def next_item(self, timeout: Optional[float]) -> Any:
        """The next item, or _END when the channel is closed and read, or None when `timeout` ran out."""
        batch = self._batch
        while not batch:
            items, closed = self._channel.take()
            if items:
                self._batch = batch = items
                break
            if closed:
                return _END
            self._wake.clear()
            if self._channel.wait_with(self._wake.set) and not self._wake.wait(timeout):
                self._channel.forget_waiter()
                return None
        item = batch.popleft()
        return item if self._convert is None else self._convert(item)


class AsyncReader(typing.Generic[T]):
    """Takes the items of a channel in a coroutine, on the loop that runs it."""

    def __init__(self, channel: EventChannel[Any], convert: Optional[Callable[[Any], T]] = None) -> None:
        self._channel = channel
        self._convert = convert
        self._batch: Deque[Any] = collections.deque()

    async def next_item(self, timeout: Optional[float]) -> Any:
        batch = self._batch
        while not batch:
            items, closed = self._channel.take()
            if items:
                self._batch = batch = items
                break
            if closed:
                return _END
            loop = asyncio.get_running_loop()
            future = loop.create_future()
            if self._channel.wait_with(loop_waker(loop, future)):
                try:
                    arrived = await wait_future(future, timeout)
                except BaseException:  # cancelled: nobody waits on this future any more
                    self._channel.forget_waiter()
                    raise
                if not arrived:
                    self._channel.forget_waiter()
                    return None
        item = batch.popleft()
        return item if self._convert is None else self._convert(item)


END = _END
