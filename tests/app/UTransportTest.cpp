// Transfers against a scripted fake receiver on loopback: good replies, hostile replies (wrong
// lengths, short reads, resets, silence), no listener, uploads; then the dialog around them.
#include <netinet/tcp.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "app/SampleImage.h"
#include "app/UTransport.h"
#include "editors/qvLabel.h"
#include "platform/forms/ControlsTestSupport.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/net/LoopbackServer.h"
#include "platform/os/Backend.h"
#include "platform/rtl/Scopes.h"
#include "support/CaseNames.h"
#include "support/ImageViewsFixture.h"
#include "support/ReceiverBytes.h"

namespace {

using namespace loopback;


const TDBImage& SampleImage() {
  static const TDBImage image = [] {
    TDBImage built;
    BuildSampleImage(built, 5, TSampleSize::Small);
    return built;
  }();
  return image;
}

// A good download reply: the header, status done and the image.
std::string ImageReply(const TDBImage& image = SampleImage()) {
  return HeaderBytes(0x0101, 690524) + U32Bytes(0x10) + ImageBytes(image);
}
std::string StatusReply(uint32_t length, uint32_t status) { return HeaderBytes(0x0101, length) + U32Bytes(status); }

// Cuts the bytes into pieces of the given sizes (the rest is the last piece).
std::vector<std::string> Pieces(const std::string& bytes, std::vector<size_t> sizes) {
  std::vector<std::string> pieces;
  size_t at = 0;
  for (size_t size : sizes) {
    pieces.push_back(bytes.substr(at, size));
    at += size;
  }
  if (at < bytes.size()) pieces.push_back(bytes.substr(at));
  return pieces;
}

// How the fake receiver ends after its reply: it ends its side of the stream, resets, or waits
// silently. Unless it resets, it then reads until the editor ends the connection.
enum class TReceiverEnd { Close, Reset, Silence };

// What the fake receiver did: the bytes it received, how the editor ended the connection ("end"
// for a clean end of stream, "reset"; empty when the receiver reset first), and how far its
// script came (the pieces it sent or the bytes it read), for a test to act on meanwhile.
struct TReceiverLog {
  std::string Received;
  std::string Ending;
  std::atomic<size_t> Progress{0};
};

// How a send that failed saw the editor end the connection.
std::string FailedSendEnding() { return errno == ECONNRESET ? "reset" : std::strerror(errno); }

// Reads the request (AExpect bytes), answers with the pieces one send each, then ends.
Server::Script FakeReceiver(size_t expect, std::vector<std::string> reply, TReceiverEnd end, TReceiverLog& log) {
  return [expect, reply = std::move(reply), end, &log](int fd) {
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    log.Ending = ReadUntil(fd, expect, log.Received);
    if (!log.Ending.empty()) return;  // the editor ended first
    for (const std::string& piece : reply)
      if (!WriteAll(fd, piece)) {
        log.Ending = FailedSendEnding();
        return;
      }
    if (end == TReceiverEnd::Reset) {
      const linger abort{1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
      return;
    }
    if (end == TReceiverEnd::Close) shutdown(fd, SHUT_WR);
    log.Ending = ReadToTheEnd(fd);
  };
}

constexpr auto kTrickleGap = std::chrono::milliseconds(30);
constexpr size_t kTricklePieces = 1000;  // 30 s: far longer than any cancel takes

// Reads the download request, sends the header and status of a good reply, then the image in
// pieces of APiece bytes every 30 ms until the editor ends the connection (or 30 s passed).
Server::Script TricklingReceiver(size_t piece, TReceiverLog& log) {
  return [piece, &log](int fd) {
    log.Ending = ReadUntil(fd, 8, log.Received);
    if (!log.Ending.empty()) return;
    const std::string image = ImageReply().substr(12);
    if (!WriteAll(fd, ImageReply().substr(0, 12))) return;
    // On a steady beat: a piece that came late would let a waiting receive run out.
    auto beat = std::chrono::steady_clock::now();
    for (size_t i = 0; i < kTricklePieces && (i + 1) * piece <= image.size(); ++i) {
      beat += kTrickleGap;
      std::this_thread::sleep_until(beat);
      // The editor's end shows as the stream becoming readable (its end or its reset).
      pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, 0) > 0) break;
      if (send(fd, image.data() + i * piece, piece, MSG_NOSIGNAL) != ssize_t(piece)) {
        log.Ending = FailedSendEnding();
        return;
      }
      ++log.Progress;
    }
    log.Ending = ReadToTheEnd(fd);
  };
}

// Reads the upload request 400 bytes every 30 ms until the editor ends the connection.
Server::Script SlowReader(TReceiverLog& log) {
  return [&log](int fd) {
    char chunk[400];
    while (log.Received.size() < 8 + TDBImage::Size && WaitReadable(fd)) {
      const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
      if (got <= 0) {
        log.Ending = got == 0 ? "end" : errno == ECONNRESET ? "reset" : std::strerror(errno);
        return;
      }
      log.Received.append(chunk, size_t(got));
      log.Progress = log.Received.size();
      std::this_thread::sleep_for(kTrickleGap);
    }
  };
}

