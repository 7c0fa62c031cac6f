"""The pieces of the sessions on their own, without a server: the quote buffer, the order and fill
rules of the tracked state, LocalNo texts, and the pacer against a stand-in for the library that
applies the one-per-second rule as the library does."""

import asyncio
import os
import threading
import time

import pytest

import quintara
from quintara import errors, fields, session
from quintara._handoff import END, AsyncReader, EventChannel, QuoteChannel, SyncReader
from quintara._pacer import Pacer, Query
from quintara._tracking import LOST, REJECTED, SENT, Book, Order

FMAP = fields.load("quintara-sim")
FINAL = frozenset({"Filled", "Cancelled", "Rejected"})


# ---- the quote buffer

def drain(channel):
    items, _ = channel.take()
    return list(items)


@pytest.mark.parametrize("capacity, puts, kept, skipped", [
    # (contract, quote) in arrival order -> what the reader gets, in order
    (3, [("A", 1), ("A", 2), ("B", 3)], [1, 2, 3], 0),  # within the buffer: everything, in order
    (2, [("A", 1), ("B", 2), ("A", 3), ("A", 4), ("B", 5)], [1, 2, 4, 5], 1),  # beyond: newest per contract
    (1, [("A", 1), ("B", 2), ("C", 3), ("D", 4)], [1, 4], 2),  # more contracts than room: oldest goes
])
def test_quote_buffer_keeps_everything_until_full_then_the_newest_per_contract(capacity, puts, kept, skipped):
    channel = QuoteChannel(capacity)
    for key, quote in puts:
        channel.put_quote(key, quote)
    assert len(channel) <= 2 * capacity
    assert drain(channel) == kept
    assert channel.skipped == skipped
    channel.put_quote("A", 9)  # emptied: back to keeping everything
    channel.put_quote("A", 10)
    assert drain(channel)[:1] == [9]


def test_a_reader_that_keeps_up_loses_nothing_and_wakes_on_the_next_quote():
    channel = QuoteChannel(4)
    reader = SyncReader(channel)
    got = []

    def consume():
        while True:
            item = reader.next_item(20)
            if item is END or item is None:
                return
            got.append(item)

    thread = threading.Thread(target=consume)
    thread.start()
    for i in range(2000):
        while len(channel) >= 4:  # a producer no faster than its reader: never more than 4 wait
            time.sleep(0.0001)
        channel.put_quote("A", i)
    channel.close()
    thread.join(20)
    assert got == list(range(2000)) and channel.skipped == 0


def test_an_async_reader_binds_to_the_loop_that_runs_it_each_time():
    channel = EventChannel()

    async def read_two():
        reader = AsyncReader(channel)
        threading.Timer(0.05, channel.put, args=("late",)).start()  # wakes a waiting coroutine
        first = await reader.next_item(20)
        second = await reader.next_item(0.01)  # nothing more: the timeout ends the wait
        return first, second

    assert asyncio.run(read_two()) == ("late", None)
    assert asyncio.run(read_two()) == ("late", None)  # a second asyncio.run works the same


# ---- orders

def order_view(status, filled, quantity=10, local_no="L1", system_no="F1"):
    struct = FMAP.make(quintara.CFutureOrderListField, "order", local_no=local_no, system_no=system_no,
                       status=status, filled_quantity=filled, quantity=quantity, contract="HSI2612")
    return FMAP.view(struct, "order")


@pytest.mark.parametrize("updates, status, filled", [
    ([("Queued", 0), ("PartFilled", 4), ("Queued", 0)], "PartFilled", 4),  # a late Queued is ignored
    ([("Queued", 0), ("PartFilled", 4), ("Queued", 4)], "PartFilled", 4),  # also with as much filled
    ([("PartFilled", 4), ("PartFilled", 2)], "PartFilled", 4),  # less filled: ignored
    ([("PartFilled", 4), ("Filled", 10), ("PartFilled", 6)], "Filled", 10),  # final stays
    ([("Filled", 10), ("Cancelled", 10)], "Filled", 10),  # the first final stays
    ([("Queued", 0), ("Queued", 0)], "Queued", 0),
])
def test_an_order_never_moves_backwards(updates, status, filled):
    book = Book(FINAL, threading.RLock())
    order = Order("L1", None, FINAL, SENT)
    book.add_sent(order)
    for s, f in updates:
        book.apply_order(order_view(s, f), "status")
    assert (order.status, order.filled_quantity, order.system_no) == (status, filled, "F1")
    assert order.is_done == (status in FINAL) == order.wait_done(0)
    assert [h.status for h in order.history][-1] == status


def fill_view(fill_id, quantity, local_no="L1", system_no="F1"):
    struct = FMAP.make(quintara.CFutureTradeField, fill_id=fill_id, quantity=quantity, local_no=local_no,
                       system_no=system_no, contract="HSI2612", side="B", price=1.0)
    return FMAP.view(struct)


