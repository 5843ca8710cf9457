#include "options.h"

namespace unitsim {

std::string HelpText() {
  return R"(unitsim - a simulated four-demodulator unit on UDP, for loopback use only

Usage: unitsim [options]

The unit answers every command of the controller protocol on its port, replying to the source
address and port of each command, and streams constellation samples after Send TS (or the Zentap
stream start) to the command's source address and the port carried in the message. Every
datagram received and sent is logged as one line:
  <seconds> <RX|TX> <peer> <length> <name> <first 16 bytes in hex> [# what the unit did]
Lines starting with '#' are events ("# listening on 127.0.0.2:56925" comes first).

Addressing and identity:
  --address A        loopback address to bind (default 127.0.0.2); any address outside
                     127.0.0.0/8 is refused with exit status 2
  --port N           UDP port to bind, SO_REUSEADDR (default 56925; 0 picks a free port,
                     shown in the "# listening" line)
  --type N           device type reported in replies (default 7316); above 7401 the unit is
                     of the Zentap family: it takes the Zentap stream and reset messages,
                     acknowledges them with a "Zentap" header, and ignores Send TS, Stop TS
                     and All Reset
  --version X.Y      controller firmware version, bytes 23-24 (default 2.05)
  --output N         ASI output selector position 1..4 at power-up (default 1)
  --absent LIST      demodulators that are missing, e.g. 2,4
  --base-fault       clear the base-module markers of the Read Data reply
  --seed N           seed of the simulated noise and drift (default 1)

Timing:
  --run-seconds N    exit after N seconds (default 0: until SIGINT or SIGTERM)
  --reset-ms N       silence after a reset before the unit answers again (default 5000)
  --stream-seconds N a sample stream ends by itself after N seconds (default 10)
  --burst N          sample datagrams per one-second burst (default 32)

Faults (NAMES is a comma-separated list of command names, or all):
  --drop NAMES       never reply to these commands
  --delay NAMES:MS   reply MS milliseconds late
  --short NAMES[:LEN]
                     cut the reply to LEN bytes (default: one byte less than the
                     controller stores, 24 or 1031)
  --wrong-header NAMES
                     spoil the first byte of the reply header
  --duplicate NAMES  send every reply twice
  --wrong-tag        tag the Read Data reply 09 08 instead of 09 07
  --no-load-ack      acknowledge Enable On and Enable Off but not Load Data
  --garbage-ms N     send a random datagram of 1..64 bytes to the last peer every N ms

Command names: query read enable-on load enable-off reset set-prepare set-apply store
               send-ts stop-ts zt-start zt-stop zt-stop-all zt-reset

Output:
  --log FILE         write the log to FILE instead of standard output
  --help             this text

Exit status: 0 after --run-seconds or a signal, 1 on a usage or socket error, 2 when an
address outside 127.0.0.0/8 would be bound or sent to.
)";
}

}  // namespace unitsim
