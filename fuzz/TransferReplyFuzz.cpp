// The receiver's replies are untrusted: a receiver in memory answers a download or an upload with
// the input, in pieces, and the user may close the dialog at any wait. Whatever happens, nothing
// may crash, read or write outside a buffer, open an image that is not whole, or end a cancelled
// or torn exchange cleanly. The TCP path under the same exchanges is the unit tests' business.
//
// The input: byte 0 bit 0 upload (else download), bit 1 the receiver stays silent after its
// reply (else it ends the connection), bit 2 the connect fails, bits 3-7 the wait at which the
// user closes the dialog (0: never). Byte 1: the largest piece the receiver sends at once (0: all
// it has). Byte 2: 0 when the receiver takes the whole request, else it takes (byte >> 1) * 4 KB
// and then fails (bit 0) or stops taking. Byte 3 bit 0: a whole sample image follows the reply.
// The rest is the reply.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/SampleImage.h"
#include "app/UTransport.h"

namespace {

constexpr size_t kScriptSize = 4;
constexpr size_t kRequestStep = 4096;

struct TReceiverScript {
  bool Upload = false;
  bool SilentAfterReply = false;
  bool ConnectFails = false;
  unsigned CancelAtWait = 0;
  size_t Piece = 0;  // 0: no limit
  size_t RequestTaken = SIZE_MAX;
  bool FailsWhenFull = false;
  bool ImageFollows = false;
};

TReceiverScript ReadScript(const uint8_t* AData) {
  TReceiverScript s;
  s.Upload = AData[0] & 1;
  s.SilentAfterReply = AData[0] & 2;
  s.ConnectFails = AData[0] & 4;
  s.CancelAtWait = AData[0] >> 3;
  s.Piece = AData[1];
  if (AData[2] != 0) {
    s.RequestTaken = size_t(AData[2] >> 1) * kRequestStep;
    s.FailsWhenFull = AData[2] & 1;
  }
  s.ImageFollows = AData[3] & 1;
  return s;
}

const TDBImage& SampleImage() {
  static const TDBImage image = [] {
    TDBImage built;
    BuildSampleImage(built, 3, TSampleSize::Small);
    return built;
  }();
  return image;
}

uint32_t ReadU32(const uint8_t* AAt) {
  return uint32_t(AAt[0]) << 24 | uint32_t(AAt[1]) << 16 | uint32_t(AAt[2]) << 8 | uint32_t(AAt[3]);
}

// The receiver, the dialog and the main window of one run. The clock runs on at each wait.
class TMemoryTransferSides : public ITransferConnection, public ITransferProgress, public ITransferTarget {
 public:
  void Start(const TReceiverScript& AScript, const uint8_t* AReply, size_t AReplySize) {
    FScript = AScript;
    FReply = AReply;
    FReplySize = AReplySize;
    FImageTail = AScript.ImageFollows ? TDBImage::Size : 0;
    FReplySent = 0;
    FRequestTaken = 0;
    FRequestWhole = true;
    FWaits = 0;
    FCancelled = false;
    FOpen = false;
    FEnd = TEnd::None;
  }

  // After the run: an exchange that was opened ended once; a cancelled one was reset.
  void Check() const {
    if (FOpen) std::abort();
    if (FCancelled && FEnd == TEnd::Closed) std::abort();
    if (FEnd == TEnd::Closed && !RequestComplete()) std::abort();
  }

  // -- the connection
  void Open(const TSTBAddr&, Integer, const std::function<bool()>& AWaitSlice) override {
    if (FEnd != TEnd::None) std::abort();
    if (FScript.ConnectFails) {
      while (AWaitSlice()) {
      }
      throw Exception("no receiver");
    }
    FOpen = true;
  }
  Integer WriteSome(const uint8_t* ABuffer, Integer ACount) override {
    CheckMoving(ACount);
    if (FRequestTaken >= FScript.RequestTaken) return FScript.FailsWhenFull ? Fail() : 0;
    const size_t taken = std::min(size_t(ACount), FScript.RequestTaken - FRequestTaken);
    FRequestWhole = FRequestWhole && MatchesRequest(ABuffer, taken);
    FRequestTaken += taken;
    return Integer(taken);
  }
  Integer ReadSome(uint8_t* ABuffer, Integer ACount) override {
    CheckMoving(ACount);
    if (!RequestComplete()) std::abort();  // a reply is read only after the whole request
    const size_t left = FReplySize + FImageTail - FReplySent;
    if (left == 0) return FScript.SilentAfterReply ? 0 : Fail();
    size_t count = std::min(size_t(ACount), left);
    if (FReplySent < FReplySize) {
      count = std::min(count, FReplySize - FReplySent);
      if (FScript.Piece != 0) count = std::min(count, FScript.Piece);
      std::memcpy(ABuffer, FReply + FReplySent, count);
    } else {
      std::memcpy(ABuffer, SampleImage().Data() + (FReplySent - FReplySize), count);
    }
    FReplySent += count;
    return Integer(count);
  }
  // What the receiver takes reaches it at once.
  Integer InFlight() override { return 0; }
  void Close() override { End(TEnd::Closed); }
  void Reset() override { End(TEnd::Reset); }

