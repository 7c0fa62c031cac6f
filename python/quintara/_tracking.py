"""Tracked orders, fills, positions and capital of a trading session, fed by pushes and by the
catch-up after every login, read by name through the session's field map.

Every change happens on the session's worker thread under the session's lock, in the order the
library delivered the messages; readers take copies under the same lock. The rules:

- An order is found by its LocalNo, else by its SystemNo. An update never moves it backwards: a
  final status stays, a non-final one with less filled (or the same filled under another name, such
  as a late "Queued" after "PartFilled") is ignored, and the filled quantity never shrinks (it is
  the largest the server reported, or the sum of the order's fills when that is larger).
- A fill counts once, by the map's fill number; one without a number is kept and reported.
- The catch-up's position and capital answers replace their tables; pushes update single entries.
- After the catch-up's order list, an order this session sent whose answer never came and that the
  list does not hold ends as "lost".
"""

import threading
import time
import typing
from typing import Any, Callable, Dict, FrozenSet, List, Optional, Set, Tuple

from ._handoff import Pending
from .errors import QuintaraError

#: Statuses the session gives an order itself (the server's come from the field map).
SENT = "sent"  #: handed to the connection, no answer yet
REJECTED = "rejected"  #: the server refused the order (its answer carried an error)
LOST = "lost"  #: sent, never answered, and not on the server's order list after a reconnection
_OWN_FINAL = frozenset({REJECTED, LOST})


class OrderUpdate(typing.NamedTuple):
    """One change of an order, as the session saw it."""

    time: float  #: time.time() when the session applied it
    source: str  #: "sent", "answer", "status", "fill", "modify", "cancel", "catch_up", "lost", "rejected"
    status: Optional[str]
    filled_quantity: int
    quantity: Optional[int]
    price: Optional[float]


class OrderState(typing.NamedTuple):
    """An order's fields at one moment (Order.snapshot())."""

    local_no: str
    system_no: Optional[str]
    status: Optional[str]
    filled_quantity: int
    quantity: Optional[int]
    price: Optional[float]
    contract: Optional[str]
    exchange: Optional[str]
    side: Optional[str]
    error: Optional[QuintaraError]


def _get(view: Any, name: str) -> Any:
    try:
        return getattr(view, name)
    except AttributeError:  # a name the map does not give this struct
        return None


