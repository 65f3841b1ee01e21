// The card view's controller and its strategy object per layout direction.
#include "grid/qvGridCardView.h"

QJ_IMPLEMENT_CLASS(TqvGridCardViewControllerImpl)
QJ_IMPLEMENT_CLASS(TqvGridCardViewControllerHorizontalImpl)
QJ_IMPLEMENT_CLASS(TqvGridCardViewControllerVerticalImpl)
QJ_IMPLEMENT_CLASS(TqvGridCardViewController)
QJ_IMPLEMENT_CLASS(TqvGridCardRowCaptionHitTest)
QJ_IMPLEMENT_CLASS(TqvGridCardViewSeparatorHitTest)
QJ_IMPLEMENT_CLASS(TqvGridCardSizingObject)

// ---------------------------------------------------------------------------------------------
// Sizing the cards

TqvDragAndDropObjectClass TqvGridCardViewSeparatorHitTest::DragAndDropObjectClass() {
  return &TqvGridCardSizingObject::StaticClass();
}

TqvGridCardView* TqvGridCardSizingObject::GetCardView() const { return static_cast<TqvGridCardView*>(GetGridView()); }

TCursor TqvGridCardSizingObject::GetDragAndDropCursor(bool AAccepted) {
  return AAccepted ? crSizeWE : inherited::GetDragAndDropCursor(AAccepted);
}

void TqvGridCardSizingObject::Init(TPoint P, TqvCustomGridHitTest* AHitTest) {
  inherited::Init(P, AHitTest);
  if (auto* separator = dynamic_cast<TqvGridCardViewSeparatorHitTest*>(AHitTest))
    FSeparatorIndex = std::max<Integer>(0, separator->GetIndex());
}

void TqvGridCardSizingObject::DirtyChanged() {
  if (GetDirty()) return;
  GetCardView()->GetOptionsView()->SetCardWidth(FStartCardWidth +
                                                (FCurrentX - GetStartPoint().X) / (FSeparatorIndex + 1));
}

void TqvGridCardSizingObject::BeginDragAndDrop() {
  FCurrentX = GetCurMousePos().X;
  FStartCardWidth = GetCardView()->GetOptionsView()->GetCardWidth();
  inherited::BeginDragAndDrop();
}

void TqvGridCardSizingObject::SetCurrentX(Integer AValue) {
  if (FCurrentX == AValue) return;
  FCurrentX = AValue;
  SetDirty(true);
}

void TqvGridCardSizingObject::DragAndDrop(TPoint P, bool& AAccepted) {
  SetCurrentX(P.X);
  AAccepted = true;
  inherited::DragAndDrop(P, AAccepted);
}

void TqvGridCardSizingObject::AfterDragAndDrop(bool AAccepted) {
  inherited::AfterDragAndDrop(AAccepted);
  if (!AAccepted) GetCardView()->GetOptionsView()->SetCardWidth(FStartCardWidth);
}

// ---------------------------------------------------------------------------------------------
// Strategies

TqvGridCardsViewInfo* TqvGridCardViewControllerImpl::GetCardsViewInfo() const {
  return FController->GetGridView()->GetViewInfo()->GetCardsViewInfo();
}

Integer TqvGridCardViewControllerHorizontalImpl::GetScrollRecordCount() {
  TqvGridCardsViewInfo* cards = GetCardsViewInfo();
  return cards && cards->GetColumnCount() > 0 ? static_cast<Integer>(cards->GetColumn(0).size()) : 0;
}

void TqvGridCardViewControllerHorizontalImpl::InitScrollBarsParameters() {
  TqvGridCardViewController* controller = GetController();
  controller->SetScrollBarInfo(sbHorizontal, 0, controller->GetScrollBarRecordCount() - 1, GetScrollRecordCount(),
                               controller->GetGridView()->GetViewInfo()->GetVisibleRecordCount(),
                               controller->GetScrollBarPos(), true, controller->CanHideHScrollBar());
  controller->SetScrollBarInfo(sbVertical, 0, -1, 0, 0, 0, true, true);
}

Integer TqvGridCardViewControllerVerticalImpl::GetScrollRecordCount() {
  TqvGridCardsViewInfo* cards = GetCardsViewInfo();
  return cards ? cards->GetColumnCount() : 0;
}

void TqvGridCardViewControllerVerticalImpl::InitScrollBarsParameters() {
  TqvGridCardViewController* controller = GetController();
  controller->SetScrollBarInfo(sbHorizontal, 0, -1, 0, 0, 0, true, controller->CanHideHScrollBar());
  controller->SetScrollBarInfo(sbVertical, 0, controller->GetScrollBarRecordCount() - 1, GetScrollRecordCount(),
                               controller->GetGridView()->GetViewInfo()->GetVisibleRecordCount(),
                               controller->GetScrollBarPos(), true, true);
}

// ---------------------------------------------------------------------------------------------
// Controller

TqvGridCardViewController::TqvGridCardViewController(TqvCustomGridView* AGridView)
    : TqvCustomGridTableController(AGridView) {
  RecreateImpl();
}

TqvGridCardViewController::~TqvGridCardViewController() { FImpl.reset(); }

TqvGridCardView* TqvGridCardViewController::GetGridView() const {
  return static_cast<TqvGridCardView*>(inherited::GetGridView());
}

TqvGridCardViewControllerImplClass TqvGridCardViewController::GetImplClass() const {
  if (GetGridView()->GetLayoutDirection() == ldVertical) return &TqvGridCardViewControllerVerticalImpl::StaticClass();
  return &TqvGridCardViewControllerHorizontalImpl::StaticClass();
}

void TqvGridCardViewController::RecreateImpl() {
  FImpl.reset();
  FImpl.reset(GetImplClass()->Create(this));
}
