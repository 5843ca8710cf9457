#!/usr/bin/env python3
"""The monitoring chain with a real Prometheus: four unitsim units on 127.0.0.2..5, two
quadctl-exporters with two units each, one Prometheus scraping both every second and evaluating
the shipped rules with their waiting times cut to seconds. Unit site-b loses demodulator 2 two
seconds after it starts; unit site-d is stopped once the values have arrived. Through
Prometheus's HTTP API: every unit's values arrive, the availability recording rule follows the
counters, and exactly QuadctlDemodUnlocked (site-b, 2) and QuadctlUnitDown (site-d) fire.

  prometheus_e2e_test.py EXPORTER UNITSIM RULES_FILE

Exit status 77 (skipped) when the exporter was not built or Prometheus is not installed.
"""
import ctypes
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

DEADLINE_S = 90  # the whole test; ctest's own limit lies above it
UNITS = [  # name, address, exporter (0 or 1), extra unitsim options
    ("site-a", "127.0.0.2", 0, []),
    ("site-b", "127.0.0.3", 0, ["--at", "2-:unlock=2"]),
    ("site-c", "127.0.0.4", 1, []),
    ("site-d", "127.0.0.5", 1, []),
]
STOPPED = "site-d"
EXPECTED_ALERTS = {("QuadctlDemodUnlocked", "site-b", "2"), ("QuadctlUnitDown", STOPPED, "")}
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


def wait_for(what, check, limit_s):
    """Calls check() every 0.5 s until it returns something true; its last complaint otherwise."""
    end = min(time.monotonic() + limit_s, started + DEADLINE_S)
    last = None
    while time.monotonic() < end:
        try:
            result = check()
            if result:
                return result
        except (OSError, ValueError, Failure) as e:  # Prometheus still starting, for one
            last = e
        time.sleep(0.5)
    raise Failure(f"{what}: not within {limit_s} s (last: {last})")


def by_unit(samples, key="unit"):
    return {s["metric"].get(key): float(s["value"][1]) for s in samples}


def write_setup(tmp, rules, unit_ports, controller_ports, exporter_ports):
    for e in (0, 1):
        with open(os.path.join(tmp, f"units{e}.yml"), "w") as f:
            f.write("poll_interval: 1s\nquery_interval: 10m\n"
                    f"controller_port: {controller_ports[e]}\ncapture_interval: 10s\n"
                    f"ts_port: {free_port(socket.SOCK_DGRAM)}\nunits:\n")
            for (name, address, exporter, _), port in zip(UNITS, unit_ports):
                if exporter == e:
                    f.write(f"  - name: {name}\n    address: {address}\n    port: {port}\n")
                    if name == CAPTURED[0]:
                        f.write(f"    capture: [{CAPTURED[1]}]\n")
    # The shipped rules, waiting seconds instead of minutes.
    with open(rules) as f:
        text = f.read()
    text, count = re.subn(r"(?m)^(\s+for:\s*)\d+[smhd]\s*$", r"\g<1>3s", text)
    if count != 4:
        raise Failure(f"expected 4 'for:' durations in {rules}, found {count}")
    with open(os.path.join(tmp, "quadctl-rules.yml"), "w") as f:
        f.write(text)
    targets = ", ".join(f'"127.0.0.1:{p}"' for p in exporter_ports)
    with open(os.path.join(tmp, "prometheus.yml"), "w") as f:
        f.write("global:\n  scrape_interval: 1s\n  scrape_timeout: 900ms\n"
                "  evaluation_interval: 1s\n"
                "rule_files:\n  - quadctl-rules.yml\n"
                f"scrape_configs:\n  - job_name: quadctl\n    static_configs:\n"
                f"      - targets: [{targets}]\n")


def start_all(tmp, exporter, unitsim, prometheus, rules):
    unit_ports = [free_port(socket.SOCK_DGRAM, address) for _, address, _, _ in UNITS]
    controller_ports = [free_port(socket.SOCK_DGRAM) for _ in range(2)]
    exporter_ports = [free_port(socket.SOCK_STREAM) for _ in range(2)]
    prom_port = free_port(socket.SOCK_STREAM)
    write_setup(tmp, rules, unit_ports, controller_ports, exporter_ports)
    units = {}
    for (name, address, _, extra), port in zip(UNITS, unit_ports):
        units[name] = start(name, [unitsim, "--address", address, "--port", str(port),
                                   "--run-seconds", str(DEADLINE_S + 30)] + extra, tmp)
    for e in (0, 1):
        start(f"exporter{e}", [exporter, f"--config.file={tmp}/units{e}.yml",
                               f"--web.listen-address=127.0.0.1:{exporter_ports[e]}"], tmp)
    start("prometheus", [prometheus, f"--config.file={tmp}/prometheus.yml",
                         f"--storage.tsdb.path={tmp}/tsdb",
                         f"--web.listen-address=127.0.0.1:{prom_port}",
                         "--storage.tsdb.retention.time=1h"], tmp)
    return units, f"127.0.0.1:{prom_port}"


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
    return len(up), len(got)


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
    wait_for("both alerts firing",
             lambda: firing_alerts(prom)[1] >= EXPECTED_ALERTS, 20)
    # Whatever else would come has had its time by now: every rule waits 3 s, evaluated each 1 s.
    time.sleep(4)
    alerts, firing = firing_alerts(prom)
    others = [a for a in alerts if (a["labels"]["alertname"], a["labels"].get("unit", ""),
                                    a["labels"].get("demod", "")) not in EXPECTED_ALERTS]
    if firing != EXPECTED_ALERTS or others:
        raise Failure(f"firing {sorted(firing)}, other alerts {others}")
    return alerts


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


def run(tmp, exporter, unitsim, prometheus, rules):
    units, prom = start_all(tmp, exporter, unitsim, prometheus, rules)
    n_units, n_demods = check_values_arrived(prom)
    print(f"{time.monotonic() - started:5.1f} s  values of {n_units} units, "
          f"{n_demods} demodulators arrived")
    check_unlocked_demod(prom)
    print(f"{time.monotonic() - started:5.1f} s  site-b demodulator 2 unlocked, "
          "its availability under 0.9, the others' at 0.9 or more")
    stop(units[STOPPED])
    alerts = check_alerts(prom)
    print(f"{time.monotonic() - started:5.1f} s  firing: " + ", ".join(
        sorted(a["labels"]["alertname"] + " " + a["annotations"].get("summary", "")
               for a in alerts)))
    print(f"{time.monotonic() - started:5.1f} s  dashboard: {check_dashboard(prom)}")
    for name, proc, _ in children:
        if name != STOPPED and proc.poll() is not None:
            raise Failure(f"{name} ended early with status {proc.returncode}")


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    exporter, unitsim, rules = sys.argv[1:]
    if not os.access(exporter, os.X_OK):
        skip(f"{exporter} not built")
    prometheus = shutil.which("prometheus")
    if not prometheus:
        skip("prometheus not installed (scripts/setup-deps installs it)")
    os.environ["QUADCTL_LOOPBACK_ONLY"] = "1"
    # Any signal that ctest or a user sends still stops the children (through the finally).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    tmp = tempfile.mkdtemp(prefix="quadctl-prometheus-e2e.")
    try:
        run(tmp, exporter, unitsim, prometheus, rules)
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
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
