#!/usr/bin/env python3
"""The monitoring chain with a real Prometheus and Alertmanager: four unitsim units on
127.0.0.2..5, two quadctl-exporters with two units each, one Prometheus scraping both every second
and evaluating the shipped rules with their waiting times cut to seconds, sending to an
Alertmanager with the shipped configuration (its waits cut to a second too), whose two webhook
receivers are a small HTTP server in this test.

Unit site-a reads 15 dB on demodulators 1 and 2, under 1's S/N limit (16 dB) and over 2's
(12 dB); site-b loses demodulator 2 two seconds after it starts; site-d is stopped once the
values have arrived. Through Prometheus's HTTP API: every unit's values and limits arrive, the
availability recording rule follows the counters, and exactly QuadctlSnrLow (site-a, 1),
QuadctlDemodUnlocked (site-b, 2) and QuadctlUnitDown (site-d) fire. The receivers get exactly one
notification for each and none other. Alerts put to Alertmanager directly then show the
inhibitions: a unit down hides its demodulators' alerts, an unlocked demodulator its S/N, BER and
frequency alerts, and only those.

  prometheus_e2e_test.py EXPORTER UNITSIM RULES_FILE ALERTMANAGER_FILE

Exit status 77 (skipped) when the exporter was not built or Prometheus is not installed.
Without Alertmanager the Prometheus part runs alone.
"""
import ctypes
import http.server
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

DEADLINE_S = 90  # the whole test; ctest's own limit lies above it
UNITS = [  # name, address, exporter (0 or 1), extra unitsim options
    # 15 dB is under what 64QAM 2/3 needs: its error count is held at 0, so that only the S/N
    # limits decide.
    ("site-a", "127.0.0.2", 0, ["--at", "0-:snr=1,2:15", "--at", "0-:rs-count=1,2:0"]),
    ("site-b", "127.0.0.3", 0, ["--at", "2-:unlock=2"]),
    ("site-c", "127.0.0.4", 1, []),
    ("site-d", "127.0.0.5", 1, []),
]
STOPPED = "site-d"
# The fleet's limits keep every healthy demodulator quiet (unitsim's drift stays near 20 dB and
# within 1 kHz). site-a's 1 and 2 are neighbours on different templates; site-b's unlocked
# demodulator has a limit its 0 dB would be under, were an unlocked S/N not noise.
FLEET_THRESHOLDS = ("thresholds:\n  min_snr_db: 8\n  min_mer_db: 5\n"
                    "  max_frequency_error_hz: 20000\n")
DEMOD_SNR_LIMITS = {"site-a": {1: 16, 2: 12}, "site-b": {2: 18}}
EXPECTED_ALERTS = {("QuadctlSnrLow", "site-a", "1"), ("QuadctlDemodUnlocked", "site-b", "2"),
                   ("QuadctlUnitDown", STOPPED, "")}
# Each exactly once: (receiver path, the alerts of the notification with their status).
EXPECTED_NOTIFICATIONS = [
    ("/warning", (("QuadctlSnrLow", "site-a", "1", "firing"),)),
    ("/critical", (("QuadctlDemodUnlocked", "site-b", "2", "firing"),)),
    ("/critical", (("QuadctlUnitDown", STOPPED, "", "firing"),)),
]
# Put to Alertmanager directly, of two units outside the fleet: (alertname, unit, demod,
# severity, whether a notification must name it).
DIRECT_ALERTS = [
    ("QuadctlUnitDown", "direct-x", "", "critical", True),
    ("QuadctlSnrLow", "direct-x", "1", "warning", False),
    ("QuadctlDemodUnlocked", "direct-x", "3", "critical", False),
    ("QuadctlDemodUnlocked", "direct-y", "3", "critical", True),
    ("QuadctlBerAboveQef", "direct-y", "3", "warning", False),
    ("QuadctlFrequencyOffset", "direct-y", "3", "warning", False),
    ("QuadctlSnrLow", "direct-y", "4", "warning", True),
]
CAPTURED = ("site-a", "1")  # captured for its MER: the dashboard's queries run on it
DASHBOARD_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "packaging", "grafana", "make-dashboard")

started = time.monotonic()
children = []  # (name, Popen, log path)


class Failure(Exception):
    pass


def skip(why):
    print(f"skipped: {why}")
    sys.exit(77)


