// Cells of record layouts: the record cell and the data cell that draws an item's value through
// the item's editor view info without a live control, with its hot tracking, hints, custom
// drawing and search highlight; the data cell painter.
#include "grid/qvGridCustomTableView.h"
#include "core/qvDataSearch.h"
#include "editors/qvTextEdit.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Scopes.h"

// Lays out and paints the cells of a record layout from each item's editor view info, without
// creating a live control. The record cell caches its selection once per layout and passes mouse
// presses to its record view info first. The data cell registers itself with its item and picks
// the item's properties for its record on each Calculate. It then fills an edit view info from
// styled view data, which is the item's shared cache when one exists, and reuses that edit view
// info while its class stays the same. Mouse moves and state changes recalculate through a
// throwaway probe and repaint only if the look changes. The painter draws the background bitmap,
// then the edit view info, then the focus rect.
QJ_IMPLEMENT_CLASS(TqvGridTableCellViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridTableDataCellViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridTableDataCellPainter)

// ---------------------------------------------------------------------------------------------
// Record cell

TqvGridTableCellViewInfo::TqvGridTableCellViewInfo(TqvCustomGridRecordViewInfo* ARecordViewInfo)
    : TqvCustomGridViewCellViewInfo(ARecordViewInfo->GetGridViewInfo()), FRecordViewInfo(ARecordViewInfo) {}

TqvCustomGridRecord* TqvGridTableCellViewInfo::GetGridRecord() const { return FRecordViewInfo->GetGridRecord(); }

TqvCustomGridTableView* TqvGridTableCellViewInfo::GetGridView() const {
  return static_cast<TqvCustomGridTableView*>(inherited::GetGridView());
}

// Passing no item asks the view about the record as a whole; the data cell below passes its item
// instead.
bool TqvGridTableCellViewInfo::CalculateSelected() {
  return GetGridView()->DrawDataCellSelected(GetGridRecord(), nullptr, this, false);
}

bool TqvGridTableCellViewInfo::GetSelected() {
  // The flag is cleared by Calculate, so the view is asked at most once per layout.
  if (!FSelectedCalculated) {
    FSelected = CalculateSelected();
    FSelectedCalculated = true;
  }
  return FSelected;
}

void TqvGridTableCellViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Cleared before the inherited layout runs, so any selection read during or after it reflects
  // the new layout rather than the previous one.
  FSelectedCalculated = false;
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
}

void TqvGridTableCellViewInfo::InitHitTest(TqvCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  // Only record hit tests receive the record; other hit-test kinds pass through with just the
  // inherited setup.
  if (auto* recordHitTest = As<TqvGridRecordHitTest>(AHitTest)) recordHitTest->SetGridRecord(GetGridRecord());
}

TBitmap* TqvGridTableCellViewInfo::GetBackgroundBitmap() {
  // The record view info decides per cell; cells it excludes get null and so paint no bitmap.
  return FRecordViewInfo->CellHasBackgroundBitmap(this) ? FRecordViewInfo->GetBackgroundBitmap() : nullptr;
}

bool TqvGridTableCellViewInfo::MouseDown(TqvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  TqvCustomGridView* view = GetGridView();
  TqvCustomGridViewInfo* viewInfo = GetGridViewInfo();
  TAliveToken viewAlive = view->AliveToken();
  // The record view info's handler may free this cell or the view, so the cell is watched to find
  // out afterwards whether it still exists.
  viewInfo->WatchCell(this);
  bool handled = FRecordViewInfo->MouseDown(AHitTest, AButton, AShift);
  // If the view died or the cell is no longer watched, this object may be gone and must not be
  // touched.
  if (!viewAlive || !viewInfo->IsCellWatched(this)) return handled;
  // The inherited handler runs only when the record view info handled the press, and the result
  // stays true either way.
  if (handled) handled = inherited::MouseDown(AHitTest, AButton, AShift) || handled;
  if (viewAlive && viewInfo->IsCellWatched(this)) viewInfo->UnwatchCell(this);
  return handled;
}

