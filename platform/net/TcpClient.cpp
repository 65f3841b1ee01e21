// The TCP client component over non-blocking POSIX sockets and poll.
#include "platform/net/TcpClient.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/net/WinSock.h"
#include "platform/rtl/SysUtils.h"

// Owns one non-blocking IPv4 stream socket and turns its results into exceptions or into return
// values plus FLastError. Connect validates its arguments, parses a dotted address, opens the
// socket, applies the buffer sizes, starts the connect and waits on it with poll. Send, SendSome
// and Recv retry non-blocking calls and use poll to wait for readiness until a deadline built from
// FWriteTimeout or FReadTimeout. FailSend and FailRecv record the error and, depending on the
// case, close or reset the socket. Connected peeks one byte; an error it sees is kept in
// FPendingError and reported by the next transfer.
QJ_IMPLEMENT_CLASS(EIdException)
QJ_IMPLEMENT_CLASS(EIdSocketError)
QJ_IMPLEMENT_CLASS(EIdResolveError)
QJ_IMPLEMENT_CLASS(EIdConnectTimeout)
QJ_IMPLEMENT_CLASS(EIdAlreadyConnected)
QJ_IMPLEMENT_CLASS(EIdInvalidArgument)
QJ_IMPLEMENT_CLASS(TIdTCPClient)

namespace {

// The %s and %d fields are filled, in the order they appear, from the argument list given to
// Format or to the exception.
const TResourceString SIdPortRange = {64650, "Port %d is out of range (0..65535)"};
const TResourceString SIdTimeoutRange = {64651, "Time-out of %d ms is not valid; it must be at least 1 ms"};
const TResourceString SIdBufferSizeRange = {64652, "Buffer size %d is not valid; it must be 0 (system default) or more"};
const TResourceString SIdHostRequired = {64653, "No host to connect to"};
const TResourceString SIdPortRequired = {64654, "No port to connect to"};
const TResourceString SIdAlreadyConnected = {64655, "Already connected"};
const TResourceString SIdNotDottedAddress = {64656, "Host \"%s\" is not a dotted IPv4 address"};
const TResourceString SIdConnectTimeout = {64658, "Connection to %s:%d timed out after %d ms"};
const TResourceString SIdConnectFailed = {64659, "Cannot connect to %s:%d: %s (socket error %d)"};
const TResourceString SIdSocketCreate = {64660, "Cannot create a socket: %s (socket error %d)"};
const TResourceString SIdConnRefused = {64661, "connection refused"};
const TResourceString SIdHostUnreachable = {64662, "host unreachable"};
const TResourceString SIdNetUnreachable = {64663, "network unreachable"};

using Clock = std::chrono::steady_clock;

// A point in time a wait must not pass.
class TDeadline {
 public:
  // The end point is fixed when the deadline is made; each wait measures the time left against it.
  explicit TDeadline(Integer AMilliseconds) : FEnd(Clock::now() + std::chrono::milliseconds(AMilliseconds)) {}
  // Milliseconds left, rounded up so that a wait never ends before the deadline; 0 once passed.
  int Remaining() const {
    auto left = FEnd - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    // For example, 2.3 ms left gives 3.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
  }

