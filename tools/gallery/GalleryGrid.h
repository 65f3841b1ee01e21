// A grid on a gallery page with one level showing one view, as most grid samples are.
#pragma once

#include "grid/qvGrid.h"
#include "grid/qvGridLevel.h"
#include "grid/qvGridTableView.h"

// A grid on Parent in R whose one level shows a new view of class TView; the grid goes to AGrid
// when asked for.
template <class TView = TqvGridTableView>
TView* AddGalleryGridView(TWinControl* Parent, const TRect& R, TqvGrid** AGrid = nullptr) {
  auto* grid = New<TqvGrid>(Parent);
  grid->SetBoundsRect(R);
  grid->SetParent(Parent);
  auto* level = New<TqvGridLevel>(Parent);
  grid->GetRootLevel()->AddChild(level);
  auto* view = New<TView>(Parent);
  level->SetGridView(view);
  if (AGrid) *AGrid = grid;
  return view;
}