def die_with_parent():
    # A child outlives a killed test otherwise (ctest's timeout sends SIGKILL, which no handler
    # sees): the kernel sends it SIGTERM when this process ends, however it ends.
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def start(name, argv, tmp):
    log = os.path.join(tmp, f"{name}.log")
    with open(log, "wb") as out:
        proc = subprocess.Popen(argv, stdout=out, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL, preexec_fn=die_with_parent)
    children.append((name, proc, log))
    return proc


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def free_port(kind, host="127.0.0.1"):
    # Bound and released at once; the chance that another test takes it in between is small.
    s = socket.socket(socket.AF_INET, kind)
    try:
        s.bind((host, 0))
        return s.getsockname()[1]
    finally:
        s.close()


def api(prom, path, **params):
    url = f"http://{prom}{path}?{urllib.parse.urlencode(params)}"
    with urllib.request.urlopen(url, timeout=5) as reply:
        body = json.load(reply)
    if body.get("status") != "success":
        raise Failure(f"{url}: {body}")
    return body["data"]


def query(prom, expr):
    return api(prom, "/api/v1/query", query=expr)["result"]


def say(text):
    print(f"{time.monotonic() - started:5.1f} s  {text}", flush=True)


def wait_for(what, check, limit_s):
    """Calls check() every 0.5 s until it returns something true; its last complaint otherwise.
    Says what it waited for and how long."""
    begin = time.monotonic()
    end = min(begin + limit_s, started + DEADLINE_S)
    last = None
    while time.monotonic() < end:
        try:
            result = check()
            if result:
                say(f"waited {time.monotonic() - begin:4.1f} s (at most {limit_s} s) for {what}")
                return result
        except (OSError, ValueError, Failure) as e:  # Prometheus still starting, for one
            last = e
        time.sleep(0.5)
    raise Failure(f"{what}: not within {limit_s} s (last: {last})")


def settle(why, seconds):
    say(f"waiting {seconds} s: {why}")
    time.sleep(seconds)


class Webhook:
    """Both receivers of the Alertmanager configuration: records every notification."""

    def __init__(self):
        self.lock = threading.Lock()
        self.received = []  # (path, the notification's JSON)
        hook = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                with hook.lock:
                    hook.received.append((self.path, json.loads(body)))
                self.send_response(200)
                self.end_headers()

            def log_message(self, *_):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def notifications(self):
        """(path, ((alertname, unit, demod, status), ...)) of each notification so far."""
        with self.lock:
            received = list(self.received)
        return [(path, tuple(sorted((a["labels"]["alertname"], a["labels"].get("unit", ""),
                                     a["labels"].get("demod", ""), a["status"])
                                    for a in body["alerts"]))) for path, body in received]


def by_unit(samples, key="unit"):
    return {s["metric"].get(key): float(s["value"][1]) for s in samples}


def substituted(path, substitutions):
    """The file's text with each (pattern, replacement, expected count) applied."""
    with open(path) as f:
        text = f.read()
    for pattern, replacement, expected in substitutions:
        text, count = re.subn(pattern, replacement, text)
        if count != expected:
            raise Failure(f"expected {expected} of {pattern!r} in {path}, found {count}")
    return text


def unit_entry(name, address, port):
    entry = f"  - name: {name}\n    address: {address}\n    port: {port}\n"
    limits = DEMOD_SNR_LIMITS.get(name)
    if limits:
        entry += "    thresholds:\n      demods:\n" + "".join(
            f"        {d}: {{min_snr_db: {db}}}\n" for d, db in limits.items())
    return entry