 private:
  Clock::time_point FEnd;
};

enum class TWaitResult { Ready, TimedOut, Failed };

// Waits for Events on ASocket until the deadline, resuming after signals.
TWaitResult WaitForSocket(int ASocket, short Events, const TDeadline& Deadline) {
  for (;;) {
    int left = Deadline.Remaining();
    if (left == 0) return TWaitResult::TimedOut;
    pollfd fd = {ASocket, Events, 0};
    int n = ::poll(&fd, 1, left);
    if (n > 0) return TWaitResult::Ready;
    // A return of 0 means poll timed out; the next pass then finds no time left and returns
    // TimedOut.
    if (n < 0 && errno != EINTR) return TWaitResult::Failed;
  }
}

bool IsRetryable(int AError) { return AError == EAGAIN || AError == EWOULDBLOCK || AError == EINTR; }

// One send of what ASocket takes of ACount bytes, waiting until the deadline for room: the
// number taken, or -1 with AError set (ETIMEDOUT when the wait ran out).
ssize_t SendWithin(int ASocket, const char* AData, size_t ACount, const TDeadline& Deadline, int& AError) {
  for (;;) {
    ssize_t n = ::send(ASocket, AData, ACount, MSG_NOSIGNAL);
    if (n > 0) return n;
    if (n < 0 && !IsRetryable(errno)) {
      AError = errno;
      return -1;
    }
    if (n < 0 && errno == EINTR) continue;
    TWaitResult wait = WaitForSocket(ASocket, POLLOUT, Deadline);
    if (wait == TWaitResult::TimedOut) {
      AError = ETIMEDOUT;
      return -1;
    }
    if (wait == TWaitResult::Failed) {
      AError = errno;
      return -1;
    }
  }
}

String ConnectErrorText(int AError) {
  switch (AError) {
    case ECONNREFUSED: return LoadResString(&SIdConnRefused);
    case EHOSTUNREACH: return LoadResString(&SIdHostUnreachable);
    case ENETUNREACH: return LoadResString(&SIdNetUnreachable);
    // Only these three errors have their own texts; any other error uses the system's message.
    default: return std::strerror(AError);
  }
}

// Closes a socket that has not been handed over yet when Connect leaves by an exception.
class TSocketGuard {
 public:
  explicit TSocketGuard(int ASocket) : FSocket(ASocket) {}
  ~TSocketGuard() {
    if (FSocket >= 0) ::close(FSocket);
  }
  TSocketGuard(const TSocketGuard&) = delete;
  TSocketGuard& operator=(const TSocketGuard&) = delete;
  // Hands the socket to the caller, and the destructor then leaves it open.
  int Release() {
    int s = FSocket;
    FSocket = -1;
    return s;
  }

 private:
  int FSocket;
};

void CheckTimeout(Integer Value) {
  if (Value < 1) throw EIdInvalidArgument(&SIdTimeoutRange, {Value});
}

void CheckBufferSize(Integer Value) {
  if (Value < 0) throw EIdInvalidArgument(&SIdBufferSizeRange, {Value});
}

// The IPv4 address of AHost in network order; raises EIdResolveError (LastError EINVAL) for
// anything but a dotted address.
Cardinal DottedHostAddress(const String& AHost) {
  Cardinal addr = 0;
  // Only a dotted address is parsed; no name lookup is done.
  if (!WsParseIPv4(AHost, addr)) throw EIdResolveError(EINVAL, Format(LoadResString(&SIdNotDottedAddress), {AHost}));
  return addr;
}

}  // namespace

TIdTCPClient::TIdTCPClient(TComponent* AOwner) : TComponent(AOwner) {}

TIdTCPClient::~TIdTCPClient() { CloseSocket(); }

void TIdTCPClient::SetPort(Integer Value) {
  if (!IsPortInRange(Value)) throw EIdInvalidArgument(&SIdPortRange, {Value});
  FPort = Value;
}

void TIdTCPClient::SetReadTimeout(Integer Value) {
  CheckTimeout(Value);
  FReadTimeout = Value;
}

void TIdTCPClient::SetWriteTimeout(Integer Value) {
  CheckTimeout(Value);
  FWriteTimeout = Value;
}

void TIdTCPClient::SetSendBufferSize(Integer Value) {
  CheckBufferSize(Value);
  FSendBufferSize = Value;
  // A change also applies at once to an open socket; 0 keeps the system default.
  if (FSocket >= 0) ApplyBufferSizes(FSocket);
}

void TIdTCPClient::SetRecvBufferSize(Integer Value) {
  CheckBufferSize(Value);
  FRecvBufferSize = Value;
  if (FSocket >= 0) ApplyBufferSizes(FSocket);
}

void TIdTCPClient::Connect(Integer ATimeout) {
  // Connected runs first, and its peek may find that the peer has gone. Only then does CloseSocket
  // drop the old socket and any pending error. All validation happens before any socket is opened,
  // and FSocket is set only after the connect succeeds.
  if (Connected()) throw EIdAlreadyConnected(&SIdAlreadyConnected);
  CloseSocket();  // a connection the peer already ended
  CheckTimeout(ATimeout);
  if (FHost.empty()) throw EIdInvalidArgument(&SIdHostRequired);
  if (FPort == 0) throw EIdInvalidArgument(&SIdPortRequired);
  FSocket = OpenConnectedSocket(DottedHostAddress(FHost), ATimeout);
  FLastError = 0;
}