// A port on 127.0.0.1 nobody listens on.
int UnusedPort() {
  const int fd = OpenListener(1);
  const int port = PortOf(fd);
  close(fd);
  return port;
}

// Both sides of the transfer as a log: the messages in order, "pause N" for each pause, and what
// happened to the main window's image. Each wait between two polls advances the clock 250 ms;
// the user closes the dialog once CancelWhen answers true.
class TTransferLog : public ITransferProgress, public ITransferTarget {
 public:
  static constexpr DWORD kWaitStep = 250;

  void ShowStatus(const String& AText) override {
    Events.push_back(AText);
    ShownAt.push_back(Clock);
  }
  void ShowDataMoving(bool AMoving) override { Moving = AMoving; }
  bool KeepWaiting() override {
    Clock += kWaitStep;
    Cancelled = Cancelled || (CancelWhen && CancelWhen());
    return !Cancelled;
  }
  DWORD Now() override { return Clock; }
  void Pause(Integer AMilliseconds) override { Events.push_back("pause " + IntToStr(AMilliseconds)); }

  void ShowTransferStatus(const String& AText) override { Panel = AText; }
  void OpenReceivedImage(const TDBImage& AImage, const String& AAddress) override {
    // Stands for a load that fails: the main window refuses images without the magic.
    if (!AImage.HasMagic()) throw Exception("This is not DB file");
    Opened = ImageBytes(AImage);
    Events.push_back("opened as " + AAddress);
  }
  void CloseReceivedImage() override {
    Opened.clear();
    Events.push_back("closed");
  }
  const TDBImage& RebuildUploadImage() override {
    if (!RebuildError.empty()) throw Exception(RebuildError);
    return SampleImage();
  }

  std::vector<String> Events;
  std::vector<DWORD> ShownAt;  // the clock at each message
  String Panel;
  std::string Opened;
  String RebuildError;
  bool Moving = false;
  DWORD Clock = 1000;
  std::function<bool()> CancelWhen;
  bool Cancelled = false;
};

class TransferTest : public ::testing::Test {
 protected:
  TSTBAddr Receiver() const { return {"127.0.0.1", Fake.Port()}; }

  // Before the server, whose thread writes it until the server goes.
  TReceiverLog Received;
  Server Fake;
  TTransferLog Log;
  TOwned<TTransferClient> Client{New<TTransferClient>(nullptr)};
  TReceiverTransfer Transfer{*Client, Log, Log};
};

// ------------------------------------------------------------------ downloads

struct TDownloadCase {
  const char* Name;
  std::vector<std::string> Reply;
  TReceiverEnd End;
  std::vector<String> Events;  // after "closed" (the start) and "Start Downloading..."
  bool Opens;
  // How the receiver saw the editor end the connection: cleanly after a whole reply, else reset
  // (when the receiver ended first, the editor's side closed on the end; "" when it reset).
  const char* Ending;
};

const std::string kHalfImage = ImageReply().substr(0, 8 + 4 + 690520 / 2);

TDBImage ImageWithoutMagic() {
  TDBImage image = SampleImage();
  image.SetU32(0, 0x12345678);
  return image;
}

const std::vector<String> kSizeErrorEvents = {"Download Size Error !!!", "pause 2000", "Recv Failed !!!",
                                              "pause 2000"};
const std::vector<String> kHeaderOnlyEvents = {"Received Only Header Data ..", "pause 2000", "Recv Failed !!!",
                                               "pause 2000"};
const std::vector<String> kTooLongEvents = {"Different recevied data size", "Recv Failed !!!", "pause 2000"};

class Download : public TransferTest, public ::testing::WithParamInterface<TDownloadCase> {};

