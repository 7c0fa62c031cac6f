"""Sessions for asyncio: the classes of quintara.session with coroutines where they wait.

    import asyncio
    from quintara import aio

    async def main():
        async with aio.MarketSession("tcp://127.0.0.1:17602", "demo", "demo123", broker="DEMO",
                                     fields="quintara-sim") as s:
            await s.wait_ready(30)
            await s.subscribe(["HKEX,00700"], "S")
            async for quote in s.quotes():
                print(quote.contract, quote.last_price)

    asyncio.run(main())

Each class wraps the session of quintara.session of the same name (one core, two faces): the
state, the tracked orders, fills, positions and capital, latest() and the event callbacks are the
same; what waits is a coroutine here: wait_ready, close, place_order, modify_order, cancel_order,
subscribe, unsubscribe, the queries, `async for` over events() and quotes(), `await order.done()`.

A session works from any running event loop, a notebook's included. It binds to the loop of its
first await (a second loop may take it over once the first is closed), makes its asyncio objects
only inside coroutines, and never blocks the loop: a send that may wait (an order, a subscription
with its 100 ms pause, the logout) runs on a worker thread of the loop's executor, and waits for
answers are futures that the session's threads complete. Two successive asyncio.run() calls in one
process both work. The verification hook is a plain function, called on a session thread.
"""

import asyncio
import functools
import time
import typing
from typing import Any, Callable, Dict, List, Optional, TypeVar, Union

from . import _core
from . import session as _session
from ._handoff import END, AsyncReader, EventChannel, QuoteChannel
from ._pacer import Query
from .errors import QuintaraError
from .fields import FieldMap
from .session import EVENT_KINDS, STATES, Event, Order, Quote, Verifier

__all__ = ["STATES", "EVENT_KINDS", "Event", "Order", "Quote", "Verifier", "AsyncEventStream", "AsyncQuoteStream",
           "StockSession", "FutureSession", "MarketSession"]

T = TypeVar("T")


class AsyncEventStream:
    """The session's events from the moment the stream was made, for `async for`; it ends when
    the session is closed or, with `timeout`, after that many seconds without an event."""

    def __init__(self, core: Any, channel: EventChannel[Event], timeout: Optional[float]) -> None:
        self._core = core
        self._channel = channel
        self._reader: AsyncReader[Event] = AsyncReader(channel)
        self._timeout = timeout

    def __aiter__(self) -> "AsyncEventStream":
        return self

    async def __anext__(self) -> Event:
        item = await self._reader.next_item(self._timeout)
        if item is None or item is END:
            raise StopAsyncIteration
        return item  # type: ignore[no-any-return]

    async def get(self, timeout: Optional[float]) -> Optional[Event]:
        """The next event; None when `timeout` seconds passed or the session is closed."""
        item = await self._reader.next_item(timeout)
        return None if item is END else item

    def close(self) -> None:
        self._core._unsubscribe(self._channel)
        self._channel.close()


class AsyncQuoteStream:
    """Quotes from the moment the stream was made, for `async for` (see session.QuoteStream: at
    most `buffer` quotes held, then the newest per contract, the rest counted in `skipped`)."""

    def __init__(self, core: Any, channel: QuoteChannel, timeout: Optional[float]) -> None:
        self._core = core
        self._channel = channel
        self._reader: AsyncReader[Any] = AsyncReader(channel, core._quote_view)
        self._timeout = timeout

    @property
    def skipped(self) -> int:
        return self._channel.skipped

    def __len__(self) -> int:
        return len(self._channel)

    def __aiter__(self) -> "AsyncQuoteStream":
        return self

    async def __anext__(self) -> Any:
        item = await self._reader.next_item(self._timeout)
        if item is None or item is END:
            raise StopAsyncIteration
        return item

    async def get(self, timeout: Optional[float]) -> Any:
        """The next quote; None when `timeout` seconds passed or the session is closed."""
        item = await self._reader.next_item(timeout)
        return None if item is END else item

    def close(self) -> None:
        self._core._drop_quote_channel(self._channel)
        self._channel.close()


A = TypeVar("A", bound="_AioSession")


