/*
 * Lays out and paints the detail area of a level's children. After construction it makes the tabs
 * object that the level's tab position picks. It measures height and width from the active view
 * plus the tabs and frame. Calculate then places the bounds, the tabs and the active view, in that
 * order. Each Paint makes a painter that draws the frame, the tabs and the background. The active
 * view is fetched once and watched by free notification. The grid's own area takes its size,
 * canvas, active view and level from the grid. The tab hit test keeps an alive token for each
 * object it names, so a freed one reads as nullptr.
 */
#include "grid/qvGridDetailsSite.h"

#include <algorithm>

#include "grid/qvGrid.h"
#include "grid/qvGridCustomTableView.h"
#include "grid/qvGridLevel.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvGridDetailsSiteTabHitTest)
QJ_IMPLEMENT_CLASS(TqvCustomGridDetailsSiteViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridTopDetailsSiteViewInfo)
QJ_IMPLEMENT_CLASS(TqvGridDetailsSitePainter)

// ---------------------------------------------------------------------------------------------
// Hit test

TqvGridLevel* TqvGridDetailsSiteTabHitTest::GetLevel() const { return FLevelAlive ? FLevel : nullptr; }

void TqvGridDetailsSiteTabHitTest::SetLevel(TqvGridLevel* AValue) {
  FLevel = AValue;
  // A null level leaves an empty token, so GetLevel answers nullptr. The owner and the record
  // follow the same rule.
  FLevelAlive = AValue ? AValue->AliveToken() : TAliveToken();
}

TComponent* TqvGridDetailsSiteTabHitTest::GetOwner() const { return FOwnerAlive ? FOwner : nullptr; }

void TqvGridDetailsSiteTabHitTest::SetOwner(TComponent* AValue) {
  FOwner = AValue;
  FOwnerAlive = AValue ? AValue->AliveToken() : TAliveToken();
}

TqvCustomGridRecord* TqvGridDetailsSiteTabHitTest::GetGridRecord() const {
  return FGridRecordAlive ? FGridRecord : nullptr;
}

void TqvGridDetailsSiteTabHitTest::SetGridRecord(TqvCustomGridRecord* AValue) {
  FGridRecord = AValue;
  FGridRecordAlive = AValue ? AValue->AliveToken() : TAliveToken();
}

// ---------------------------------------------------------------------------------------------
// The area

TqvCustomGridDetailsSiteViewInfo::TqvCustomGridDetailsSiteViewInfo(TqvGridLevel* ALevel)
    : TqvComponent(nullptr), FLevel(ALevel) {}

TqvCustomGridDetailsSiteViewInfo::~TqvCustomGridDetailsSiteViewInfo() = default;

void TqvCustomGridDetailsSiteViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  // The tabs are made here, after construction, so that overrides of the virtual
  // GetTabsViewInfoClass take effect. dtpNone makes no tabs.
  if (TqvGridDetailsSiteTabsViewInfoClass tabsClass = GetTabsViewInfoClass())
    FTabsViewInfo = TOwned<TqvCustomGridDetailsSiteTabsViewInfo>(tabsClass->Create(this));
}

void TqvCustomGridDetailsSiteViewInfo::BeforeDestruction() {
  FTabsViewInfo.reset();
  inherited::BeforeDestruction();
}

TqvGridDetailsSiteTabsViewInfoClass TqvCustomGridDetailsSiteViewInfo::GetTabsViewInfoClass() {
  switch (FLevel->GetOptions()->GetDetailTabsPosition()) {
    case dtpLeft:
      return &TqvGridDetailsSiteLeftTabsViewInfo::StaticClass();
    case dtpTop:
      return &TqvGridDetailsSiteTopTabsViewInfo::StaticClass();
    case dtpNone:
      break;
  }
  return nullptr;
}

TqvGridDetailsSitePainterClass TqvCustomGridDetailsSiteViewInfo::GetPainterClass() {
  return &TqvGridDetailsSitePainter::StaticClass();
}

TColor TqvCustomGridDetailsSiteViewInfo::GetBackgroundColor() { return FLevel->GetControl()->GetColor(); }

TColor TqvCustomGridDetailsSiteViewInfo::GetFrameColor() { return FLevel->GetOptions()->GetActualDetailFrameColor(); }

Integer TqvCustomGridDetailsSiteViewInfo::GetFrameWidth() { return FLevel->GetOptions()->GetDetailFrameWidth(); }

