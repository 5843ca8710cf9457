#!/usr/bin/env bash
# The example prometheus.yml as shipped, and its commented sharded job put in place of the plain
# one: both load with the rules, and the N servers of the sharded variant (one per regex
# 0..N-1) together keep every exporter exactly once, each server some.
#
#   example_config_test.sh PROMETHEUS_DIR
set -euo pipefail
src="$1"
command -v promtool >/dev/null || { echo "promtool not installed: skipped"; exit 77; }
tmp="$(mktemp -d /tmp/quadctl-promconfig.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

promtool check config "$src/prometheus.yml" || fail "example prometheus.yml"

# The sharded variant: drop the plain job, uncomment the block between the markers.
cp "$src/quadctl-rules.yml" "$tmp/"
awk '/^  - job_name: quadctl$/ { skip = 1 }
     /^# Sharded/ { skip = 0 }
     /^# --- sharded job/ { block = 1; next }
     /^# --- end of sharded job/ { block = 0; next }
     block { sub(/^#/, ""); print; next }
     !skip { print }' "$src/prometheus.yml" >"$tmp/sharded.yml"
grep -q 'action: hashmod' "$tmp/sharded.yml" || fail "no sharded job between the markers"
modulus="$(sed -n 's/^ *modulus: *\([0-9]*\).*/\1/p' "$tmp/sharded.yml")"
[[ "$modulus" =~ ^[0-9]+$ && "$modulus" -ge 2 ]] || fail "modulus '$modulus'"

kept=()
for ((shard = 0; shard < modulus; shard++)); do
  before=${#kept[@]}
  sed "s/regex: \"0\"/regex: \"$shard\"/" "$tmp/sharded.yml" >"$tmp/shard$shard.yml"
  promtool check config "$tmp/shard$shard.yml" >/dev/null || fail "shard $shard config"
  # Static targets only: discovery reads the file, nothing is contacted.
  promtool check service-discovery --timeout=1s "$tmp/shard$shard.yml" quadctl \
    >"$tmp/shard$shard.json" || fail "shard $shard discovery"
  mapfile -t -O "${#kept[@]}" kept < <(python3 -c '
import json, sys
for t in json.load(open(sys.argv[1])):
    if t["labels"]:
        print(t["labels"]["instance"])' "$tmp/shard$shard.json")
  # A hash of a label that is not set yet would put every target on one server.
  [[ ${#kept[@]} -gt $before ]] || fail "shard $shard keeps no exporter"
done
targets="$(grep -v '^ *#' "$tmp/sharded.yml" | grep -o '"127\.0\.0\.1:[0-9]*"' | tr -d '"' | sort)"
[[ "$(printf '%s\n' "${kept[@]}" | sort)" == "$targets" ]] ||
  fail "shards keep [${kept[*]}], the job lists [$(echo $targets)]"
echo "example config valid; $modulus shards keep each of $(wc -w <<<"$targets") exporters once"
