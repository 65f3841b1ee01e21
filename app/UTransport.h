// Exchanging the database image with the receiver over TCP: "Transfer To PC" downloads its image,
// "Transfer To SETTOP" uploads the edited one. One connection per transfer, one request, one reply.
//
// Wire format, all integers big-endian. Every request and reply starts with an 8-byte header:
// u16 command (0x0101 download, 0x0102 upload; not checked in replies), u32 payload length, u16 0.
// - Download request: the header alone. Reply: the header and a payload of a u32 status (byte 8)
//   followed, for status 0x10, by the image (byte 12 on): a good reply announces 690,524 bytes.
// - Upload request: the header (length 690,520) and the image. Reply: 12 bytes, the header with a
//   length above 0 and the status at byte 8.
//
// Everything the receiver sends is untrusted: headers are read whole, a length the buffers cannot
// hold is refused when the header arrives, no wait outlasts ReplyTimeout without a byte moving
// either way (sent bytes still on their way to the receiver count), and only a complete image is
// handed to the main window.
//
// The window never freezes: every step waits one short slice at most, and the windows run after
// every slice and every piece that moved, so a trickling receiver or a slow reader cannot hold
// them. Closing the dialog cancels; a cancelled or failed exchange resets the connection, so the
// receiver never takes a torn upload for a whole one.
//
// Where the parts live: UTransportSession.cpp (TReceiverTransfer, the exchanges, and
// TTransferClient), UTransport.cpp (TfrmTransport, the dialog).
#pragma once

#include <functional>

#include "app/DBImage.h"
#include "app/UConfig.h"
#include "platform/net/TcpClient.h"

class TAnimate;
class TqvLabel;

namespace TransferProtocol {
constexpr size_t HeaderSize = 8;
constexpr size_t LengthOffset = 2;  // in the header
constexpr size_t StatusSize = 4;    // the status opens every reply payload
constexpr size_t UploadReplySize = HeaderSize + StatusSize;
constexpr uint16_t DownloadCommand = 0x0101;
constexpr uint16_t UploadCommand = 0x0102;
// The only download payload length accepted: the status and the image.
constexpr int32_t ImageReplyLength = int32_t(StatusSize + TDBImage::Size);

constexpr uint32_t StatusDone = 0x10;
constexpr uint32_t StatusNotReady = 0x20;
constexpr uint32_t StatusProblem = 0x40;

constexpr Integer ConnectTimeout = 5000;  // ms
constexpr Integer ReplyTimeout = 5000;    // ms without a byte moving before a wait gives up
constexpr Integer PollInterval = 50;      // ms of one socket wait between two message runs
constexpr Integer ConnectPause = 1000;    // ms the failure messages stay before the dialog closes
constexpr Integer LoadErrorPause = 1000;
constexpr Integer MessagePause = 2000;
}  // namespace TransferProtocol

// The connection a transfer runs on: TCP to the receiver in the program, bytes in memory where
// the exchanges are tested without a network. Every call waits one short slice at most.
class ITransferConnection {
 public:
  virtual ~ITransferConnection() = default;
  // Connects to the receiver within ATimeout ms, waiting in slices; between two, AWaitSlice lets
  // the windows run and decides whether to go on (false: give up). Raises on any failure.
  virtual void Open(const TSTBAddr& AAddr, Integer ATimeout, const std::function<bool()>& AWaitSlice) = 0;
  // Sends what the connection takes of ACount bytes (ACount >= 1) within one slice: the number
  // taken, 0 when it took nothing, -1 when the connection failed.
  virtual Integer WriteSome(const uint8_t* ABuffer, Integer ACount) = 0;
  // Receives up to ACount bytes (ACount >= 1) within one slice: the number received, 0 when
  // nothing came, -1 when the receiver ended the connection or it failed.
  virtual Integer ReadSome(uint8_t* ABuffer, Integer ACount) = 0;
  // The bytes WriteSome took that have not reached the receiver yet: while they fall, the
  // exchange moves although no call moves a byte.
  virtual Integer InFlight() = 0;
  // Ends the connection after a whole exchange: the receiver sees a clean end of stream.
  virtual void Close() = 0;
  // Ends a cancelled or failed exchange: the receiver sees a reset, never a clean end.
  virtual void Reset() = 0;
};

// The connection of a transfer over TCP. Each receive and send waits PollInterval at most.
class TTransferClient : public TIdTCPClient, public ITransferConnection {
  QJ_CLASS(TTransferClient, TIdTCPClient)
 public:
  using TIdTCPClient::TIdTCPClient;

  void Open(const TSTBAddr& AAddr, Integer ATimeout, const std::function<bool()>& AWaitSlice) override;
  Integer WriteSome(const uint8_t* ABuffer, Integer ACount) override;
  Integer ReadSome(uint8_t* ABuffer, Integer ACount) override;
  Integer InFlight() override;
  void Close() override;
  void Reset() override;

 protected:
  bool WaitForConnect(Integer ASocket, Integer ATimeout) override;

 private:
  // What runs between two slices of the connect Open started.
  std::function<bool()> FWaitSlice;
};

// The dialog's side of a transfer: where its steps show and how its waits pass.
class ITransferProgress {
 public:
  virtual ~ITransferProgress() = default;
  virtual void ShowStatus(const String& AText) = 0;
  // The copy animation runs while data move.
  virtual void ShowDataMoving(bool AMoving) = 0;
  // Called after every short socket wait and every piece of data that moved: lets the windows
  // paint. False once the user closed the dialog: the transfer then ends as cancelled.
  virtual bool KeepWaiting() = 0;
  // Milliseconds of the clock that bounds the waits.
  virtual DWORD Now() = 0;
  // Keeps a message on screen for AMilliseconds (shorter when the user closes the dialog).
  virtual void Pause(Integer AMilliseconds) = 0;
};