// ---------------------------------------------------------------------------------------------
// Data cell

TqvGridTableDataCellViewInfo::TqvGridTableDataCellViewInfo(TqvCustomGridRecordViewInfo* ARecordViewInfo,
                                                           TqvCustomGridTableItem* AItem)
    : TqvGridTableCellViewInfo(ARecordViewInfo), FItem(AItem), FMousePos(GetGridViewInfo()->GetMousePos()) {
  // Registration lets the item reach its cells, for example to compare against its focused cell
  // view info in GetFocused; the destructor removes it again.
  if (FItem) FItem->AddCell(this);
}

TqvGridTableDataCellViewInfo::~TqvGridTableDataCellViewInfo() {
  if (FItem) FItem->RemoveCell(this);
}

TqvCustomGridTableViewInfo* TqvGridTableDataCellViewInfo::GetTableViewInfo() const {
  return GetRecordViewInfo()->GetTableViewInfo();
}

bool TqvGridTableDataCellViewInfo::GetAutoHeight() { return GetRecordViewInfo()->GetAutoHeight(); }

Variant TqvGridTableDataCellViewInfo::GetValue() {
  TqvCustomGridRecord* record = GetGridRecord();
  // Without a record or an item the value is an empty Variant.
  return record && FItem ? record->GetValue(FItem->GetIndex()) : Variant();
}

Variant TqvGridTableDataCellViewInfo::GetDisplayValue() {
  TqvCustomGridRecord* record = GetGridRecord();
  if (!record || !FItem) return Variant();
  // Properties whose edit value source is text get the record's display text rather than the raw
  // value.
  if (FProperties && FProperties->GetEditValueSource(false) == evsText)
    return Variant(record->GetDisplayText(FItem->GetIndex()));
  return record->GetValue(FItem->GetIndex());
}

Integer TqvGridTableDataCellViewInfo::GetMaxLineCount() {
  return GetGridView()->GetOptionsView()->GetCellTextMaxLineCount();
}

bool TqvGridTableDataCellViewInfo::GetShowEndEllipsis() {
  return GetGridView()->GetOptionsView()->GetCellEndEllipsis();
}

bool TqvGridTableDataCellViewInfo::GetMultiLine() { return GetAutoHeight(); }

TRect TqvGridTableDataCellViewInfo::GetEditBounds() {
  // Uses the calculated editor bounds when available, then shrinks them by 1 pixel on every side.
  // Example: (10,20,110,40) becomes (11,21,109,39).
  TRect R = FEditViewInfo ? FEditViewInfo->Bounds : GetEditViewInfoBounds();
  R = qvDeflatedRect(R, 1);
  // Scrollable items are clipped at the editing area's right and bottom. With an area Right of
  // 100, Right 109 becomes 100.
  if (FItem && FItem->CanScroll()) {
    const TRect area = GetTableViewInfo()->GetEditingAreaBounds();
    R.Right = std::min(R.Right, area.Right);
    R.Bottom = std::min(R.Bottom, area.Bottom);
  }
  return R;
}

bool TqvGridTableDataCellViewInfo::IsSearchingCell() {
  // Identity comparison: at most one cell, the one the records view info names, shows the search
  // highlight.
  return GetRecordViewInfo()->GetRecordsViewInfo()->GetIncSearchingCellViewInfo() == this;
}

void TqvGridTableDataCellViewInfo::InitIncSearchParams(TqvCustomEditViewData* AViewData) {
  // Reset first, because cached view data may still carry the previous cell's highlight.
  AViewData->SelStart = 0;
  AViewData->SelLength = 0;
  if (!IsSearchingCell()) return;
  TqvCustomGridTableView* view = GetGridView();
  // The highlight starts at 0 and spans the search text's length. Searching "ab" in "abcd" selects
  // the first 2 characters.
  AViewData->SelLength = static_cast<Integer>(view->GetDataController()->GetSearch()->GetSearchText().size());
  TqvViewParams params;
  TqvGridDataCellPos cell(GetGridRecord(), FItem);
  view->GetStyles()->GetViewParams(TqvCustomGridTableViewStyles::vsIncSearch, &cell, nullptr, params);
  AViewData->SelBackgroundColor = params.Color;
  AViewData->SelTextColor = params.TextColor;
}