TEST_P(Download, MessagesAndFinalState) {
  const TDownloadCase& c = GetParam();
  Fake.Serve(FakeReceiver(8, c.Reply, c.End, Received));
  Transfer.Download(Receiver());

  std::vector<String> expected = {"closed", "Start Downloading..."};
  expected.insert(expected.end(), c.Events.begin(), c.Events.end());
  EXPECT_EQ(Log.Events, expected);
  EXPECT_EQ(Log.Opened, c.Opens ? ImageBytes(SampleImage()) : std::string());
  EXPECT_FALSE(Client->Connected());
  EXPECT_FALSE(Log.Moving) << "the animation stops";
  ASSERT_TRUE(Fake.Finished.Wait());
  EXPECT_EQ(Received.Received, HeaderBytes(0x0101, 0)) << "the request";
  EXPECT_EQ(Received.Ending, c.Ending);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, Download,
    ::testing::Values(
        TDownloadCase{"GoodImageInManySegments",
                      Pieces(ImageReply(), {3, 9, 1000, 65536, 1, 200000, 7}),
                      TReceiverEnd::Close,
                      {"Recv Success !!!", "opened as 127.0.0.1"},
                      true, "end"},
        TDownloadCase{"HeaderSplitOverSegments", Pieces(ImageReply(), {1, 2, 2, 3}), TReceiverEnd::Close,
                      {"Recv Success !!!", "opened as 127.0.0.1"}, true, "end"},
        TDownloadCase{"GoodImageThenSilence", {ImageReply()}, TReceiverEnd::Silence,
                      {"Recv Success !!!", "opened as 127.0.0.1"}, true, "end"},
        TDownloadCase{"Length690528", {HeaderBytes(0x0101, 690528) + U32Bytes(0x10) + ImageBytes(SampleImage())},
                      TReceiverEnd::Close, kTooLongEvents, false, "reset"},
        TDownloadCase{"LengthMaximum", {HeaderBytes(0x0101, 0x7FFFFFFF) + U32Bytes(0x10)}, TReceiverEnd::Close,
                      kTooLongEvents, false, "reset"},
        TDownloadCase{"StatusDoneWithoutImage", {StatusReply(4, 0x10)}, TReceiverEnd::Close,
                      {"Recv Success !!!", "Different recevied data size"}, false, "end"},
        TDownloadCase{"StatusNotReady", {StatusReply(4, 0x20)}, TReceiverEnd::Close,
                      {"Recv Success !!!", "Not ready Data, after a few minutes retry to please..", "pause 2000"},
                      false, "end"},
        TDownloadCase{"StatusProblem", {StatusReply(4, 0x40)}, TReceiverEnd::Close,
                      {"Recv Success !!!", "Unknow Problem !!!, after a few minutes retry to please..", "pause 2000"},
                      false, "end"},
        TDownloadCase{"StatusUnknown", {StatusReply(4, 0x1234)}, TReceiverEnd::Close,
                      {"Recv Success !!!", "Unknown Response Code !! [1234], after a few minutes retry to please..",
                       "pause 2000"},
                      false, "end"},
        TDownloadCase{"StatusUnknownWide", {StatusReply(4, 0xDEADBEEF)}, TReceiverEnd::Close,
                      {"Recv Success !!!",
                       "Unknown Response Code !! [DEADBEEF], after a few minutes retry to please..", "pause 2000"},
                      false, "end"},
        TDownloadCase{"Length0", {HeaderBytes(0x0101, 0)}, TReceiverEnd::Close, kHeaderOnlyEvents, false, "reset"},
        TDownloadCase{"Length3", {HeaderBytes(0x0101, 3) + "abc"}, TReceiverEnd::Close, kHeaderOnlyEvents, false, "reset"},
        TDownloadCase{"NegativeLength", {HeaderBytes(0x0101, 0xFFFFFFFF)}, TReceiverEnd::Close, kHeaderOnlyEvents,
                      false, "reset"},
        TDownloadCase{"WrongMagic", {ImageReply(ImageWithoutMagic())}, TReceiverEnd::Close,
                      {"Recv Success !!!", "DB File Open Error ...\nThis is not DB file", "pause 1000", "closed"}, false, "end"},
        TDownloadCase{"CloseAfterHalfTheImage", {kHalfImage}, TReceiverEnd::Close, kSizeErrorEvents, false, "end"},
        TDownloadCase{"ResetAfterHalfTheImage", {kHalfImage}, TReceiverEnd::Reset, kSizeErrorEvents, false, ""},
        TDownloadCase{"SilenceMidImage", {kHalfImage}, TReceiverEnd::Silence, kSizeErrorEvents, false, "reset"},
        TDownloadCase{"SilenceAfterTheHeader", {HeaderBytes(0x0101, 690524)}, TReceiverEnd::Silence,
                      kSizeErrorEvents, false, "reset"},
        TDownloadCase{"SilenceMidHeader", {HeaderBytes(0x0101, 690524).substr(0, 5)}, TReceiverEnd::Silence,
                      {"Recv Failed !!!", "pause 2000"}, false, "reset"},
        TDownloadCase{"CloseMidHeader", {HeaderBytes(0x0101, 690524).substr(0, 5)}, TReceiverEnd::Close,
                      {"Recv Failed !!!", "pause 2000"}, false, "end"},
        TDownloadCase{"NoReply", {}, TReceiverEnd::Silence, {"Recv Failed !!!", "pause 2000"}, false, "reset"},
        TDownloadCase{"ResetWithoutReply", {}, TReceiverEnd::Reset, {"Recv Failed !!!", "pause 2000"}, false, ""}),
    TCaseNameFromDescription());

TEST_F(TransferTest, SilenceEndsAfterTheReplyTimeOutOnTheTransfersClock) {
  Fake.Serve(FakeReceiver(8, {}, TReceiverEnd::Silence, Received));
  Transfer.Download(Receiver());
  ASSERT_EQ(Log.ShownAt.size(), 2u) << "Start Downloading..., Recv Failed !!!";
  // The request goes out between the two messages: one more wait.
  const DWORD waited = Log.ShownAt[1] - Log.ShownAt[0];
  EXPECT_GE(waited, DWORD(TransferProtocol::ReplyTimeout));
  EXPECT_LE(waited, DWORD(TransferProtocol::ReplyTimeout) + 2 * TTransferLog::kWaitStep);
}

