"""The build backend's archives (python/backend/quintara_build.py); the wheel it builds is tested
installed (scripts/lib/check_wheels.sh runs this suite against it)."""

import base64
import hashlib
import os
import sys
import tarfile
import zipfile

import pytest

from conftest import SOURCE

sys.path.insert(0, os.path.join(SOURCE, "python", "backend"))
import quintara_build  # noqa: E402


def test_wheel_record_lists_every_file_with_its_hash_and_size(tmp_path):
    files = [("quintara/__init__.py", b"x = 1\n", False), ("quintara/libquintara.so.1", b"\x7fELF" * 100, True),
             ("quintara-1.0.dist-info/METADATA", b"Name: quintara\n", False)]
    path = tmp_path / "quintara-1.0-cp3-cp3-linux_x86_64.whl"
    quintara_build._write_wheel(str(path), files, "quintara-1.0.dist-info")
    with zipfile.ZipFile(path) as wheel:
        assert wheel.testzip() is None
        record = wheel.read("quintara-1.0.dist-info/RECORD").decode().splitlines()
        names = wheel.namelist()
        modes = {i.filename: i.external_attr >> 16 for i in wheel.infolist()}
        contents = {n: wheel.read(n) for n in names}
    assert names == [n for n, _, _ in files] + ["quintara-1.0.dist-info/RECORD"]
    assert record[-1] == "quintara-1.0.dist-info/RECORD,,"
    for line in record[:-1]:
        name, digest, size = line.split(",")
        data = contents[name]
        expected = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        assert (digest, int(size)) == (f"sha256={expected}", len(data)), name
    assert modes["quintara/libquintara.so.1"] == 0o100755 and modes["quintara/__init__.py"] == 0o100644


def test_sdist_holds_the_tracked_sources_and_no_build_output(tmp_path, monkeypatch):
    monkeypatch.chdir(SOURCE)
    name = quintara_build.build_sdist(str(tmp_path))
    version = quintara_build._version(SOURCE)
    assert name == f"quintara-{version}.tar.gz"
    with tarfile.open(tmp_path / name) as sdist:
        members = [m.name.split("/", 1)[1] for m in sdist.getmembers()]
        info = sdist.extractfile(f"quintara-{version}/PKG-INFO").read().decode()
    for needed in ("PKG-INFO", "pyproject.toml", "CMakeLists.txt", "include/QuintaraApi.h", "LICENSE",
                   "python/backend/quintara_build.py", "python/quintara/__init__.py", "python/gen_bindings.py"):
        assert needed in members
    assert not [m for m in members if m.startswith("build") or "__pycache__" in m]
    assert f"Version: {version}\n" in info and "Requires-Python: >=3.9\n" in info


def test_unknown_config_settings_are_refused(tmp_path, monkeypatch):
    monkeypatch.chdir(SOURCE)
    with pytest.raises(RuntimeError, match="build-dir"):
        quintara_build.build_wheel(str(tmp_path), {"build_dir": "x"})
