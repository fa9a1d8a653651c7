"""Shared helpers of the data generator: paths, running tools, writing files."""
import os
import subprocess
import sys

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(TOOLS)
DATA = os.path.join(ROOT, "data", "Data")
HELP = os.path.join(ROOT, "data", "Hilfe")
RES = os.path.join(ROOT, "src", "resources", "images")
SOURCES = TOOLS
WORK = os.path.join(ROOT, "build-data")  # scratch folder, not committed

FONT = "'DejaVu Sans', 'Segoe UI', 'Helvetica Neue', Arial, sans-serif"


def log(msg):
    print(msg, flush=True)


def run(args, **kw):
    """Runs a tool and stops the whole generation when it fails."""
    try:
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL, **kw)
    except subprocess.CalledProcessError as e:
        sys.exit("make-data: %s failed (%s)" % (args[0], e.returncode))


def ensure_dir(path):
    os.makedirs(path, exist_ok=True)
    return path


def write_bytes(path, data):
    """Writes only when the content differs, so unchanged files keep their time."""
    ensure_dir(os.path.dirname(path))
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def write_text(path, text):
    write_bytes(path, text.encode("utf-8"))


def ini_value(text):
    # One line per value: the INI format has no continuation lines.
    return text.replace("\r", " ").replace("\n", " ")


def write_sidecar(path, title, category, text, timer=False):
    """Sidecar INI: UTF-16LE with byte-order mark, CRLF line ends."""
    lines = ["[MvdExercise]",
             "Title=" + ini_value(title),
             "Category=" + ini_value(category),
             "Text=" + ini_value(text)]
    if timer:
        lines.append("Timer=1")
    body = "\r\n".join(lines) + "\r\n"
    write_bytes(path, b"\xff\xfe" + body.encode("utf-16-le"))


def esc(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;")
            .replace(">", "&gt;").replace('"', "&quot;"))


def num(v):
    """Compact, stable number text for SVG."""
    if abs(v - round(v)) < 1e-6:
        return str(int(round(v)))
    return ("%.2f" % v).rstrip("0").rstrip(".")