TEST_F(TransferTest, ANewDownloadReplacesNothingUntilItsImageIsComplete) {
  Fake.Serve(FakeReceiver(8, {kHalfImage}, TReceiverEnd::Close, Received));
  Log.Opened = "an image shown before";
  Transfer.Download(Receiver());
  EXPECT_EQ(Log.Opened, "") << "the window was closed and nothing partial was opened";
}

// The message says why the connection failed, below the editor's own text.
TEST_F(TransferTest, NoListenerFailsToConnect) {
  const int port = UnusedPort();
  Transfer.Download({"127.0.0.1", port});
  const String refused = "Socket Connected Failed !!!\nCannot connect to 127.0.0.1:" + IntToStr(port) +
                         ": connection refused (socket error " + IntToStr(ECONNREFUSED) + ")";
  EXPECT_EQ(Log.Events, (std::vector<String>{"closed", refused, "pause 1000"}));
  EXPECT_FALSE(Client->Connected());
}

TEST_F(TransferTest, AReceiverThatNeverAnswersTheConnectRunsIntoTheTimeOut) {
  // With backlog 0 and its queue filled, the kernel drops further connection requests.
  const int listener = OpenListener(0);
  ASSERT_GE(listener, 0);
  const int port = PortOf(listener);
  const sockaddr_in target = LoopbackAddress(port);
  std::vector<int> fillers;
  for (int i = 0; i < 3; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    fillers.push_back(fd);
  }
  pollfd first = {fillers[0], POLLOUT, 0};
  poll(&first, 1, kWaitLimitMs);  // the first one reaches the queue

  const DWORD start = Log.Clock;
  const bool connected = Transfer.ConnectReceiver({"127.0.0.1", port});
  const DWORD waited = Log.Clock - start;
  for (int fd : fillers) close(fd);
  close(listener);
  if (connected) GTEST_SKIP() << "this kernel queues beyond the backlog";
  const String timedOut = "Socket Connected Failed !!!\nConnection to 127.0.0.1:" + IntToStr(port) +
                         " timed out after 5000 ms";
  EXPECT_EQ(Log.Events, (std::vector<String>{timedOut, "pause 1000"}));
  EXPECT_GE(waited, DWORD(TransferProtocol::ConnectTimeout));
  EXPECT_LE(waited, DWORD(TransferProtocol::ConnectTimeout) + 2 * TTransferLog::kWaitStep);
  EXPECT_FALSE(Client->Connected());
}

// ------------------------------------------------------------------ uploads

struct TUploadCase {
  const char* Name;
  std::vector<std::string> Reply;
  TReceiverEnd End;
  std::vector<String> Events;  // after "Start Uploading..."
  const char* Ending;          // as for the downloads
};

std::string UploadReply(uint32_t length, uint32_t status) { return HeaderBytes(0x0102, length) + U32Bytes(status); }

class Upload : public TransferTest, public ::testing::WithParamInterface<TUploadCase> {};

TEST_P(Upload, SendsTheImageAndReportsTheReply) {
  const TUploadCase& c = GetParam();
  Fake.Serve(FakeReceiver(8 + 690520, c.Reply, c.End, Received));
  Transfer.Upload(Receiver());

  std::vector<String> expected = {"Start Uploading..."};
  expected.insert(expected.end(), c.Events.begin(), c.Events.end());
  EXPECT_EQ(Log.Events, expected);
  EXPECT_FALSE(Client->Connected());
  ASSERT_TRUE(Fake.Finished.Wait());
  EXPECT_EQ(Received.Received, HeaderBytes(0x0102, 690520) + ImageBytes(SampleImage()));
  EXPECT_EQ(Received.Ending, c.Ending);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, Upload,
    ::testing::Values(
        TUploadCase{"Completed", {UploadReply(4, 0x10)}, TReceiverEnd::Close,
                    {"Recv Success !!!", "Upload Completed !!!", "pause 2000"}, "end"},
        TUploadCase{"ReplySplitInTwo", Pieces(UploadReply(4, 0x10), {5}), TReceiverEnd::Silence,
                    {"Recv Success !!!", "Upload Completed !!!", "pause 2000"}, "end"},
        TUploadCase{"ReplyLength0", {UploadReply(0, 0x10)}, TReceiverEnd::Close,
                    {"Received Only Header Data ..", "pause 2000", "Recv Failed !!!", "pause 2000"}, "reset"},
        TUploadCase{"NotReady", {UploadReply(4, 0x20)}, TReceiverEnd::Close,
                    {"Recv Success !!!", "Not ready Data, after a few minutes retry to please..", "pause 2000"}, "end"},
        TUploadCase{"UnknownStatus", {UploadReply(4, 0x1234)}, TReceiverEnd::Close,
                    {"Recv Success !!!", "Unknown Response Code !! [1234], after a few minutes retry to please..",
                     "pause 2000"}, "end"},
        TUploadCase{"ShortReplyThenClose", {UploadReply(4, 0x10).substr(0, 9)}, TReceiverEnd::Close,
                    {"Recv Failed !!!", "pause 2000"}, "end"},
        TUploadCase{"NoReply", {}, TReceiverEnd::Silence, {"Recv Failed !!!", "pause 2000"}, "reset"}),
    TCaseNameFromDescription());

