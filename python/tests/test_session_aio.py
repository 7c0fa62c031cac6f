"""The session scenarios through quintara.aio, each run by two successive asyncio.run() calls in one
process: subscriptions after a reconnection, a storm of queries from several tasks, a consumer that
sleeps while quotes stream, a kick-out, a forced logout, a refused login, orders and tracked state.
Sessions are made inside the coroutines, as an application running under any loop makes them."""

import asyncio
import threading

import pytest

from conftest import WAIT, QuoteServer, start_sim
from quintara import aio, errors

RECONNECT = 45.0


@pytest.fixture
def new_sim(tmp_path_factory):
    sims = []

    def make(*args):
        sims.append(start_sim(tmp_path_factory, "--rate", "20", *args))
        return sims[-1]

    yield make
    for s in sims:
        s.stop()


def twice(scenario, *args):
    """Runs the scenario in two successive event loops; returns both results."""
    return [asyncio.run(scenario(*args)) for _ in range(2)]


async def next_event(stream, kind, data=None, timeout=WAIT):
    loop = asyncio.get_running_loop()
    deadline = loop.time() + timeout
    while True:
        left = deadline - loop.time()
        event = await stream.get(left) if left > 0 else None
        if event is None or (event.kind == kind and data in (None, event.data)):
            return event


def test_orders_and_tracked_state(new_sim):
    sim = new_sim()

    async def scenario():
        async with aio.FutureSession(sim.future, "demo", "demo123", fields="quintara-sim") as s:
            assert await s.wait_ready(WAIT)
            filled = await s.place_order(exchange="HKEX", contract="HSI2612", side="B", quantity=2, order_type="M")
            resting = await s.place_order(exchange="HKEX", contract="HSI2612", side="B", quantity=1, price=1.0)
            assert await filled.done(WAIT) and filled.status == "Filled"
            assert (await s.modify_order(resting, price=2.0)).price == 2.0
            assert (await s.cancel_order(resting)).status == "Cancelled"
            server = {o.local_no: (o.status, o.filled_quantity) for o in await s.query_orders()}
            assert {o.local_no: (o.status, o.filled_quantity) for o in s.orders.values()} == server
            return len(server)

    assert twice(scenario) == [2, 4]  # the second run's session finds the first run's orders too


def test_subscriptions_come_back_after_a_reconnection(new_sim):
    sim = new_sim("--drop-after", "3")

    async def scenario():
        async with aio.MarketSession(sim.market, "demo", "demo123", broker="DEMO", fields="quintara-sim") as s:
            events = s.events()
            quotes = s.quotes()
            assert await s.wait_ready(WAIT)
            await s.subscribe("HKEX,00700", "S")
            await s.subscribe("HKEX,HSI2612", "D")
            for connection in range(2):
                if connection:
                    assert await next_event(events, "state", "disconnected", RECONNECT)
                    assert await next_event(events, "state", "ready", RECONNECT)
                    while await quotes.get(0) is not None:
                        pass
                seen = set()
                while seen != {"00700", "HSI2612"}:
                    q = await quotes.get(WAIT)
                    assert q is not None, f"connection {connection}: no quotes of {seen ^ {'00700', 'HSI2612'}}"
                    seen.add(q.contract)
            return True

    assert twice(scenario) == [True, True]


def test_a_storm_of_queries_from_tasks_is_all_answered(new_sim):
    sim = new_sim()

    async def scenario():
        async with aio.FutureSession(sim.future, "demo", "demo123") as s:
            assert await s.wait_ready(WAIT)
            calls = [s.query_capital, s.query_positions, s.query_orders, s.query_exchanges] * 3
            results = await asyncio.gather(*[call(timeout=60) for call in calls])
            return [isinstance(r, list) for r in results]

    before = sim.logged("recv DEPOSTAT ")
    assert twice(scenario) == [[True] * 12] * 2
    assert sim.logged("recv DEPOSTAT ") - before == 2 * (3 + 1)  # each call its own, plus the catch-up's


