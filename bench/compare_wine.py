"""teletext.exe under Wine for bench/compare: Wine servers of the bench's own
prefixes, the CPU time of everything that runs in a prefix, and the count of
the server's requests from its trace.

Each prefix (build/bench-win32/wine-unpinned and wine-pinned, made once with
wineboot) has a persistent server of its own, so that stopping one ends no
other Wine program: the tests of other builds use scripts/wine-run's prefix.
The pinned server is started under taskset and every program of its prefix
runs under the same taskset, so that the tool, its threads and the server
share one CPU.
"""
import collections
import os
import statistics
import re
import subprocess
import sys
import threading
import time
from contextlib import contextmanager

# The CPU the pinned runs share; the native "1 CPU" runs use the same one.
PINNED_CPU = "0"
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
# A request in the server's trace: "0024: select( flags=2, ... )"; its reply,
# "0024: select() = 0 { ... }", is not counted.
REQUEST = re.compile(rb"([0-9a-f]{4,}): (\w+)\( ")
UNIX_PID = re.compile(rb"unix_pid=(\d+)")
# A thread's id comes in the reply to the request that created it.
NEW_THREAD = re.compile(rb"([0-9a-f]{4,}): new_thread\(\) = 0 \{ tid=([0-9a-f]+)")


def windows_name(path):
    # The file by its Windows name: on Windows the tool takes /word for an option.
    return "Z:" + path.replace("/", "\\")