class Order:
    """One order: the session's and the server's view of it, updated as answers, pushes, fills and
    catch-ups arrive. Read-only for the application; `snapshot()` reads every field at one moment.
    """

    def __init__(self, local_no: str, system_no: Optional[str], final: FrozenSet[str], status: Optional[str],
                 request: Optional[Dict[str, Any]] = None, kind: str = "") -> None:
        request = request or {}
        self._kind = kind
        self._final = final
        self._state = OrderState(local_no, system_no, status, 0, request.get("quantity"), request.get("price"),
                                 request.get("contract"), request.get("exchange"), request.get("side"), None)
        self._history: List[OrderUpdate] = []
        self._fills: List[Any] = []
        self._done: Pending[None] = Pending()
        self._system_no_known: Pending[None] = Pending()
        if system_no:
            self._system_no_known.set_result(None)
        self._answers: List[Tuple[str, Pending[Any]]] = []  # modify/cancel waiting for their answer
        self._sent: Optional[OrderState] = None  # as sent, until its event has gone out

    def __repr__(self) -> str:
        s = self._state
        return (f"<Order {s.local_no} {s.system_no or '-'} {s.status} {s.side or ''} {s.filled_quantity}/"
                f"{s.quantity if s.quantity is not None else '?'} {s.contract or ''}>")

    # ---- what the application reads

    @property
    def local_no(self) -> str:
        return self._state.local_no

    @property
    def system_no(self) -> Optional[str]:
        """The server's number, once an answer, push or catch-up gave it."""
        return self._state.system_no

    @property
    def status(self) -> Optional[str]:
        """The server's status by the map's value names ("Queued", "PartFilled", "Filled", ...),
        or the session's own: "sent", "rejected", "lost"."""
        return self._state.status

    @property
    def filled_quantity(self) -> int:
        return self._state.filled_quantity

    @property
    def quantity(self) -> Optional[int]:
        return self._state.quantity

    @property
    def price(self) -> Optional[float]:
        return self._state.price

    @property
    def contract(self) -> Optional[str]:
        return self._state.contract

    @property
    def exchange(self) -> Optional[str]:
        return self._state.exchange

    @property
    def side(self) -> Optional[str]:
        return self._state.side

    @property
    def error(self) -> Optional[QuintaraError]:
        """Why the server refused the order (status "rejected"), or None."""
        return self._state.error

    @property
    def is_done(self) -> bool:
        """Whether nothing will change the order any more: a final status of the server, or
        "rejected" or "lost"."""
        status = self._state.status
        return status in _OWN_FINAL or status in self._final

    @property
    def history(self) -> Tuple[OrderUpdate, ...]:
        """Every change applied, oldest first."""
        return tuple(self._history)

    @property
    def fills(self) -> Tuple[Any, ...]:
        """The order's fills (views), each once."""
        return tuple(self._fills)

    def snapshot(self) -> OrderState:
        return self._state

    def wait_done(self, timeout: Optional[float]) -> bool:
        """Waits until the order is done (is_done); False when `timeout` seconds passed first."""
        return self._done.wait(timeout)

    async def done(self, timeout: Optional[float] = None) -> bool:
        """asyncio: waits until the order is done; False when `timeout` seconds passed first."""
        return await self._done.wait_async(timeout)

    # ---- the session's side (worker thread, session lock held)

    def _rank(self, status: Optional[str]) -> int:
        if status is None:
            return -1
        if status == SENT:
            return 0
        if status in _OWN_FINAL or status in self._final:
            return 2
        return 1

    def _apply(self, source: str, status: Optional[str], filled: Optional[int], quantity: Optional[int],
               price: Optional[float], fields: Optional[Dict[str, Any]] = None,
               error: Optional[QuintaraError] = None) -> bool:
        """One update; whether anything changed."""
        s = self._state
        new_status = s.status
        take = False
        if status is not None:
            ours, theirs = self._rank(s.status), self._rank(status)
            if s.status == LOST and status not in _OWN_FINAL and status != SENT:
                take = True  # the server knows the order after all
            elif theirs > ours:
                take = True
            elif theirs == ours == 1:
                # Not backwards: more filled, or as much under the same name (a modify's answer).
                take = (filled or 0) > s.filled_quantity or ((filled or 0) == s.filled_quantity and
                                                            (status == s.status or s.filled_quantity == 0))
            if take:
                new_status = status
        new_filled = max(s.filled_quantity, filled or 0, sum(_get(f, "quantity") or 0 for f in self._fills))
        changes: Dict[str, Any] = {}
        if new_status != s.status:
            changes["status"] = new_status
        if new_filled != s.filled_quantity:
            changes["filled_quantity"] = new_filled
        if take or status is None:
            if quantity is not None and quantity != s.quantity:
                changes["quantity"] = quantity
            if price is not None and price != s.price:
                changes["price"] = price
        for name, value in (fields or {}).items():
            if value is not None and getattr(s, name) is None:
                changes[name] = value
        if error is not None:
            changes["error"] = error
        if not changes:
            return False
        self._state = state = s._replace(**changes)
        self._history.append(OrderUpdate(time.time(), source, state.status, state.filled_quantity, state.quantity,
                                         state.price))
        if state.system_no and not self._system_no_known.done():
            self._system_no_known.set_result(None)
        if self.is_done and not self._done.done():
            self._done.set_result(None)
            if not state.system_no:  # nobody waits for a number that will never come
                self._system_no_known.set_exception(QuintaraError(
                    None, self._kind, f"Order {state.local_no} ended ({state.status}) without a system number",
                    "", "order_done"))
        return True

    def _end_waits(self, error: QuintaraError) -> None:
        """The session ended: whoever waits for the system number or an answer stops waiting."""
        self._system_no_known.set_exception(error)
        for _, pending in self._answers:
            pending.set_exception(error)
        self._answers.clear()


