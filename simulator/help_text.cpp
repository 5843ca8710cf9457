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
  --units N          simulate N units in one process, on consecutive addresses from
                     --address, all on the same port; unit k has seed N + k - 1, and every
                     unit follows the same --at schedule (default 1)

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

Conditions over time (a bad night replayed; repeat --at for more entries):
  --at FROM-TO:WHAT  from FROM to TO seconds after the start (decimals allowed, up to
                     three; TO left empty: until the unit stops) WHAT holds; DEMODS is a
                     comma-separated list of demodulators 1..4, or all:
                       unlock=DEMODS       no lock (no time or frequency recovery)
                       absent=DEMODS       missing from the Read Data reply
                       standby=DEMODS      in standby
                       snr=DEMODS:DB       S/N of DB dB, 0..24 (the block's steps are
                                           coarse above about 17 dB)
                       rs-count=DEMODS:C   Reed-Solomon count C, 0..126975
                       tps=DEMODS:F=V[,F=V...]
                                           the transmitter changed: constellation=qpsk|
                                           16qam|64qam, guard=1/32|1/16|1/8|1/4,
                                           mode=2k|8k, hp=R, lp=R (R: 1/2 2/3 3/4 5/6 7/8)
                       silent              the unit sends nothing at all
                     Entries may overlap: conditions add up, and where two set the same
                     value the later one on the command line holds; unlock hides snr,
                     rs-count and tps. Outside every entry the unit is as without --at.
                     Example: --at 10-20:unlock=2 --at 15-40:rs-count=2:3000 --at 50-55:silent
  --repeat S         start the schedule over every S seconds (every entry must lie within)

Output:
  --log FILE         write the log to FILE instead of standard output
  --help             this text

Exit status: 0 after --run-seconds or a signal, 1 on a usage or socket error, 2 when an
address outside 127.0.0.0/8 would be bound or sent to, or an --at or --repeat value is refused.
)";
}

}  // namespace unitsim
