"""The package around the extension: what `import quintara` gives, and, installed from the wheel,
which library it loads."""

import os
import pickle
import shutil
import subprocess
import sys

import pytest

import quintara
from quintara import _core

PACKAGE = os.path.dirname(os.path.abspath(quintara.__file__))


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


def test_the_package_under_test_is_the_one_expected():
    # scripts/test.sh names the venv it installed the wheel into.
    expected = os.environ.get("QUINTARA_EXPECT_PREFIX")
    if not expected:
        pytest.skip("QUINTARA_EXPECT_PREFIX is not set")
    assert PACKAGE.startswith(os.path.realpath(expected) + os.sep)
    assert os.path.realpath(sys.prefix) == os.path.realpath(expected)


def test_the_bundled_library_comes_before_ld_library_path(tmp_path):
    bundled = os.path.join(PACKAGE, "libquintara.so.1")
    if not os.path.isfile(bundled):
        pytest.skip("not installed from a wheel: no libquintara.so.1 beside the extension")
    assert not os.path.islink(bundled)
    other = tmp_path / "other"
    other.mkdir()
    shutil.copy(bundled, other / "libquintara.so.1")
    code = ("import quintara\n"
            "print('\\n'.join(sorted({l.split()[-1] for l in open('/proc/self/maps') if 'libquintara' in l})))")
    env = dict(os.environ, LD_LIBRARY_PATH=str(other), PYTHONPATH=os.path.dirname(PACKAGE))
    loaded = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True, env=env,
                            cwd=tmp_path).stdout.split()
    assert loaded == [os.path.realpath(bundled)]
