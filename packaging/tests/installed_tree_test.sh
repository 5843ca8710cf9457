#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed programs from an operator's
# folder made from the installed example: quadctl-cli identifies and reads the installed unitsim
# on 127.0.0.2 and captures a constellation through the installed libOvelric.so.
#
#   installed_tree_test.sh BUILD_DIR MAKE_SETTINGS [sanitized]
set -euo pipefail
build="$1"
make_settings="$2"
sanitized="${3:-}"
export QUADCTL_LOOPBACK_ONLY=1 QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8

tmp="$(mktemp -d /tmp/quadctl-install-test.XXXXXX)"
sim=""
cleanup() {
  if [[ -n "$sim" ]]; then kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
p="$tmp/prefix"
for f in bin/quadctl bin/quadctl-cli bin/unitsim bin/quadctl-desktop lib/quadctl/libOvelric.so \
         share/quadctl/Settings/VQ7316a.ini share/applications/quadctl.desktop \
         share/icons/hicolor/scalable/apps/quadctl.svg share/quadctl/Help/Ferolith_Helpa.pdf \
         share/quadctl/Help/Ferolith_Helpm.pdf share/quadctl/Help/Kestrune-a.pdf \
         share/quadctl/Help/Kestrune-m.pdf; do
  [[ -e "$p/$f" ]] || fail "$f not installed"
done
[[ ! -e "$p/bin/libOvelric.so" ]] || fail "libOvelric.so belongs in lib/quadctl, not bin"
grep -q '^Exec=quadctl-desktop$' "$p/share/applications/quadctl.desktop" || fail "desktop entry"

# The operator's folder, as the launcher makes it, but with free ports.
free_udp_port() {
  local port
  for _ in $(seq 1 500); do
    port=$((20000 + RANDOM % 40000))
    if ! grep -qiE ":$(printf '%04X' "$port") " /proc/net/udp /proc/net/udp6 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  return 1
}
port_com="$(free_udp_port)"
port_ts="$(free_udp_port)"
mkdir -p "$tmp/home/Settings"
"$make_settings" --port-com "$port_com" --port-ts "$port_ts" "$tmp/home/Settings/VQ7316a.ini"
ln -s "$p/share/quadctl/Help" "$tmp/home/Help"

"$p/bin/unitsim" --address 127.0.0.2 --port "$port_com" --run-seconds 30 \
  --log "$tmp/unitsim.log" &
sim=$!
sleep 0.5

# Under a sanitizer runtime, dlopen searches on the runtime's behalf and so without the
# program's run path; there the library folder is named explicitly.
if [[ -n "$sanitized" ]]; then export LD_LIBRARY_PATH="$p/lib/quadctl"; fi
out="$(cd "$tmp/home" && "$p/bin/quadctl-cli" query read capture --demod 1 2>&1)" ||
  { echo "$out" >&2; fail "installed quadctl-cli exit status"; }
grep -q '^name: Name: VQ-7316 Quad OFDM Demodulator (simulated)$' <<<"$out" || fail "query: $out"
grep -q '^demodulator 4$' <<<"$out" || fail "read"
points="$(sed -n 's/^points: //p' <<<"$out")"
[[ "${points:-0}" -gt 0 ]] || fail "capture through the installed library: $out"
echo "installed tree: programs, library, help, settings, desktop entry; $points points captured"
