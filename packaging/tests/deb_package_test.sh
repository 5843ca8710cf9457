#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it as Debian would: lintian without
# an error or a warning (beyond the overrides the package carries), the exporter's files and
# conffile in place, a manual page for every program, no ldconfig in the maintainer scripts, the
# service file accepted by systemd, and the packaged exporter taking the packaged units file.
#
#   deb_package_test.sh BUILD_DIR
set -euo pipefail
build="$1"
export QUADCTL_LOOPBACK_ONLY=1 LC_ALL=C.UTF-8
for tool in cpack lintian dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool not installed"; exit 77; }
done

tmp="$(mktemp -d /tmp/quadctl-deb-test.XXXXXX)"
exporter=""
cleanup() {
  if [[ -n "$exporter" ]]; then kill "$exporter" 2>/dev/null || true; wait "$exporter" || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

start_ms=$(now_ms)
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; fail "cpack"; }
deb="$(ls "$tmp"/out/*.deb)"
echo "package $(basename "$deb"), $(($(stat -c %s "$deb") / 1024)) KiB," \
     "in $(($(now_ms) - start_ms)) ms"
start_ms=$(now_ms)

lintian --fail-on error,warning --display-level '>=warning' "$deb" >"$tmp/lintian.log" 2>&1 ||
  { cat "$tmp/lintian.log" >&2; fail "lintian"; }
echo "lintian: no error, no warning, in $(($(now_ms) - start_ms)) ms"

dpkg-deb -x "$deb" "$tmp/root"
dpkg-deb -e "$deb" "$tmp/control"
r="$tmp/root"
for f in usr/bin/quadctl-exporter usr/lib/systemd/system/quadctl-exporter.service \
         etc/quadctl/units.yml usr/share/quadctl/prometheus/quadctl-rules.yml \
         usr/share/quadctl/prometheus/prometheus.yml usr/share/quadctl/prometheus/alertmanager.yml \
         usr/share/quadctl/grafana/quadctl-fleet.json \
         usr/share/doc/quadctl/copyright \
         usr/share/doc/quadctl/changelog.gz; do
  [[ -e "$r/$f" ]] || fail "$f not in the package"
done
grep -qx /etc/quadctl/units.yml "$tmp/control/conffiles" || fail "units.yml is no conffile"
for program in "$r"/usr/bin/*; do
  [[ -e "$r/usr/share/man/man1/$(basename "$program").1.gz" ]] ||
    fail "no manual page for $(basename "$program")"
done
! grep -l ldconfig "$tmp"/control/{postinst,prerm,postrm} || fail "ldconfig in a maintainer script"

unit="$r/usr/lib/systemd/system/quadctl-exporter.service"
for setting in DynamicUser=yes ProtectSystem=strict NoNewPrivileges=yes \
               'ExecStart=/usr/bin/quadctl-exporter --config.file=/etc/quadctl/units.yml'; do
  grep -qx "$setting" "$unit" || fail "service lacks $setting"
done
if command -v systemd-analyze >/dev/null; then
  # This machine's systemd judges it, with the program where the package put it here.
  mkdir "$tmp/unit"
  sed "s|/usr/bin/quadctl-exporter|$r/usr/bin/quadctl-exporter|" "$unit" \
    >"$tmp/unit/quadctl-exporter.service"
  systemd-analyze verify --man=no "$tmp/unit/quadctl-exporter.service" ||
    fail "systemd-analyze verify"
fi

# The packaged exporter on the packaged units file: on ports nobody else uses, and units on a
# port no unit listens on, so no other test's unitsim hears it.
free_port() { python3 -c 'import socket,sys; s=socket.socket(socket.AF_INET, int(sys.argv[1]))
s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' "$1"; }
sed -e "s/^controller_port: .*/controller_port: $(free_port 2)/" \
    -e "s/^    port: .*/    port: $(free_port 2)/" "$r/etc/quadctl/units.yml" >"$tmp/units.yml"
http="127.0.0.1:$(free_port 1)"
"$r/usr/bin/quadctl-exporter" --config.file="$tmp/units.yml" --web.listen-address="$http" \
  >"$tmp/exporter.log" 2>&1 &
exporter=$!
names="$(sed -n 's/^  - name: //p' "$r/etc/quadctl/units.yml" | sort | tr '\n' ' ')"
for _ in $(seq 1 50); do
  served="$(python3 -c 'import re,sys,urllib.request
text = urllib.request.urlopen("http://" + sys.argv[1] + "/metrics", timeout=2).read().decode()
print(" ".join(sorted(set(re.findall(r"^quadctl_unit_up\{[^}]*unit=\"([^\"]+)\"", text, re.M)))))' \
    "$http" 2>/dev/null)" || served=""
  [[ "$served " == "$names" ]] && break
  kill -0 "$exporter" 2>/dev/null || { cat "$tmp/exporter.log" >&2; fail "exporter ended"; }
  sleep 0.2
done
[[ "$served " == "$names" ]] ||
  { cat "$tmp/exporter.log" >&2; fail "served [$served], want [$names]"; }
echo "packaged exporter serves the example units: $names"