// ------------------------------------------------------------------ slow links

// A receiver behind a slow link, in memory: the connection takes the whole request at once, as a
// large socket buffer does, and passes it on APace bytes each wait while the receiver reads (none
// once it stops reading); the receiver answers once it has read all of it.
class TSlowLink : public ITransferConnection {
 public:
  TSlowLink(size_t APace, size_t AStopAfter, std::string AReply)
      : FPace(APace), FStopAfter(AStopAfter), FReply(std::move(AReply)) {}

  void Open(const TSTBAddr&, Integer, const std::function<bool()>&) override {}
  Integer WriteSome(const uint8_t* ABuffer, Integer ACount) override {
    Request.append(reinterpret_cast<const char*>(ABuffer), size_t(ACount));
    return ACount;
  }
  Integer ReadSome(uint8_t* ABuffer, Integer ACount) override {
    const size_t limit = std::min(Request.size(), FStopAfter);
    Read = std::min(limit, Read + FPace);
    if (Read < Request.size() || FReplied == FReply.size()) return 0;
    const size_t count = std::min(size_t(ACount), FReply.size() - FReplied);
    std::memcpy(ABuffer, FReply.data() + FReplied, count);
    FReplied += count;
    return Integer(count);
  }
  Integer InFlight() override { return Integer(Request.size() - Read); }
  void Close() override { Ending = "end"; }
  void Reset() override { Ending = "reset"; }

  std::string Request;
  size_t Read = 0;  // what the receiver read of it
  std::string Ending;

 private:
  size_t FPace, FStopAfter;
  std::string FReply;
  size_t FReplied = 0;
};

struct TSlowLinkCase {
  const char* Name;
  size_t Pace;       // bytes the receiver reads each wait
  size_t StopAfter;  // it reads no more after these
  std::vector<String> Events;  // after "Start Uploading..."
  const char* Ending;
};

class SlowLink : public ::testing::TestWithParam<TSlowLinkCase> {};

