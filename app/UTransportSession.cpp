// The download and upload exchanges with the receiver.
#include <algorithm>
#include <cerrno>

#include "app/UTransport.h"
#include "app/ImageViews.h"
#include "platform/rtl/Scopes.h"

using namespace TransferProtocol;

namespace {

// Runs one request and reply exchange with the receiver over a TCP client whose blocking waits are
// cut into PollInterval slices, each slice letting the progress side run and cancel. Download and
// Upload clear the cancel flag, connect, and hand RunExchange a send, a receive that stores the
// reply in FHeader, FReceived, FReplyLength and FReplyStatus, and an evaluation. The connection is
// closed before the evaluation runs, and failures mostly reset it before their message and pause.
// FOpen guards Close and Reset so the connection ends once, and a cancel silences failure messages
// until ReportCancel.
constexpr const char* kConnectFailed = "Socket Connected Failed !!!";
constexpr const char* kStartDownload = "Start Downloading...";
constexpr const char* kStartUpload = "Start Uploading...";
constexpr const char* kSendFailed = "Send : Failed !!!";
constexpr const char* kRecvSuccess = "Recv Success !!!";
constexpr const char* kRecvFailed = "Recv Failed !!!";
constexpr const char* kOnlyHeader = "Received Only Header Data ..";
constexpr const char* kSizeError = "Download Size Error !!!";
constexpr const char* kWrongSize = "Different recevied data size";
constexpr const char* kLoadError = "DB File Open Error ...";
constexpr const char* kNotReady = "Not ready Data, after a few minutes retry to please..";
constexpr const char* kProblem = "Unknow Problem !!!, after a few minutes retry to please..";
constexpr const char* kUnknownStatus = "Unknown Response Code !! [%.4x], after a few minutes retry to please..";
constexpr const char* kUploadDone = "Upload Completed !!!";
constexpr const char* kCancelled = "Transfer Cancelled !!!";

// Big-endian: 0x1234 is written as 0x12 then 0x34.
void PutU16(uint8_t* AAt, uint16_t AValue) {
  AAt[0] = uint8_t(AValue >> 8);
  AAt[1] = uint8_t(AValue);
}

void PutU32(uint8_t* AAt, uint32_t AValue) {
  PutU16(AAt, uint16_t(AValue >> 16));
  PutU16(AAt + 2, uint16_t(AValue));
}

// Reads four bytes, most significant first, the inverse of PutU32.
uint32_t GetU32(const uint8_t* AAt) {
  return uint32_t(AAt[0]) << 24 | uint32_t(AAt[1]) << 16 | uint32_t(AAt[2]) << 8 | uint32_t(AAt[3]);
}

// The command fills the first two bytes, the length four bytes at LengthOffset, and two zero bytes
// follow it.
void PutHeader(uint8_t* AAt, uint16_t ACommand, uint32_t ALength) {
  PutU16(AAt, ACommand);
  PutU32(AAt + LengthOffset, ALength);
  PutU16(AAt + LengthOffset + 4, 0);
}

// The header's length field, signed as the receiver's replies are read.
int32_t HeaderLength(const uint8_t* AHeader) { return int32_t(GetU32(AHeader + LengthOffset)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The TCP connection

QJ_IMPLEMENT_CLASS(TTransferClient)

void TTransferClient::Open(const TSTBAddr& AAddr, Integer ATimeout, const std::function<bool()>& AWaitSlice) {
  // The slice callback lives only while Open runs: TFinally clears it on return or throw, so a
  // later WaitForConnect uses the plain wait.
  FWaitSlice = AWaitSlice;
  TFinally unhook([this] { FWaitSlice = nullptr; });
  SetHost(AAddr.Address);
  SetPort(AAddr.Port);
  // Each Send and Recv returns within one slice, so MoveExactly gets to check for cancel and
  // stalls between them.
  SetReadTimeout(PollInterval);
  SetWriteTimeout(PollInterval);
  Connect(ATimeout);
}

// With a callback, each try waits at most PollInterval and the callback decides between tries
// whether to go on; its false ends the connect.
bool TTransferClient::WaitForConnect(Integer ASocket, Integer ATimeout) {
  if (!FWaitSlice) return TIdTCPClient::WaitForConnect(ASocket, ATimeout);
  for (;;) {
    if (TIdTCPClient::WaitForConnect(ASocket, std::min(ATimeout, PollInterval))) return true;
    if (!FWaitSlice()) return false;
  }
}

// A slice that ran out moved nothing; any other failure ended the connection.
Integer TTransferClient::WriteSome(const uint8_t* ABuffer, Integer ACount) {
  const Integer taken = SendSome(ABuffer, ACount);
  if (taken >= 0) return taken;
  return LastError() == ETIMEDOUT ? 0 : -1;
}

Integer TTransferClient::ReadSome(uint8_t* ABuffer, Integer ACount) {
  const Integer got = Recv(ABuffer, ACount);
  if (got > 0) return got;
  // A zero from Recv means the peer closed and maps to -1, while a timed-out slice maps to 0.
  return got < 0 && LastError() == ETIMEDOUT ? 0 : -1;
}

Integer TTransferClient::InFlight() { return UnacknowledgedBytes(); }

void TTransferClient::Close() { Disconnect(); }

void TTransferClient::Reset() { ResetConnection(); }

// ---------------------------------------------------------------------------------------------
// Steps shared by both exchanges

TReceiverTransfer::TReceiverTransfer(ITransferConnection& AConnection, ITransferProgress& AProgress,
                                     ITransferTarget& ATarget)
    : FConnection(AConnection), FProgress(AProgress), FTarget(ATarget) {}

void TReceiverTransfer::ShowStatus(const String& AText) { FProgress.ShowStatus(AText); }

void TReceiverTransfer::ShowAndPause(const String& AText, Integer APause) {
  ShowStatus(AText);
  FProgress.Pause(APause);
}

// The receiver learns of the failure first, not after the pause. A cancel's own message comes
// once, at the end.
void TReceiverTransfer::Fail(const String& AText, Integer APause) {
  ResetConnection();
  if (!FCancelled) ShowAndPause(AText, APause);
}

void TReceiverTransfer::ReportCancel() {
  if (FCancelled) ShowStatus(kCancelled);
}

bool TReceiverTransfer::LetWindowsRun() {
  // The cancel latches: once set, KeepWaiting is no longer asked and every later call returns
  // false.
  if (!FCancelled && !FProgress.KeepWaiting()) FCancelled = true;
  return !FCancelled;
}

// Settings that say why they name no receiver fail here, before any connection is tried.
bool TReceiverTransfer::ConnectReceiver(const TSTBAddr& AAddr) {
  String reason = ReceiverSettingsFailure(AAddr);
  if (reason.empty()) reason = OpenConnection(AAddr);
  // A cancel during the connect also lands in Fail, which resets an opened connection but shows
  // nothing because FCancelled is set.
  if (LetWindowsRun() && FOpen) return true;
  Fail(MessageWithReason(kConnectFailed, reason), ConnectPause);
  return false;
}

String TReceiverTransfer::OpenConnection(const TSTBAddr& AAddr) {
  const DWORD start = FProgress.Now();
  try {
    // The connect stops on cancel or once ConnectTimeout ms have passed since start; the unsigned
    // DWORD difference stays correct if Now wraps.
    FConnection.Open(AAddr, ConnectTimeout,
                     [this, start] { return LetWindowsRun() && FProgress.Now() - start < DWORD(ConnectTimeout); });
    // FOpen is set only if Open returned; an exception's message becomes the failure reason and
    // FOpen stays false.
    FOpen = true;
  } catch (const Exception& E) {
    return E.Message();
  }
  return "";
}

void TReceiverTransfer::RunExchange(const char* AStartText, const std::function<bool()>& ASend,
                                    const std::function<bool()>& AReceive, const std::function<void()>& AEvaluate) {
  ShowStatus(AStartText);
  // A cancel pressed since the connect skips the send, and Fail then shows nothing.
  LetWindowsRun();
  FProgress.ShowDataMoving(true);
  // Turns the indicator off on every return path, including after AEvaluate.
  TFinally stopMoving([this] { FProgress.ShowDataMoving(false); });
  if (FCancelled || !ASend()) {
    Fail(kSendFailed, MessagePause);
    return;
  }
  if (!AReceive()) {
    Fail(kRecvFailed, MessagePause);
    return;
  }
  // The whole reply is in: the exchange is over before anything is shown or opened.
  CloseConnection();
  ShowStatus(kRecvSuccess);
  AEvaluate();
}

// Calls AStep with the bytes moved so far until ACount are moved; a negative step, a cancel, or
// ReplyTimeout ms without movement fail it. Movement is bytes moved or a drop in the connection's
// unacknowledged bytes: a write returning 0 while InFlight falls from 8000 to 4000 still refreshes
// lastMoved. ACount 0 returns true without a step.
bool TReceiverTransfer::MoveExactly(size_t ACount, const std::function<Integer(size_t AMoved)>& AStep) {
  size_t moved = 0;
  DWORD lastMoved = FProgress.Now();
  Integer inFlight = FConnection.InFlight();
  while (moved < ACount) {
    const Integer step = AStep(moved);
    if (step < 0) return false;
    moved += size_t(step);
    // A slow reader takes what the socket took long ago: its reading is movement too.
    const Integer stillInFlight = FConnection.InFlight();
    if (step > 0 || stillInFlight < inFlight) lastMoved = FProgress.Now();
    inFlight = stillInFlight;
    if (!LetWindowsRun()) return false;
    // Measured from the last movement, not the start, so a long transfer that keeps moving never
    // times out.
    if (FProgress.Now() - lastMoved >= DWORD(ReplyTimeout)) return false;
  }
  return true;
}

bool TReceiverTransfer::SendAll(const uint8_t* ABuffer, size_t ACount) {
  return MoveExactly(ACount, [&](size_t AMoved) { return FConnection.WriteSome(ABuffer + AMoved, Integer(ACount - AMoved)); });
}

bool TReceiverTransfer::ReceiveExactly(uint8_t* ABuffer, size_t ACount) {
  return MoveExactly(ACount, [&](size_t AMoved) { return FConnection.ReadSome(ABuffer + AMoved, Integer(ACount - AMoved)); });
}

void TReceiverTransfer::CloseConnection() {
  if (!FOpen) return;
  // FOpen is cleared first, so a second call, such as the TFinally in Download or Upload, does
  // nothing.
  FOpen = false;
  FConnection.Close();
}

void TReceiverTransfer::ResetConnection() {
  if (!FOpen) return;
  FOpen = false;
  FConnection.Reset();
}

// ---------------------------------------------------------------------------------------------
// Download

void TReceiverTransfer::Download(const TSTBAddr& AAddr) {
  FCancelled = false;
  // Runs after ReportCancel; after a success CloseConnection has already cleared FOpen, so it does
  // nothing.
  TFinally reset([this] { ResetConnection(); });
  // A failed download leaves no earlier image open.
  FTarget.CloseReceivedImage();
  if (ConnectReceiver(AAddr)) DownloadImage(AAddr.Address);
  ReportCancel();
}

void TReceiverTransfer::DownloadImage(const String& AAddress) {
  // AAddress is captured by reference, which holds because RunExchange calls the evaluation before
  // returning.
  RunExchange(
      kStartDownload, [this] { return SendRequest(); }, [this] { return ReceiveDownloadReply(); },
      [this, &AAddress] { EvaluateDownload(AAddress); });
}

bool TReceiverTransfer::SendRequest() {
  uint8_t request[HeaderSize];
  PutHeader(request, DownloadCommand, 0);
  return SendAll(request, HeaderSize);
}

bool TReceiverTransfer::ReceiveDownloadReply() {
  // Zeroed first so a failed receive leaves no values from an earlier exchange.
  FReplyLength = 0;
  FReplyStatus = 0;
  if (!ReceiveExactly(FHeader, HeaderSize)) return false;
  const int32_t length = HeaderLength(FHeader);
  // The length counts the status and the image bytes after the header: StatusSize + N puts N bytes
  // into FReceived. Negative lengths land here too, and the false return makes RunExchange follow
  // with its receive-failure message.
  if (length < int32_t(StatusSize)) {
    Fail(kOnlyHeader, MessagePause);
    return false;
  }
  if (length > ImageReplyLength) {
    // Never received: no buffer holds more than the status and one image.
    ResetConnection();
    ShowStatus(kWrongSize);
    return false;
  }
  uint8_t status[StatusSize];
  // The status is read apart so the image starts at FReceived.Data().
  if (!ReceiveExactly(status, StatusSize) || !ReceiveExactly(FReceived.Data(), size_t(length) - StatusSize)) {
    Fail(kSizeError, MessagePause);
    return false;
  }
  FReplyLength = length;
  FReplyStatus = GetU32(status);
  return true;
}

void TReceiverTransfer::EvaluateDownload(const String& AAddress) {
  // The status is judged first, so an error reply needs no image-sized length; only StatusDone
  // with exactly ImageReplyLength opens an image.
  if (FReplyStatus != StatusDone) {
    ShowReceiverStatus(FReplyStatus);
    return;
  }
  if (FReplyLength != ImageReplyLength) {
    ShowStatus(kWrongSize);
    return;
  }
  try {
    FTarget.OpenReceivedImage(FReceived, AAddress);
  } catch (const Exception& E) {
    ShowAndPause(MessageWithReason(kLoadError, E.Message()), LoadErrorPause);
    // No half-opened image stays after a load error.
    FTarget.CloseReceivedImage();
  }
}

void TReceiverTransfer::ShowReceiverStatus(uint32_t AStatus) {
  switch (AStatus) {
    case StatusNotReady: ShowAndPause(kNotReady, MessagePause); return;
    case StatusProblem: ShowAndPause(kProblem, MessagePause); return;
    // An unknown code is shown as four hexadecimal digits.
    default: ShowAndPause(Format(kUnknownStatus, {Int64(AStatus)}), MessagePause); return;
  }
}

// ---------------------------------------------------------------------------------------------
// Upload

void TReceiverTransfer::Upload(const TSTBAddr& AAddr) {
  FCancelled = false;
  const TDBImage* image = nullptr;
  try {
    // Rebuilt before any connection, so its failure shows a message and returns with nothing to
    // reset.
    image = &FTarget.RebuildUploadImage();
  } catch (const Exception& e) {
    ShowAndPause(e.Message(), MessagePause);
    return;
  }
  TFinally reset([this] { ResetConnection(); });
  if (ConnectReceiver(AAddr)) UploadImage(*image);
  ReportCancel();
}

void TReceiverTransfer::UploadImage(const TDBImage& AImage) {
  RunExchange(
      kStartUpload, [this, &AImage] { return SendUpload(AImage); }, [this] { return ReceiveUploadReply(); },
      [this] { EvaluateUpload(); });
}

// The header, then the image from where it lies: no copy of the image per upload.
bool TReceiverTransfer::SendUpload(const TDBImage& AImage) {
  uint8_t header[HeaderSize];
  PutHeader(header, UploadCommand, uint32_t(TDBImage::Size));
  // The image is sent only after the whole header went out.
  return SendAll(header, HeaderSize) && SendAll(AImage.Data(), TDBImage::Size);
}

bool TReceiverTransfer::ReceiveUploadReply() {
  FReplyLength = 0;
  FReplyStatus = 0;
  // UploadReplySize bytes hold the header followed by the status, both in FHeader.
  if (!ReceiveExactly(FHeader, UploadReplySize)) return false;
  // A zero length means no status followed; negative lengths fail the same way.
  if (HeaderLength(FHeader) <= 0) {
    Fail(kOnlyHeader, MessagePause);
    return false;
  }
  FReplyLength = HeaderLength(FHeader);
  FReplyStatus = GetU32(FHeader + HeaderSize);
  return true;
}

void TReceiverTransfer::EvaluateUpload() {
  // Success shows its message with a pause; any other code goes through ShowReceiverStatus.
  if (FReplyStatus == StatusDone)
    ShowAndPause(kUploadDone, MessagePause);
  else
    ShowReceiverStatus(FReplyStatus);
}
