"""The build backend of the Python package quintara (PEP 517), standard library only.

`python3 -m pip install .` and `python3 -m pip wheel .` call it through pyproject.toml. It runs the
project's CMake in Release for the interpreter that runs it (sys.executable), builds the extension
quintara._core with libquintara, installs the component "python" into a staging folder and writes
the wheel itself (PEP 427): the package quintara with _core, libquintara.so.1 beside it, the type
stubs and py.typed.

The build folder is a temporary one, removed afterwards, unless pip passes one:
    python3 -m pip wheel --no-deps -w dist --config-settings build-dir=build/wheel .
A build folder given is kept, so the next build is incremental. One folder may serve several
interpreters in turn: the library is built once, the extension again for each interpreter.

Needs cmake, a C++17 compiler, OpenSSL 3 and zlib headers, pybind11 and the interpreter's headers
(on Debian: cmake g++ libssl-dev zlib1g-dev pybind11-dev, and python3-dev for Debian's python3).
"""

import base64
import hashlib
import io
import os
import re
import shutil
import subprocess
import sys
import sysconfig
import tarfile
import tempfile
import time
import zipfile

NAME = "quintara"
SUMMARY = "Python bindings of libquintara: stock and futures trading and quotes on the Quintara platform"
LICENSE = "Apache-2.0"
REQUIRES_PYTHON = ">=3.9"
DEBIAN_PACKAGES = "cmake g++ libssl-dev zlib1g-dev pybind11-dev (and python3-dev for Debian's python3)"

# Folders of the source tree that never go into a source distribution (when it is not a git checkout).
SDIST_SKIP = re.compile(r"^(build[^/]*|dist|\.git|CoreLog|fuzz/corpus-run)(/|$)|(^|/)__pycache__(/|$)")


# ---- metadata ----

def _source_dir():
    # PEP 517: the hooks run in the folder of pyproject.toml.
    root = os.getcwd()
    if not os.path.isfile(os.path.join(root, "CMakeLists.txt")):
        raise RuntimeError(f"quintara_build: {root} is not the source tree of quintara (no CMakeLists.txt)")
    return root


def _version(root):
    """The release version (three parts) from project(... VERSION x.y.z.w) of the top CMakeLists.txt."""
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        m = re.search(r"^project\(\w+\s+VERSION\s+(\d+)\.(\d+)\.(\d+)", f.read(), re.M)
    if not m:
        raise RuntimeError("quintara_build: no project(... VERSION ...) in CMakeLists.txt")
    return ".".join(m.groups())


def _tag():
    """The wheel tag of the running interpreter, e.g. cp311-cp311-linux_x86_64."""
    if sys.implementation.name != "cpython":
        raise RuntimeError("quintara_build: the extension is built for CPython only")
    python = "cp%d%d" % sys.version_info[:2]
    abi = python + ("t" if sysconfig.get_config_var("Py_GIL_DISABLED") else "") + \
        ("d" if hasattr(sys, "gettotalrefcount") else "")
    platform = re.sub(r"[-.]", "_", sysconfig.get_platform())
    return f"{python}-{abi}-{platform}"


def _metadata(version):
    return (f"Metadata-Version: 2.1\nName: {NAME}\nVersion: {version}\nSummary: {SUMMARY}\n"
            f"License: {LICENSE}\nRequires-Python: {REQUIRES_PYTHON}\n"
            "Classifier: Programming Language :: Python :: 3\n"
            "Classifier: Programming Language :: C++\n"
            "Classifier: Operating System :: POSIX :: Linux\n")


def _wheel_file(tag):
    return f"Wheel-Version: 1.0\nGenerator: quintara_build\nRoot-Is-Purelib: false\nTag: {tag}\n"


def _dist_info(version):
    return f"{NAME}-{version}.dist-info"


# ---- building ----

def _run(command):
    print("quintara_build:", " ".join(command), flush=True)
    try:
        subprocess.run(command, check=True)
    except FileNotFoundError:
        raise RuntimeError(f"quintara_build: {command[0]} not found; the build needs {DEBIAN_PACKAGES}") from None
    except subprocess.CalledProcessError as e:
        raise RuntimeError(f"quintara_build: {command[0]} failed ({e.returncode}); see its output above. "
                           f"The build needs {DEBIAN_PACKAGES}") from None


def _build_and_stage(root, build_dir, staging):
    """Configures and builds the extension in build_dir, installs the package into staging."""
    cmake = shutil.which("cmake") or "cmake"
    configure = [cmake, "-S", root, "-B", build_dir]
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")) and shutil.which("ninja"):
        configure += ["-G", "Ninja"]
    # The interpreter's findings of an earlier run are dropped: the folder may have served another one.
    configure += ["-U", "_Python3_*", "-DPython3_EXECUTABLE=" + sys.executable,
                  "-DCMAKE_BUILD_TYPE=Release", "-DQUINTARA_BUILD_PYTHON=ON", "-DQUINTARA_PYTHON_WHEEL=ON",
                  "-DQUINTARA_BUILD_TOOLS=OFF", "-DQUINTARA_BUILD_TESTS=OFF", "-DQUINTARA_BUILD_BENCH=OFF",
                  "-DQUINTARA_BUILD_FUZZ=OFF"]
    _run(configure)
    jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
    _run([cmake, "--build", build_dir, "--target", "quintara_python", "--parallel", jobs])
    _run([cmake, "--install", build_dir, "--component", "python", "--prefix", staging, "--strip"])