def write_setup(tmp, paths, ports):
    for e in (0, 1):
        with open(os.path.join(tmp, f"units{e}.yml"), "w") as f:
            f.write("poll_interval: 1s\nquery_interval: 10m\n"
                    f"controller_port: {ports['controller'][e]}\ncapture_interval: 10s\n"
                    f"ts_port: {free_port(socket.SOCK_DGRAM)}\n{FLEET_THRESHOLDS}units:\n")
            for (name, address, exporter, _), port in zip(UNITS, ports["units"]):
                if exporter == e:
                    f.write(unit_entry(name, address, port))
                    if name == CAPTURED[0]:
                        f.write(f"    capture: [{CAPTURED[1]}]\n")
    # The shipped rules, waiting seconds instead of minutes.
    with open(os.path.join(tmp, "quadctl-rules.yml"), "w") as f:
        f.write(substituted(paths["rules"], [(r"(?m)^(\s+for:\s*)\d+[smhd]\s*$", r"\g<1>3s", 6)]))
    targets = ", ".join(f'"127.0.0.1:{p}"' for p in ports["exporters"])
    alerting = ""
    if paths["alertmanager"]:
        # The shipped routing, waiting a second, and its webhooks this test's.
        with open(os.path.join(tmp, "alertmanager.yml"), "w") as f:
            f.write(substituted(paths["alertmanager_file"], [
                (r"(?m)^(\s+group_wait:\s*)\S+$", r"\g<1>1s", 1),
                (r"(?m)^(\s+group_interval:\s*)\S+$", r"\g<1>1s", 1),
                (r"http://127\.0\.0\.1:\d+/", f"http://127.0.0.1:{ports['webhook']}/", 2)]))
        alerting = ("alerting:\n  alertmanagers:\n    - static_configs:\n"
                    f"        - targets: [\"127.0.0.1:{ports['alertmanager']}\"]\n")
    with open(os.path.join(tmp, "prometheus.yml"), "w") as f:
        f.write("global:\n  scrape_interval: 1s\n  scrape_timeout: 900ms\n"
                "  evaluation_interval: 1s\n"
                f"rule_files:\n  - quadctl-rules.yml\n{alerting}"
                f"scrape_configs:\n  - job_name: quadctl\n    static_configs:\n"
                f"      - targets: [{targets}]\n")


def start_all(tmp, paths, webhook):
    ports = {"units": [free_port(socket.SOCK_DGRAM, address) for _, address, _, _ in UNITS],
             "controller": [free_port(socket.SOCK_DGRAM) for _ in range(2)],
             "exporters": [free_port(socket.SOCK_STREAM) for _ in range(2)],
             "prometheus": free_port(socket.SOCK_STREAM),
             "alertmanager": free_port(socket.SOCK_STREAM),
             "webhook": webhook.port if webhook else 0}
    write_setup(tmp, paths, ports)
    units = {}
    for (name, address, _, extra), port in zip(UNITS, ports["units"]):
        units[name] = start(name, [paths["unitsim"], "--address", address, "--port", str(port),
                                   "--run-seconds", str(DEADLINE_S + 30)] + extra, tmp)
    for e in (0, 1):
        start(f"exporter{e}", [paths["exporter"], f"--config.file={tmp}/units{e}.yml",
                               f"--web.listen-address=127.0.0.1:{ports['exporters'][e]}"], tmp)
    if paths["alertmanager"]:
        # Its own storage, no cluster port: nothing listens beyond 127.0.0.1.
        start("alertmanager", [paths["alertmanager"], f"--config.file={tmp}/alertmanager.yml",
                               f"--storage.path={tmp}/alertmanager",
                               f"--web.listen-address=127.0.0.1:{ports['alertmanager']}",
                               "--cluster.listen-address="], tmp)
    start("prometheus", [paths["prometheus"], f"--config.file={tmp}/prometheus.yml",
                         f"--storage.tsdb.path={tmp}/tsdb",
                         f"--web.listen-address=127.0.0.1:{ports['prometheus']}",
                         "--storage.tsdb.retention.time=1h"], tmp)
    return units, f"127.0.0.1:{ports['prometheus']}", f"127.0.0.1:{ports['alertmanager']}"


def check_values_arrived(prom):
    names = [u[0] for u in UNITS]
    up = wait_for("quadctl_unit_up 1 for every unit",
                  lambda: (lambda v: v if all(v.get(n) == 1 for n in names) else None)(
                      by_unit(query(prom, "quadctl_unit_up"))), 30)
    info = by_unit(query(prom, 'quadctl_unit_info{type!=""}'))
    if sorted(info) != sorted(names):
        raise Failure(f"quadctl_unit_info with a type for {sorted(info)}")
    locked = query(prom, "quadctl_demod_locked")
    got = {(s["metric"]["unit"], s["metric"]["demod"]): float(s["value"][1]) for s in locked}
    want = {(n, str(d)) for n in names for d in range(1, 5)}
    if set(got) != want:
        raise Failure(f"quadctl_demod_locked series {sorted(got)}")
    snr = query(prom, "quadctl_demod_snr_db and quadctl_demod_locked == 1")
    for n in names:
        values = [float(s["value"][1]) for s in snr if s["metric"]["unit"] == n]
        if len(values) < 3 or not all(5 < v < 30 for v in values):
            raise Failure(f"S/N of the locked demodulators of {n}: {values}")
    check_limits_arrived(prom, want)
    return len(up), len(got)