// The main window's side of a transfer.
class ITransferTarget {
 public:
  virtual ~ITransferTarget() = default;
  // The second status panel shows the transfer's message.
  virtual void ShowTransferStatus(const String& AText) = 0;
  // A complete image came from the receiver at AAddress: the window opens it under that name,
  // marked as downloaded (a wrong magic gets the window's own refusal). Raises when it cannot be
  // loaded.
  virtual void OpenReceivedImage(const TDBImage& AImage, const String& AAddress) = 0;
  // The closed state with the image cleared: before a download and after a failed one.
  virtual void CloseReceivedImage() = 0;
  // The image to upload, rebuilt from the views as a save rebuilds it. Raises with the reason
  // when the rebuild fails; nothing is sent then.
  virtual const TDBImage& RebuildUploadImage() = 0;
};

// The two exchanges on a connection the caller owns. Every path ends with a message and the
// connection ended: closed once the whole reply is in (before it is evaluated), reset after a
// cancel or a failure; after a download either the opened image or the closed state.
class TReceiverTransfer {
 public:
  TReceiverTransfer(ITransferConnection& AConnection, ITransferProgress& AProgress, ITransferTarget& ATarget);

  void Download(const TSTBAddr& AAddr);
  void Upload(const TSTBAddr& AAddr);

  // The steps, in the order Download and Upload run them.
  bool ConnectReceiver(const TSTBAddr& AAddr);
  void DownloadImage(const String& AAddress);
  void UploadImage(const TDBImage& AImage);
  bool SendRequest();
  bool SendUpload(const TDBImage& AImage);
  bool ReceiveDownloadReply();
  bool ReceiveUploadReply();
  void EvaluateDownload(const String& AAddress);
  void EvaluateUpload();

 private:
  void ShowStatus(const String& AText);
  void ShowAndPause(const String& AText, Integer APause);
  // Ends a failed exchange: the connection reset, then the failure's message and its pause
  // (none after a cancel).
  void Fail(const String& AText, Integer APause);
  // The cancel's message, when the user cancelled.
  void ReportCancel();
  // Opens the connection to AAddr; why it failed, empty when it is open.
  String OpenConnection(const TSTBAddr& AAddr);
  // Lets the windows run; false once the user cancelled.
  bool LetWindowsRun();
  // One exchange with the copy animation running: the request, the reply, its evaluation; a
  // request or reply that fails ends it with its message.
  void RunExchange(const char* AStartText, const std::function<bool()>& ASend, const std::function<bool()>& AReceive,
                   const std::function<void()>& AEvaluate);
  // A status other than done: its message and the pause after it.
  void ShowReceiverStatus(uint32_t AStatus);
  // Moves ACount bytes through AStep (given the count moved so far, it moves what one slice
  // allows), letting the windows run after each step; false when the connection ends or fails,
  // no byte moves either way for ReplyTimeout (sent bytes still reaching the receiver count) or
  // the user cancels.
  bool MoveExactly(size_t ACount, const std::function<Integer(size_t AMoved)>& AStep);
  bool SendAll(const uint8_t* ABuffer, size_t ACount);
  bool ReceiveExactly(uint8_t* ABuffer, size_t ACount);
  // The end of an exchange: closed when its reply came whole, else reset.
  void CloseConnection();
  void ResetConnection();

  ITransferConnection& FConnection;
  ITransferProgress& FProgress;
  ITransferTarget& FTarget;
  bool FOpen = false;
  bool FCancelled = false;
  uint8_t FHeader[TransferProtocol::UploadReplySize] = {};
  int32_t FReplyLength = 0;
  uint32_t FReplyStatus = 0;
  // The download's image. It is handed over only after a reply of the one accepted length, which
  // writes every byte: what an earlier, shorter reply left in it never shows, so it needs no
  // clearing between downloads.
  TDBImage FReceived;
};

// "Transfer to PC" / "Transfer to SETTOP": a modal dialog that runs one transfer as soon as it
// shows modally and closes when the transfer ends. Closing it earlier aborts the transfer safely;
// so does a close request to the main window, which is carried out after the dialog went.
class TfrmTransport : public TForm, private ITransferProgress {
  QJ_CLASS(TfrmTransport, TForm)
 public:
  enum class TDirection { ToPC, ToSetTop };

  TfrmTransport(TComponent* AOwner, const TSTBAddr& AAddr, ITransferTarget& ATarget, TDirection ADirection);

  TqvLabel* GetMessageLabel() const { return FMsg; }
  TAnimate* GetAnimation() const { return FAnimation; }
  TTransferClient* GetClient() const { return FClient; }

  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void StartSession(const String& ACaption);
  void ShowStatus(const String& AText) override;
  TModalResult ShowModal() override;

 protected:
  void Dispatch(TMessage& Message) override;
  bool EndModalForCloseRequest() override;

 private:
  void BuildControls();
  void CMDialogKey(TMessage& Message);
  void RunTransfer();
  void ShowDataMoving(bool AMoving) override;
  bool KeepWaiting() override;
  DWORD Now() override;
  void Pause(Integer AMilliseconds) override;

  TSTBAddr FAddr;
  ITransferTarget& FTarget;
  TDirection FDirection;
  TqvLabel* FMsg = nullptr;
  TAnimate* FAnimation = nullptr;
  TTransferClient* FClient = nullptr;
};

// Runs a transfer in its dialog, modally over the main form.
void RunTransferDialog(const TSTBAddr& AAddr, ITransferTarget& ATarget, TfrmTransport::TDirection ADirection);