def build_win32(source, folder, targets):
    """Configures and builds TARGETS of SOURCE for Win32 (Release) in FOLDER;
    returns the folder that holds the programs."""
    subprocess.run(["cmake", "-S", source, "-B", folder, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release", "-DTELETEXT_TESTS=OFF",
                    "-DCMAKE_TOOLCHAIN_FILE="
                    + os.path.join(source, "cmake", "mingw-w64-i686.cmake")],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", folder, "--target"] + targets,
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(folder, "host")


def prefix_environment(prefix):
    environment = dict(os.environ, WINEPREFIX=prefix, WINEARCH="win32", WINEDEBUG="-all")
    environment.pop("WINESERVER", None)
    return environment


def make_prefix(prefix):
    """Creates the prefix once; Wine fills it on its first start, a few seconds."""
    if os.path.exists(os.path.join(prefix, "system.reg")):
        return
    environment = prefix_environment(prefix)
    subprocess.run(["wineboot", "--init"], env=environment, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-w"], env=environment)


def server_socket(prefix):
    # Where Wine's server of PREFIX listens: named by the prefix's device and inode.
    status = os.stat(prefix)
    return "/tmp/.wine-%d/server-%x-%x/socket" % (os.getuid(), status.st_dev, status.st_ino)


def process_seconds(pid):
    """User + system CPU seconds of process PID, or None once it is gone."""
    try:
        with open("/proc/%d/stat" % pid, "rb") as stat:
            fields = stat.read().rsplit(b")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


class ServerTrace:
    """Reads the server's trace (wineserver -d1, on its standard error) as it
    comes and counts each Unix process's requests by name."""

    def __init__(self, stream):
        self.threads = {}  # a Wine thread id: the counts of the process it now belongs to
        self.processes = collections.defaultdict(collections.Counter)
        self.reader = threading.Thread(target=self.read, args=(stream,), daemon=True)
        self.reader.start()

    def read(self, stream):
        for line in stream:
            found = REQUEST.match(line)
            if not found:
                self.created(line)
                continue
            thread, name = found.groups()
            # A process's first thread says its Unix process; the others are
            # bound when they are created. A thread id is reused once its
            # thread has ended, so each start binds it anew.
            if name == b"init_first_thread":
                pid = UNIX_PID.search(line, found.end())
                self.threads[thread] = self.processes[int(pid.group(1))] if pid else None
            counts = self.threads.get(thread)
            if counts is not None:
                counts[name.decode()] += 1

    def created(self, line):
        # A thread counts for the process of the thread that created it: the
        # tool creates none in another process.
        found = NEW_THREAD.match(line)
        if found:
            self.threads[found.group(2)] = self.threads.get(found.group(1))

    def requests(self, pid):
        """The requests of process PID, once the server has ended."""
        self.reader.join()
        return self.processes.get(pid, collections.Counter())


class WineServer:
    """A persistent Wine server of PREFIX, started for a with-block and
    stopped (with every program of the prefix) at its end; pinned to
    PINNED_CPU when PINNED, tracing its requests when TRACE."""

    def __init__(self, prefix, warm_up, pinned=False, trace=False):
        self.prefix = prefix
        self.environment = prefix_environment(prefix)
        self.pin = ("taskset", "-c", PINNED_CPU) if pinned else ()
        self.warm_up = warm_up
        self.trace = trace
        self.server = None
        self.requests = None

    def __enter__(self):
        make_prefix(self.prefix)
        # A server left by a run that was killed would serve this one, maybe
        # on the wrong CPU; only the bench uses the prefix.
        subprocess.run(["wineserver", "-k"], env=self.environment, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.environment, stderr=subprocess.DEVNULL)
        command = list(self.pin) + ["wineserver", "-f", "-p"] + (["-d1"] if self.trace else [])
        self.server = subprocess.Popen(command, env=self.environment,
                                       stderr=subprocess.PIPE if self.trace else None)
        if self.trace:
            self.requests = ServerTrace(self.server.stderr)
        # A client that found no server would start one of its own, unpinned.
        socket = server_socket(self.prefix)
        deadline = time.monotonic() + 10
        while not os.path.exists(socket) and time.monotonic() < deadline:
            time.sleep(0.05)
        if self.server.poll() is not None:
            sys.exit("bench/compare: the Wine server of %s did not start" % self.prefix)
        # The first program of a prefix starts Wine's own services (services.exe,
        # explorer.exe and others), which stay for the runs that follow.
        subprocess.run(list(self.pin) + ["wine"] + self.warm_up, env=self.environment,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return self

    def __exit__(self, *_):
        subprocess.run(["wineserver", "-k"], env=self.environment, stderr=subprocess.DEVNULL)
        self.server.wait()

    def seconds(self):
        """CPU seconds so far of the server and of every process of the prefix
        (the server included): programs started in the prefix have its
        WINEPREFIX in their environment."""
        mark = ("WINEPREFIX=%s\0" % self.prefix).encode()
        every = 0.0
        for name in os.listdir("/proc"):
            if not name.isdigit():
                continue
            try:
                with open("/proc/%s/environ" % name, "rb") as environment:
                    if mark not in environment.read():
                        continue
            except OSError:
                continue
            every += process_seconds(int(name)) or 0.0
        return every, process_seconds(self.server.pid) or 0.0

    def timed(self, run, command):
        """RUN's figures of wine COMMAND in this prefix, with the CPU time the
        prefix's other processes (the server's above all) spent meanwhile
        added to the program's; then the server's alone and the program's alone."""
        before = self.seconds()
        seconds, cpu, peak, output = run(["wine"] + command, self.pin, self.environment)
        after = self.seconds()
        return (seconds, cpu + after[0] - before[0], peak, output, after[1] - before[1], cpu)


def count_requests(prefix, pinned, warm_up, commands):
    """The server's requests, by name, of one run of each wine COMMAND in
    PREFIX, one after the other: a server of its own traces them, and no
    timed run shares it."""
    server = WineServer(prefix, warm_up, pinned, trace=True)
    children = []
    with server:
        for command in commands:
            children.append(subprocess.Popen(list(server.pin) + ["wine"] + command,
                                             env=server.environment,
                                             stdout=subprocess.DEVNULL,
                                             stderr=subprocess.DEVNULL))
            children[-1].wait()
    return [server.requests.requests(child.pid) for child in children]


# Each condition: its name in the tables, and whether its server and programs
# share PINNED_CPU.
CONDITIONS = (("Wine", False), ("Wine 1CPU", True))


def prefix_of(build, pinned):
    return os.path.join(build, "wine-pinned" if pinned else "wine-unpinned")


@contextmanager
def servers(build, warm_up):
    """Both conditions' servers, running at once, by condition name."""
    with WineServer(prefix_of(build, False), warm_up) as free, \
            WineServer(prefix_of(build, True), warm_up, pinned=True) as pinned:
        yield {"Wine": free, "Wine 1CPU": pinned}


def hourly_requests(build, exes, path, minutes):
    """The server's requests of one traced run of pages and of subs of each
    of EXES (by side) under each condition, scaled to an hour (the tool's
    start, a few thousand requests, scaled with them): by (name, condition),
    then side."""
    runs = [(name, side, exe) for name in ("pages", "subs") for side, exe in exes.items()]
    found = collections.defaultdict(dict)
    for condition, pinned in CONDITIONS:
        counted = count_requests(prefix_of(build, pinned), pinned,
                                 [next(iter(exes.values())), "--version"],
                                 [[exe, name, windows_name(path)] for name, _, exe in runs])
        for (name, side, _), counts in zip(runs, counted):
            found[(name, condition)][side] = collections.Counter(
                {request: count * 60 / minutes for request, count in counts.items()})
    return found


def wine_runs(run, build, path, runs, minutes):
    """teletext.exe pages and subs under Wine, unpinned and pinned in turn;
    the module's CPU at live rate from bench/live_rate.exe; the server's
    requests an hour."""
    host = build_win32(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), build,
                       ["teletext", "live_rate"])
    exe = os.path.join(host, "teletext.exe")
    samples = collections.defaultdict(list)
    with servers(build, [exe, "--version"]) as found:
        for round_ in range(runs):
            for index, name in enumerate(("pages", "subs")):
                order = CONDITIONS if (round_ + index) % 2 == 0 else CONDITIONS[::-1]
                for condition, _ in order:
                    result = found[condition].timed(run, [exe, name, windows_name(path)])
                    samples[(name, condition)].append(result[:3] + result[4:])
        live = subprocess.run(["wine", os.path.join(host, "live_rate.exe"), windows_name(path),
                               "60"], capture_output=True, text=True, check=True,
                              env=found["Wine"].environment).stdout.strip()
    return samples, live, hourly_requests(build, {"new": exe}, path, minutes)


def requests_line(counts):
    if not counts:
        return "none found in the trace"
    top = ", ".join("%s %s" % (name, "{:,.0f}".format(count))
                    for name, count in counts.most_common(4))
    return "{:,.0f} ({})".format(sum(counts.values()), top)


def condition_label(condition):
    return "CPU " + PINNED_CPU if dict(CONDITIONS)[condition] else "unpinned"


def report_wine(path, runs, samples, live, requests, minutes):
    megabytes = os.path.getsize(path) / 1e6
    print()
    print("under Wine, teletext.exe: %d runs each, unpinned and on CPU %s (server and tool) in "
          "turn, medians;" % (runs, PINNED_CPU))
    print("CPU: the tool's and that of every process of its Wine prefix; of it the Wine "
          "server's and the tool's")
    print()
    print("%-14s %8s %8s %8s %8s %8s %8s" % ("", "wall s", "MB/s", "CPU s", "server s",
                                              "tool s", "peak MB"))
    for name in ("pages", "subs"):
        for condition, pinned in CONDITIONS:
            values = samples[(name, condition)]
            wall = statistics.median(s[0] for s in values)
            print("%-5s %-8s %8.3f %8.1f %8.3f %8.3f %8.3f %8.1f" % (
                name, condition_label(condition), wall, megabytes / wall,
                *(statistics.median(s[field] for s in values) for field in (1, 3, 4)),
                max(s[2] for s in values)))
    for name in ("pages", "subs"):
        cells = []
        for field, label in ((0, "wall"), (1, "CPU")):
            ratio = [p[field] / u[field]
                     for p, u in zip(samples[(name, "Wine 1CPU")], samples[(name, "Wine")])]
            cells.append("%s %.2f (%.2f-%.2f)" % (label, statistics.median(ratio), min(ratio),
                                                  max(ratio)))
        print("%s pinned / unpinned, the pairs' ratios: %s" % (name, ", ".join(cells)))
    print()
    scaled = "" if minutes == 60 else ", scaled from %d minutes" % minutes
    print("Wine server requests an hour, the tool's own (wineserver -d1, one untimed run "
          "each%s):" % scaled)
    for name in ("pages", "subs"):
        for condition, _ in CONDITIONS:
            print("  %-5s %-8s %s" % (name, condition_label(condition),
                                      requests_line(requests[(name, condition)]["new"])))
    print("live rate under Wine: " + live)