bool TqvGridTableDataCellViewInfo::ShowButtons() {
  TqvCustomGridRecord* record = GetGridRecord();
  // Whether buttons show depends on whether the record is drawn focused.
  return FItem && record && FItem->ShowButtons(record->IsDrawnFocused());
}

void TqvGridTableDataCellViewInfo::InitStyle() {
  TqvCustomGridRecord* record = GetGridRecord();
  // Requires a non-null item; both callers check this first.
  FEditStyle = FItem->GetEditStyle();
  FItem->InitStyle(FEditStyle, GetCalculatedParams(), record && record->IsDrawnFocused());
}

TOwned<TqvCustomEditViewInfo> TqvGridTableDataCellViewInfo::CreateEditViewInfo() {
  // Requires FProperties; the instance has the class the properties report, which Calculate later
  // compares against.
  return TOwned<TqvCustomEditViewInfo>(static_cast<TqvCustomEditViewInfo*>(FProperties->GetViewInfoClass()->Create()));
}

TqvCustomEditViewData* TqvGridTableDataCellViewInfo::StyledViewData(TOwned<TqvCustomEditViewData>& AOwn) {
  InitStyle();
  // The item's shared view data is preferred and re-initialised for this cell. Otherwise fresh
  // data is created and owned by AOwn, which must outlive the returned pointer.
  if (TqvCustomEditViewData* shared = FItem->GetCachedCellViewData(FProperties)) {
    shared->InitCacheData();
    return shared;
  }
  AOwn = FProperties->CreateViewData(FEditStyle, true);
  return AOwn.get();
}

// Fills whichever edit view info it is given: the cell's own in Calculate, or a throwaway probe in
// CheckEditHotTrack.
void TqvGridTableDataCellViewInfo::CalculateEditViewInfo(TqvCustomEditViewInfo* AEditViewInfo, TPoint AMousePos) {
  if (!FItem || !FProperties || !GetGridRecord()) return;
  TOwned<TqvCustomEditViewData> own;
  TqvCustomEditViewData* viewData = StyledViewData(own);
  viewData->ContentOffset = GetContentOffsets();
  // Options and line count are reset because shared view data may hold another cell's values.
  viewData->PaintOptions = 0;
  viewData->MaxLineCount = 0;
  const bool multiLine = GetAutoHeight() || GetMultiLinePainting();
  if (multiLine) {
    viewData->PaintOptions |= epoMultiLine;
    viewData->MaxLineCount = GetMaxLineCount();
  }
  if (GetShowEndEllipsis()) viewData->PaintOptions |= epoEndEllipsis;
  viewData->Selected = GetSelected();
  // Transparent when a bitmap exists, so the bitmap the painter draws first shows through.
  AEditViewInfo->Transparent = HasBackgroundBitmap();
  InitIncSearchParams(viewData);
  TqvCanvas* canvas = GetCanvas();
  // Bounds, mouse and colours are laid out before the value is applied.
  viewData->Calculate(canvas, GetEditViewInfoBounds(), AMousePos, cmbNone, 0, AEditViewInfo, false);
  viewData->EditValueToViewInfo(canvas, GetDisplayValue(), AEditViewInfo);
  // Wrapping depends on the text, which the value brought only now.
  auto* textViewData = dynamic_cast<TqvCustomTextEditViewData*>(viewData);
  if (multiLine && textViewData)
    textViewData->CalculateTextLayout(canvas, static_cast<TqvCustomTextEditViewInfo*>(AEditViewInfo));
}

void TqvGridTableDataCellViewInfo::UpdateProperties() {
  TqvCustomGridRecord* record = GetGridRecord();
  // An item may give different properties per record; null when the item or record is missing,
  // which disables the editor view info.
  FProperties = FItem && record ? FItem->GetPropertiesForRecord(record) : nullptr;
}

void TqvGridTableDataCellViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Properties are resolved before anything else reads FProperties.
  UpdateProperties();
  // CheckEditHotTrack sets FKeepMousePos so the position it probed survives this recalculation.
  if (!FKeepMousePos) FMousePos = GetGridViewInfo()->GetMousePos();
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
  // Cleared so the text stays empty for non-text editors and for cells without properties.
  FText.clear();
  if (!FProperties) {
    FEditViewInfo.reset();
    return;
  }
  // The edit view info is kept across layouts and recreated only when the properties ask for a
  // different class.
  if (!FEditViewInfo || FEditViewInfo->ClassType() != FProperties->GetViewInfoClass()) FEditViewInfo = CreateEditViewInfo();
  CalculateEditViewInfo(FEditViewInfo.get(), FMousePos);
  if (auto* textViewInfo = dynamic_cast<TqvCustomTextEditViewInfo*>(FEditViewInfo.get())) FText = textViewInfo->Text;
}

// Records ask their cells' heights before laying them out: the width is then the item's.
Integer TqvGridTableDataCellViewInfo::CalculateHeight() {
  // Heights are asked before layout, so the params must be computed here.
  EnsureParamsCalculated();
  UpdateProperties();
  if (!FItem || !FProperties) return 0;
  const TqvViewParams& params = GetCalculatedParams();
  // Items without auto height get a fixed height derived from the font.
  if (!FItem->CanAutoHeight()) return FItem->CalculateDefaultCellHeight(GetCanvas(), params.Font);
  TOwned<TqvCustomEditViewData> own;
  TqvCustomEditViewData* viewData = StyledViewData(own);
  // Measuring ignores content offsets; the +2 terms below account for the border instead.
  viewData->ContentOffset = TRect();
  viewData->PaintOptions = epoMeasuringHeight | epoMultiLine;
  TqvEditSizeProperties size;
  size.MaxLineCount = GetMaxLineCount();
  // Before layout the item's width is used. Example: item width 100 gives a text width of 96 and a
  // measured width of 98; a measured height of 30 returns 32, and 0 stays 0.
  const Integer textWidth = GetWidth() > 0 ? GetTextAreaBounds().Width() : CalculateWidth() - 4;
  size.Width = textWidth + 2;
  const Integer height = viewData->GetEditSize(GetCanvas(), GetDisplayValue(), size).cy;
  return height != 0 ? height + 2 : 0;
}

Integer TqvGridTableDataCellViewInfo::CalculateWidth() { return FItem ? FItem->GetWidth() : 0; }

bool TqvGridTableDataCellViewInfo::CalculateSelected() {
  // Unlike the record cell, the item is passed, so selection can differ per item.
  return GetGridView()->DrawDataCellSelected(GetGridRecord(), FItem, this, false);
}

void TqvGridTableDataCellViewInfo::GetViewParams(TqvViewParams& AParams) {
  GetGridView()->GetStyles()->GetDataCellParams(GetGridRecord(), FItem, this, false, AParams);
}

void TqvGridTableDataCellViewInfo::InitHitTest(TqvCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  if (auto* cellHitTest = As<TqvGridRecordCellHitTest>(AHitTest)) cellHitTest->SetItem(FItem);
}

TqvGridCellPainterClass TqvGridTableDataCellViewInfo::GetPainterClass() {
  return &TqvGridTableDataCellPainter::StaticClass();
}

bool TqvGridTableDataCellViewInfo::GetFocused() {
  TqvCustomGridRecord* record = GetGridRecord();
  // All four conditions are needed: only the item's recorded focused cell counts, not other cells
  // of the same item.
  return FItem && record && FItem->GetFocused() && record->IsDrawnFocused() && FItem->GetFocusedCellViewInfo() == this;
}

