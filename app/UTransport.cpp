// The transfer dialog, built in code: a message line, the copy animation and the connection.
#include "app/UTransport.h"

#include <algorithm>

#include "editors/qvLabel.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TfrmTransport)

namespace {

// Posted as the dialog goes modal: the transfer runs inside its modal loop.
constexpr UINT WM_TRANSFER_START = WM_APP + 1;

constexpr Integer kSocketBufferSize = 1048576;
constexpr Integer kAnimationStopFrame = 20;

constexpr Integer kTransportWidth = 360;
constexpr Integer kTransportMargin = 12;
// A failure's reason wraps below the message.
constexpr Integer kMessageHeight = 3 * 18;
constexpr Integer kAnimationTop = kTransportMargin + kMessageHeight + 8;
constexpr Integer kAnimationHeight = 60;
constexpr Integer kTransportHeight = kAnimationTop + kAnimationHeight + kTransportMargin;

// The dialog's caption names the direction.
const char* SessionCaption(TfrmTransport::TDirection ADirection) {
  switch (ADirection) {
    case TfrmTransport::TDirection::ToPC: return "Transfer to PC";
    case TfrmTransport::TDirection::ToSetTop: return "Transfer to SETTOP";
  }
  return "";
}

}  // namespace

TfrmTransport::TfrmTransport(TComponent* AOwner, const TSTBAddr& AAddr, ITransferTarget& ATarget,
                             TDirection ADirection)
    : TForm(AOwner), FAddr(AAddr), FTarget(ATarget), FDirection(ADirection) {
  BeginLoading();
  SetName("frmTransport");
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poMainFormCenter);
  SetCaption("frmTransport");
  SetClientWidth(kTransportWidth);
  SetClientHeight(kTransportHeight);
  BuildControls();
  EndLoading();
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
  OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
}

void TfrmTransport::BuildControls() {
  FMsg = New<TqvLabel>(this);
  FMsg->SetName("qvMsg");
  FMsg->SetAutoSize(false);
  FMsg->GetProperties()->SetWordWrap(true);
  FMsg->SetCaption("Try to Connecting ...");
  FMsg->SetBounds(kTransportMargin, kTransportMargin, kTransportWidth - 2 * kTransportMargin, kMessageHeight);
  FMsg->SetParent(this);

  FAnimation = New<TAnimate>(this);
  FAnimation->SetName("aniTransfer");
  FAnimation->SetCommonAVI(aviCopyFile);
  FAnimation->SetStopFrame(kAnimationStopFrame);
  FAnimation->SetCenter(true);
  FAnimation->SetBounds(kTransportMargin, kAnimationTop, kTransportWidth - 2 * kTransportMargin, kAnimationHeight);
  FAnimation->SetVisible(false);
  FAnimation->SetParent(this);

  FClient = New<TTransferClient>(this);
  FClient->SetName("IdTCPClient");
}

void TfrmTransport::FormCreate(TObject*) {
  FClient->SetHost(FAddr.Address);
  // A port the client cannot hold is left to the connect, which fails with the reason as it does
  // for any other bad setting.
  if (TIdTCPClient::IsPortInRange(FAddr.Port)) FClient->SetPort(FAddr.Port);
  FClient->SetSendBufferSize(kSocketBufferSize);
  FClient->SetRecvBufferSize(kSocketBufferSize);
  StartSession(SessionCaption(FDirection));
}

void TfrmTransport::FormClose(TObject*, TCloseAction&) {
  if (FClient->Connected()) FClient->Disconnect();
}

void TfrmTransport::StartSession(const String& ACaption) {
  ShowStatus(FAddr.Address + " Try to Connecting ...");
  SetCaption(ACaption);
  Repaint();
}

void TfrmTransport::ShowStatus(const String& AText) {
  FMsg->SetCaption(AText);
  FMsg->Repaint();
  FTarget.ShowTransferStatus(AText);
}

void TfrmTransport::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TRANSFER_START: RunTransfer(); return;
    case CM_DIALOGKEY: CMDialogKey(Message); return;
    default: inherited::Dispatch(Message);
  }
}

// The dialog has no buttons: Escape acts as its close box.
void TfrmTransport::CMDialogKey(TMessage& Message) {
  if (Message.WParam == VK_ESCAPE && KeyDataToShiftState(Message.LParam) == 0) {
    Message.Result = 1;
    Close();
    return;
  }
  inherited::Dispatch(Message);
}

// The main window closes only after the transfer: cancelled as by the close box.
bool TfrmTransport::EndModalForCloseRequest() {
  Close();
  return true;
}

void TfrmTransport::RunTransfer() {
  // Closes even when the main window raises: the application reports it, the dialog goes.
  TFinally close([this] { SetModalResult(mrOk); });
  TReceiverTransfer transfer(*FClient, *this, FTarget);
  switch (FDirection) {
    case TDirection::ToPC: transfer.Download(FAddr); return;
    case TDirection::ToSetTop: transfer.Upload(FAddr); return;
  }
}

TModalResult TfrmTransport::ShowModal() {
  PostMessage(GetHandle(), WM_TRANSFER_START, 0, 0);
  return inherited::ShowModal();
}

void TfrmTransport::ShowDataMoving(bool AMoving) {
  FAnimation->SetVisible(AMoving);
  FAnimation->SetActive(AMoving);
  FAnimation->Repaint();
}

// Closing the dialog sets its modal result while the transfer still runs: the transfer then
// ends at its next wait, and closes the dialog itself.
bool TfrmTransport::KeepWaiting() {
  Application->ProcessMessages();
  return GetModalResult() == mrNone && !Application->GetTerminated();
}

DWORD TfrmTransport::Now() { return GetTickCount(); }

void TfrmTransport::Pause(Integer AMilliseconds) {
  const DWORD start = Now();
  const DWORD length = DWORD(std::max(AMilliseconds, 0));
  while (KeepWaiting()) {
    const DWORD passed = Now() - start;
    if (passed >= length) return;
    Sleep(std::min(length - passed, DWORD(TransferProtocol::PollInterval)));
  }
}

void RunTransferDialog(const TSTBAddr& AAddr, ITransferTarget& ATarget, TfrmTransport::TDirection ADirection) {
  TOwned<TfrmTransport> dialog(New<TfrmTransport>(nullptr, AAddr, ATarget, ADirection));
  dialog->ShowModal();
}
