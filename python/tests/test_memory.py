"""Memory stays flat over a million quotes: neither the process (RSS) nor Python's allocations
(tracemalloc) grow, while every quote is read, kept until the next one (so that it is copied) and
one in a thousand callbacks raises."""

import gc
import os
import sys
import tracemalloc

import quintara
from test_threads import Counter

WARM_UP = 100_000
QUOTES = 1_000_000


def rss():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def test_memory_is_flat_over_a_million_quotes(quote_server, monkeypatch):
    raised = [0]

    def count(report):
        raised[0] += 1

    monkeypatch.setattr(sys, "unraisablehook", count)

    class Keeper(Counter):
        last = None

        def OnRspMarketData(self, data, rsp_info, request_id, is_last):
            super().OnRspMarketData(data, rsp_info, request_id, is_last)
            assert data.Item01 == "%05d" % ((self.quotes - 1) % 5000)
            self.last = data
            if self.quotes % 1000 == 0:
                raise ValueError("one in a thousand")

    events = Keeper()
    api = quintara.CMarketApi.CreateMarketApi(False, "")
    api.RegisterSpi(events)
    api.RegisterNameServer(quote_server(repeat=None, block=5000).address)
    with api:
        api.Init()
        events.wait_for(WARM_UP)
        gc.collect()
        rss_before = rss()
        tracemalloc.start()
        traced_before = tracemalloc.get_traced_memory()[0]
        events.wait_for(WARM_UP + QUOTES, timeout=600)  # a bound for a loaded machine, not a speed check
        traced_after = tracemalloc.get_traced_memory()[0]
        tracemalloc.stop()
        rss_after = rss()
        last = events.last
    assert raised[0] >= (WARM_UP + QUOTES) // 1000
    assert last.RecordType == "F" and last.DepthD5 == "904"  # kept, and still whole after Release
    assert traced_after - traced_before < 64 * 1024, f"Python allocations grew by {traced_after - traced_before} bytes"
    assert rss_after - rss_before < 4 * 1024 * 1024, f"RSS grew by {rss_after - rss_before} bytes"