def check_limits_arrived(prom, demods):
    """Every demodulator's S/N limit, from the fleet's or its own template."""
    limits = query(prom, 'quadctl_demod_threshold{quantity="min_snr_db"}')
    got = {(s["metric"]["unit"], s["metric"]["demod"]): float(s["value"][1]) for s in limits}
    want = {key: float(DEMOD_SNR_LIMITS.get(key[0], {}).get(int(key[1]), 8)) for key in demods}
    if got != want:
        raise Failure(f"S/N limits {sorted(got.items())}, want {sorted(want.items())}")


def check_unlocked_demod(prom):
    wait_for("site-b demodulator 2 reported unlocked",
             lambda: query(prom, 'quadctl_demod_locked{unit="site-b",demod="2"} == 0'), 15)
    # Its unavailable seconds count, the others' do not.
    ratio = "unit_demod:quadctl_demod_availability:ratio_1h"
    wait_for("availability of site-b demodulator 2 under 0.9",
             lambda: query(prom, f'{ratio}{{unit="site-b",demod="2"}} < 0.9'), 15)
    # A poll lost to a loaded machine may cost a healthy demodulator a second; the unlocked one
    # has been unavailable for most of the hour so far.
    # The two exporters are scraped and their rules evaluated at their own moments: wait until
    # both healthy units have a figure (increase() needs two samples of each).
    def healthy():
        series = query(prom, f'{ratio}{{unit=~"site-a|site-c"}}')
        if len(series) != 8:
            raise Failure(f"availability of {len(series)} healthy demodulators so far")
        low = [s for s in series if float(s["value"][1]) < 0.9]
        if low:
            raise Failure(f"availability of the healthy units: {low}")
        return series

    wait_for("availability of the 8 healthy demodulators", healthy, 15)


def firing_alerts(prom):
    alerts = api(prom, "/api/v1/alerts")["alerts"]
    return alerts, {(a["labels"]["alertname"], a["labels"].get("unit", ""),
                     a["labels"].get("demod", "")) for a in alerts if a["state"] == "firing"}


def check_alerts(prom):
    wait_for("site-d reported down",
             lambda: query(prom, f'quadctl_unit_up{{unit="{STOPPED}"}} == 0'), 15)
    wait_for(f"the {len(EXPECTED_ALERTS)} alerts firing in Prometheus",
             lambda: firing_alerts(prom)[1] >= EXPECTED_ALERTS, 20)
    settle("whatever else would fire has its time (every rule waits 3 s, evaluated each 1 s)", 4)
    alerts, firing = firing_alerts(prom)
    others = [a for a in alerts if (a["labels"]["alertname"], a["labels"].get("unit", ""),
                                    a["labels"].get("demod", "")) not in EXPECTED_ALERTS]
    if firing != EXPECTED_ALERTS or others:
        raise Failure(f"firing {sorted(firing)}, other alerts {others}")
    return alerts


def check_notifications(webhook, expected, limit_s):
    """Each expected notification arrives once, and nothing else."""
    def arrived():
        got = webhook.notifications()
        missing = [n for n in expected if n not in got]
        if missing:
            raise Failure(f"still missing {missing}, got {got}")
        return got

    wait_for(f"{len(expected)} notifications at the webhooks", arrived, limit_s)
    got = webhook.notifications()
    if sorted(got) != sorted(expected):
        raise Failure(f"notifications {got}, want exactly {expected}")


def put_direct_alerts(am):
    alerts = [{"labels": {k: v for k, v in (("alertname", name), ("unit", unit), ("demod", demod),
                                            ("severity", severity)) if v}}
              for name, unit, demod, severity, _ in DIRECT_ALERTS]
    request = urllib.request.Request(f"http://{am}/api/v2/alerts", json.dumps(alerts).encode(),
                                     {"Content-Type": "application/json"})
    urllib.request.urlopen(request, timeout=5).close()


