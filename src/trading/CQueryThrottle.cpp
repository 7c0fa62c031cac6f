#include "trading/CQueryThrottle.h"

bool CQueryThrottle::TryPass(const Platform& clock) {
    for (;;) {
        int64_t last = m_lLast;
        if (clock.NowMs() <= last + 999) return false;
        // The clock is read again for the stored value; losing the race to another thread means
        // that thread's query was accepted just now, so look again (and refuse).
        if (m_lLast.CompareExchange(last, clock.NowMs())) return true;
    }
}
