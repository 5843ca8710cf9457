# The plain C++ libraries of controller/link.
quadctl_core_library(quadctl_protocol DIR link
  SOURCES protocol.cpp
  HEADERS_MATCHING "^protocol\\.h$"
  DEPS quadctl_config quadctl_status quadctl_protocol_codes)

quadctl_core_library(quadctl_link DIR link
  SOURCES
    outcome.cpp
    status_texts.cpp
    cycle_outcome.cpp
    reply_store.cpp
    controller.cpp
    short_exchanges.cpp
    general_controls.cpp
    read_cycle.cpp
    capture.cpp
    decoding_handover.cpp
  HEADERS_EXCLUDING "^(protocol|measuring_control)\\.h$"
  DEPS quadctl_protocol quadctl_config quadctl_status quadctl_measuring quadctl_protocol_codes
    quadctl_common)

quadctl_core_library(quadctl_measuring_control DIR link
  SOURCES measuring_control.cpp
  HEADERS_MATCHING "^measuring_control\\.h$"
  DEPS quadctl_link quadctl_status quadctl_measuring)