bool TqvGridTableDataCellViewInfo::GetHotTrack() {
  // Cells showing buttons always hot-track. Otherwise the editor must support hot tracking, and
  // the cell must be focused unless ImmediateEditor is on.
  if (ShowButtons()) return true;
  if (!FProperties || !(FProperties->GetSupportedOperations() & esoHotTrack)) return false;
  return GetGridView()->GetOptionsBehavior()->ImmediateEditor || GetFocused();
}

// ---------------------------------------------------------------------------------------------
// Data cell: custom drawing

bool TqvGridTableDataCellViewInfo::HasCustomDraw() {
  // Either an item handler or the view's handler enables custom drawing.
  return (FItem && FItem->OnCustomDrawCell) || GetGridView()->HasCustomDrawCell();
}

bool TqvGridTableDataCellViewInfo::CustomDraw(TqvCanvas* ACanvas) {
  // The handlers run in order: inherited, then item, then view, and each is skipped once one
  // reports done.
  bool done = inherited::CustomDraw(ACanvas);
  TAliveToken alive = AliveToken();
  TqvCustomGridTableView* view = GetGridView();
  if (!done && FItem) FItem->DoCustomDrawCell(ACanvas, this, done);
  // The item handler may free this cell, so the view handler runs only while the token is alive;
  // the view was fetched beforehand.
  if (!done && alive) view->DoCustomDrawCell(ACanvas, this, done);
  return done;
}

void TqvGridTableDataCellViewInfo::BeforeCustomDraw(TqvCanvas* ACanvas) {
  if (!FEditViewInfo) {
    inherited::BeforeCustomDraw(ACanvas);
    return;
  }
  // The canvas is primed with the editor's colours and font, so a handler starts from what would
  // be drawn.
  ACanvas->GetBrush()->SetColor(FEditViewInfo->BackgroundColor);
  if (auto* text = dynamic_cast<TqvCustomTextEditViewInfo*>(FEditViewInfo.get())) {
    if (text->Font) ACanvas->GetFont()->Assign(text->Font);
    ACanvas->GetFont()->SetColor(text->TextColor);
  }
}

void TqvGridTableDataCellViewInfo::AfterCustomDraw(TqvCanvas* ACanvas) {
  if (!FEditViewInfo) {
    inherited::AfterCustomDraw(ACanvas);
    return;
  }
  // Whatever the handler changed is copied back, so the later Draw of the edit view info uses it.
  FEditViewInfo->BackgroundColor = ACanvas->GetBrush()->GetColor();
  if (auto* text = dynamic_cast<TqvCustomTextEditViewInfo*>(FEditViewInfo.get())) {
    text->Font = ACanvas->GetFont();
    text->TextColor = ACanvas->GetFont()->GetColor();
  }
}

// ---------------------------------------------------------------------------------------------
// Data cell: mouse, hot tracking, hints

namespace {
// A plain left click: no Shift, no Ctrl.
bool IsPlainLeftClick(TMouseButton AButton, TShiftState AShift) {
  // Only Shift and Ctrl are checked; Alt and other modifiers still count as plain. Example: left
  // button with Alt gives true.
  return AButton == mbLeft && (AShift & (ssShift | ssCtrl)) == 0;
}

// While a cell handles a click, the view says so and automatic editors are off.
using TCellClickScope =
    TPropertyScope<&TqvCustomGridTableView::IsCellClickInProgress, &TqvCustomGridTableView::SetCellClickInProgress>;
using TCheckEditScope =
    TPropertyScope<&TqvCustomGridTableController::GetAllowCheckEdit, &TqvCustomGridTableController::SetAllowCheckEdit>;
}  // namespace

