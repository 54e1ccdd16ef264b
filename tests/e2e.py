#!/usr/bin/env python3
"""End-to-end tests of the real program.

    e2e.py [--windows] COMMAND...

COMMAND starts Zeichwerk (for example build/Zeichwerk, or wine build/Zeichwerk.exe).
With --windows the output is read as Windows writes it when redirected: the ANSI
code page (1252) and CR LF line ends. Every test runs in a fresh temporary folder.
Prints 'N passed, N failed' and exits non-zero on a failure.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

args = sys.argv[1:]
WINDOWS = args and args[0] == "--windows"
if WINDOWS:
    args = args[1:]
# Paths in the command stay valid in the test folders.
COMMAND = [os.path.abspath(a) if os.path.exists(a) else a for a in args]
ENCODING = "cp1252" if WINDOWS else "utf-8"
PROGRAM = "Zeichwerk.exe" if WINDOWS else "Zeichwerk"
SEP = "\\" if WINDOWS else "/"

results = {"passed": 0, "failed": 0}


def run(folder, *arguments, stdin=subprocess.DEVNULL):
    done = subprocess.run(COMMAND + list(arguments), cwd=folder, stdin=stdin,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    text = done.stdout.decode(ENCODING, errors="replace")
    if WINDOWS:
        text = text.replace("\r\n", "\n")
    check("\r" not in text, "a console line end other than the platform's")
    return done.returncode, text.split("\n")


def write(folder, name, data):
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def legacy(text):
    """How a file that is plain ASCII comes back with umlauts: in the ANSI code
    page on Windows, in UTF-8 elsewhere."""
    return text.encode(ENCODING)


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def test(function):
    folder = tempfile.mkdtemp(prefix="zw-e2e-")
    try:
        function(folder)
        results["passed"] += 1
        print("ok   " + function.__name__)
    except Exception as error:  # noqa: BLE001 - every failure is reported
        results["failed"] += 1
        print("FAIL " + function.__name__ + ": " + repr(error))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return function


def changed_line(line, name):
    return line.startswith('Geändert: "') and line.endswith(name + '"...')


@test
def example_run_of_the_overview(folder):
    write(folder, "a.txt", "Grüße & <Küsse>\n".encode())
    code, lines = run(folder, "*.txt", "/A")
    check(code == 0, "exit status %d" % code)
    check(lines[0] == "", lines[0])
    check(lines[1] == PROGRAM + " V1.21 (D10.3)", lines[1])
    check(lines[2].endswith(" 2003-2019") and "Zeichwerk" in lines[2], lines[2])
    check(lines[3].startswith("    E-Mail: ") and ", Internet: " in lines[3], lines[3])
    check(lines[4:11] == ["", 'Indatei: "*.txt"', "Alle ersetzen: Ja", "Rückgängig ersetzen: Nein",
                          "Unterverzeichnisse: Nein", "", "Suche Dateien..."], lines[4:11])
    check(changed_line(lines[11], SEP + "a.txt"), lines[11])
    if not WINDOWS:
        check(lines[11] == 'Geändert: "%s"...' % os.path.join(os.path.realpath(folder), "a.txt"), lines[11])
    check(lines[12:] == ["", "Es wurde 1 Datei geändert.", ""], lines[12:])
    check(read(folder, "a.txt") == b"<p>Gr&uuml;&szlig;e &amp; &lt;K&uuml;sse&gt;</p>\r\n", read(folder, "a.txt"))


@test
def no_match(folder):
    _, lines = run(folder, "*.txt")
    check(lines[-4:] == ["Suche Dateien...", "", "Es wurden keine entsprechenden Dateien gefunden!", ""], lines[-4:])


@test
def matches_without_change(folder):
    write(folder, "a.txt", b"nothing to do\n")
    _, lines = run(folder, "*.txt")
    check(lines[-4:] == ["Suche Dateien...", "", "Es wurden 0 Dateien geändert.", ""], lines[-4:])
    check(read(folder, "a.txt") == b"nothing to do\n", "file touched")


@test
def one_file_in_reverse(folder):
    write(folder, "a.txt", b"<p>Gr&uuml;&szlig;e &amp;lt;</p>\r\n")
    _, lines = run(folder, "a.txt", "/a", "/r")
    check(lines[-2] == "Es wurde 1 Datei rückgängig geändert.", lines[-2])
    check(read(folder, "a.txt") == legacy("Grüße &lt;\r\n"), read(folder, "a.txt"))


@test
def several_files_and_a_round_trip(folder):
    originals = {"b.txt": "Äpfel\n\nÖl und Übel\n", "a.txt": 'Zitat: "x < y"\n', "c.htm": "ß\n"}
    for name, text in originals.items():
        write(folder, name, text.encode())
    _, lines = run(folder, "*.txt", "*.htm", "/A")
    check(lines[5] == 'Indatei: "*.txt | *.htm"', lines[5])
    names = [line for line in lines if line.startswith("Geändert")]
    check([n.rsplit(SEP, 1)[1] for n in names] == ['a.txt"...', 'b.txt"...', 'c.htm"...'], names)
    check(lines[-2] == "Es wurden 3 Dateien geändert.", lines[-2])
    run(folder, "*.txt", "*.htm", "/A", "/R")
    for name, text in originals.items():
        check(read(folder, name) == legacy(text.replace("\n", "\r\n")), name)


@test
def tree_search_visits_files_before_subdirectories(folder):
    for name in ["z.txt", "b/x.txt", "b/c/y.txt", "d/w.txt"]:
        write(folder, name, b"x\n")
    _, lines = run(folder, "*.txt", "/V", "/A")
    expected = [SEP + name.replace("/", SEP) for name in ["z.txt", "b/x.txt", "b/c/y.txt", "d/w.txt"]]
    visited = [line.split('"')[1] for line in lines if line.startswith("Geändert")]
    check(len(visited) == len(expected) and all(v.endswith(e) for v, e in zip(visited, expected)), visited)


HELP_START = ["Dieses Programm versieht einen Text mit HTML-Codes.", "",
              "Syntax: %s <Indatei ...> [/A] [/R] [/V] [/?|/H]" % PROGRAM, ""]


@test
def options_and_their_messages(folder):
    cases = [
        ([], "Es muss eine Indatei oder Wildcards angegeben werden!"),
        (["/A", "/V"], "Es muss eine Indatei oder Wildcards angegeben werden!"),
        (["*.txt", "/x"], 'Der Parameter "/X" existiert nicht!'),
        (["*.txt", "/AV"], 'Der Parameter "/AV" existiert nicht!'),
        (["*.txt", "/X", "/?"], 'Der Parameter "/X" existiert nicht!'),
        (["texte/a.txt"], 'Der Parameter "/A.txt" existiert nicht!'),
        (["*.txt", "/?", "/X"], ""),
        (["/h"], ""),
    ]
    for arguments, message in cases:
        _, lines = run(folder, *arguments)
        check(lines[5:9] == HELP_START, (arguments, lines[5:9]))
        check(lines[-2] == message, (arguments, lines[-2]))
    _, lines = run(folder, "/a/v", "/R", "D:\\daten\\*.txt")
    check(lines[5:9] == ['Indatei: "*.txt"', "Alle ersetzen: Ja", "Rückgängig ersetzen: Ja",
                         "Unterverzeichnisse: Ja"], lines[5:9])


@test
def help_screen_redirected(folder):
    _, lines = run(folder, "/?")
    help_lines = lines[5:-1]
    check(help_lines[:4] == HELP_START, help_lines[:4])
    check(help_lines[5:9] == [
        '/A          =  Dieser Parameter wandelt alle Umlaute, "&", "<", ">",',
        "               Anführungszeichen, Absätze und weiche Zeilenumbrüche in",
        "               HTML-Codes um. Ohne diesen Parameter werden nur alle",
        "               Umlaute umgewandelt."], help_lines[5:9])
    check(help_lines[4] == "Indatei     =  Einzulesende Dateien oder Wildcards (*?).", help_lines[4])
    check(help_lines[-4:] == ["Beispiel1: %s *.htm *.html" % PROGRAM, "Beispiel2: %s *.html /A /V" % PROGRAM,
                              "Beispiel3: %s *.htm* /A /R /V" % PROGRAM, ""], help_lines[-4:])
    check(len(help_lines) == 20 and not any("Taste" in l for l in help_lines), len(help_lines))


if not WINDOWS:
    import pty
    import signal
    import fcntl
    import struct
    import termios
    import select

    def in_terminal(folder, arguments, keys=b"", rows=25, key_delay=None):
        pid, fd = pty.fork()
        if pid == 0:
            try:
                os.chdir(folder)
                os.execvp(COMMAND[0], COMMAND + arguments)
            finally:
                os._exit(127)
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, 80, 0, 0))
        if keys and key_delay is None:
            os.write(fd, keys)
        output = b""
        deadline = time.time() + 30
        sent = key_delay is None
        while time.time() < deadline:
            ready, _, _ = select.select([fd], [], [], 0.2)
            if not sent and b"Taste" in output:
                time.sleep(key_delay)
                os.write(fd, keys)
                sent = True
            if ready:
                try:
                    chunk = os.read(fd, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                output += chunk
        os.waitpid(pid, 0)
        return output.decode("utf-8", errors="replace").replace("\r\n", "\n")

    @test
    def pager_prompts_once_in_25_rows(folder):
        text = in_terminal(folder, ["/?"], keys=b" ", key_delay=0.3)
        check(text.count("Taste drücken zum Fortsetzen...") == 1, text)
        before, after = text.split("Taste drücken zum Fortsetzen...")
        check(before.rstrip("\n").endswith("Beispiel2: Zeichwerk *.html /A /V"), before[-80:])
        check("Beispiel3: Zeichwerk *.htm* /A /R /V" in after, after)

    def prompt_session(folder, steps):
        """Runs the help in a 25-row terminal; at the prompt sends each (keys,
        pause) step. Returns the output and the terminal's modes afterwards."""
        pid, fd = pty.fork()
        if pid == 0:
            try:
                os.chdir(folder)
                os.execvp(COMMAND[0], COMMAND + ["/?"])
            finally:
                os._exit(127)
        fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        output = b""
        outputs = []

        def drain(seconds):
            nonlocal output
            end = time.time() + seconds
            while time.time() < end:
                ready, _, _ = select.select([fd], [], [], 0.05)
                if ready:
                    try:
                        output += os.read(fd, 65536)
                    except OSError:
                        return
        deadline = time.time() + 20
        while b"Taste" not in output and time.time() < deadline:
            drain(0.1)
        for keys, pause in steps:
            os.write(fd, keys)
            drain(pause)
            outputs.append(output.decode("utf-8", errors="replace"))
        _, status = os.waitpid(pid, 0)
        modes = termios.tcgetattr(fd)
        return outputs, status, modes

    @test
    def cursor_keys_do_not_answer_the_prompt(folder):
        outputs, status, modes = prompt_session(folder, [(b"\x1b[A", 0.5), (b"x", 0.5)])
        check("Beispiel3" not in outputs[0], outputs[0][-200:])
        check("Beispiel3" in outputs[1], outputs[1][-200:])
        check(modes[3] & termios.ECHO and modes[3] & termios.ICANON, "terminal modes not restored")

    @test
    def ctrl_c_at_the_prompt_restores_the_terminal(folder):
        outputs, status, modes = prompt_session(folder, [(b"\x03", 0.5)])
        check(os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGINT, status)
        check(modes[3] & termios.ECHO and modes[3] & termios.ICANON, "terminal modes not restored")

    @test
    def escape_queued_before_the_run_aborts_it(folder):
        for name in ["a.txt", "b.txt"]:
            write(folder, name, "ä\n".encode())
        text = in_terminal(folder, ["*.txt"], keys=b"\x1b")
        check("Es wurde durch den Benutzer abgebrochen!" in text, text)
        check("Geändert" not in text and read(folder, "a.txt") == "ä\n".encode(), text)

    @test
    def closed_output_is_an_error_not_a_crash(folder):
        process = subprocess.Popen(COMMAND + ["/?"], cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        process.stdout.close()
        process.wait(timeout=30)
        check(process.returncode == 0, process.returncode)

    import resource
    import signal
    import stat

    def limit_file_size():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))

    @test
    def failed_save_leaves_the_original_and_no_temporary_file(folder):
        original = "Grüße\n".encode() * 500  # grows past the limit when converted
        write(folder, "a.txt", original)
        write(folder, "b.txt", "ä\n".encode())
        done = subprocess.run(COMMAND + ["*.txt"], cwd=folder, stdout=subprocess.PIPE,
                              preexec_fn=limit_file_size, timeout=60)
        text = done.stdout.decode()
        check('Fehler beim Schreiben der Datei "' in text and 'a.txt"...' in text, text)
        check(read(folder, "a.txt") == original, "original changed")
        check(read(folder, "b.txt") == b"&auml;\r\n", "next file not converted")
        check(sorted(os.listdir(folder)) == ["a.txt", "b.txt"], os.listdir(folder))
        check("Es wurde 1 Datei geändert." in text, text)

    @test
    def links_permissions_fifos_and_odd_names(folder):
        write(folder, "target/t.txt", "ä\n".encode())
        os.chmod(os.path.join(folder, "target/t.txt"), 0o640)
        write(folder, "target/u.txt", "ü".encode())  # same directory, other owner
        if os.geteuid() == 0:
            os.chown(os.path.join(folder, "target/u.txt"), 1234, 5678)
        os.symlink("target/t.txt", os.path.join(folder, "link.txt"))
        os.symlink("target", os.path.join(folder, "dirlink"))
        os.mkfifo(os.path.join(folder, "fifo.txt"))
        write(folder, b"bad\xffname.txt".decode("utf-8", "surrogateescape"), "ö".encode())
        _, lines = run(folder, "*.txt", "/V")
        text = "\n".join(lines)
        check(os.path.islink(os.path.join(folder, "link.txt")), "link replaced by a file")
        check(read(folder, "target/t.txt") == b"&auml;\r\n", read(folder, "target/t.txt"))
        check(stat.S_IMODE(os.stat(os.path.join(folder, "target/t.txt")).st_mode) == 0o640, "mode lost")
        if os.geteuid() == 0:
            owner = os.stat(os.path.join(folder, "target/u.txt"))
            check((owner.st_uid, owner.st_gid) == (1234, 5678), "owner lost")
        check(read(folder, "target/u.txt") == b"&uuml;\r\n", "second file in the directory")
        check(read(folder, b"bad\xffname.txt".decode("utf-8", "surrogateescape")) == b"&ouml;\r\n", "odd name")
        check("dirlink" not in text and "fifo" not in text, text)
        # link.txt and target/t.txt are the same file: converted once, through the link.
        check("Es wurden 3 Dateien geändert." in text, text)

print("%d passed, %d failed" % (results["passed"], results["failed"]))
sys.exit(1 if results["failed"] else 0)
