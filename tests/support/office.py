#!/usr/bin/python3
# One LibreOffice for all report tests of a run: starting an office costs seconds, a
# conversion through a running one a fraction of that.
#
#   office.py start FOLDER   starts a headless office with its own profile in FOLDER and
#                            waits until it accepts conversions
#   office.py stop FOLDER    ends it
#   office.py convert FOLDER FORMAT OUTDIR FILE
#                            converts FILE as `soffice --convert-to FORMAT --outdir OUTDIR`
#                            does; exit status 3 when no office runs (the caller then
#                            starts one of its own)
#
# Runs with the system's Python, which has LibreOffice's UNO bridge (python3-uno).
import os
import shutil
import signal
import subprocess
import sys
import time

# The export filter `soffice --convert-to` chooses for a text document, by target ending.
FILTERS = {
    "pdf": "writer_pdf_Export",
    "html": "HTML (StarWriter)",
    "fodt": "OpenDocument Text Flat XML",
    "odt": "writer8",
}
NO_OFFICE = 3


def pipe_name(folder):
    # One office per folder; the name of its pipe is derived from the folder.
    import hashlib
    return "vorlind-office-" + hashlib.sha1(os.path.abspath(folder).encode()).hexdigest()[:16]


def connect(folder, attempts=1):
    import uno
    from com.sun.star.connection import NoConnectException
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    for i in range(attempts):
        try:
            return resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe_name(folder))
        except NoConnectException:
            if i + 1 < attempts:
                time.sleep(0.25)
    return None


def prop(name, value):
    import uno
    p = uno.createUnoStruct("com.sun.star.beans.PropertyValue")
    p.Name = name
    p.Value = value
    return p


def start(folder):
    # Without an office or its bridge the tests start offices of their own: not an error here.
    try:
        import uno  # noqa: F401
    except ImportError:
        print("No UNO bridge (python3-uno): every conversion starts an office of its own")
        return 0
    if shutil.which("soffice") is None:
        print("No LibreOffice (soffice)")
        return 0
    os.makedirs(folder, exist_ok=True)
    if connect(folder):
        return 0
    profile = "file://" + os.path.abspath(os.path.join(folder, "profile"))
    log = open(os.path.join(folder, "office.log"), "ab")
    office = subprocess.Popen(
        ["soffice", "-env:UserInstallation=" + profile, "--headless", "--invisible", "--norestore",
         "--nologo", "--nodefault", "--accept=pipe,name=%s;urp;" % pipe_name(folder)],
        stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
    with open(os.path.join(folder, "office.pid"), "w") as f:
        f.write(str(office.pid))
    if connect(folder, attempts=240) is None:
        print("LibreOffice did not start (see %s/office.log): every conversion starts an office of its own"
              % folder)
    return 0


def stop(folder):
    try:
        context = connect(folder)
    except ImportError:
        return 0
    if context is not None:
        try:
            desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
            desktop.terminate()
        except Exception:
            pass  # the bridge goes down with the office
    pid_file = os.path.join(folder, "office.pid")
    if os.path.exists(pid_file):
        with open(pid_file) as f:
            pid = int(f.read().strip() or 0)
        os.remove(pid_file)
        for _ in range(40):
            try:
                os.kill(pid, 0)
            except OSError:
                return 0
            time.sleep(0.25)
        try:
            os.killpg(pid, signal.SIGTERM)
        except OSError:
            pass
    return 0


def convert(folder, target, outdir, path):
    ext, _, filter_name = target.partition(":")
    filter_name = filter_name or FILTERS.get(ext)
    if not filter_name:
        return NO_OFFICE
    try:
        context = connect(folder)
    except Exception:  # no bridge, or the office went away
        context = None
    if context is None:
        return NO_OFFICE
    import uno
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    os.makedirs(outdir, exist_ok=True)
    out = os.path.join(outdir, os.path.splitext(os.path.basename(path))[0] + "." + ext)
    doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(path)), "_blank", 0,
                                       (prop("Hidden", True), prop("ReadOnly", True)))
    if doc is None:
        sys.stderr.write("LibreOffice could not open %s\n" % path)
        return 1
    try:
        doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(out)), (prop("FilterName", filter_name),))
    finally:
        doc.close(True)
    return 0


def main(argv):
    if len(argv) >= 3 and argv[1] == "start":
        return start(argv[2])
    if len(argv) >= 3 and argv[1] == "stop":
        return stop(argv[2])
    if len(argv) == 6 and argv[1] == "convert":
        return convert(argv[2], argv[3], argv[4], argv[5])
    sys.stderr.write(__doc__ if __doc__ else "usage: office.py start|stop|convert ...\n")
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
