/* Ovelric: UDP receive library. One reception per process: a start call opens a socket and
 * starts a receive thread that fills a ring of slots; receive() hands out one datagram per call;
 * stopReceive() ends it all.
 *
 * Callers load the library at run time by its file name (OVELRIC_LIBRARY_FILE) and look up the
 * four entry points by their plain names (OVELRIC_SYM_*), using the pointer types below.
 * All calls must come from one thread. Usable from C and C++. */
#ifndef OVELRIC_H
#define OVELRIC_H

#include <stdint.h>

#if defined(_WIN32)
#define OVELRIC_CALL __stdcall
#define OVELRIC_LIBRARY_FILE "Ovelric.dll"
#else
#define OVELRIC_CALL
#define OVELRIC_LIBRARY_FILE "libOvelric.so"
#endif

/* Only the four entry points are visible outside the library. On Windows the module-definition
 * file exports them under their undecorated names. */
#if !defined(_WIN32) && defined(OVELRIC_BUILDING_LIBRARY)
#define OVELRIC_API __attribute__((visibility("default")))
#else
#define OVELRIC_API
#endif

#define OVELRIC_SYM_START_RECEIVE "startReceive"
#define OVELRIC_SYM_START_RECEIVE_MC "startReceiveMC"
#define OVELRIC_SYM_RECEIVE "receive"
#define OVELRIC_SYM_STOP_RECEIVE "stopReceive"

/* receive(): waitMs value that waits without limit. startReceive(): timeLimitMs value for none. */
#define OVELRIC_WAIT_FOREVER 0xFFFFFFFFu
#define OVELRIC_NO_TIME_LIMIT (-1)

#ifdef __cplusplus
extern "C" {
#endif

/* Starts a unicast reception.
 * bindAddress: IPv4 address to bind, network byte order, 0 = any interface.
 * port: local UDP port, host byte order (low 16 bits used).
 * slotSize, slotCount: ring geometry, both at least 1.
 * timeLimitMs: after this many ms from the start receive() returns -1; -1 = no limit.
 * Returns 0 = started, 1 = a reception already runs (nothing changed), otherwise the low 16 bits
 * of the failing call's error number (errno on Linux), and nothing is left running. */
OVELRIC_API int32_t OVELRIC_CALL startReceive(uint32_t bindAddress, int32_t port, int32_t slotSize,
                                              int32_t slotCount, int32_t timeLimitMs);

/* As startReceive, then joins groupAddress (network byte order) when its first octet lies in
 * 224..239, on the interface of bindAddress. Other group values give a plain unicast reception. */
OVELRIC_API int32_t OVELRIC_CALL startReceiveMC(uint32_t bindAddress, int32_t port,
                                                int32_t slotSize, int32_t slotCount,
                                                int32_t timeLimitMs, uint32_t groupAddress);

/* Copies at most bufferSize bytes of the next datagram into buffer.
 * Returns n > 0 bytes copied, 0 = nothing arrived within waitMs (or no reception runs),
 * -1 = the time limit has passed. */
OVELRIC_API int32_t OVELRIC_CALL receive(void* buffer, uint32_t bufferSize, uint32_t waitMs);

/* Ends the running reception, if any. Always returns 0. */
OVELRIC_API int32_t OVELRIC_CALL stopReceive(void);

typedef int32_t(OVELRIC_CALL* OvelricStartReceiveFn)(uint32_t bindAddress, int32_t port,
                                                     int32_t slotSize, int32_t slotCount,
                                                     int32_t timeLimitMs);
typedef int32_t(OVELRIC_CALL* OvelricStartReceiveMCFn)(uint32_t bindAddress, int32_t port,
                                                       int32_t slotSize, int32_t slotCount,
                                                       int32_t timeLimitMs, uint32_t groupAddress);
typedef int32_t(OVELRIC_CALL* OvelricReceiveFn)(void* buffer, uint32_t bufferSize, uint32_t waitMs);
typedef int32_t(OVELRIC_CALL* OvelricStopReceiveFn)(void);

#ifdef __cplusplus
}
#endif

#endif /* OVELRIC_H */