class _AioSession:
    _core: Any

    def __init__(self, core: Any) -> None:
        self._core = core
        self._loop: Optional[asyncio.AbstractEventLoop] = None

    def _bind(self) -> asyncio.AbstractEventLoop:
        loop = asyncio.get_running_loop()
        if self._loop is not loop:
            if self._loop is not None and not self._loop.is_closed():
                raise RuntimeError("this session is bound to another running event loop; use it from that loop")
            self._loop = loop
        return loop

    async def _off_loop(self, call: Callable[..., T], *args: Any) -> T:
        """Runs a call that may block on a thread of the loop's executor."""
        return await self._bind().run_in_executor(None, functools.partial(call, *args))

    def __repr__(self) -> str:
        return repr(self._core).replace("<", "<aio.", 1)

    # ---- what every session has

    @property
    def state(self) -> str:
        """One of STATES."""
        return self._core.state  # type: ignore[no-any-return]

    @property
    def last_error(self) -> Optional[QuintaraError]:
        return self._core.last_error  # type: ignore[no-any-return]

    @property
    def fields(self) -> Optional[FieldMap]:
        return self._core.fields  # type: ignore[no-any-return]

    @property
    def api(self) -> Any:
        """The API object (see session)."""
        return self._core.api

    def start(self: A) -> A:
        """Starts the session (does not wait); returns it."""
        self._core.start()
        return self

    async def close(self, timeout: Optional[float] = 10.0) -> None:
        """Logs out when logged in, releases the API object, ends the session's threads."""
        await self._off_loop(self._core.close, timeout)

    async def __aenter__(self: A) -> A:
        self._bind()
        if self._core.state == "created":
            self.start()
        return self

    async def __aexit__(self, *exc_info: object) -> None:
        await self.close()

    async def wait_ready(self, timeout: Optional[float]) -> bool:
        """Waits until the state is "ready" (False after `timeout` seconds); raises QuintaraError in
        "failed" and "forced_out"."""
        self._bind()
        deadline = None if timeout is None else time.monotonic() + timeout
        while True:
            change = self._core._next_state_change()  # before looking: no change is missed
            if self._core._ready_or_raise():
                return True
            left = None if deadline is None else deadline - time.monotonic()
            if left is not None and left <= 0:
                return False
            await change.wait_async(left)

    def events(self, timeout: Optional[float] = None) -> AsyncEventStream:
        """The session's events from now on, for `async for`."""
        return AsyncEventStream(self._core, self._core._subscribe(), timeout)

    def add_callback(self, callback: Callable[[Event], Any], *kinds: str) -> None:
        """Calls `callback(event)` on the session's callback thread (see session)."""
        self._core.add_callback(callback, *kinds)

    def remove_callback(self, callback: Callable[[Event], Any]) -> None:
        self._core.remove_callback(callback)

    async def _wait_query(self, query: Query, timeout: Optional[float]) -> List[Any]:
        self._bind()
        if not await query.pending.wait_async(timeout):
            self._core._pacer.withdraw(query)
            if not query.pending.done():
                raise TimeoutError(f"no complete answer to {query.method} within {timeout} s "
                                   f"(state {self._core.state})")
        return query.pending.result()


