// The table view's customization form, its list of hidden columns, and the controller's
// Customization property that shows and frees the form.
#include "grid/qvGridTableCustomizationForm.h"

#include <algorithm>
#include <vector>

#include "grid/qvGrid.h"
#include "platform/os/Gdi.h"
#include "platform/os/GdiScopes.h"
#include "platform/os/Windows.h"

QJ_IMPLEMENT_CLASS(TqvGridTableItemsListBox)
QJ_IMPLEMENT_CLASS(TqvGridTableColumnsListBox)
QJ_IMPLEMENT_CLASS(TqvGridTableCustomizationForm)

const TResourceString sqvGridCustomizationFormCaption{64610, "Customization"};
const TResourceString sqvGridCustomizationFormColumnsPageCaption{64611, "Columns"};

namespace {

// The default size of the form, docked by its bottom-right corner in
// GetDefaultCustomizationFormBounds.
constexpr Integer kCustomizationFormWidth = 180;
constexpr Integer kCustomizationFormHeight = 300;

// The height of "Qq" in AFont.
Integer QqHeight(TCanvas* ACanvas, TFont* AFont) {
  // The canvas keeps AFont after the call.
  ACanvas->SetFont(AFont);
  return ACanvas->TextHeight("Qq");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Items list box

TqvGridTableItemsListBox::TqvGridTableItemsListBox(TComponent* AOwner, TqvGridTableController* AController)
    : TCustomListBox(AOwner), FController(AController) {
  // Items are owner-drawn at one fixed height and kept sorted, so captions appear in alphabetical
  // order whatever the column order.
  SetStyle(lbOwnerDrawFixed);
  SetSorted(true);
  SetColor(clBtnFace);
  // Wide header borders get the list's own border; otherwise Dispatch draws a thin sunken edge.
  SetBorderStyle(GetLookAndFeelPainter()->GetHeaderBorderWidth() > 1 ? bsSingle : bsNone);
}

TqvLookAndFeelPainterClass TqvGridTableItemsListBox::GetLookAndFeelPainter() const {
  return FController->GetViewInfo()->GetLookAndFeelPainter();
}

void TqvGridTableItemsListBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Items are painted across the full width, so a change of width repaints the whole list.
  Params.WindowClass.style |= CS_HREDRAW;
}

void TqvGridTableItemsListBox::CreateWnd() {
  inherited::CreateWnd();
  // Item height is set again once the window exists, because it depends on the font.
  UpdateItemHeight();
}

// Without a border of its own the list keeps a pixel all round for a sunken edge.
void TqvGridTableItemsListBox::Dispatch(TMessage& Message) {
  if (GetBorderStyle() == bsNone && Message.Msg == WM_NCCALCSIZE) {
    inherited::Dispatch(Message);
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam);
    // After the default calculation, the client rectangle shrinks by one pixel on each side to
    // leave room for the edge.
    if (params) params->rgrc[0] = qvDeflatedRect(params->rgrc[0], 1);
    return;
  }
  if (GetBorderStyle() == bsNone && Message.Msg == WM_NCPAINT) {
    inherited::Dispatch(Message);
    HDC dc = GetWindowDC(GetHandle());
    RECT r{0, 0, GetWidth(), GetHeight()};
    // The edge is drawn over the whole window, in the pixel kept free by WM_NCCALCSIZE.
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    ReleaseDC(GetHandle(), dc);
    return;
  }
  inherited::Dispatch(Message);
}

void TqvGridTableItemsListBox::UpdateItemHeight() {
  // Each item is the "Qq" height plus, on each side, the header border plus 2: text 13 high with a
  // border of 1 gives 13 + 2*3 = 19.
  const Integer border = GetLookAndFeelPainter()->GetHeaderBorderWidth() + 2;
  TBitmap measure;
  SetItemHeight(QqHeight(measure.GetCanvas(), GetFont()) + 2 * border);
}

// Linear search by attached object; returns -1 when no item holds it.
Integer TqvGridTableItemsListBox::IndexOfItem(TObject* AObject) {
  TStrings* items = GetItems();
  for (Integer i = 0; i < items->GetCount(); ++i)
    if (items->GetObject(i) == AObject) return i;
  return -1;
}

