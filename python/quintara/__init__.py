"""Python bindings of libquintara: stock trading (CStockApi), futures trading (CFutureApi) and
quotes (CMarketApi), with the names and arguments of the C++ interface.

The compiled extension is `quintara._core`; every public name of it is available here, and its
classes report `quintara` as their module (so they pickle and print as `quintara.Name`).
"""

try:
    from . import _core
except ImportError as _missing:  # the source folder python/quintara, which holds no extension
    raise ImportError(f"quintara: the compiled part quintara._core is missing beside {__file__} ({_missing}); "
                      "install the package (python3 -m pip install .) or build it with CMake "
                      "(-DQUINTARA_BUILD_PYTHON=ON) and import it from build/python") from _missing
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