// The press may lay the rows out again and free this cell: afterwards only the item, the view
// and the controller are used, each checked.
bool TqvGridTableDataCellViewInfo::MouseDown(TqvCustomGridHitTest* AHitTest, TMouseButton AButton,
                                             TShiftState AShift) {
  // Taken before the press moves focus; MouseUp uses it to decide on delayed editing.
  FWasFocusedBeforeClick = GetFocused();
  // Read now, because the inherited handler may free this cell.
  const bool editHotTrack = IsEditHotTrack();
  TqvCustomGridTableItem* item = FItem;
  TAliveToken itemAlive = item ? item->AliveToken() : TAliveToken();
  TqvCustomGridTableView* view = GetGridView();
  TqvCustomGridTableController* controller = view->GetController();
  TAliveToken viewAlive = view->AliveToken();
  bool handled = false;
  {
    TCellClickScope clicking(view, true);
    TCheckEditScope noCheckEdit(controller, false, viewAlive);
    handled = inherited::MouseDown(AHitTest, AButton, AShift);
    // Returning here ends both scopes. An item without a grid view has been detached.
    if (!viewAlive || !itemAlive || !item->GetGridView()) return handled;
    // While the editing controller reports an error on exit, focus stays where it is.
    if (!controller->GetEditingController()->IsErrorOnExit()) controller->SetFocusedItem(item);
  }
  // Runs after the scopes have restored their settings, and needs a hit test for the position.
  if (viewAlive && itemAlive && editHotTrack && IsPlainLeftClick(AButton, AShift) && AHitTest)
    controller->GetEditingController()->ShowEditByMouse(AShift, AHitTest->GetPos().X, AHitTest->GetPos().Y, item);
  return handled;
}

// A click on the focused cell opens its editor: at once with ImmediateEditor, else after the
// double-click time when the cell was focused before the press (a double click does not).
bool TqvGridTableDataCellViewInfo::MouseUp(TqvCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  TqvCustomGridTableView* view = GetGridView();
  TAliveToken viewAlive = view->AliveToken();
  TAliveToken cellAlive = AliveToken();
  TqvCustomGridTableItem* item = FItem;
  const bool wasFocused = FWasFocusedBeforeClick;
  const bool result = inherited::MouseUp(AHitTest, AButton, AShift);
  if (!viewAlive || !cellAlive) return result;
  // A view click handler that returns true ends processing with true, whatever the inherited
  // result. Liveness is checked again because the handler may free the view or this cell.
  if (view->DoCellClick(this, AButton, AShift) || !viewAlive || !cellAlive) return true;
  if (!item || !IsPlainLeftClick(AButton, AShift) || !GetFocused()) return result;
  TqvCustomGridTableController* controller = view->GetController();
  TqvGridEditingController* editing = controller->GetEditingController();
  // Clicking the item already being edited changes nothing.
  if (editing->GetEditingItem() == item) return result;
  if (view->GetOptionsBehavior()->ImmediateEditor) {
    TCellClickScope clicking(view, true);
    TCheckEditScope noCheckEdit(controller, false, viewAlive);
    // Without a hit test the cell's top-left corner stands in for the click point.
    const TPoint P = AHitTest ? AHitTest->GetPos() : GetBounds().TopLeft();
    editing->ShowEditByMouse(AShift, P.X, P.Y, item);
  } else if (wasFocused && !controller->IsDblClick()) {
    editing->StartEditAfterDelay(item);
  }
  return result;
}

bool TqvGridTableDataCellViewInfo::MouseMove(TqvCustomGridHitTest* AHitTest, TShiftState AShift) {
  TAliveToken alive = AliveToken();
  const bool result = inherited::MouseMove(AHitTest, AShift);
  // Only a move whose hit test names this cell can change its hot-track look.
  if (alive && AHitTest && AHitTest->GetViewInfo() == this && GetHotTrack()) CheckEditHotTrack(AHitTest->GetPos());
  return result;
}

void TqvGridTableDataCellViewInfo::StateChanged() {
  inherited::StateChanged();
  // Cells being destroyed, or not hot-tracking, skip the check.
  if (IsDestroying() || !GetHotTrack()) return;
  // Leaving: a point just outside stands for the mouse.
  CheckEditHotTrack(GetState() == gcsNormal ? GetBounds().BottomRight() : FMousePos);
}

