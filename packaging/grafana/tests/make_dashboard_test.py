#!/usr/bin/env python3
"""The dashboard checker finds what it is there to find: a metric name that does not exist, a
panel off the grid or on another, a hand-edited file, a query without data. Data queries go to a
fake Prometheus on 127.0.0.1.

  make_dashboard_test.py MAKE_DASHBOARD
"""
import copy
import json
import os
import sys
import tempfile
import threading
import types
import unittest
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def load(path):
    """The script as a module (its name has no .py, so no import statement finds it)."""
    module = types.ModuleType("make_dashboard")
    module.__file__ = path
    with open(path) as f:
        exec(compile(f.read(), path, "exec"), module.__dict__)
    return module


md = None  # the script under test, loaded in main()


class MetricNames(unittest.TestCase):
    def test_names_out_of_promql_forms(self):
        cases = {
            'quadctl_demod_snr_db{unit="$unit",demod="$demod"}': {"quadctl_demod_snr_db"},
            "count by (severity) (ALERTS{alertstate=\"firing\"})": {"ALERTS"},
            "quadctl_demod_ber_reed_solomon > 2e-4 and quadctl_demod_locked == 1":
                {"quadctl_demod_ber_reed_solomon", "quadctl_demod_locked"},
            "quadctl_demod_snr_db < on(unit, demod) group_left quadctl_demod_threshold":
                {"quadctl_demod_snr_db", "quadctl_demod_threshold"},
            "sum without (instance, job) (rate(quadctl_unit_polls_total[$__rate_interval]))":
                {"quadctl_unit_polls_total"},
            "bottomk(10, unit_demod:quadctl_demod_availability:ratio_1h)":
                {"unit_demod:quadctl_demod_availability:ratio_1h"},
            'label_replace(up, "x", "quadctl_not_a_metric", "", "")': {"up"},
            "quadctl_unit_up offset 5m == bool 0": {"quadctl_unit_up"},
            '-quadctl_demod_threshold{quantity="max_frequency_error_hz"}':
                {"quadctl_demod_threshold"},
        }
        for expr, names in cases.items():
            self.assertEqual(md.metric_names(expr), names, expr)

    def test_known_names_from_the_sources(self):
        exported = md.exporter_metrics(md.METRICS_SOURCE)
        for name in ("quadctl_unit_up", "quadctl_demod_mer_db", "quadctl_unit_info",
                     "quadctl_exporter_dropped_datagrams_total",
                     "quadctl_unit_poll_duration_seconds_bucket",
                     "quadctl_unit_poll_duration_seconds_count"):
            self.assertIn(name, exported)
        self.assertNotIn("quadctl_demod_snr_db_bucket", exported)
        self.assertEqual(md.recorded_names(md.RULES),
                         {"unit_demod:quadctl_demod_availability:ratio_1h",
                          "unit_demod:quadctl_demod_availability:ratio_1d"})


class Layout(unittest.TestCase):
    def setUp(self):
        self.board = md.dashboard()

    def panel(self, title):
        return next(p for p in self.board["panels"] if p["title"] == title)

    def test_the_shipped_layout_is_clean(self):
        self.assertEqual(md.check_layout(self.board), [])

    def test_faults_are_found(self):
        self.panel("Units up")["id"] = self.panel("Alerts firing")["id"]
        self.panel("Frequency error")["gridPos"].update(x=13, w=12)  # one column past
        self.panel("S/N and MER")["gridPos"]["y"] -= 1  # into the lock stages' last line
        problems = md.check_layout(self.board)
        self.assertEqual(len(problems), 3, problems)
        self.assertIn("twice", problems[0])
        self.assertTrue(any("outside the grid" in p for p in problems))
        self.assertTrue(any("overlaps" in p for p in problems))