class Book:
    """Orders, fills, positions and capital of one trading session."""

    def __init__(self, final: FrozenSet[str], lock: threading.RLock, kind: str = "") -> None:
        self.final = final
        self.lock = lock
        self.kind = kind
        self.orders: Dict[str, Order] = {}  # LocalNo (or SystemNo for an order without one) -> Order
        self.by_system: Dict[str, Order] = {}
        self.fills: List[Any] = []
        self.fill_ids: Set[str] = set()
        self.positions: Dict[str, Any] = {}
        self.capital: Dict[str, Any] = {}

    # ---- orders

    def add_sent(self, order: Order) -> None:
        self.orders[order.local_no] = order

    def remove(self, order: Order) -> None:
        if self.orders.get(order.local_no) is order:
            del self.orders[order.local_no]

    def find(self, local_no: Optional[str], system_no: Optional[str]) -> Optional[Order]:
        order = self.orders.get(local_no) if local_no else None
        if order is None and system_no:
            order = self.by_system.get(system_no)
        return order

    def _order_for(self, local_no: Optional[str], system_no: Optional[str]) -> Optional[Order]:
        """The order a server record speaks of, made when the session does not know it yet (an
        order of an earlier run, or one sent past the session)."""
        order = self.find(local_no, system_no)
        if order is None:
            key = local_no or system_no
            if not key:
                return None
            order = Order(key, system_no, self.final, None, kind=self.kind)
            self.orders[key] = order
        if system_no and self.by_system.get(system_no) is not order:
            self.by_system[system_no] = order
        return order

    def apply_order(self, view: Any, source: str) -> Optional[Order]:
        """An order record (answer, status push, order list, cancel answer); the order when it
        changed."""
        local_no, system_no = _get(view, "local_no"), _get(view, "system_no")
        order = self._order_for(local_no, system_no)
        if order is None:
            return None
        fields = {"system_no": system_no, "contract": _get(view, "contract"), "exchange": _get(view, "exchange"),
                  "side": _get(view, "side")}
        changed = order._apply(source, _get(view, "status"), _get(view, "filled_quantity"), _get(view, "quantity"),
                               _get(view, "price"), fields)
        return order if changed else None

    def reject(self, local_no: Optional[str], system_no: Optional[str], error: QuintaraError) -> Optional[Order]:
        order = self.find(local_no, system_no)
        if order is None or not order._apply(REJECTED, REJECTED, None, None, None, error=error):
            return None
        return order

    def mark_lost(self, listed: typing.Iterable[Any]) -> List[Order]:
        """After a complete order list: this session's unanswered orders that it lacks are lost."""
        known = set()
        for view in listed:
            known.add(_get(view, "local_no"))
            known.add(_get(view, "system_no"))
        lost = []
        for order in list(self.orders.values()):
            if order.status == SENT and order.local_no not in known and order._apply(LOST, LOST, None, None, None):
                lost.append(order)
        return lost

    # ---- fills

    def apply_fill(self, view: Any) -> Tuple[bool, Optional[Order]]:
        """A fill (push or list record): whether it is new, and the order it changed."""
        fill_id = _get(view, "fill_id")
        if fill_id is not None:
            if fill_id in self.fill_ids:
                return False, None
            self.fill_ids.add(fill_id)
        self.fills.append(view)
        order = self._order_for(_get(view, "local_no"), _get(view, "system_no"))
        if order is None:
            return True, None
        order._fills.append(view)
        fields = {"system_no": _get(view, "system_no"), "contract": _get(view, "contract"),
                  "side": _get(view, "side")}
        changed = order._apply("fill", None, None, None, None, fields)
        return True, order if changed else None

    # ---- positions and capital

    def set_positions(self, views: typing.Iterable[Any]) -> List[Any]:
        table = {}
        for view in views:
            contract = _get(view, "contract")
            if contract is not None:
                table[contract] = view
        self.positions = table
        return list(table.values())

    def apply_position(self, view: Any) -> bool:
        contract = _get(view, "contract")
        if contract is None:
            return False
        self.positions = dict(self.positions, **{contract: view})
        return True

    def set_capital(self, views: typing.Iterable[Any]) -> List[Any]:
        table = {}
        for view in views:
            currency = _get(view, "currency")
            if currency is not None:
                table[currency] = view
        self.capital = table
        return list(table.values())

    def apply_capital(self, view: Any) -> bool:
        currency = _get(view, "currency")
        if currency is None:
            return False
        self.capital = dict(self.capital, **{currency: view})
        return True


def finals(fmap: Any, structs: typing.Iterable[Tuple[type, str]]) -> FrozenSet[str]:
    """The final status names the map gives the status field of these (struct class, role) pairs."""
    out: Set[str] = set()
    for cls, role in structs:
        try:
            out |= fmap.field(cls, "status", role).final
        except (KeyError, ValueError):
            pass
    return frozenset(out)


Callback = Callable[..., Any]
