#!/usr/bin/env bash
# The example alertmanager.yml as shipped: amtool takes it, every alert of quadctl-rules.yml
# reaches the receiver of its severity, and every inhibition names the labels that must be equal
# (without them one unit going down would silence the whole fleet's demodulator alerts).
#
#   alertmanager_config_test.sh PROMETHEUS_DIR
set -euo pipefail
src="$1"
command -v amtool >/dev/null || { echo "amtool not installed: skipped"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
config="$src/alertmanager.yml"

amtool check-config "$config" || fail "amtool check-config"

routed() {  # receiver for a label set
  amtool config routes test --config.file="$config" "$@" 2>/dev/null
}
pairs="$(awk '/- alert:/ { name = $3 } /severity:/ && name { print name, $2; name = "" }' \
  "$src/quadctl-rules.yml")"
[[ "$(wc -l <<<"$pairs")" -ge 6 ]] || fail "alerts with a severity in the rules: [$pairs]"
while read -r name severity; do
  got="$(routed alertname="$name" severity="$severity" unit=site-a demod=1)"
  [[ "$got" == "quadctl-$severity" ]] || fail "$name ($severity) goes to '$got'"
done <<<"$pairs"
echo "routed by severity: $(tr '\n' ' ' <<<"$pairs")"

rules="$(grep -c '^  - source_matchers:' "$config")"
equal="$(grep -cE '^    equal: \[[a-z_]+(, [a-z_]+)*\]' "$config")"
[[ "$rules" -ge 2 && "$equal" == "$rules" ]] ||
  fail "$rules inhibit rules, $equal of them name the labels that must be equal"
echo "$rules inhibitions, each with its equal labels"