void TqvGridTableItemsListBox::PaintItem(TCanvas* ACanvas, Integer AIndex, const TRect& R, bool AFocused) {
  TqvLookAndFeelPainterClass painter = GetLookAndFeelPainter();
  const Integer border = painter->GetHeaderBorderWidth();
  // Text is inset by the header border, and by 2 more pixels left and right.
  TRect text = qvDeflatedRect(R, border);
  text.Left += 2;
  text.Right -= 2;
  TqvCanvas canvas(ACanvas);
  TqvGridHeaderViewInfo* header = FController->GetViewInfo()->GetHeaderViewInfo();
  const bool endEllipsis = FController->GetGridView()->GetOptionsView()->GetHeaderEndEllipsis();
  painter->DrawHeader(&canvas, R, text, 0, qvAllBorders, AFocused ? qvbsHot : qvbsNormal, taLeftJustify, vaCenter,
                      false, endEllipsis, GetItems()->Get(AIndex), GetFont(), clBtnText, clBtnFace,
                      [header](TqvCanvas* ACanvas, const TRect& ARect) {
                        return header && header->DrawBackground(ACanvas, ARect);
                      });
  // A focused item is drawn hot, then pressed inside its border and given a focus rectangle.
  if (!AFocused) return;
  painter->DrawHeaderPressed(&canvas, qvDeflatedRect(R, border));
  ACanvas->DrawFocusRect(R);
}

// Maps the item's rectangle through screen coordinates into AControl's client coordinates; a
// negative index gives an empty rectangle.
TRect TqvGridTableItemsListBox::GetItemBoundsIn(TControl* AControl, Integer AIndex) {
  if (AIndex < 0) return {};
  const TRect item = ItemRect(AIndex);
  const TPoint origin = AControl->ScreenToClient(ClientToScreen({item.Left, item.Top}));
  return Bounds(origin.X, origin.Y, item.Width(), item.Height());
}

void TqvGridTableItemsListBox::PaintItemImage(TBitmap* AImage, Integer AIndex, const TRect& ASource) {
  const TWindowDC list(GetHandle());
  // The image is matched to the list's device context and is at least 1 by 1; a negative index
  // leaves it unpainted.
  AImage->SetSizeFor(list.Handle(), std::max<Integer>(1, ASource.Width()), std::max<Integer>(1, ASource.Height()));
  if (AIndex >= 0) PaintItem(AImage->GetCanvas(), AIndex, Rect(0, 0, ASource.Width(), ASource.Height()), false);
}

void TqvGridTableItemsListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  GetCanvas()->GetFont()->SetColor(clBtnText);
  PaintItem(GetCanvas(), Index, Rect, (State & odFocused) != 0);
}

void TqvGridTableItemsListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Only the left button arms a drag; FPressedIndex is -1 when the press was not on an item.
  FPressedIndex = ItemAtPos({X, Y}, true);
  FPressedPoint = {X, Y};
}

// Past the drag threshold (or off the pressed item) the item is dragged onto the view's site.
void TqvGridTableItemsListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  if (FPressedIndex < 0) return;
  if (IsWithinDragThreshold(FPressedPoint, X, Y) && ItemAtPos({X, Y}, true) == FPressedIndex) return;
  const Integer index = FPressedIndex;
  // The press is cleared before dragging, so one press starts at most one drag.
  FPressedIndex = -1;
  TOwned<TqvCustomGridHitTest> hitTest = CreateDragHitTest(index);
  TqvGridSite* site = FController->GetSite();
  if (!hitTest || !site) return;
  // The drag starts from the press point, not the current one, converted into the site's client
  // coordinates; capture is released so the site can take the mouse.
  const TPoint start = site->ScreenToClient(ClientToScreen(FPressedPoint));
  ReleaseCapture();
  site->BeginDragAndDropOf(hitTest.get(), start);
}

void TqvGridTableItemsListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Cleared first, so no move after the release can start a drag.
  FPressedIndex = -1;
  inherited::MouseUp(Button, Shift, X, Y);
}