// A non-blocking connect normally returns EINPROGRESS; EINTR also leaves the connect going on in
// the background. Once poll reports the socket writable, SO_ERROR holds the result, and
// getpeername checks that a peer is really attached. Any exception closes the socket through the
// guard.
Integer TIdTCPClient::OpenConnectedSocket(Cardinal AAddr, Integer ATimeout) {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) {
    int error = errno;
    throw EIdSocketError(error, Format(LoadResString(&SIdSocketCreate), {std::strerror(error), error}));
  }
  TSocketGuard guard(s);
  ApplyBufferSizes(s);  // before connecting, so the receive window is sized from the start
  Integer error = StartConnect(s, AAddr, static_cast<Word>(FPort));
  if (error == EINPROGRESS || error == EINTR) {
    if (!WaitForConnect(s, ATimeout))
      throw EIdConnectTimeout(&SIdConnectTimeout, {FHost, FPort, ATimeout});
    int soError = 0;
    socklen_t len = sizeof soError;
    error = ::getsockopt(s, SOL_SOCKET, SO_ERROR, &soError, &len) == 0 ? soError : errno;
    sockaddr_in peer{};
    socklen_t peerLen = sizeof peer;
    if (error == 0 && ::getpeername(s, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) error = errno;
  }
  if (error == ETIMEDOUT) throw EIdConnectTimeout(&SIdConnectTimeout, {FHost, FPort, ATimeout});
  if (error != 0)
    throw EIdSocketError(error, Format(LoadResString(&SIdConnectFailed), {FHost, FPort, ConnectErrorText(error), error}));
  return guard.Release();
}

Integer TIdTCPClient::StartConnect(Integer ASocket, Cardinal AAddr, Word APort) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = WsHtons(APort);
  target.sin_addr.s_addr = AAddr;
  if (::connect(ASocket, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) return 0;
  return errno;
}

bool TIdTCPClient::WaitForConnect(Integer ASocket, Integer ATimeout) {
  // Both Ready and Failed count as not timed out; SO_ERROR in OpenConnectedSocket then decides the
  // result.
  return WaitForSocket(ASocket, POLLOUT, TDeadline(ATimeout)) != TWaitResult::TimedOut;
}

void TIdTCPClient::ApplyBufferSizes(Integer ASocket) const {
  // A size the system refuses leaves its own in place; the connection works either way.
  if (FSendBufferSize > 0)
    (void)::setsockopt(ASocket, SOL_SOCKET, SO_SNDBUF, &FSendBufferSize, sizeof FSendBufferSize);
  if (FRecvBufferSize > 0)
    (void)::setsockopt(ASocket, SOL_SOCKET, SO_RCVBUF, &FRecvBufferSize, sizeof FRecvBufferSize);
}

bool TIdTCPClient::Connected() const {
  // A byte waiting to be read, or a would-block result, means the link is up. A return of 0 means
  // the peer closed, and the result is false.
  if (FSocket < 0 || FPendingError != 0) return false;
  char probe = 0;
  ssize_t n = ::recv(FSocket, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0) return true;
  if (n < 0 && IsRetryable(errno)) return true;
  // The peek consumed the socket's error: the next transfer must still see it.
  if (n < 0) FPendingError = errno;
  return false;
}

Integer TIdTCPClient::TakePendingError() {
  Integer error = FPendingError;
  FPendingError = 0;
  return error;
}

void TIdTCPClient::Disconnect() { CloseSocket(); }

