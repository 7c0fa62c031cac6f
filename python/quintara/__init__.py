"""Python bindings of libquintara: stock trading (CStockApi), futures trading (CFutureApi) and
quotes (CMarketApi), with the names and arguments of the C++ interface.

The compiled extension is `quintara._core`; every public name of it is available here, and its
classes report `quintara` as their module (so they pickle and print as `quintara.Name`).
"""

from . import _core
from ._core import *  # noqa: F401,F403  (the whole C++ interface)
from ._core import __version__


def _adopt_classes() -> None:
    for name in dir(_core):
        value = getattr(_core, name)
        if not name.startswith("_") and isinstance(value, type) and value.__module__ == _core.__name__:
            value.__module__ = __name__


_adopt_classes()
del _adopt_classes

from . import errors  # noqa: E402  (English texts; imported here so that quintara.errors is there)
from .errors import QuintaraError  # noqa: E402