TOwned<TqvCustomGridHitTest> TqvGridTableColumnsListBox::CreateDragHitTest(Integer AIndex) {
  auto* column = dynamic_cast<TqvGridColumn*>(GetItems()->GetObject(AIndex));
  // Items without a column object cannot be dragged.
  if (!column) return nullptr;
  TOwned<TqvGridColumnHeaderHitTest> hitTest = TqvCustomGridHitTest::Make<TqvGridColumnHeaderHitTest>({-1, -1});
  hitTest->SetGridView(GetController()->GetGridView());
  hitTest->SetColumn(column);
  // Marks the drag as coming from the customization form, not from the header.
  hitTest->SetColumnContainerKind(ckCustomizationForm);
  return hitTest;
}

void TqvGridTableColumnsListBox::RefreshItems() {
  TqvGridTableView* view = GetController()->GetGridView();
  TStrings* items = GetItems();
  items->BeginUpdate();
  items->Clear();
  for (Integer i = 0; i < view->GetColumnCount(); ++i) {
    TqvGridColumn* column = view->GetColumn(i);
    // Lists only columns that are neither hidden nor visible, that is, columns the user can bring
    // back into view.
    if (!column->GetHidden() && !column->GetVisible()) items->AddObject(column->GetCaption(), column);
  }
  items->EndUpdate();
  // Without a handle, CreateWnd sets the item height later.
  if (HandleAllocated()) UpdateItemHeight();
}

// ---------------------------------------------------------------------------------------------
// Form

TqvGridTableCustomizationForm::TqvGridTableCustomizationForm(TqvGridTableController* AController)
    : TForm(nullptr), FController(AController) {
  SetCaption(GetLocalizedResourceString(&sqvGridCustomizationFormCaption));
  SetBorderStyle(bsSizeToolWin);
  // The form uses the grid's font when the view is on a grid.
  if (TqvCustomGrid* grid = AController->GetGridView()->GetGrid()) SetFont(grid->GetFont());
}

void TqvGridTableCustomizationForm::AfterConstruction() {
  inherited::AfterConstruction();
  // CalculateConsts needs the font set in the constructor, and runs before CreateControls so the
  // margins hold values when the controls are placed.
  CalculateConsts();
  CreateControls();
}

// SetCustomization and DestroyCustomizationForm clear FCustomizationForm before freeing the form,
// so this callback then finds no match and does not report a second change.
TqvGridTableCustomizationForm::~TqvGridTableCustomizationForm() { FController->CustomizationFormDestroyed(this); }

void TqvGridTableCustomizationForm::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // A form with a parent stays a child; otherwise it becomes a popup owned by the grid's window.
  if (GetParent()) return;
  Params.Style |= WS_POPUP;
  if (TqvCustomGrid* grid = FController->GetGridView()->GetGrid()) Params.WndParent = grid->GetHandle();
}

void TqvGridTableCustomizationForm::DoClose(TCloseAction& Action) {
  inherited::DoClose(Action);
  // Closing frees the form, and its destructor lets the controller forget it.
  Action = caFree;
}

void TqvGridTableCustomizationForm::CalculateConsts() {
  TBitmap measure;
  // A "Qq" height of 18 gives a margin of 3 and a double margin of 6.
  FMargin = QqHeight(measure.GetCanvas(), GetFont()) / 6;
  FDoubleMargin = 2 * FMargin;
}

TRect TqvGridTableCustomizationForm::GetContentBounds() { return qvDeflatedRect(GetClientRect(), FMargin); }

TqvGridTableItemsListBoxClass TqvGridTableCustomizationForm::GetItemsListBoxClass() {
  return &TqvGridTableColumnsListBox::StaticClass();
}

void TqvGridTableCustomizationForm::CreateControls() {
  FPageControl = New<TqvPageControl>(this);
  FPageControl->SetBoundsRect(GetPageControlBounds());
  FPageControl->SetAnchors(akLeft | akTop | akRight | akBottom);
  FPageControl->SetParent(this);
  // Tab sheets must exist first, because the list box is placed on FColumnsPage.
  CreateTabSheets();
  FItemsListBox = GetItemsListBoxClass()->Create(this, FController);
  FItemsListBox->SetAlign(alClient);
  FItemsListBox->SetParent(FColumnsPage);
  FItemsListBox->RefreshItems();
}