def check_inhibitions(am, webhook):
    """The shipped inhibitions, on alerts put to Alertmanager directly."""
    before = webhook.notifications()
    put_direct_alerts(am)
    expected = before + [("/" + sev, ((name, unit, demod, "firing"),))
                         for name, unit, demod, sev, notified in DIRECT_ALERTS if notified]
    check_notifications(webhook, expected, 10)
    settle("a muted alert would have followed within a group interval (1 s)", 2)
    check_notifications(webhook, expected, 1)
    with urllib.request.urlopen(f"http://{am}/api/v2/alerts?filter=unit%3D~%22direct-.%2A%22",
                                timeout=5) as reply:
        states = {(a["labels"]["alertname"], a["labels"]["unit"], a["labels"].get("demod", "")):
                  bool(a["status"]["inhibitedBy"]) for a in json.load(reply)}
    want = {(n, u, d): not notified for n, u, d, _, notified in DIRECT_ALERTS}
    if states != want:
        raise Failure(f"inhibited per alert {states}, want {want}")


def check_dashboard(prom):
    """Every query of the Grafana dashboard returns data, on the captured demodulator."""
    unit, demod = CAPTURED
    wait_for(f"MER of {unit} demodulator {demod}", lambda: query(
        prom, f'quadctl_demod_mer_db{{unit="{unit}",demod="{demod}"}}'), 20)
    done = subprocess.run([sys.executable, DASHBOARD_SCRIPT, "--prometheus", f"http://{prom}",
                           "--unit", unit, "--demod", demod],
                          capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise Failure(f"dashboard queries:\n{done.stdout}{done.stderr}")
    return done.stdout.strip().replace("\n", "; ")


def run(tmp, paths, webhook):
    """The whole scenario, with Prometheus (and Alertmanager) running until it returns."""
    units, prom, am = start_all(tmp, paths, webhook)
    n_units, n_demods = check_values_arrived(prom)
    say(f"values and limits of {n_units} units, {n_demods} demodulators arrived")
    check_unlocked_demod(prom)
    say("site-b demodulator 2 unlocked, its availability under 0.9, the others' at 0.9 or more")
    stop(units[STOPPED])
    alerts = check_alerts(prom)
    say("firing: " + ", ".join(sorted(a["labels"]["alertname"] + " " +
                                      a["annotations"].get("summary", "") for a in alerts)))
    if webhook:
        # The alerts have fired and had 4 s more: their notifications are in or on their way.
        check_notifications(webhook, EXPECTED_NOTIFICATIONS, 10)
        say("notified once each: " + ", ".join(f"{p} {a[0][0]} {a[0][1]}"
                                                for p, a in EXPECTED_NOTIFICATIONS))
        check_inhibitions(am, webhook)
        say("direct alerts: a unit down hides its demodulators', an unlocked demodulator its "
            "S/N, BER and frequency alerts, the neighbour's S/N alert notifies")
    say("dashboard: " + check_dashboard(prom))
    for name, proc, _ in children:
        if name != STOPPED and proc.poll() is not None:
            raise Failure(f"{name} ended early with status {proc.returncode}")


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    paths = dict(zip(("exporter", "unitsim", "rules", "alertmanager_file"), sys.argv[1:]))
    if not os.access(paths["exporter"], os.X_OK):
        skip(f"{paths['exporter']} not built")
    paths["prometheus"] = shutil.which("prometheus")
    if not paths["prometheus"]:
        skip("prometheus not installed (scripts/setup-deps installs it)")
    # Debian names the program prometheus-alertmanager.
    paths["alertmanager"] = (shutil.which("prometheus-alertmanager")
                             or shutil.which("alertmanager"))
    if not paths["alertmanager"]:
        print("prometheus-alertmanager not installed: the notifications are not checked")
    os.environ["QUADCTL_LOOPBACK_ONLY"] = "1"
    # Any signal that ctest or a user sends still stops the children (through the finally).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    tmp = tempfile.mkdtemp(prefix="quadctl-prometheus-e2e.")
    webhook = Webhook() if paths["alertmanager"] else None
    try:
        run(tmp, paths, webhook)
        print(f"passed in {time.monotonic() - started:.1f} s")
        return 0
    except Failure as e:
        print(f"FAIL: {e}", file=sys.stderr)
        for name, _, log in children:
            with open(log, errors="replace") as f:
                tail = f.read()[-1500:]
            print(f"--- {name} (last lines)\n{tail}", file=sys.stderr)
        return 1
    finally:
        for _, proc, _ in reversed(children):
            stop(proc)
        if webhook:
            webhook.server.shutdown()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
