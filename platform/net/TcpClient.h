// The TCP client component: one IPv4 connection to Host:Port with a bounded connect, blocking
// whole-buffer sends and receives of whatever has arrived, each bounded by a time-out so that a
// silent or stalled peer cannot hang the caller. Meant for one thread at a time.
//
// Host is a dotted IPv4 address and nothing else: no name is ever looked up, so text that is no
// address (a typing error, a damaged setting) fails at once and never reaches a resolver or the
// network.
#pragma once

#include "platform/rtl/Component.h"
#include "platform/rtl/SysUtils.h"

QJ_EXCEPTION(EIdException, Exception)

// A socket operation the system refused; LastError is the system's error number.
class EIdSocketError : public EIdException {
  QJ_CLASS(EIdSocketError, EIdException)
 public:
  EIdSocketError(Integer AError, const String& AMsg) : EIdException(AMsg), FLastError(AError) {}
  Integer LastError() const { return FLastError; }

 private:
  Integer FLastError = 0;
};

QJ_EXCEPTION(EIdResolveError, EIdSocketError)        // the host is no dotted IPv4 address
QJ_EXCEPTION(EIdConnectTimeout, EIdException)        // no answer within the connect time-out
QJ_EXCEPTION(EIdAlreadyConnected, EIdException)      // Connect on a live connection
QJ_EXCEPTION(EIdInvalidArgument, EIdException)       // a property or argument out of range

class TIdTCPClient : public TComponent {
  QJ_CLASS(TIdTCPClient, TComponent)
 public:
  static constexpr Integer DefaultConnectTimeout = 5000;
  static constexpr Integer DefaultReadTimeout = 5000;
  static constexpr Integer DefaultWriteTimeout = 30000;

  explicit TIdTCPClient(TComponent* AOwner);
  ~TIdTCPClient() override;

  // A dotted IPv4 address (four decimal parts 0..255); used by the next Connect.
  const String& GetHost() const { return FHost; }
  void SetHost(const String& Value) { FHost = Value; }
  // 0..65535 (0 = not set; Connect refuses it); raises EIdInvalidArgument otherwise.
  Integer GetPort() const { return FPort; }
  void SetPort(Integer Value);
  // The values SetPort takes.
  static constexpr Integer MaxPort = 65535;
  static constexpr bool IsPortInRange(Integer Value) { return Value >= 0 && Value <= MaxPort; }

  // Longest wait of one Recv for its first byte, in ms (at least 1).
  Integer GetReadTimeout() const { return FReadTimeout; }
  void SetReadTimeout(Integer Value);
  // Longest time one Send may go without the socket taking a byte, in ms (at least 1).
  Integer GetWriteTimeout() const { return FWriteTimeout; }
  void SetWriteTimeout(Integer Value);
  // The socket's kernel buffer sizes in bytes; 0 leaves the system's own (automatic) size. They
  // apply from the next Connect, or at once on a live connection; the system may round them.
  Integer GetSendBufferSize() const { return FSendBufferSize; }
  void SetSendBufferSize(Integer Value);
  Integer GetRecvBufferSize() const { return FRecvBufferSize; }
  void SetRecvBufferSize(Integer Value);

  // Connects to Host:Port, waiting at most ATimeout ms (at least 1). Raises EIdAlreadyConnected,
  // EIdInvalidArgument (no host, no port, bad time-out), EIdResolveError, EIdConnectTimeout or
  // EIdSocketError (refused, unreachable, ...); on failure the client stays disconnected. A host
  // that is no dotted address raises EIdResolveError before any socket exists.
  void Connect(Integer ATimeout = DefaultConnectTimeout);
  // True while the socket is open and the peer has not closed its side (with nothing unread).
  // A failure the check finds (a reset by the peer) is kept for the next Send or Recv, which
  // reports it instead of a clean end.
  bool Connected() const;
  // Closes the connection; harmless when there is none. The peer sees a clean end of stream
  // after what was sent.
  void Disconnect();
  // Closes the connection abortively: what the socket still holds to send is dropped and the peer
  // sees a reset, never a clean end, so that it cannot take a torn message for a whole one.
  // Harmless when there is none.
  void ResetConnection();

  // Sends Count bytes, waiting while the socket's buffer is full. Returns Count when all went;
  // when the peer fails or takes nothing for WriteTimeout, the connection is reset (the stream
  // is torn mid-message) and the result is the number of bytes the socket took before, or -1
  // when it took none. -1 too when not connected or for a negative Count or a null buffer.
  // Never raises SIGPIPE.
  Integer Send(const void* Buffer, Integer Count);
  // Sends what the socket's buffer takes of Count bytes (Count >= 1), waiting at most
  // WriteTimeout for room for the first one. Returns the number taken; -1 on a time-out (nothing
  // of this call went out and the connection stays open), on a failure (the connection is
  // reset), when not connected or for bad arguments. Never raises SIGPIPE.
  Integer SendSome(const void* Buffer, Integer Count);
  // Receives up to Count bytes (Count >= 1), waiting at most ReadTimeout for the first one.
  // Returns the number received; 0 when the peer closed the connection (which is then closed
  // here too); -1 on a time-out (the connection stays open), on a failure (the connection is
  // closed), when not connected or for bad arguments.
  Integer Recv(void* Buffer, Integer Count);
  // The system error number behind the last Send or Recv that failed (ETIMEDOUT for a time-out),
  // 0 after one that succeeded.
  Integer LastError() const { return FLastError; }
  // The bytes the socket took that the peer has not acknowledged yet: what a send handed over
  // still leaves while this falls. 0 when not connected.
  Integer UnacknowledgedBytes() const;

 protected:
  // The connect steps, replaceable by tests and other transports.
  // Starts a non-blocking connect of ASocket; 0 when connected at once, EINPROGRESS while under
  // way, otherwise the error number.
  virtual Integer StartConnect(Integer ASocket, Cardinal AAddr, Word APort);
  // Waits until the started connect finishes (either way); False when ATimeout ms ran out first.
  virtual bool WaitForConnect(Integer ASocket, Integer ATimeout);

 private:
  Integer OpenConnectedSocket(Cardinal AAddr, Integer ATimeout);
  void ApplyBufferSizes(Integer ASocket) const;
  void CloseSocket();
  Integer FailSend(Integer AError, Integer ASent, bool ACloses);
  Integer FailRecv(Integer AError, bool ACloses);
  // Takes the failure Connected found, if any (0 when none).
  Integer TakePendingError();

  String FHost;
  Integer FPort = 0;
  Integer FReadTimeout = DefaultReadTimeout;
  Integer FWriteTimeout = DefaultWriteTimeout;
  Integer FSendBufferSize = 0;
  Integer FRecvBufferSize = 0;
  Integer FSocket = -1;
  Integer FLastError = 0;
  // A failure Connected's look at the socket consumed; the next Send or Recv reports it.
  mutable Integer FPendingError = 0;
};
