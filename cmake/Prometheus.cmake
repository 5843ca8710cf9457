# The Prometheus side of quadctl-exporter: the shipped rules checked and unit-tested with
# promtool, the example configuration (and its sharded variant) loaded by promtool, and the chain
# unitsim -> quadctl-exporter -> Prometheus -> Alertmanager end to end, and the example
# Alertmanager configuration checked with amtool. Without promtool, Prometheus or Alertmanager on
# the machine (scripts/setup-deps installs the Debian packages prometheus and
# prometheus-alertmanager) these tests are skipped.
# The Grafana dashboard's checks come last.
if(NOT QUADCTL_WITH_TESTS)
  return()
endif()

find_program(QUADCTL_PROMTOOL promtool)
set(_prometheus_dir ${PROJECT_SOURCE_DIR}/packaging/prometheus)
set(_skip_status 77)

# A test that only says why it did not run.
function(_quadctl_skipped_test name why)
  add_test(NAME ${name} COMMAND sh -c "echo 'skipped: ${why}'; exit ${_skip_status}")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE ${_skip_status})
endfunction()

if(QUADCTL_PROMTOOL)
  add_test(NAME prometheus_rules_check
           COMMAND ${QUADCTL_PROMTOOL} check rules ${_prometheus_dir}/quadctl-rules.yml)
  add_test(NAME prometheus_rules_test
           COMMAND ${QUADCTL_PROMTOOL} test rules
                   ${_prometheus_dir}/tests/quadctl-rules.test.yml)
else()
  _quadctl_skipped_test(prometheus_rules_check "promtool not installed")
  _quadctl_skipped_test(prometheus_rules_test "promtool not installed")
endif()
add_test(NAME prometheus_example_config
         COMMAND ${_prometheus_dir}/tests/example_config_test.sh ${_prometheus_dir})
# The script skips by itself without amtool.
add_test(NAME alertmanager_config_check
         COMMAND ${_prometheus_dir}/tests/alertmanager_config_test.sh ${_prometheus_dir})
set_tests_properties(prometheus_rules_check prometheus_rules_test prometheus_example_config
                     alertmanager_config_check
                     PROPERTIES LABELS prometheus TIMEOUT 60 SKIP_RETURN_CODE ${_skip_status})

# The script skips by itself when the exporter binary or Prometheus is missing.
if(TARGET quadctl-exporter AND TARGET unitsim)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME exporter_prometheus_e2e
           COMMAND Python3::Interpreter
                   ${PROJECT_SOURCE_DIR}/tests/apps/quadctl-exporter/prometheus_e2e_test.py
                   $<TARGET_FILE:quadctl-exporter> $<TARGET_FILE:unitsim>
                   ${_prometheus_dir}/quadctl-rules.yml ${_prometheus_dir}/alertmanager.yml)
else()
  _quadctl_skipped_test(exporter_prometheus_e2e "quadctl-exporter is not part of this build")
endif()
set_tests_properties(exporter_prometheus_e2e PROPERTIES
  LABELS "prometheus;e2e" TIMEOUT 150 SKIP_RETURN_CODE ${_skip_status})

# The Grafana dashboard: the file is what its script writes, its panels fit the grid and its
# queries name only metrics that exist; the checker itself against a fake Prometheus. That every
# query returns data is checked by exporter_prometheus_e2e. No Grafana runs.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_grafana_dir ${PROJECT_SOURCE_DIR}/packaging/grafana)
add_test(NAME grafana_dashboard_check
         COMMAND Python3::Interpreter ${_grafana_dir}/make-dashboard --check)
add_test(NAME grafana_dashboard_checker
         COMMAND Python3::Interpreter ${_grafana_dir}/tests/make_dashboard_test.py
                 ${_grafana_dir}/make-dashboard)
set_tests_properties(grafana_dashboard_check grafana_dashboard_checker PROPERTIES
  LABELS grafana TIMEOUT 60)

unset(_grafana_dir)
unset(_prometheus_dir)
unset(_skip_status)