void TqvGridTableDataCellViewInfo::Offset(Integer ADeltaX, Integer ADeltaY) {
  inherited::Offset(ADeltaX, ADeltaY);
  // The editor view info moves with the cell, so its bounds stay valid without recalculating.
  if (FEditViewInfo) FEditViewInfo->Offset(ADeltaX, ADeltaY);
}

void TqvGridTableDataCellViewInfo::CheckEditHotTrack(TPoint AMousePos) {
  if (!FEditViewInfo || !FProperties || !GetGridRecord()) return;
  // A throwaway probe is computed at the new mouse position and compared with the current editor
  // view info; nothing is repainted when their update region is empty.
  TOwned<TqvCustomEditViewInfo> probe = CreateEditViewInfo();
  CalculateEditViewInfo(probe.get(), AMousePos);
  TOwned<TqvRegion> difference = probe->GetUpdateRegion(FEditViewInfo.get());
  if (difference->IsEmpty()) return;
  FMousePos = AMousePos;
  // Keeps Calculate from overwriting FMousePos during Refresh; the previous flag value is restored
  // afterwards.
  TValueScope keep(FKeepMousePos, true);
  Refresh(true);
}

void TqvGridTableDataCellViewInfo::Refresh(bool ARecalculate) {
  if (ARecalculate) Recalculate();
  Invalidate();
}

bool TqvGridTableDataCellViewInfo::HasHint() { return GetGridView()->GetOptionsBehavior()->CellHints; }

TRect TqvGridTableDataCellViewInfo::GetHintBounds() {
  // Hints are clipped to the records area, so they never extend over headers or footers.
  return qvIntersectRect(inherited::GetHintBounds(), GetRecordViewInfo()->GetRecordsViewInfo()->GetBounds());
}

bool TqvGridTableDataCellViewInfo::NeedsHint(TPoint AMousePoint, String& AText, TRect& ATextRect, bool& AMultiLine) {
  if (!FEditViewInfo) return false;
  if (TqvControl* control = GetControl())
    if (TCustomForm* form = GetParentForm(control); form && !form->GetActive()) return false;
  const TRect area = qvIntersectRect(GetEditBounds(), GetTableViewInfo()->GetEditingAreaBounds());
  // The editor measures from its own origin, as a control would.
  const TPoint origin = FEditViewInfo->Bounds.TopLeft();
  // Example: origin (50,20) and mouse (60,25) give (10,5); a returned text rect (0,0,40,16) is
  // shifted back to (50,20,90,36).
  const TPoint P{AMousePoint.X - origin.X, AMousePoint.Y - origin.Y};
  if (!FEditViewInfo->NeedShowHintInBounds(GetCanvas(), P, area, AMultiLine, AText, ATextRect)) return false;
  ATextRect = qvOffsetRect(ATextRect, origin.X, origin.Y);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Data cell painter

void TqvGridTableDataCellPainter::DrawContent() {
  TqvGridTableDataCellViewInfo* cell = GetViewInfo();
  // The bitmap goes first, under the editor drawn transparent over it.
  if (cell->HasBackgroundBitmap()) DrawBackgroundBitmapRect(GetCanvas(), cell->GetContentBounds());
  if (TqvCustomEditViewInfo* editViewInfo = cell->GetEditViewInfo()) editViewInfo->Draw(GetCanvas());
}

void TqvGridTableDataCellPainter::AfterPaint() {
  // Painting may free the view info, so the focus rect is drawn only if it still exists.
  if (IsViewInfoAlive()) DrawFocusRect();
}

void TqvGridTableDataCellPainter::DrawFocusRect() {
  TqvGridTableDataCellViewInfo* cell = GetViewInfo();
  // No focus rect is drawn on unfocused cells or while editing; a record that inverts its
  // selection shows no focus rect either.
  if (!cell->GetFocused() || cell->IsEditing()) return;
  TqvCustomGridRecordViewInfo* record = cell->GetRecordViewInfo();
  if (record->GetInvertSelect()) return;
  cell->GetGridView()->GetPainter()->DrawFocusRect(cell->GetContentBounds(), record->GetHideFocusRect());
}