class File(unittest.TestCase):
    def write(self, board):
        path = os.path.join(self.tmp.name, "board.json")
        with open(path, "w") as f:
            f.write(board if isinstance(board, str) else json.dumps(board, indent=2) + "\n")
        return md.check_file(path, md.METRICS_SOURCE, md.RULES)

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.tmp.cleanup()

    def test_what_the_script_writes_passes(self):
        self.assertEqual(self.write(md.render()), [])
        self.assertEqual(md.check_file(md.DASHBOARD, md.METRICS_SOURCE, md.RULES), [])

    def test_a_misspelt_metric_and_a_hand_edit_are_found(self):
        board = md.dashboard()
        target = board["panels"][-1]["targets"][0]
        target["expr"] = target["expr"].replace("tps_mismatch", "tps_mismatches")
        problems = self.write(board)
        self.assertEqual(len(problems), 2, problems)
        self.assertIn("differs from what make-dashboard writes", problems[0])
        self.assertIn("unknown metric quadctl_demod_tps_mismatches", problems[1])


class FakePrometheus(BaseHTTPRequestHandler):
    """Answers every query with one series, except those naming a metric in `missing`;
    quadctl_demod_threshold exists for no demodulator, another one or all of them."""
    missing = set()
    thresholds = "none"
    asked = []

    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        expr = urllib.parse.parse_qs(url.query)["query"][0]
        FakePrometheus.asked.append(expr)
        names = md.metric_names(expr)
        if expr == "quadctl_unit_up":
            series = [{"unit": u} for u in ("site-b", "site-a")]
        elif expr.startswith("quadctl_demod_present"):
            series = [{"demod": d} for d in ("10", "2", "1")]
        elif expr == f"count({md.THRESHOLD})":
            series = [{}] if self.thresholds != "none" else []
        elif names & self.missing or (md.THRESHOLD in names and self.thresholds != "all"):
            series = []
        else:
            series = [{"unit": "site-a"}]
        result = [{"metric": m, "value": [0, "1"]} for m in series]
        body = json.dumps({"status": "success", "data": {"resultType": "vector",
                                                         "result": result}}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Data(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = ThreadingHTTPServer(("127.0.0.1", 0), FakePrometheus)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.prom = md.Prometheus(f"http://127.0.0.1:{cls.server.server_address[1]}")

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def check(self, missing=(), thresholds="none", unit=None, demod=None):
        FakePrometheus.missing, FakePrometheus.thresholds = set(missing), thresholds
        FakePrometheus.asked = []
        return md.check_data(self.prom, md.dashboard(), {"unit": unit, "demod": demod})

    def test_variables_set_in_every_query(self):
        problems, notes = self.check(thresholds="all")
        self.assertEqual(problems, [])
        self.assertEqual(notes, ["$unit=site-a $demod=1"])  # alphabetical, numerical order
        self.assertFalse([q for q in FakePrometheus.asked if "$" in q])
        self.assertIn('quadctl_demod_snr_db{unit="site-a",demod="1"}', FakePrometheus.asked)
        self.check(thresholds="all", unit="site-b", demod="10")
        self.assertIn('quadctl_demod_snr_db{unit="site-b",demod="10"}', FakePrometheus.asked)

    def test_a_query_without_data_fails(self):
        problems, _ = self.check(missing={"quadctl_demod_mer_db"}, thresholds="all")
        self.assertEqual(len(problems), 1, problems)
        self.assertIn('"S/N and MER" B: no data', problems[0])
        problems, _ = self.check(thresholds="all", unit="site-z")
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("variable unit: site-z not among ['site-a', 'site-b']", problems[0])

    def test_empty_thresholds_pass_only_while_no_exporter_has_any(self):
        problems, notes = self.check(thresholds="none")
        self.assertEqual(problems, [])
        self.assertIn("its 5 queries", notes[-1])
        # Exposed, but not for this demodulator: the panel would draw no limit.
        problems, _ = self.check(thresholds="other")
        self.assertEqual(len(problems), 5, problems)
        # A threshold query's measurement beside it gets no such leniency.
        problems, _ = self.check(missing={"quadctl_demod_frequency_error_hz"})
        self.assertEqual(len(problems), 1, problems)


def main():
    global md
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    md = load(sys.argv[1])
    program = unittest.main(argv=sys.argv[:1], exit=False, verbosity=1)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