  // -- the dialog
  void ShowStatus(const String&) override {}
  void ShowDataMoving(bool) override {}
  bool KeepWaiting() override {
    FClock += TransferProtocol::PollInterval;
    if (++FWaits == FScript.CancelAtWait) FCancelled = true;
    return !FCancelled;
  }
  DWORD Now() override { return FClock; }
  void Pause(Integer) override {}

  // -- the main window
  void ShowTransferStatus(const String&) override {}
  // Only a whole image may arrive, from a reply announcing it, after the exchange was closed.
  void OpenReceivedImage(const TDBImage& AImage, const String&) override {
    if (FScript.Upload || FCancelled || FEnd != TEnd::Closed) std::abort();
    constexpr size_t imageAt = TransferProtocol::HeaderSize + TransferProtocol::StatusSize;
    if (FReplySent != imageAt + TDBImage::Size) std::abort();
    uint8_t head[imageAt];
    for (size_t i = 0; i < imageAt; ++i) head[i] = ReplyByte(i);
    if (ReadU32(head + TransferProtocol::LengthOffset) != uint32_t(TransferProtocol::ImageReplyLength)) std::abort();
    if (ReadU32(head + TransferProtocol::HeaderSize) != TransferProtocol::StatusDone) std::abort();
    if (!ReplyMatches(imageAt, AImage.Data(), TDBImage::Size)) std::abort();
  }
  void CloseReceivedImage() override {}
  const TDBImage& RebuildUploadImage() override { return SampleImage(); }

 private:
  // How the connection ended: by the transfer (closed or reset) or by the receiver.
  enum class TEnd { None, Closed, Reset, Ended };

  size_t RequestSize() const { return TransferProtocol::HeaderSize + (FScript.Upload ? TDBImage::Size : 0); }
  bool RequestComplete() const { return FRequestWhole && FRequestTaken == RequestSize(); }

  // The request's next bytes, as they must be: the header, and for an upload the image behind it.
  bool MatchesRequest(const uint8_t* ABuffer, size_t ACount) const {
    if (FRequestTaken + ACount > RequestSize()) return false;
    const uint8_t command = uint8_t(FScript.Upload ? TransferProtocol::UploadCommand : TransferProtocol::DownloadCommand);
    const uint32_t length = FScript.Upload ? uint32_t(TDBImage::Size) : 0;
    const uint8_t header[TransferProtocol::HeaderSize] = {
        0x01, command, uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length), 0, 0};
    size_t i = 0;
    for (; i < ACount && FRequestTaken + i < TransferProtocol::HeaderSize; ++i)
      if (ABuffer[i] != header[FRequestTaken + i]) return false;
    if (i == ACount) return true;
    const size_t imageAt = FRequestTaken + i - TransferProtocol::HeaderSize;
    return std::memcmp(ABuffer + i, SampleImage().Data() + imageAt, ACount - i) == 0;
  }

  uint8_t ReplyByte(size_t AAt) const { return AAt < FReplySize ? FReply[AAt] : SampleImage().Data()[AAt - FReplySize]; }

  // Whether AData holds the reply's bytes from AAt on.
  bool ReplyMatches(size_t AAt, const uint8_t* AData, size_t ACount) const {
    const size_t fromInput = AAt < FReplySize ? std::min(ACount, FReplySize - AAt) : 0;
    if (fromInput != 0 && std::memcmp(AData, FReply + AAt, fromInput) != 0) return false;
    if (fromInput == ACount) return true;
    return std::memcmp(AData + fromInput, SampleImage().Data() + (AAt + fromInput - FReplySize), ACount - fromInput) == 0;
  }

  // Nothing moves on an ended connection, and every call asks for at least one byte.
  void CheckMoving(Integer ACount) const {
    if (!FOpen || ACount < 1) std::abort();
  }
  // The receiver ends the connection (or it fails): the connection is gone.
  Integer Fail() {
    End(TEnd::Ended);
    return -1;
  }
  void End(TEnd AEnd) {
    if (!FOpen) return;
    FOpen = false;
    FEnd = AEnd;
  }

  TReceiverScript FScript;
  const uint8_t* FReply = nullptr;
  size_t FReplySize = 0;
  size_t FImageTail = 0;
  size_t FReplySent = 0;
  size_t FRequestTaken = 0;
  bool FRequestWhole = true;
  unsigned FWaits = 0;
  bool FCancelled = false;
  bool FOpen = false;
  TEnd FEnd = TEnd::None;
  DWORD FClock = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kScriptSize) return 0;
  static TMemoryTransferSides sides;
  static TReceiverTransfer transfer(sides, sides, sides);
  const TReceiverScript script = ReadScript(data);
  sides.Start(script, data + kScriptSize, size - kScriptSize);
  const TSTBAddr addr{"127.0.0.1", 1};
  if (script.Upload)
    transfer.Upload(addr);
  else
    transfer.Download(addr);
  sides.Check();
  return 0;
}