// Waits end only when nothing moved for the reply time-out: a receiver that keeps reading a
// request the socket took long ago is waited for, one that stops is given up after the time-out.
TEST_P(SlowLink, AnUploadWaitsWhileTheReceiverReads) {
  const TSlowLinkCase& c = GetParam();
  const std::string reply = HeaderBytes(0x0102, 4) + U32Bytes(0x10);
  TSlowLink link(c.Pace, c.StopAfter, reply);
  TTransferLog log;
  TReceiverTransfer transfer(link, log, log);
  transfer.Upload({"127.0.0.1", 9});

  std::vector<String> expected = {"Start Uploading..."};
  expected.insert(expected.end(), c.Events.begin(), c.Events.end());
  EXPECT_EQ(log.Events, expected);
  EXPECT_EQ(link.Request.size(), 8 + TDBImage::Size) << "the whole request was taken";
  EXPECT_EQ(link.Ending, c.Ending);
  const size_t read = std::min(c.StopAfter, link.Request.size());
  ASSERT_EQ(link.Read, read);
  ASSERT_GE(log.ShownAt.size(), 2u);
  // Far past the time-out on the transfer's clock when the receiver read the whole image.
  const DWORD readingTime = DWORD((read + c.Pace - 1) / c.Pace) * TTransferLog::kWaitStep;
  EXPECT_GE(log.ShownAt[1] - log.ShownAt[0], readingTime);
  // The start, the header and the image take a wait each before the reply is waited for.
  if (read < link.Request.size()) {
    EXPECT_LE(log.ShownAt[1] - log.ShownAt[0],
              readingTime + DWORD(TransferProtocol::ReplyTimeout) + 4 * TTransferLog::kWaitStep)
        << "given up once the receiver stopped reading for the time-out";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, SlowLink,
    ::testing::Values(
        TSlowLinkCase{"SteadySlowReader", 4096, SIZE_MAX,
                      {"Recv Success !!!", "Upload Completed !!!", "pause 2000"}, "end"},
        TSlowLinkCase{"ReaderStopsHalfway", 4096, TDBImage::Size / 2, {"Recv Failed !!!", "pause 2000"}, "reset"},
        TSlowLinkCase{"ReaderNeverReads", 4096, 0, {"Recv Failed !!!", "pause 2000"}, "reset"}),
    TCaseNameFromDescription());

TEST_F(TransferTest, FailedRebuildSendsNothing) {
  Log.RebuildError = "Channel 12 has no name";
  Transfer.Upload({"127.0.0.1", UnusedPort()});
  EXPECT_EQ(Log.Events, (std::vector<String>{"Channel 12 has no name", "pause 2000"}));
}

// The main window's rebuild of the image from its views before an upload.
class TViewsTarget : public TTransferLog {
 public:
  TViewsTarget() {
    Image = SampleImage();
    Views.Load(Image);
  }
  const TDBImage& RebuildUploadImage() override {
    RebuildImage(Image, Views.Views());
    return Image;
  }
  TDBImage Image;
  TImageViewsFixture Views;
};

// The TV order list as stored, up to its end mark.
std::vector<uint16_t> StoredTvOrder(const TDBImage& image) {
  std::vector<uint16_t> slots;
  for (int i = 0; i < ImageLayout::OrderListLength; ++i) {
    const uint16_t slot = image.U16(ImageLayout::TvOrderList + 2 * size_t(i));
    if (slot == ImageLayout::EndMark) break;
    slots.push_back(slot);
  }
  return slots;
}

TEST_F(TransferTest, UploadAfterDeletingAChannelSendsNoFreedSlot) {
  TViewsTarget target;
  const uint16_t deleted = uint16_t(target.Views.Channels->GetValue(0, ChanColumn::CH_NO).AsInteger());
  const size_t before = StoredTvOrder(SampleImage()).size();
  target.Views.Channels->DeleteRecord(0);
  Fake.Serve(FakeReceiver(8 + 690520, {UploadReply(4, 0x10)}, TReceiverEnd::Close, Received));
  TReceiverTransfer transfer(*Client, Log, target);
  transfer.Upload(Receiver());
  ASSERT_TRUE(Fake.Finished.Wait());
  ASSERT_EQ(Received.Received.size(), 8u + 690520u);

  TDBImage sent;
  std::memcpy(sent.Data(), Received.Received.data() + 8, TDBImage::Size);
  const std::vector<uint16_t> order = StoredTvOrder(sent);
  EXPECT_EQ(order.size(), before - 1);
  EXPECT_EQ(std::count(order.begin(), order.end(), deleted), 0);
}

// ------------------------------------------------------------------ cancels

// The user closes the dialog while the transfer runs: the exchange ends at the next wait with the
// cancel's message alone, and the receiver sees a reset, never a clean end of stream.
struct TCancelCase {
  const char* Name;
  bool Upload;
  // The receiver's script, and when the user closes the dialog (given the receiver's log).
  std::function<Server::Script(TReceiverLog&)> Receiver;
  std::function<bool(const TReceiverLog&)> CancelWhen;
  bool RequestWhole;  // the whole request went out before the cancel
};

class Cancel : public ::testing::TestWithParam<TCancelCase> {
 protected:
  TSTBAddr Receiver() const { return {"127.0.0.1", Fake.Port()}; }

  TReceiverLog Received;
  // The slow reader's listener and the editor's socket hold less than an image.
  Server Fake{4096};
  TTransferLog Log;
  TOwned<TTransferClient> Client{New<TTransferClient>(nullptr)};
  TReceiverTransfer Transfer{*Client, Log, Log};
};

TEST_P(Cancel, EndsAtOnceWithItsMessageAndResetsTheConnection) {
  const TCancelCase& c = GetParam();
  Client->SetSendBufferSize(4096);
  Fake.Serve(c.Receiver(Received));
  Log.CancelWhen = [&] { return c.CancelWhen(Received); };
  if (c.Upload)
    Transfer.Upload(Receiver());
  else
    Transfer.Download(Receiver());
  ASSERT_TRUE(Fake.Finished.Wait());

  ASSERT_FALSE(Log.Events.empty());
  EXPECT_EQ(Log.Events.back(), "Transfer Cancelled !!!");
  for (const String& event : Log.Events) EXPECT_TRUE(event.find("Failed") == String::npos) << event;
  EXPECT_EQ(Log.Panel, "") << "the log's target gets no status of its own";
  EXPECT_EQ(Received.Ending, "reset");
  const size_t request = c.Upload ? 8 + TDBImage::Size : 8;
  if (c.RequestWhole)
    EXPECT_EQ(Received.Received.size(), request);
  else
    EXPECT_LT(Received.Received.size(), request) << "the request stopped short";
  EXPECT_EQ(Log.Opened, "");
  EXPECT_FALSE(Client->Connected());
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, Cancel,
    ::testing::Values(
        TCancelCase{"RightAfterConnecting", false,
                    [](TReceiverLog& log) {
                      return [&log](int fd) { log.Ending = ReadToTheEnd(fd, &log.Received); };
                    },
                    [](const TReceiverLog&) { return true; }, false},
        TCancelCase{"WhileSingleBytesTrickleIn", false, [](TReceiverLog& log) { return TricklingReceiver(1, log); },
                    [](const TReceiverLog& log) { return log.Progress >= 3; }, true},
        TCancelCase{"While400ByteBlocksTrickleIn", false,
                    [](TReceiverLog& log) { return TricklingReceiver(400, log); },
                    [](const TReceiverLog& log) { return log.Progress >= 3; }, true},
        TCancelCase{"WhileASlowReaderTakesTheUpload", true, [](TReceiverLog& log) { return SlowReader(log); },
                    [](const TReceiverLog& log) { return log.Progress >= 2000; }, false},
        TCancelCase{"WhileWaitingForTheUploadReply", true,
                    [](TReceiverLog& log) {
                      return [&log](int fd) {
                        log.Ending = ReadUntil(fd, 8 + TDBImage::Size, log.Received);
                        log.Progress = log.Received.size();
                        if (log.Ending.empty()) log.Ending = ReadToTheEnd(fd);
                      };
                    },
                    [](const TReceiverLog& log) { return log.Progress == 8 + TDBImage::Size; }, true}),
    TCaseNameFromDescription());

// ------------------------------------------------------------------ the dialog

class TransportDialog : public TFormsTest {
 protected:
  TSTBAddr Receiver() const { return {"127.0.0.1", Fake.Port()}; }
  // The target's log without the progress side: the dialog is the progress here.
  TTransferLog Target;
  TReceiverLog Received;
  // A receive buffer that holds less than an image, for the slow reader.
  Server Fake{4096};
};

TEST_F(TransportDialog, BuiltWithThePartsAndCaptions) {
  auto* dialog = New<TfrmTransport>(nullptr, Receiver(), Target, TfrmTransport::TDirection::ToPC);
  EXPECT_EQ(dialog->GetName(), "frmTransport");
  EXPECT_EQ(dialog->GetBorderStyle(), bsDialog);
  EXPECT_EQ(dialog->GetFormStyle(), fsStayOnTop);
  EXPECT_EQ(dialog->GetPosition(), poMainFormCenter);
  EXPECT_EQ(dialog->GetCaption(), "Transfer to PC");
  EXPECT_EQ(dialog->GetMessageLabel()->GetName(), "qvMsg");
  EXPECT_EQ(dialog->GetMessageLabel()->GetCaption(), "127.0.0.1 Try to Connecting ...");
  EXPECT_EQ(Target.Panel, "127.0.0.1 Try to Connecting ...");
  EXPECT_EQ(dialog->GetAnimation()->GetName(), "aniTransfer");
  EXPECT_EQ(dialog->GetAnimation()->GetCommonAVI(), aviCopyFile);
  EXPECT_EQ(dialog->GetAnimation()->GetStopFrame(), 20);
  EXPECT_FALSE(dialog->GetAnimation()->GetVisible());
  EXPECT_EQ(dialog->GetClient()->GetHost(), "127.0.0.1");
  EXPECT_EQ(dialog->GetClient()->GetPort(), Fake.Port());
  Free(dialog);
  auto* upload = New<TfrmTransport>(nullptr, Receiver(), Target, TfrmTransport::TDirection::ToSetTop);
  EXPECT_EQ(upload->GetCaption(), "Transfer to SETTOP");
  Free(upload);
}

TEST_F(TransportDialog, DownloadRunsModallyAndCloses) {
  Fake.Serve(FakeReceiver(8, {ImageReply()}, TReceiverEnd::Close, Received));
  auto* dialog = New<TfrmTransport>(nullptr, Receiver(), Target, TfrmTransport::TDirection::ToPC);
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(Target.Events, (std::vector<String>{"closed", "opened as 127.0.0.1"}));
  EXPECT_EQ(Target.Opened, ImageBytes(SampleImage()));
  EXPECT_EQ(Target.Panel, "Recv Success !!!");
  EXPECT_EQ(dialog->GetMessageLabel()->GetCaption(), "Recv Success !!!");
  EXPECT_FALSE(dialog->GetAnimation()->GetVisible());
  EXPECT_FALSE(dialog->GetClient()->Connected());
  Free(dialog);
}

// How the user closes the dialog while the transfer runs.
enum class TDialogClose {
  CloseBoxAtStart,            // its close box as the exchange starts
  EscapeAtStart,              // Escape as the exchange starts
  CloseBoxMidway,             // its close box once the receiver's script made some progress
  MainWindowRequestAtStart,   // the window system's close request to the main window
};

// The target that closes the dialog as the exchange starts, and logs the status panel's texts.
class TClosingTarget : public TTransferLog {
 public:
  void ShowTransferStatus(const String& AText) override {
    Panels.push_back(AText);
    if (!AText.starts_with("Start ") || !Dialog) return;
    if (Close == TDialogClose::CloseBoxAtStart) PostMessage(Dialog->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    if (Close == TDialogClose::EscapeAtStart) Headless::PressKey(VK_ESCAPE);
    if (Close == TDialogClose::MainWindowRequestAtStart) WinInput::NativeCloseRequest(MainWindow);
  }
  TfrmTransport* Dialog = nullptr;
  HWND MainWindow = nullptr;
  TDialogClose Close = TDialogClose::CloseBoxAtStart;
  std::vector<String> Panels;
};

struct TDialogCancelCase {
  const char* Name;
  TfrmTransport::TDirection Direction;
  TDialogClose Close;
  std::function<Server::Script(TReceiverLog&)> Receiver;
};

class DialogCancel : public TransportDialog, public ::testing::WithParamInterface<TDialogCancelCase> {};

// The dialog goes at once, the panel says the transfer was cancelled (no failure), and the
// receiver sees a reset; a close request to the main window reaches it after the dialog went.
TEST_P(DialogCancel, ClosesTheDialogAndResetsTheConnection) {
  const TDialogCancelCase& c = GetParam();
  Fake.Serve(c.Receiver(Received));
  TForm* main = NewForm();
  int mainAsked = 0;
  main->OnCloseQuery = [&](TObject*, bool& canClose) {
    ++mainAsked;
    canClose = false;  // the test's application goes on
  };
  Application->SetMainForm(main);
  TFinally noMainForm([] { Application->SetMainForm(nullptr); });
  main->Show();
  TClosingTarget target;
  target.Close = c.Close;
  target.MainWindow = main->GetHandle();
  auto* dialog = New<TfrmTransport>(nullptr, Receiver(), target, c.Direction);
  target.Dialog = dialog;
  // The editor's socket holds less than an image: the upload waits on the slow reader.
  dialog->GetClient()->SetSendBufferSize(4096);
  const HWND window = dialog->GetHandle();
  std::atomic<bool> ended{false};
  std::thread closer;
  if (c.Close == TDialogClose::CloseBoxMidway)
    closer = std::thread([&] {
      while (Received.Progress < 3 && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
  const DWORD start = GetTickCount();
  dialog->ShowModal();
  ended = true;
  if (closer.joinable()) closer.join();
  ASSERT_TRUE(Fake.Finished.Wait());

  ASSERT_FALSE(target.Panels.empty());
  EXPECT_EQ(target.Panels.back(), "Transfer Cancelled !!!");
  for (const String& panel : target.Panels) EXPECT_TRUE(panel.find("Failed") == String::npos) << panel;
  EXPECT_EQ(dialog->GetMessageLabel()->GetCaption(), "Transfer Cancelled !!!");
  EXPECT_LT(GetTickCount() - start, DWORD(TransferProtocol::MessagePause)) << "no failure's pause";
  EXPECT_FALSE(dialog->GetClient()->Connected());
  EXPECT_EQ(Received.Ending, "reset");
  EXPECT_EQ(target.Opened, "");
  EXPECT_EQ(mainAsked, 0) << "nothing asked while the dialog ran";
  Application->ProcessMessages();
  EXPECT_EQ(mainAsked, c.Close == TDialogClose::MainWindowRequestAtStart ? 1 : 0);
  Free(dialog);
}

const auto kSilentReceiver = [](TReceiverLog& log) { return FakeReceiver(8, {}, TReceiverEnd::Silence, log); };

INSTANTIATE_TEST_SUITE_P(
    Transfers, DialogCancel,
    ::testing::Values(
        TDialogCancelCase{"CloseBoxWhileTheReceiverIsSilent", TfrmTransport::TDirection::ToPC,
                          TDialogClose::CloseBoxAtStart, kSilentReceiver},
        TDialogCancelCase{"EscapeWhileTheReceiverIsSilent", TfrmTransport::TDirection::ToPC,
                          TDialogClose::EscapeAtStart, kSilentReceiver},
        TDialogCancelCase{"EscapeWhileUploading", TfrmTransport::TDirection::ToSetTop, TDialogClose::EscapeAtStart,
                          [](TReceiverLog& log) { return SlowReader(log); }},
        TDialogCancelCase{"MainWindowCloseRequestWhileTheReceiverIsSilent", TfrmTransport::TDirection::ToPC,
                          TDialogClose::MainWindowRequestAtStart, kSilentReceiver},
        TDialogCancelCase{"MainWindowCloseRequestWhileUploading", TfrmTransport::TDirection::ToSetTop,
                          TDialogClose::MainWindowRequestAtStart, [](TReceiverLog& log) { return SlowReader(log); }},
        TDialogCancelCase{"CloseBoxWhileSingleBytesTrickleIn", TfrmTransport::TDirection::ToPC,
                          TDialogClose::CloseBoxMidway, [](TReceiverLog& log) { return TricklingReceiver(1, log); }},
        TDialogCancelCase{"CloseBoxWhile400ByteBlocksTrickleIn", TfrmTransport::TDirection::ToPC,
                          TDialogClose::CloseBoxMidway,
                          [](TReceiverLog& log) { return TricklingReceiver(400, log); }},
        TDialogCancelCase{"CloseBoxWhileASlowReaderTakesTheUpload", TfrmTransport::TDirection::ToSetTop,
                          TDialogClose::CloseBoxMidway, [](TReceiverLog& log) { return SlowReader(log); }}),
    TCaseNameFromDescription());

// A main window that fails while the transfer runs: the failure is reported and the dialog goes.
class TFailingTarget : public TTransferLog {
 public:
  void CloseReceivedImage() override { throw Exception("The views cannot be emptied."); }
};

TEST_F(TransportDialog, AFailureOfTheMainWindowIsReportedAndTheDialogCloses) {
  TFailingTarget target;
  auto* dialog = New<TfrmTransport>(nullptr, Receiver(), target, TfrmTransport::TDirection::ToPC);
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(Boxes, (std::vector<String>{"The views cannot be emptied."}));
  EXPECT_FALSE(dialog->GetClient()->Connected());
  Free(dialog);
}

}  // namespace