void TqvGridTableCustomizationForm::CreateTabSheets() {
  FColumnsPage = New<TqvTabSheet>(this);
  FColumnsPage->SetCaption(GetLocalizedResourceString(&sqvGridCustomizationFormColumnsPageCaption));
  FColumnsPage->SetPageControl(FPageControl);
  // The columns tab shows only when column moving is allowed; ActivatePage does not switch to a
  // hidden tab.
  FColumnsPage->SetTabVisible(FController->GetGridView()->GetOptionsCustomize()->GetColumnMoving());
}

void TqvGridTableCustomizationForm::RefreshData() { FItemsListBox->RefreshItems(); }

void TqvGridTableCustomizationForm::ActivatePage(TqvTabSheet* ASheet) {
  if (ASheet && ASheet->GetTabVisible()) FPageControl->SetActivePage(ASheet);
}

// ---------------------------------------------------------------------------------------------
// The controller's side

void TqvGridTableController::DestroyCustomizationForm() {
  if (!FCustomizationForm) return;
  TqvGridTableCustomizationForm* form = FCustomizationForm;
  // Cleared before Free, so the destructor's callback finds no match and reports no change.
  FCustomizationForm = nullptr;
  Free(form);
}

TqvDragAndDropObjectClass TqvGridTableController::GetColumnHeaderMovingObjectClass() {
  return &TqvGridColumnHeaderMovingObject::StaticClass();
}

TqvGridTableCustomizationFormClass TqvGridTableController::GetCustomizationFormClass() {
  return &TqvGridTableCustomizationForm::StaticClass();
}

void TqvGridTableController::RefreshCustomizationForm() {
  if (FCustomizationForm) FCustomizationForm->RefreshData();
}

TRect TqvGridTableController::GetDefaultCustomizationFormBounds() {
  TControl* control = GetGridView()->GetGrid();
  // Falls back to the site when the view has no grid.
  if (!control) control = GetSite();
  const TPoint corner = control->ClientToScreen({control->GetClientWidth(), control->GetClientHeight()});
  // The form's bottom-right corner goes to the bottom-right of the control's client area, on
  // screen.
  TRect r{corner.X - kCustomizationFormWidth, corner.Y - kCustomizationFormHeight, corner.X, corner.Y};
  const TRect work = Screen->MonitorFromRect(r)->GetWorkareaRect();
  // The form moves into the monitor's work area, and the left and top edges win over the right and
  // bottom ones. With the work area from 0 to 1920 and the form from 1820 to 2000, dx = max(-1820,
  // -80) = -80; with the form starting at -50, dx = 50.
  const Integer dx = std::max(work.Left - r.Left, std::min<Integer>(0, work.Right - r.Right));
  const Integer dy = std::max(work.Top - r.Top, std::min<Integer>(0, work.Bottom - r.Bottom));
  return qvOffsetRect(r, dx, dy);
}

void TqvGridTableController::SetCustomization(bool AValue) {
  // Setting the current state again does nothing and sends no notification.
  if (AValue == GetCustomization()) return;
  if (AValue) {
    FCustomizationForm = GetCustomizationFormClass()->Create(this);
    // Bounds saved in FCustomizationFormBounds are used unless empty; otherwise the default
    // placement applies.
    FCustomizationForm->SetBoundsRect(FCustomizationFormBounds.IsEmpty() ? GetDefaultCustomizationFormBounds()
                                                                         : FCustomizationFormBounds);
    FCustomizationForm->Show();
  } else {
    TqvGridTableCustomizationForm* form = FCustomizationForm;
    FCustomizationForm = nullptr;
    Free(form);
  }
  CustomizationChanged();
}

void TqvGridTableController::CustomizationFormDestroyed(TqvGridTableCustomizationForm* AForm) {
  if (FCustomizationForm != AForm) return;
  FCustomizationForm = nullptr;
  CustomizationChanged();
}

void TqvGridTableController::CustomizationChanged() {
  TqvGridTableView* view = GetGridView();
  // The grid notification may destroy the view, so DoCustomization is called only if the token
  // still reports the view as alive.
  TAliveToken alive = view->AliveToken();
  if (TqvCustomGrid* grid = view->GetGrid()) grid->SendNotification(nkCustomization);
  if (alive) view->DoCustomization();
}