TRect TqvCustomGridDetailsSiteViewInfo::GetClientBounds() {
  // For example, with bounds 0,0,400,300, tabs that take 20 off the top and a frame width of 1,
  // the client is 1,21,399,299.
  TRect R = FBounds;
  if (FTabsViewInfo) FTabsViewInfo->AdjustClientBounds(R);
  return qvDeflatedRect(R, GetFrameWidth());
}

TRect TqvCustomGridDetailsSiteViewInfo::GetFrameBounds() {
  // Deflating by the negative frame width inflates the client back out, which gives the bounds
  // less the tabs.
  return qvDeflatedRect(GetClientBounds(), -GetFrameWidth());
}

// What the tabs take from an empty rectangle's client side, and the frame on both sides.
Integer TqvCustomGridDetailsSiteViewInfo::GetNonClientHeight() {
  TRect R;
  if (FTabsViewInfo) FTabsViewInfo->AdjustClientBounds(R);
  // For example, tabs 20 high and a frame width of 2 give 24.
  return R.Top + 2 * GetFrameWidth();
}

Integer TqvCustomGridDetailsSiteViewInfo::GetNonClientWidth() {
  TRect R;
  if (FTabsViewInfo) FTabsViewInfo->AdjustClientBounds(R);
  return R.Left + 2 * GetFrameWidth();
}

Integer TqvCustomGridDetailsSiteViewInfo::CalculateHeight() {
  Integer height = 0;
  FFullyVisible = true;
  // The view measures within the maximum height less the non-client height.
  if (HasActiveGridView())
    GetActiveGridViewCached()->GetViewInfo()->MeasureHeight(GetMaxHeight() - GetNonClientHeight(), height,
                                                            FFullyVisible);
  else
    height = GetEmptyClientHeight();
  height += GetNonClientHeight();
  if (FTabsViewInfo) FTabsViewInfo->AdjustSiteHeight(height);
  // For example, with a maximum of 500, a non-client height of 24 and a fully visible view needing
  // 300, the result is 324. A view that would be cut gets 500. FNormalHeight is capped by
  // GetMaxNormalHeight and then raised to at least the returned height.
  FNormalHeight = std::min(height, GetMaxNormalHeight());
  if (FFullyVisible)
    height = std::max(std::min(height, GetMaxHeight()), 0);
  else
    height = GetMaxHeight();
  FNormalHeight = std::max(FNormalHeight, height);
  return height;
}

Integer TqvCustomGridDetailsSiteViewInfo::CalculateWidth() {
  Integer width = 0;
  if (HasActiveGridView())
    GetActiveGridViewCached()->GetViewInfo()->MeasureWidth(GetMaxWidth() - GetNonClientWidth(), width);
  else
    width = GetEmptyClientWidth();
  width += GetNonClientWidth();
  if (FTabsViewInfo) FTabsViewInfo->AdjustSiteWidth(width);
  // The width is clamped between GetMinWidth and GetMaxWidth. With the default GetMinWidth, which
  // equals GetMaxWidth, the result is always GetMaxWidth.
  return std::min(std::max(width, GetMinWidth()), GetMaxWidth());
}

bool TqvCustomGridDetailsSiteViewInfo::HasActiveGridView() {
  TqvCustomGridView* view = GetActiveGridViewCached();
  return view && !view->IsDestroying();
}

TqvCustomGridView* TqvCustomGridDetailsSiteViewInfo::GetActiveGridViewCached() {
  // The taken flag stays set, so a view that is absent or later removed, and cleared by
  // Notification, is never fetched again. The answer stays nullptr.
  if (!FActiveGridViewTaken) {
    FActiveGridViewTaken = true;
    FActiveGridView = GetActiveGridView();
    if (FActiveGridView) FActiveGridView->FreeNotification(this);
  }
  return FActiveGridView && !FActiveGridView->IsDestroying() ? FActiveGridView : nullptr;
}

void TqvCustomGridDetailsSiteViewInfo::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FActiveGridView) FActiveGridView = nullptr;
}

void TqvCustomGridDetailsSiteViewInfo::Calculate(Integer ALeft, Integer ATop) {
  // GetWidth and GetHeight measure afresh on each call.
  FBounds = Rect(ALeft, ATop, ALeft + GetWidth(), ATop + GetHeight());
  if (FTabsViewInfo) FTabsViewInfo->Calculate(FBounds);
  if (HasActiveGridView()) GetActiveGridViewCached()->GetViewInfo()->MainCalculate(GetClientBounds());
}