def _record_hash(data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode("ascii")
    return f"sha256={digest}"


def _zip_time():
    # Reproducible archives: SOURCE_DATE_EPOCH when set, else the earliest time a zip file can hold.
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    return time.gmtime(max(int(epoch), 315532800))[:6] if epoch else (1980, 1, 1, 0, 0, 0)


def _write_wheel(path, files, dist_info):
    """files: [(archive name, bytes, executable)], written in order, then RECORD."""
    record = []
    stamp = _zip_time()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as wheel:
        for name, data, executable in files:
            info = zipfile.ZipInfo(name, stamp)
            info.external_attr = (0o100755 if executable else 0o100644) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            wheel.writestr(info, data)
            record.append(f"{name},{_record_hash(data)},{len(data)}")
        record.append(f"{dist_info}/RECORD,,")
        info = zipfile.ZipInfo(f"{dist_info}/RECORD", stamp)
        info.external_attr = 0o100644 << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        wheel.writestr(info, "\n".join(record) + "\n")


def _package_files(staging):
    package = os.path.join(staging, NAME)
    if not os.path.isfile(os.path.join(package, "__init__.py")):
        raise RuntimeError(f"quintara_build: the install left no package in {package}")
    files = []
    for folder, dirs, names in os.walk(package):
        dirs[:] = sorted(d for d in dirs if d != "__pycache__")
        for name in sorted(names):
            full = os.path.join(folder, name)
            if os.path.islink(full) or not os.path.isfile(full):
                raise RuntimeError(f"quintara_build: {full} is not a regular file")
            with open(full, "rb") as f:
                data = f.read()
            archive = os.path.relpath(full, staging).replace(os.sep, "/")
            files.append((archive, data, name.endswith(".so") or ".so." in name))
    return files


# ---- PEP 517 hooks ----

def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    version = _version(_source_dir())
    dist_info = _dist_info(version)
    folder = os.path.join(metadata_directory, dist_info)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "METADATA"), "w", encoding="utf-8") as f:
        f.write(_metadata(version))
    with open(os.path.join(folder, "WHEEL"), "w", encoding="utf-8") as f:
        f.write(_wheel_file(_tag()))
    return dist_info


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    root = _source_dir()
    version = _version(root)
    tag = _tag()
    settings = config_settings or {}
    unknown = set(settings) - {"build-dir"}
    if unknown:
        raise RuntimeError(f"quintara_build: unknown config settings {sorted(unknown)} (known: build-dir)")
    kept = settings.get("build-dir")
    with tempfile.TemporaryDirectory(prefix="quintara-wheel-") as scratch:
        build_dir = os.path.abspath(os.path.join(root, kept)) if kept else os.path.join(scratch, "build")
        staging = os.path.join(scratch, "staging")
        _build_and_stage(root, build_dir, staging)
        files = _package_files(staging)
    dist_info = _dist_info(version)
    with open(os.path.join(root, "LICENSE"), "rb") as f:
        license_text = f.read()
    files += [(f"{dist_info}/METADATA", _metadata(version).encode(), False),
              (f"{dist_info}/WHEEL", _wheel_file(tag).encode(), False),
              (f"{dist_info}/LICENSE", license_text, False)]
    name = f"{NAME}-{version}-{tag}.whl"
    os.makedirs(wheel_directory, exist_ok=True)
    partial = os.path.join(wheel_directory, name + ".part")
    _write_wheel(partial, files, dist_info)
    os.replace(partial, os.path.join(wheel_directory, name))
    return name


def _sdist_files(root):
    """The files of the source tree: git's list in a checkout, else every file but build output."""
    if os.path.exists(os.path.join(root, ".git")) and shutil.which("git"):
        listed = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True, capture_output=True).stdout
        return sorted(n for n in listed.decode().split("\0") if n and os.path.isfile(os.path.join(root, n)))
    names = []
    for folder, dirs, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        dirs[:] = [d for d in dirs if not SDIST_SKIP.search(os.path.normpath(os.path.join(relative, d)))]
        names += [os.path.normpath(os.path.join(relative, f)) for f in files]
    return sorted(n for n in names if not SDIST_SKIP.search(n))


def build_sdist(sdist_directory, config_settings=None):
    root = _source_dir()
    version = _version(root)
    base = f"{NAME}-{version}"
    mtime = int(os.environ.get("SOURCE_DATE_EPOCH", "315532800"))

    def add(archive, name, data, mode):
        info = tarfile.TarInfo(f"{base}/{name}")
        info.size, info.mode, info.mtime = len(data), mode, mtime
        archive.addfile(info, io.BytesIO(data))

    name = f"{base}.tar.gz"
    os.makedirs(sdist_directory, exist_ok=True)
    partial = os.path.join(sdist_directory, name + ".part")
    with tarfile.open(partial, "w:gz", format=tarfile.PAX_FORMAT) as archive:
        add(archive, "PKG-INFO", _metadata(version).encode(), 0o644)
        for relative in _sdist_files(root):
            path = os.path.join(root, relative)
            with open(path, "rb") as f:
                data = f.read()
            add(archive, relative.replace(os.sep, "/"), data, 0o755 if os.access(path, os.X_OK) else 0o644)
    os.replace(partial, os.path.join(sdist_directory, name))
    return name