// SO_LINGER on with a zero time makes close discard unsent data and reset the connection, instead
// of closing it in order.
void TIdTCPClient::ResetConnection() {
  if (FSocket < 0) return;
  const linger abortive{1, 0};
  (void)::setsockopt(FSocket, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
  CloseSocket();
}

void TIdTCPClient::CloseSocket() {
  // Cleared even without a socket, so an old error never reaches the next connection.
  FPendingError = 0;
  if (FSocket < 0) return;
  ::close(FSocket);
  FSocket = -1;
}

// Loops until everything has gone out. A new deadline is made for each chunk, so FWriteTimeout
// limits each wait, not the whole call. Bad arguments fail with EINVAL and leave the socket open.
// A count of 0 returns 0. A failure after a partial send returns the bytes sent and resets the
// connection.
Integer TIdTCPClient::Send(const void* Buffer, Integer Count) {
  if (FSocket < 0) return FailSend(ENOTCONN, 0, false);
  if (Count < 0 || (Count > 0 && !Buffer)) return FailSend(EINVAL, 0, false);
  if (Integer pending = TakePendingError()) return FailSend(pending, 0, true);
  const char* data = static_cast<const char*>(Buffer);
  Integer sent = 0;
  while (sent < Count) {
    int error = 0;
    ssize_t n = SendWithin(FSocket, data + sent, static_cast<size_t>(Count - sent), TDeadline(FWriteTimeout), error);
    if (n < 0) return FailSend(error, sent, true);
    sent += static_cast<Integer>(n);
  }
  FLastError = 0;
  return sent;
}

// A single SendWithin call, returning whatever the kernel took, which may be less than Count.
Integer TIdTCPClient::SendSome(const void* Buffer, Integer Count) {
  if (FSocket < 0) return FailSend(ENOTCONN, 0, false);
  if (Count < 1 || !Buffer) return FailSend(EINVAL, 0, false);
  if (Integer pending = TakePendingError()) return FailSend(pending, 0, true);
  int error = 0;
  ssize_t n = SendWithin(FSocket, static_cast<const char*>(Buffer), static_cast<size_t>(Count),
                         TDeadline(FWriteTimeout), error);
  // Nothing of this call went out on a time-out: the stream is still whole.
  if (n < 0) return FailSend(error, 0, error != ETIMEDOUT);
  FLastError = 0;
  return static_cast<Integer>(n);
}

Integer TIdTCPClient::FailSend(Integer AError, Integer ASent, bool ACloses) {
  FLastError = AError;
  if (ACloses) ResetConnection();  // the stream is torn mid-message
  // Returns the bytes already sent when there are any, so the caller can tell a partial send from
  // none; FLastError holds the cause either way.
  return ASent > 0 ? ASent : -1;
}

// One deadline covers the whole call. A return of 0 from recv means the peer closed: the socket is
// closed and 0 is returned with FLastError at 0. A time-out leaves the socket open because no data
// was lost.
Integer TIdTCPClient::Recv(void* Buffer, Integer Count) {
  if (FSocket < 0) return FailRecv(ENOTCONN, false);
  if (Count < 1 || !Buffer) return FailRecv(EINVAL, false);
  if (Integer pending = TakePendingError()) return FailRecv(pending, true);
  TDeadline deadline(FReadTimeout);
  for (;;) {
    ssize_t n = ::recv(FSocket, Buffer, static_cast<size_t>(Count), 0);
    if (n > 0) {
      FLastError = 0;
      return static_cast<Integer>(n);
    }
    if (n == 0) {
      FLastError = 0;
      CloseSocket();
      return 0;
    }
    if (!IsRetryable(errno)) return FailRecv(errno, true);
    if (errno == EINTR) continue;
    TWaitResult wait = WaitForSocket(FSocket, POLLIN, deadline);
    if (wait == TWaitResult::TimedOut) return FailRecv(ETIMEDOUT, false);
    if (wait == TWaitResult::Failed) return FailRecv(errno, true);
  }
}

Integer TIdTCPClient::UnacknowledgedBytes() const {
  int queued = 0;
  // SIOCOUTQ gives the bytes still in the send queue that the peer has not acknowledged; the
  // result is 0 without a socket or when the ioctl fails.
  if (FSocket < 0 || ::ioctl(FSocket, SIOCOUTQ, &queued) != 0) return 0;
  return queued;
}

Integer TIdTCPClient::FailRecv(Integer AError, bool ACloses) {
  FLastError = AError;
  if (ACloses) CloseSocket();
  return -1;
}