class _AioTrading(_AioSession):
    """Stock and futures sessions for asyncio."""

    @property
    def account(self) -> str:
        return self._core.account  # type: ignore[no-any-return]

    @property
    def orders(self) -> Dict[str, Order]:
        return self._core.orders  # type: ignore[no-any-return]

    @property
    def fills(self) -> List[Any]:
        return self._core.fills  # type: ignore[no-any-return]

    @property
    def positions(self) -> Dict[str, Any]:
        return self._core.positions  # type: ignore[no-any-return]

    @property
    def capital(self) -> Dict[str, Any]:
        return self._core.capital  # type: ignore[no-any-return]

    @property
    def queued_queries(self) -> int:
        return self._core.queued_queries  # type: ignore[no-any-return]

    async def place_order(self, **named: Any) -> Order:
        """Sends one order, never queued or re-sent (see session.place_order); the send runs off
        the loop. Raises QuintaraError "not_ready" at once outside "ready"."""
        self._bind()
        self._core._tracked("place_order")
        self._core._need_ready()
        return await self._off_loop(self._core._send_order, named)

    async def _change(self, tag: str, order: Order, timeout: Optional[float], named: Dict[str, Any]) -> Order:
        self._bind()
        deadline = None if timeout is None else time.monotonic() + timeout
        if self._core.state in ("failed", "forced_out", "closed"):
            raise self._core._not_ready()
        if not await order._system_no_known.wait_async(timeout):
            raise TimeoutError(f"order {order.local_no} got no system number within {timeout} s")
        order._system_no_known.result()
        pending = await self._off_loop(self._core._send_change, tag, order, named)
        left = None if deadline is None else max(0.0, deadline - time.monotonic())
        if not await pending.wait_async(left):
            raise TimeoutError(f"no answer to the {tag} of order {order.local_no} (sent once, not again)")
        return pending.result()  # type: ignore[no-any-return]

    async def modify_order(self, order: Order, timeout: Optional[float] = 10.0, **named: Any) -> Order:
        """Changes an order: waits for its system number, sends the change once, waits for the
        answer (see session.modify_order)."""
        return await self._change("modify", order, timeout, named)

    async def cancel_order(self, order: Order, timeout: Optional[float] = 10.0) -> Order:
        """Cancels an order (see session.cancel_order)."""
        return await self._change("cancel", order, timeout, {})

    async def _ask(self, name: str, timeout: Optional[float], members: Dict[str, Any]) -> List[Any]:
        return await self._wait_query(self._core._query(name, members), timeout)

    async def query_orders(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        """The server's orders (paced)."""
        return await self._ask("orders", timeout, members)

    async def query_fills(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        """The server's fills (paced)."""
        return await self._ask("fills", timeout, members)

    async def query_capital(self, timeout: Optional[float] = 10.0) -> List[Any]:
        """Capital, one record per currency (paced)."""
        return await self._ask("capital", timeout, {})

    async def query_positions(self, timeout: Optional[float] = 10.0) -> List[Any]:
        """Positions (paced; futures: the total positions)."""
        return await self._ask("positions", timeout, {})

    async def query_version(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        return await self._ask("version", timeout, members)

    async def query_currencies(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        return await self._ask("currencies", timeout, members)

    async def query_exchanges(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        return await self._ask("exchanges", timeout, members)

    async def query_instruments(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        return await self._ask("instruments", timeout, members)


class StockSession(_AioTrading):
    """A stock trading session for asyncio (arguments as session.StockSession)."""

    def __init__(self, address: str, user: str, password: str, *, fields: Union[None, str, FieldMap] = None,
                 verify: Optional[Callable[[Verifier], Any]] = None, heartbeat: int = 30, log: Optional[str] = None,
                 **login: str) -> None:
        super().__init__(_session.StockSession(address, user, password, fields=fields, verify=verify,
                                               heartbeat=heartbeat, log=log, **login))

    async def query_ticks(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        return await self._ask("ticks", timeout, members)


class FutureSession(_AioTrading):
    """A futures trading session for asyncio (arguments as session.FutureSession)."""

    def __init__(self, address: str, user: str, password: str, *, fields: Union[None, str, FieldMap] = None,
                 verify: Optional[Callable[[Verifier], Any]] = None, heartbeat: int = 30, log: Optional[str] = None,
                 **login: str) -> None:
        super().__init__(_session.FutureSession(address, user, password, fields=fields, verify=verify,
                                                heartbeat=heartbeat, log=log, **login))

    async def query_position_details(self, timeout: Optional[float] = 10.0) -> List[Any]:
        return await self._ask("position_details", timeout, {})

    async def query_commodities(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        return await self._ask("commodities", timeout, members)

    async def query_exchange_times(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        return await self._ask("exchange_times", timeout, members)

    async def query_commodity_times(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        return await self._ask("commodity_times", timeout, members)

    async def query_strategies(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        return await self._ask("strategies", timeout, members)

    async def query_strategy_detail(self, timeout: Optional[float] = 10.0, **members: Any) -> List[Any]:
        return await self._ask("strategy_detail", timeout, members)


class MarketSession(_AioSession):
    """A quote session for asyncio (arguments as session.MarketSession)."""

    def __init__(self, address: str, user: str, password: str, *, broker: str,
                 fields: Union[None, str, FieldMap] = None, heartbeat: int = 10, stale_after: float = 30.0,
                 callback_buffer: int = 10000, log: Optional[str] = None) -> None:
        super().__init__(_session.MarketSession(address, user, password, broker=broker, fields=fields,
                                                heartbeat=heartbeat, stale_after=stale_after,
                                                callback_buffer=callback_buffer, log=log))

    @classmethod
    def _wrap(cls, core: "_session.MarketSession") -> "MarketSession":
        """An asyncio face of an existing session (the benchmark feeds one in process)."""
        face = cls.__new__(cls)
        _AioSession.__init__(face, core)
        return face

    @property
    def trade_dates(self) -> Dict[str, str]:
        return self._core.trade_dates  # type: ignore[no-any-return]

    @property
    def subscriptions(self) -> Dict[str, List[str]]:
        return self._core.subscriptions  # type: ignore[no-any-return]

    async def subscribe(self, contracts: Union[str, typing.Sequence[str]], market_type: str) -> None:
        """Wants the quotes of `contracts` from now on, also after every reconnection (see
        session.MarketSession.subscribe); the requests and their pauses run off the loop."""
        await self._off_loop(self._core.subscribe, contracts, market_type)

    async def unsubscribe(self, contracts: Union[None, str, typing.Sequence[str]], market_type: str) -> None:
        await self._off_loop(self._core.unsubscribe, contracts, market_type)

    def quotes(self, buffer: int = 1000, timeout: Optional[float] = None) -> AsyncQuoteStream:
        """The quotes that arrive from now on, for `async for` (at most `buffer` held)."""
        return AsyncQuoteStream(self._core, self._core._add_quote_channel(buffer), timeout)

    def latest(self, contract: str) -> Any:
        """The newest quote of `contract` with the updates merged in (see session)."""
        return self._core.latest(contract)

    async def query_broker_data(self, key: str, timeout: Optional[float] = 10.0) -> List[Any]:
        query = Query("broker", None, "ReqBrokerData", _core.CMarketReqBrokerDataField, {"BrokerKey": key},
                      "OnRspBrokerData", single=True)
        return await self._wait_query(self._core._submit(query), timeout)