def test_a_sleeping_consumer_keeps_memory_bounded_while_quotes_are_read():
    async def scenario():
        server = QuoteServer(repeat=50)
        try:
            s = aio.MarketSession(server.address, "demo", "demo123", broker="DEMO")
            stream = s.quotes(buffer=100)  # before start(): the server writes at once
            s.start()
            loop = asyncio.get_running_loop()
            deadline = loop.time() + 120
            while stream.skipped < 100000 - 200:  # the loop sleeps; the receive thread reads on
                assert loop.time() < deadline, (server.sent, stream.skipped)
                await asyncio.sleep(0.05)
            assert len(stream) == 200
            first = await stream.get(1)
            assert first is not None and first.RecordType == "F"
            await s.close()
            assert await stream.get(1) is not None  # what was kept is read, then the stream ends
            while await stream.get(5) is not None:
                pass
            return stream.skipped
        finally:
            server.stop()

    assert twice(scenario) == [100000 - 200] * 2


def test_a_second_login_kicks_the_first_out(new_sim):
    sim = new_sim()

    async def scenario():
        first = aio.FutureSession(sim.future, "demo", "demo123").start()
        second = aio.FutureSession(sim.future, "demo", "demo123")
        events = first.events()
        try:
            assert await first.wait_ready(WAIT)
            second.start()
            assert await second.wait_ready(WAIT)
            # The second can be ready before the first has had the kick-out: wait for it.
            assert await next_event(events, "state", "forced_out")
            with pytest.raises(errors.QuintaraError) as kicked:
                await first.wait_ready(WAIT)
            with pytest.raises(errors.QuintaraError) as query:
                await first.query_capital()
            assert await second.query_capital()
            return first.state, kicked.value.reason, query.value.reason
        finally:
            await first.close()
            await second.close()

    assert twice(scenario) == [("forced_out", "kicked_out", "kicked_out")] * 2


def test_a_forced_logout_and_a_refused_login(new_sim):
    forced = new_sim("--force-logout-after", "2")
    plain = new_sim()

    async def scenario():
        before = forced.logged("forced logout")
        async with aio.FutureSession(forced.future, "demo", "demo123") as s:
            assert await s.wait_ready(WAIT)
            while forced.logged("forced logout") == before:
                await asyncio.sleep(0.05)
            with pytest.raises(errors.QuintaraError) as out:
                await s.query_capital(timeout=RECONNECT)
        async with aio.StockSession(plain.stock, "demo", "nope", fields="quintara-sim") as refused:
            with pytest.raises(errors.QuintaraError) as failed:
                await refused.wait_ready(WAIT)
            with pytest.raises(errors.QuintaraError) as order:
                await refused.place_order(contract="00700")
        outcomes.append((out.value.reason, failed.value.english, order.value.reason))
        return outcomes[-1]

    outcomes = []
    assert twice(scenario) == [("forced_logout", "Wrong login password.", "not_ready")] * 2


def test_events_reach_async_for_and_callbacks_off_the_receive_thread(new_sim):
    sim = new_sim()

    async def scenario():
        names = set()
        async with aio.StockSession(sim.stock, "demo", "demo123", fields="quintara-sim") as s:
            events = s.events()
            s.add_callback(lambda e: names.add(threading.current_thread().name))
            assert await s.wait_ready(WAIT)
            order = await s.place_order(exchange="HKEX", contract="00700", side="B", quantity=100, order_type="M")
            assert await next_event(events, "fill", timeout=WAIT)
            assert await order.done(WAIT)
        last = None
        async for event in events:  # ends once the session is closed
            last = event
        return names, last

    for names, last in twice(scenario):
        assert names == {"quintara-stock-callbacks"}
        assert (last.kind, last.data) == ("state", "closed")


def test_a_session_is_bound_to_the_loop_of_its_first_await(new_sim):
    sim = new_sim()
    s = aio.MarketSession(sim.market, "demo", "demo123", broker="DEMO")

    async def first():
        s.start()
        return await s.wait_ready(WAIT)

    async def second():  # the first loop is closed: this one takes the session over
        return await s.wait_ready(WAIT)

    assert asyncio.run(first()) and asyncio.run(second())
    asyncio.run(s.close())
