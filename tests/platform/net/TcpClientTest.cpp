/*
 * Tests TIdTCPClient against loopback Server instances whose scripts run on their own thread. The
 * test thread and each script take turns through Gates (Release, Finished and local ones), so
 * writes, reads and closes happen in a known order. The fixture gives each test a fresh client,
 * and TScriptedClient overrides the two connect steps to inject errors without a network.
 * ReceiveAll and SendUntilFull loop over Recv and SendSome. The checks cover property ranges,
 * connect failures and time-outs, partial transfers, peer closes and resets, and how LastError and
 * Connected report each outcome.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/net/LoopbackServer.h"
#include "platform/net/TcpClient.h"
#include "platform/net/WinSock.h"

namespace {

using namespace loopback;
using Clock = std::chrono::steady_clock;

// duration_cast truncates, so 150.9 ms counts as 150; the time-out tests use this for a lower and
// an upper bound.
long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Receives until Count bytes arrived or a receive reports the end (0) or a failure (-1).
std::string ReceiveAll(TIdTCPClient& client, size_t count) {
  // Recv writes straight into the presized string; the resize at the end trims it to what came, so
  // asking for 10 and getting 4 and then 0 returns 4 bytes.
  std::string data(count, '\0');
  size_t got = 0;
  while (got < count) {
    // Only the remainder is asked for, so bytes that belong to a later message stay in the socket.
    Integer n = client.Recv(data.data() + got, static_cast<Integer>(count - got));
    // 0 is the peer's end and -1 a failure; the caller sees a short string and can then look at
    // LastError.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  data.resize(got);
  return data;
}

// A port on 127.0.0.1 nobody listens on: bound once, then closed again.
int ClosedPort() {
  // Binding to port 0 lets the kernel pick a free port; the socket is closed without a listen, so
  // a connect to that port is refused.
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = LoopbackAddress(0);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  // getsockname (through PortOf) reports the port the kernel picked.
  int port = PortOf(fd);
  close(fd);
  return port;
}

class TcpClientTest : public ::testing::Test {
 protected:
  // The client gets no owner; TOwned frees it when each test ends.
  TcpClientTest() : Client(New<TIdTCPClient>(nullptr)) {}

  // The default host is a dotted address because, as a later test shows, the client refuses names;
  // the connect time-out is 2000 ms.
  void ConnectTo(const Server& server, const String& host = "127.0.0.1") {
    Client->SetHost(host);
    Client->SetPort(server.Port());
    Client->Connect(2000);
  }

  TOwned<TIdTCPClient> Client;
};

// ---------------------------------------------------------------------------------------------
// Properties

TEST_F(TcpClientTest, StartsDisconnectedWithItsDefaults) {
  EXPECT_FALSE(Client->Connected());
  EXPECT_EQ(Client->GetHost(), "");
  EXPECT_EQ(Client->GetPort(), 0);
  // A fresh client reads with a 5000 ms time-out; the buffer sizes of 0 are kept as given.
  EXPECT_EQ(Client->GetReadTimeout(), 5000);
  EXPECT_EQ(Client->GetSendBufferSize(), 0);
  EXPECT_EQ(Client->GetRecvBufferSize(), 0);
  // Being a TComponent lets an owner free it, which the ownership test relies on.
  EXPECT_TRUE(Client->InheritsFrom(&TComponent::StaticClass()));
}

TEST_F(TcpClientTest, RefusesValuesOutOfRangeAndKeepsThePreviousOnes) {
  // Valid values go in first so that each refused setter can be seen to leave them unchanged.
  Client->SetPort(5000);
  Client->SetReadTimeout(100);
  Client->SetWriteTimeout(200);
  Client->SetSendBufferSize(1048576);
  Client->SetRecvBufferSize(1048576);
  // Ports outside 0..65535, time-outs of 0 or below and negative buffer sizes throw
  // EIdInvalidArgument.
  EXPECT_THROW(Client->SetPort(-1), EIdInvalidArgument);
  EXPECT_THROW(Client->SetPort(65536), EIdInvalidArgument);
  EXPECT_THROW(Client->SetReadTimeout(0), EIdInvalidArgument);
  EXPECT_THROW(Client->SetWriteTimeout(-5), EIdInvalidArgument);
  EXPECT_THROW(Client->SetSendBufferSize(-1), EIdInvalidArgument);
  EXPECT_THROW(Client->SetRecvBufferSize(-1), EIdInvalidArgument);
  EXPECT_EQ(Client->GetPort(), 5000);
  EXPECT_EQ(Client->GetReadTimeout(), 100);
  EXPECT_EQ(Client->GetWriteTimeout(), 200);
  EXPECT_EQ(Client->GetSendBufferSize(), 1048576);
  EXPECT_EQ(Client->GetRecvBufferSize(), 1048576);
  try {
    // The message names the refused value and the allowed range.
    Client->SetPort(70000);
    FAIL();
  } catch (const EIdInvalidArgument& e) {
    EXPECT_EQ(e.Message(), "Port 70000 is out of range (0..65535)");
  }
}

// ---------------------------------------------------------------------------------------------
// Connecting

TEST_F(TcpClientTest, ConnectsByAddressAndDisconnects) {
  Server server;
  // The script holds the connection open until the destructor (or the test) opens Release.
  server.Serve([&](int) { server.Release.Wait(); });
  ConnectTo(server);
  EXPECT_TRUE(Client->Connected());
  Client->Disconnect();
  EXPECT_FALSE(Client->Connected());
  // Disconnect on a closed client must not throw or change the state.
  Client->Disconnect();  // a second time is harmless
  EXPECT_FALSE(Client->Connected());
}

TEST_F(TcpClientTest, RefusesASecondConnectWhileConnected) {
  Server server;
  server.Serve([&](int) { server.Release.Wait(); });
  ConnectTo(server);
  // The second Connect throws EIdAlreadyConnected and leaves the first connection up.
  EXPECT_THROW(Client->Connect(1000), EIdAlreadyConnected);
  EXPECT_TRUE(Client->Connected());
}

TEST_F(TcpClientTest, ReconnectsAfterThePeerClosed) {
  Server first;
  // An empty script makes the server close right after accepting, so the client sees an end.
  first.Serve([](int) {});
  ConnectTo(first);
  // Finished means the server's socket is closed; the poll below then gives the client up to about
  // 1 s (500 × 2 ms) to notice.
  first.Finished.Wait();
  // The peer's end reaches us asynchronously; a few ms on loopback.
  for (int i = 0; i < 500 && Client->Connected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_FALSE(Client->Connected());
  Server second;
  second.Serve([](int fd) { WriteAll(fd, "x"); });
  ConnectTo(second);  // the ended connection is dropped, not refused as still live
  char byte = 0;
  EXPECT_EQ(Client->Recv(&byte, 1), 1);
  EXPECT_EQ(byte, 'x');
}

struct TBadSetup {
  const char* Name;
  const char* Host;
  int Port;
  int Timeout;
  const char* Message;
};

TEST_F(TcpClientTest, RefusesAMissingHostPortOrTimeOutBeforeAnyNetworking) {
  // Each case has exactly one bad field, so the message shows which check fired.
  const TBadSetup cases[] = {
      {"no host", "", 80, 1000, "No host to connect to"},
      {"no port", "127.0.0.1", 0, 1000, "No port to connect to"},
      {"zero time-out", "127.0.0.1", 80, 0, "Time-out of 0 ms is not valid; it must be at least 1 ms"},
  };
  for (const TBadSetup& c : cases) {
    SCOPED_TRACE(c.Name);
    // The same client is reused; each case overwrites host and port and the failed Connect leaves
    // it disconnected for the next one.
    Client->SetHost(c.Host);
    Client->SetPort(c.Port);
    try {
      Client->Connect(c.Timeout);
      ADD_FAILURE() << "no exception";
    } catch (const EIdInvalidArgument& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_FALSE(Client->Connected());
  }
}

TEST_F(TcpClientTest, ARefusedPortRaisesASocketErrorNamingTheTarget) {
  // Nothing listens on this port, so the kernel refuses the connect at once.
  int port = ClosedPort();
  Client->SetHost("127.0.0.1");
  Client->SetPort(port);
  try {
    Client->Connect(2000);
    FAIL() << "no exception";
  } catch (const EIdSocketError& e) {
    // LastError carries the errno, and the message names host, port, a readable cause and the
    // number.
    EXPECT_EQ(e.LastError(), ECONNREFUSED);
    EXPECT_EQ(e.Message(), Format("Cannot connect to 127.0.0.1:%d: connection refused (socket error %d)",
                                  {port, ECONNREFUSED}));
  }
  EXPECT_FALSE(Client->Connected());
}

TEST_F(TcpClientTest, AListenerThatNeverAcceptsRunsIntoTheConnectTimeOut) {
  // With backlog 0 and its queue filled, the kernel drops further connection requests.
  int listener = OpenListener(0);
  // A failed bind or listen gives -1, and nothing after this makes sense without a listener.
  ASSERT_GE(listener, 0);
  sockaddr_in target = LoopbackAddress(PortOf(listener));
  std::vector<int> fillers;
  for (int i = 0; i < 3; ++i) {
    // The connects are nonblocking, so they return at once (EINPROGRESS) instead of waiting on the
    // full queue; their results are not checked.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target);
    fillers.push_back(fd);
  }
  pollfd first = {fillers[0], POLLOUT, 0};
  // POLLOUT on the first filler means its handshake finished and it sits in the queue; the wait is
  // capped at 1000 ms.
  poll(&first, 1, 1000);  // the first one reaches the queue

  Client->SetHost("127.0.0.1");
  Client->SetPort(PortOf(listener));
  Clock::time_point start = Clock::now();
  bool timedOut = false;
  try {
    Client->Connect(150);
  } catch (const EIdConnectTimeout& e) {
    timedOut = true;
    EXPECT_EQ(e.Message(), Format("Connection to 127.0.0.1:%d timed out after 150 ms", {PortOf(listener)}));
  }
  long long elapsed = MillisecondsSince(start);
  // Read before the cleanup, because closing the fillers and the listener changes what the
  // client's connect ran into.
  bool kernelAccepted = Client->Connected();
  for (int fd : fillers) close(fd);
  close(listener);
  // Where the kernel completes the handshake anyway, the time-out cannot be provoked here and the
  // scripted tests below cover it.
  if (kernelAccepted) GTEST_SKIP() << "this kernel queues beyond the backlog; the injected wait covers it";
  EXPECT_TRUE(timedOut);
  // At least 150 ms shows the client waited its time-out; under 3000 ms shows it did not wait far
  // longer.
  EXPECT_GE(elapsed, 150);
  EXPECT_LT(elapsed, 3000);
  EXPECT_FALSE(Client->Connected());
}

// A client whose connect steps are replaced, as another transport or a test would.
class TScriptedClient : public TIdTCPClient {
  QJ_INLINE_CLASS(TScriptedClient, TIdTCPClient)
 public:
  using TIdTCPClient::TIdTCPClient;
  // A value of 0 or more replaces the result of the real connect step; -1 passes the call through.
  Integer StartError = -1;  // -1: the real connect
  bool WaitSucceeds = true;
  // The time-out the client handed to WaitForConnect, or -1 if it never got there.
  Integer Waited = -1;
  // Counted on every StartConnect, so 0 proves no connect step ran.
  Integer Starts = 0;  // connects that reached a socket

 protected:
  Integer StartConnect(Integer ASocket, Cardinal AAddr, Word APort) override {
    ++Starts;
    return StartError >= 0 ? StartError : TIdTCPClient::StartConnect(ASocket, AAddr, APort);
  }
  bool WaitForConnect(Integer ASocket, Integer ATimeout) override {
    Waited = ATimeout;
    // With WaitSucceeds false the real wait is skipped by the short-circuit and the wait reports
    // failure at once.
    return WaitSucceeds && TIdTCPClient::WaitForConnect(ASocket, ATimeout);
  }
};

struct TConnectFailure {
  const char* Name;
  Integer Error;
  const char* Text;
};

TEST(TcpClientConnectSteps, UnreachableTargetsRaiseSocketErrorsWithClearMessages) {
  // The first three errno values get fixed texts; any other gets the system's text, as EACCES
  // shows.
  const TConnectFailure cases[] = {
      {"network", ENETUNREACH, "network unreachable"},
      {"host", EHOSTUNREACH, "host unreachable"},
      {"refused", ECONNREFUSED, "connection refused"},
      {"other", EACCES, "Permission denied"},
  };
  for (const TConnectFailure& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh client per case, so no state from a failed connect carries over.
    TOwned<TScriptedClient> client(New<TScriptedClient>(nullptr));
    client->SetHost("127.0.0.1");
    client->SetPort(5000);
    client->StartError = c.Error;
    try {
      client->Connect(1000);
      ADD_FAILURE() << "no exception";
    } catch (const EIdSocketError& e) {
      EXPECT_EQ(e.LastError(), c.Error);
      EXPECT_EQ(e.Message(), Format("Cannot connect to 127.0.0.1:5000: %s (socket error %d)", {c.Text, c.Error}));
    }
    EXPECT_FALSE(client->Connected());
  }
}

TEST(TcpClientConnectSteps, AWaitThatRunsOutRaisesTheConnectTimeOut) {
  // The server only supplies a real port; Serve is never called, so nothing accepts.
  Server server;
  TOwned<TScriptedClient> client(New<TScriptedClient>(nullptr));
  client->SetHost("127.0.0.1");
  client->SetPort(server.Port());
  // EINPROGRESS sends the client on to WaitForConnect, which fails at once, so the test does not
  // take the 5000 ms.
  client->StartError = EINPROGRESS;
  client->WaitSucceeds = false;
  EXPECT_THROW(client->Connect(5000), EIdConnectTimeout);
  // The time-out given to Connect reaches the wait unchanged.
  EXPECT_EQ(client->Waited, 5000);
  EXPECT_FALSE(client->Connected());
}

TEST(TcpClientConnectSteps, AKernelTimeOutIsReportedAsAConnectTimeOut) {
  TOwned<TScriptedClient> client(New<TScriptedClient>(nullptr));
  client->SetHost("127.0.0.1");
  client->SetPort(5000);
  // A kernel ETIMEDOUT from the connect step becomes EIdConnectTimeout, not EIdSocketError.
  client->StartError = ETIMEDOUT;
  EXPECT_THROW(client->Connect(1000), EIdConnectTimeout);
}

struct THostCase {
  const char* Name;
  const char* Host;
};

// No name is looked up, whether a resolver knows it or not, and nothing leaves the machine: a
// name that was looked up would reach a socket, and no connect here does.
TEST(TcpClientConnectSteps, AnythingButADottedAddressIsRefusedBeforeAnySocket) {
  const THostCase cases[] = {
      {"known name", "localhost"},
      {"qualified name", "receiver.lan"},
      {"unknown name", "no-such-receiver.invalid"},
      {"part above 255", "300.1.2.3"},
      {"short form", "127.1"},
      {"hexadecimal", "0x7f.0.0.1"},
      {"leading zero", "010.0.0.1"},
      {"five parts", "1.2.3.4.5"},
      {"blank inside", "bad host"},
      {"trailing blank", "127.0.0.1 "},
      {"code page letters", "\xE9t\xE9"},
  };
  for (const THostCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOwned<TScriptedClient> client(New<TScriptedClient>(nullptr));
    client->SetHost(c.Host);
    client->SetPort(5000);
    try {
      client->Connect(1000);
      ADD_FAILURE() << "no exception";
    } catch (const EIdResolveError& e) {
      // String(c.Host) converts the raw text for Format, and the message quotes the host as given.
      EXPECT_EQ(e.Message(), Format("Host \"%s\" is not a dotted IPv4 address", {String(c.Host)}));
      EXPECT_EQ(e.LastError(), EINVAL);
    }
    // Starts stays 0 because the host is refused before any connect step.
    EXPECT_EQ(client->Starts, 0);
    EXPECT_FALSE(client->Connected());
  }
}

// ---------------------------------------------------------------------------------------------
// Sending and receiving

TEST_F(TcpClientTest, AReceiveReturnsWhatHasArrivedAndLaterCallsTheRest) {
  Server server;
  Gate secondHalf;
  // The script waits on secondHalf between its writes, so the two halves cannot arrive in one
  // receive.
  server.Serve([&](int fd) {
    WriteAll(fd, "0123456789");
    secondHalf.Wait();
    WriteAll(fd, "abcdefghij");
    server.Release.Wait();
  });
  ConnectTo(server);
  char buffer[100] = {};
  // With room for 100 bytes, Recv returns what has arrived (1 to 10 bytes) instead of waiting to
  // fill the buffer.
  Integer n = Client->Recv(buffer, sizeof buffer);
  // The first write may in theory reach us in pieces; it never merges with the second.
  ASSERT_GT(n, 0);
  std::string first(buffer, static_cast<size_t>(n));
  // Tops the first read up to exactly 10 bytes, so none of the second half is taken.
  first += ReceiveAll(*Client, 10 - static_cast<size_t>(n));
  EXPECT_EQ(first, "0123456789");
  // Only now does the script send its second half.
  secondHalf.Open();
  EXPECT_EQ(ReceiveAll(*Client, 10), "abcdefghij");
  EXPECT_EQ(Client->LastError(), 0);
}

TEST_F(TcpClientTest, ALargeSendGoesOutWholeThroughSmallSocketBuffers) {
  // Bytes depend on their position, so a lost, repeated or reordered chunk shows up as a mismatch.
  const std::string packet = Pattern(690528);
  std::string received;
  Server server;
  server.Serve([&](int fd) {
    // The server reads the whole packet before it replies, so Send must push it all through
    // 4096-byte buffers while the peer drains them.
    received = ReadExactly(fd, packet.size());
    // The client only checks the length of these 12 bytes.
    WriteAll(fd, std::string("\x01\x02\x00\x00\x00\x04\x00\x00\x00\x00\x00\x10", 12));
  });
  Client->SetSendBufferSize(4096);
  Client->SetRecvBufferSize(4096);
  ConnectTo(server);
  EXPECT_EQ(Client->Send(packet.data(), static_cast<Integer>(packet.size())), static_cast<Integer>(packet.size()));
  char reply[12] = {};
  EXPECT_EQ(ReceiveAll(*Client, sizeof reply).size(), 12u);
  // Finished is opened after the script stored received, and the gate's mutex makes that store
  // visible here.
  server.Finished.Wait();
  // EXPECT_TRUE instead of EXPECT_EQ keeps a failure from printing both large strings.
  EXPECT_TRUE(received == packet);
}

TEST_F(TcpClientTest, ALargeReplyInManySegmentsArrivesThroughRepeatedReceives) {
  const std::string reply = Pattern(690524, 3);
  Server server;
  server.Serve([&](int fd) {
    // 100000-byte pieces; substr clips the last one, which is 690524 − 600000 = 90524 bytes.
    for (size_t at = 0; at < reply.size(); at += 100000) WriteAll(fd, reply.substr(at, 100000));
  });
  // An 8192-byte receive buffer makes ReceiveAll take many Recv calls.
  Client->SetRecvBufferSize(8192);
  ConnectTo(server);
  std::string got = ReceiveAll(*Client, reply.size());
  EXPECT_EQ(got.size(), reply.size());
  EXPECT_TRUE(got == reply);
}

TEST_F(TcpClientTest, BufferSizesChangeOnALiveConnection) {
  Server server;
  server.Serve([](int fd) { WriteAll(fd, ReadExactly(fd, 4)); });
  ConnectTo(server);
  // The sizes are set after Connect, and the echo below shows the live socket still works.
  Client->SetSendBufferSize(1048576);
  Client->SetRecvBufferSize(1048576);
  EXPECT_EQ(Client->Send("ping", 4), 4);
  EXPECT_EQ(ReceiveAll(*Client, 4), "ping");
}

TEST_F(TcpClientTest, APeerThatClosesEndsTheConnection) {
  Server server;
  server.Serve([](int fd) { WriteAll(fd, "bye"); });
  ConnectTo(server);
  EXPECT_EQ(ReceiveAll(*Client, 3), "bye");
  char byte = 0;
  // 0 means the peer ended the stream, and the client then counts as disconnected.
  EXPECT_EQ(Client->Recv(&byte, 1), 0);
  EXPECT_FALSE(Client->Connected());
  // After the end the client is closed, so a further Recv fails with ENOTCONN and does not return
  // 0 again.
  EXPECT_EQ(Client->Recv(&byte, 1), -1);
  EXPECT_EQ(Client->LastError(), ENOTCONN);
}

TEST_F(TcpClientTest, ConnectedTurnsFalseOnceThePeerClosedAndAllWasRead) {
  Server server;
  server.Serve([](int fd) { WriteAll(fd, "z"); });
  ConnectTo(server);
  server.Finished.Wait();
  // The peer has closed, but Connected stays true while a byte is unread.
  EXPECT_TRUE(Client->Connected());  // a byte is still waiting to be read
  char byte = 0;
  EXPECT_EQ(Client->Recv(&byte, 1), 1);
  // The peer's end reaches us asynchronously; a few ms on loopback.
  for (int i = 0; i < 500 && Client->Connected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_FALSE(Client->Connected());
}

TEST_F(TcpClientTest, ASilentPeerMakesTheReceiveTimeOutAndKeepsTheConnection) {
  Server server;
  Gate speak;
  server.Serve([&](int fd) {
    speak.Wait();
    WriteAll(fd, "late");
    server.Release.Wait();
  });
  ConnectTo(server);
  // Set after Connect, so only the receive below uses 100 ms.
  Client->SetReadTimeout(100);
  char buffer[8] = {};
  Clock::time_point start = Clock::now();
  // Nothing arrives, so Recv gives up after the read time-out with -1 and ETIMEDOUT and leaves the
  // connection open.
  EXPECT_EQ(Client->Recv(buffer, sizeof buffer), -1);
  long long elapsed = MillisecondsSince(start);
  EXPECT_EQ(Client->LastError(), ETIMEDOUT);
  EXPECT_GE(elapsed, 100);
  EXPECT_LT(elapsed, 3000);
  EXPECT_TRUE(Client->Connected());
  speak.Open();
  // Raised before the gate opens, so the late bytes have time to arrive.
  Client->SetReadTimeout(2000);
  EXPECT_EQ(ReceiveAll(*Client, 4), "late");
}

TEST_F(TcpClientTest, SendingToAPeerThatWentAwayFailsWithoutASignal) {
  Server server;
  // The peer closes at once without reading, so data sent to it draws a reset.
  server.Serve([](int) {});
  ConnectTo(server);
  server.Finished.Wait();
  // The first bytes may still be taken before the peer's reset comes back.
  Integer result = 0;
  // Up to 500 tries 2 ms apart: the first send can succeed before the reset comes back. A SIGPIPE
  // would end the test process, so reaching the checks shows the send raised none.
  for (int i = 0; i < 500 && result != -1; ++i) {
    result = Client->Send("data", 4);
    if (result != -1) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(result, -1);
  // Which of the three errno values appears depends on when the reset arrives relative to the
  // send.
  EXPECT_TRUE(Client->LastError() == EPIPE || Client->LastError() == ECONNRESET || Client->LastError() == ENOTCONN)
      << Client->LastError();
  EXPECT_FALSE(Client->Connected());
}

TEST_F(TcpClientTest, APeerThatStopsReadingEndsALargeSendAfterTheWriteTimeOut) {
  // The listener's 4096-byte receive buffer passes to the accepted socket; with the client's
  // 4096-byte send buffer and a peer that never reads, 16 MiB cannot all go out.
  Server server(4096);
  server.Serve([&](int) { server.Release.Wait(); });
  Client->SetSendBufferSize(4096);
  Client->SetWriteTimeout(100);
  ConnectTo(server);
  const std::string big = Pattern(16 * 1024 * 1024);
  Clock::time_point start = Clock::now();
  Integer sent = Client->Send(big.data(), static_cast<Integer>(big.size()));
  long long elapsed = MillisecondsSince(start);
  // Some bytes were taken but not all, the send stopped with ETIMEDOUT after about 100 ms, and
  // Send closed the connection, unlike SendSome below.
  EXPECT_GT(sent, 0);
  EXPECT_LT(sent, static_cast<Integer>(big.size()));
  EXPECT_EQ(Client->LastError(), ETIMEDOUT);
  EXPECT_GE(elapsed, 100);
  EXPECT_LT(elapsed, 3000);
  EXPECT_FALSE(Client->Connected());
}

// Sends the data piece by piece until the socket takes no more within the write time-out (or
// all went); the number of bytes taken.
Integer SendUntilFull(TIdTCPClient& client, const std::string& data) {
  // Sums what successive SendSome calls took; the first negative result (time-out or failure) ends
  // the loop, and the caller reads the cause from LastError.
  Integer taken = 0;
  while (taken < static_cast<Integer>(data.size())) {
    const Integer n = client.SendSome(data.data() + taken, static_cast<Integer>(data.size()) - taken);
    if (n < 0) break;
    taken += n;
  }
  return taken;
}

TEST_F(TcpClientTest, ASendThatTimesOutResetsTheConnectionSoThePeerSeesNoCleanEnd) {
  Server server(4096);
  std::string ending;
  server.Serve([&](int fd) {
    server.Release.Wait();
    // ReadToTheEnd reports how the stream ended: "end" for an orderly close, "reset" for an abort.
    ending = ReadToTheEnd(fd);
  });
  Client->SetSendBufferSize(4096);
  Client->SetWriteTimeout(100);
  ConnectTo(server);
  const std::string big = Pattern(16 * 1024 * 1024);
  EXPECT_LT(Client->Send(big.data(), static_cast<Integer>(big.size())), static_cast<Integer>(big.size()));
  EXPECT_EQ(Client->LastError(), ETIMEDOUT);
  // Release comes only after Send returned, so the server read nothing while the client was
  // sending.
  server.Release.Open();
  ASSERT_TRUE(server.Finished.Wait());
  EXPECT_EQ(ending, "reset") << "a torn message must not end like a whole one";
}

TEST_F(TcpClientTest, ResetConnectionDropsWhatIsUnsentAndThePeerSeesAReset) {
  Server server(4096);
  std::string received, ending;
  server.Serve([&](int fd) {
    server.Release.Wait();
    ending = ReadToTheEnd(fd, &received);
  });
  Client->SetSendBufferSize(4096);
  Client->SetWriteTimeout(100);
  ConnectTo(server);
  const std::string big = Pattern(4 * 1024 * 1024);
  // SendSome keeps the connection after its time-out, so the client is still connected with its
  // buffers full.
  const Integer taken = SendUntilFull(*Client, big);
  ASSERT_EQ(Client->LastError(), ETIMEDOUT);
  // Dropping the connection discards what the socket still held; the second call below must change
  // nothing.
  Client->ResetConnection();
  EXPECT_FALSE(Client->Connected());
  Client->ResetConnection();  // a second time is harmless
  server.Release.Open();
  ASSERT_TRUE(server.Finished.Wait());
  EXPECT_EQ(ending, "reset");
  // The peer got fewer bytes than the socket had taken, and what it got is an unbroken prefix of
  // the data.
  EXPECT_LT(received.size(), static_cast<size_t>(taken)) << "what the socket still held was dropped";
  EXPECT_TRUE(received == big.substr(0, received.size()));
}

// What was sent stays counted until the peer's side took it: a sender learns from it that a
// slow reader still reads although the socket took the whole message long ago.
TEST_F(TcpClientTest, UnacknowledgedBytesFallToNothingAsThePeerReads) {
  // Without a connection the count is 0.
  EXPECT_EQ(Client->UnacknowledgedBytes(), 0) << "not connected";
  Server server(4096);
  std::string received;
  server.Serve([&](int fd) {
    server.Release.Wait();
    // The script reads only after Release, so the sent bytes pile up unacknowledged.
    received = ReadExactly(fd, 1024 * 1024);
  });
  // Only the write time-out is set; the 4096-byte receive buffer of the peer limits how much it
  // takes.
  Client->SetWriteTimeout(100);
  ConnectTo(server);
  const std::string data = Pattern(1024 * 1024);
  const Integer taken = SendUntilFull(*Client, data);
  ASSERT_GT(taken, 0);
  // Between 1 and taken: the count can never exceed what the socket accepted.
  EXPECT_GT(Client->UnacknowledgedBytes(), 0) << "the peer reads nothing yet";
  EXPECT_LE(Client->UnacknowledgedBytes(), taken);
  server.Release.Open();
  // After Release the peer drains, so a blocking Send of the rest completes in full.
  EXPECT_EQ(Client->Send(data.data() + taken, static_cast<Integer>(data.size()) - taken),
            static_cast<Integer>(data.size()) - taken);
  ASSERT_TRUE(server.Finished.Wait());
  EXPECT_EQ(received.size(), data.size());
  // Acknowledgments arrive asynchronously, so the count is polled for up to 10 s.
  const Clock::time_point start = Clock::now();
  while (Client->UnacknowledgedBytes() > 0 && MillisecondsSince(start) < 10000) std::this_thread::yield();
  EXPECT_EQ(Client->UnacknowledgedBytes(), 0) << "the peer took every byte";
  // After Disconnect the count is 0 again, as before the connect.
  Client->Disconnect();
  EXPECT_EQ(Client->UnacknowledgedBytes(), 0);
}

TEST_F(TcpClientTest, DisconnectEndsTheStreamCleanlyAfterWhatWasSent) {
  Server server;
  std::string received, ending;
  // The script records the bytes and how the stream ended, so the test can see both.
  server.Serve([&](int fd) { ending = ReadToTheEnd(fd, &received); });
  ConnectTo(server);
  EXPECT_EQ(Client->Send("whole", 5), 5);
  Client->Disconnect();
  ASSERT_TRUE(server.Finished.Wait());
  EXPECT_EQ(received, "whole");
  // Disconnect delivered every byte sent and then an orderly end, not a reset.
  EXPECT_EQ(ending, "end");
}

TEST_F(TcpClientTest, SendSomeTakesWhatFitsAndATimeOutKeepsTheStreamWhole) {
  Server server(4096);
  std::string received;
  server.Serve([&](int fd) {
    server.Release.Wait();
    // More than will ever come, so ReadExactly returns when the client's end arrives, holding
    // exactly what was sent.
    received = ReadExactly(fd, 64 * 1024 * 1024);
  });
  Client->SetSendBufferSize(4096);
  Client->SetWriteTimeout(100);
  ConnectTo(server);
  const std::string big = Pattern(16 * 1024 * 1024);
  // SendSome returns once the buffers hold what fits, without waiting for the rest and without an
  // error.
  const Integer first = Client->SendSome(big.data(), static_cast<Integer>(big.size()));
  ASSERT_GT(first, 0);
  EXPECT_LT(first, static_cast<Integer>(big.size())) << "only what the buffers hold";
  EXPECT_EQ(Client->LastError(), 0);
  Clock::time_point start = Clock::now();
  // Sends the rest piece by piece until a SendSome times out, counting everything taken.
  const Integer taken = first + SendUntilFull(*Client, big.substr(static_cast<size_t>(first)));
  EXPECT_EQ(Client->LastError(), ETIMEDOUT);
  EXPECT_GE(MillisecondsSince(start), 100);
  // Unlike Send, a timed-out SendSome leaves the connection open.
  EXPECT_TRUE(Client->Connected()) << "a time-out leaves the connection open";
  Client->Disconnect();
  // Disconnect first and then Release, so the peer reads up to an orderly end.
  server.Release.Open();
  ASSERT_TRUE(server.Finished.Wait());
  // Every byte the client reported as taken arrived, in order, and nothing more.
  EXPECT_TRUE(received == big.substr(0, static_cast<size_t>(taken))) << "every byte taken arrived, in order";
}

// The peer resets while nothing is read; Connected notices it on its look at the socket.
struct TPendingResetCase {
  const char* Name;
  // Makes one client call and returns its result.
  std::function<Integer(TIdTCPClient&)> Call;
};

TEST_F(TcpClientTest, AResetThatConnectedNoticedIsReportedByTheNextCall) {
  char buffer[4] = {};
  const TPendingResetCase cases[] = {
      {"receive", [&](TIdTCPClient& c) { return c.Recv(buffer, sizeof buffer); }},
      {"send", [](TIdTCPClient& c) { return c.Send("data", 4); }},
      {"send some", [](TIdTCPClient& c) { return c.SendSome("data", 4); }},
  };
  for (const TPendingResetCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The reset goes out once the connect is through: a reset while it runs fails the connect.
    Gate connected;  // before the server, whose thread waits on it
    Server server;
    server.Serve([&](int fd) {
      connected.Wait();
      // Linger on with a zero time makes the close after the script send a reset instead of an
      // orderly end.
      const linger abortive{1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    });
    ConnectTo(server);
    connected.Open();
    ASSERT_TRUE(server.Finished.Wait());
    // The reset reaches us asynchronously; a few ms on loopback.
    for (int i = 0; i < 500 && Client->Connected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(Client->Connected());
    // Asking Connected again must not consume the pending error.
    EXPECT_FALSE(Client->Connected()) << "asking again keeps the error";
    // The first call reports the reset with -1 and ECONNRESET and closes the client, so the second
    // gets ENOTCONN.
    EXPECT_EQ(c.Call(*Client), -1) << "not a clean end";
    EXPECT_EQ(Client->LastError(), ECONNRESET);
    EXPECT_EQ(c.Call(*Client), -1);
    EXPECT_EQ(Client->LastError(), ENOTCONN) << "the failed connection was closed";
  }
}

struct TBadCall {
  const char* Name;
  std::function<Integer(TIdTCPClient&)> Call;
  Integer Result;
  Integer Error;
};

TEST_F(TcpClientTest, BadArgumentsFailWithoutTouchingTheConnection) {
  Server server;
  // An echo of 2 bytes, used at the end to show the bad calls left the stream intact.
  server.Serve([](int fd) { WriteAll(fd, ReadExactly(fd, 2)); });
  ConnectTo(server);
  char buffer[4] = {};
  // Sending 0 bytes succeeds with 0 and no error even from null, while SendSome of 0 bytes is
  // EINVAL.
  const TBadCall cases[] = {
      {"receive nothing", [&](TIdTCPClient& c) { return c.Recv(buffer, 0); }, -1, EINVAL},
      {"receive negative", [&](TIdTCPClient& c) { return c.Recv(buffer, -3); }, -1, EINVAL},
      {"receive to null", [](TIdTCPClient& c) { return c.Recv(nullptr, 4); }, -1, EINVAL},
      {"send negative", [&](TIdTCPClient& c) { return c.Send(buffer, -1); }, -1, EINVAL},
      {"send from null", [](TIdTCPClient& c) { return c.Send(nullptr, 4); }, -1, EINVAL},
      {"send nothing", [](TIdTCPClient& c) { return c.Send(nullptr, 0); }, 0, 0},
      {"send some of nothing", [&](TIdTCPClient& c) { return c.SendSome(buffer, 0); }, -1, EINVAL},
      {"send some from null", [](TIdTCPClient& c) { return c.SendSome(nullptr, 4); }, -1, EINVAL},
  };
  for (const TBadCall& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Call(*Client), c.Result);
    EXPECT_EQ(Client->LastError(), c.Error);
    // No bad call may close the connection.
    EXPECT_TRUE(Client->Connected());
  }
  EXPECT_EQ(Client->Send("ok", 2), 2);
  EXPECT_EQ(ReceiveAll(*Client, 2), "ok");
}

TEST_F(TcpClientTest, SendAndReceiveFailWhenNotConnected) {
  char buffer[4] = {};
  // A client that never connected fails every transfer with -1 and ENOTCONN.
  EXPECT_EQ(Client->Send("data", 4), -1);
  EXPECT_EQ(Client->LastError(), ENOTCONN);
  EXPECT_EQ(Client->SendSome("data", 4), -1);
  EXPECT_EQ(Client->LastError(), ENOTCONN);
  EXPECT_EQ(Client->Recv(buffer, 4), -1);
  EXPECT_EQ(Client->LastError(), ENOTCONN);
}

TEST(TcpClientOwnership, FreeingTheOwnerClosesTheConnection) {
  Server server;
  std::string seen = "unset";
  server.Serve([&](int fd) {
    char byte = 0;
    // Any other outcome, silence or a received byte or an error, counts as "no end".
    seen = WaitReadable(fd) && recv(fd, &byte, 1, 0) == 0 ? "end" : "no end";
  });
  TComponent* owner = New<TComponent>(nullptr);
  // The client is not wrapped in TOwned: the owner frees it.
  auto* client = New<TIdTCPClient>(owner);
  client->SetHost("127.0.0.1");
  client->SetPort(server.Port());
  client->Connect(2000);
  // Freeing the owner also frees the client, which closes its socket, and the server sees an
  // orderly end.
  Free(owner);
  ASSERT_TRUE(server.Finished.Wait());
  EXPECT_EQ(seen, "end");
}

}  // namespace