TOwned<TqvCustomGridHitTest> TqvCustomGridDetailsSiteViewInfo::GetHitTest(TPoint P) {
  if (FTabsViewInfo)
    if (TOwned<TqvCustomGridHitTest> hitTest = FTabsViewInfo->GetHitTest(P)) return hitTest;
  if (!HasActiveGridView()) return nullptr;
  TqvGridSite* site = GetActiveGridViewCached()->GetSite();
  // Tabs are tested first. A point outside the active view's site gives nullptr. Otherwise it is
  // moved into the site's coordinates by subtracting the site's left and top.
  if (!site->GetBoundsRect().Contains(P)) return nullptr;
  return site->GetViewInfo()->GetHitTest({P.X - site->GetLeft(), P.Y - site->GetTop()});
}

void TqvCustomGridDetailsSiteViewInfo::VisibilityChanged(bool AVisible) {
  if (HasActiveGridView()) GetActiveGridViewCached()->GetViewInfo()->UpdateVisibility(AVisible);
}

void TqvCustomGridDetailsSiteViewInfo::Paint(TqvCanvas* ACanvas) {
  // A painter is made for each call and freed on return.
  TOwned<TqvGridDetailsSitePainter> painter(GetPainterClass()->Create(ACanvas, this));
  painter->Paint();
}

// ---------------------------------------------------------------------------------------------
// The grid's area

TqvCustomGrid* TqvGridTopDetailsSiteViewInfo::GetGrid() const { return GetLevel()->GetControl(); }

TqvCanvas* TqvGridTopDetailsSiteViewInfo::GetCanvas() { return GetGrid()->GetCanvas(); }

Integer TqvGridTopDetailsSiteViewInfo::GetMaxHeight() { return GetGrid()->GetClientBounds().Height(); }

Integer TqvGridTopDetailsSiteViewInfo::GetMaxWidth() { return GetGrid()->GetClientBounds().Width(); }

TqvLookAndFeelPainterClass TqvGridTopDetailsSiteViewInfo::GetLookAndFeelPainter() {
  return GetGrid()->GetLookAndFeelPainter();
}

TqvCustomGridView* TqvGridTopDetailsSiteViewInfo::GetActiveGridView() { return GetGrid()->GetActiveView(); }

TqvGridLevel* TqvGridTopDetailsSiteViewInfo::GetActiveLevel() { return GetGrid()->GetActiveLevel(); }

void TqvGridTopDetailsSiteViewInfo::InitTabHitTest(TqvGridDetailsSiteTabHitTest* AHitTest) {
  AHitTest->SetOwner(GetGrid());
}

void TqvGridTopDetailsSiteViewInfo::SetActiveLevel(TqvGridLevel* ALevel) { GetGrid()->SetActiveLevel(ALevel); }

void TqvGridTopDetailsSiteViewInfo::VisibilityChanged(bool AVisible) {
  // Nothing is done while the grid is being destroyed.
  if (!GetGrid()->IsDestroying()) inherited::VisibilityChanged(AVisible);
}

// ---------------------------------------------------------------------------------------------
// Painter

void TqvGridDetailsSitePainter::Paint() {
  // The frame is skipped when its width is 0. Excluding the bounds at the end keeps later painting
  // on this canvas out of the area.
  if (FViewInfo->GetFrameWidth() != 0) DrawFrame();
  if (FViewInfo->GetTabsViewInfo()) DrawTabs();
  DrawBackground();
  FCanvas->ExcludeClipRect(FViewInfo->GetBounds());
}

void TqvGridDetailsSitePainter::DrawFrame() {
  FCanvas->FrameRect(FViewInfo->GetFrameBounds(), FViewInfo->GetFrameColor(), FViewInfo->GetFrameWidth());
}

void TqvGridDetailsSitePainter::DrawTabs() {
  TqvCustomGridDetailsSiteTabsViewInfo* tabs = FViewInfo->GetTabsViewInfo();
  TOwned<TqvRegion> clip = FCanvas->GetClipRegion();
  // The saved clip region is put back when DrawTabs leaves, even on an exception, so the tabs
  // cannot paint outside their strip.
  TFinally restoreClip([&] { FCanvas->SetClipRegion(std::move(clip), roCopy); });
  FCanvas->IntersectClipRect(tabs->GetBounds());
  tabs->Paint(FCanvas);
}

void TqvGridDetailsSitePainter::DrawBackground() {
  FCanvas->SetBrushColor(FViewInfo->GetBackgroundColor());
  // Only the client bounds are filled, so the frame and the tabs are left as drawn.
  FCanvas->FillRect(FViewInfo->GetClientBounds());
}
