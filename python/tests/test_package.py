"""The package around the extension: what `import quintara` gives."""

import pickle

import quintara
from quintara import _core


def test_package_reexports_the_extension_under_its_own_name():
    public = [n for n in dir(_core) if not n.startswith("_")]
    assert public and all(getattr(quintara, n) is getattr(_core, n) for n in public)
    classes = [getattr(_core, n) for n in public if isinstance(getattr(_core, n), type)]
    assert {c.__module__ for c in classes} == {"quintara"}
    assert quintara.__version__ == _core.__version__
    # A struct pickles by its public name, so a pickle does not depend on the extension's name.
    order = quintara.CStockOrderField(UserId="demo")
    assert b"quintara._core" not in pickle.dumps(order)
    assert pickle.loads(pickle.dumps(order)) == order