def test_fills_count_once_and_add_up_on_their_order():
    book = Book(FINAL, threading.RLock())
    order = Order("L1", None, FINAL, SENT)
    book.add_sent(order)
    # A fill before the order's answer finds the order by LocalNo; the same fill again (a push,
    # then the catch-up's list) counts once; a fill without a number is kept.
    results = [book.apply_fill(fill_view(*f)) for f in [("T1", 3), ("T1", 3), ("T2", 2), (None, 1)]]
    assert [new for new, _ in results] == [True, False, True, True]
    assert [f.fill_id for f in book.fills] == ["T1", "T2", None]
    assert (order.filled_quantity, order.system_no, len(order.fills)) == (6, "F1", 3)
    book.apply_order(order_view("PartFilled", 5), "status")  # the server says less than the fills
    assert order.filled_quantity == 6
    # A fill of an order the session does not know makes that order.
    book.apply_fill(fill_view("T3", 1, local_no="OTHER", system_no="F9"))
    assert book.orders["OTHER"].filled_quantity == 1 and book.by_system["F9"] is book.orders["OTHER"]


def test_unanswered_orders_missing_from_the_list_are_lost_and_the_others_stay():
    book = Book(FINAL, threading.RLock())
    orders = {n: Order(n, None, FINAL, SENT) for n in ("ANSWERED", "LISTED", "MISSING")}
    for o in orders.values():
        book.add_sent(o)
    book.apply_order(order_view("Queued", 0, local_no="ANSWERED", system_no="F1"), "answer")
    book.reject("REFUSED", None, errors.QuintaraError(20004, "future", "x", "x", "x"))  # unknown: nothing
    lost = book.mark_lost([order_view("Queued", 0, local_no="LISTED", system_no="F2")])
    assert lost == [orders["MISSING"]]
    assert [orders[n].status for n in ("ANSWERED", "LISTED", "MISSING")] == ["Queued", SENT, LOST]
    assert orders["MISSING"].wait_done(0)
    # The server knows a lost order after all: its word wins.
    book.apply_order(order_view("Filled", 10, local_no="MISSING", system_no="F3"), "status")
    assert orders["MISSING"].status == "Filled"
    rejected = Order("R", None, FINAL, SENT)
    book.add_sent(rejected)
    book.reject("R", None, errors.QuintaraError(20004, "future", "Bad quantity", "x", "bad_quantity"))
    assert (rejected.status, rejected.error.code, rejected.is_done) == (REJECTED, 20004, True)


def test_local_numbers_are_unique_and_a_forked_child_makes_its_own():
    numbers = session._LocalNumbers()
    texts = {numbers.next() for _ in range(10000)}
    assert len(texts) == 10000 and max(map(len, texts)) <= 24
    prefix = session._local_numbers.next()[:15]  # start time, pid, two random characters
    pid = os.fork()
    if pid == 0:
        os._exit(0 if session._local_numbers.next()[:15] != prefix else 1)
    assert os.waitpid(pid, 0)[1] == 0


# ---- the pacer

class ThrottledApi:
    """Takes capital queries as the library does: one within 1000 ms of the last accepted one is
    refused with the library's text. The answer comes on another thread, as from the receive
    thread."""

    def __init__(self):
        self.lock = threading.Lock()
        self.last = None
        self.accepted = 0
        self.refused = 0
        self.pacer = None

    def ReqQryCapital(self, field, rid):
        with self.lock:
            now = int(time.time() * 1000)
            if self.last is not None and now <= self.last + 999:
                self.refused += 1
                field.ErrorMsg = "每种查询一秒只能查询一次."
                return 0
            self.last = now
            self.accepted += 1
        threading.Thread(target=self.answer, args=(rid,)).start()
        return 1

    def answer(self, rid):
        query = self.pacer.answer("OnRspQryCapital", rid, "record", 0, "", True)
        query.pending.set_result(query.records)


def capital_query():
    return Query("capital", "capital", "ReqQryCapital", quintara.CFutureQryCapitalField, {}, "OnRspQryCapital")


def test_the_pacer_sends_each_query_as_soon_as_the_rule_allows_and_retries_a_refusal():
    api = ThrottledApi()
    api.pacer = pacer = Pacer("future", lambda: api, lambda q: 1, lambda: None)
    api.last = int(time.time() * 1000)  # a query went past the pacer just now: its first is refused
    pacer.start("test-pacer")
    try:
        queries = [pacer.submit(capital_query()) for _ in range(3)]
        assert all(q.pending.wait(20) for q in queries)
        assert [q.pending.result() for q in queries] == [["record"]] * 3
        assert (api.accepted, api.refused) == (3, 1)  # each its own request; only the first refused
    finally:
        pacer.stop(RuntimeError("stopped"))


def test_the_pacer_queue_is_bounded_and_says_so():
    pacer = Pacer("future", lambda: None, lambda q: None, lambda: None, 2)  # gate shut: nothing leaves
    pacer.start("test-pacer")
    try:
        pacer.submit(capital_query())
        pacer.submit(capital_query())
        with pytest.raises(errors.QuintaraError) as e:
            pacer.submit(capital_query())
        assert e.value.reason == "queue_full" and "2" in e.value.english
    finally:
        pacer.stop(RuntimeError("stopped"))
