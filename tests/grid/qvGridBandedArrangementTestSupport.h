// Fixture of the tests of how a banded table view arranges its bands and columns (customizing,
// keys, dragging): banded views with lettered columns laid out in band rows from a short text
// ("AB/C": A and B in row 0, C in row 1) and read back as such. The layout fixture it builds on
// (qvGridBandedLayoutTestSupport.h) serves the tests of the view infos and painting.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "grid/qvGridBandedTableView.h"
#include "qvGridBandedLayoutTestSupport.h"

class TBandedViewTest : public TGridBandedLayoutTest {
 public:
  using TGridBandedLayoutTest::Arrange;
  using TGridBandedLayoutTest::Column;

  // A top-level banded view with ABandCount bands ("B0", ...) and AColumnCount columns
  // (captions "A", "B", ...), every column at the end of row 0 of the first band.
  TqvGridBandedTableView* AddBandedView(Integer ABandCount, Integer AColumnCount) {
    auto* level = New<TqvGridLevel>(FForm);
    FGrid->GetRootLevel()->AddChild(level);
    auto* view = New<TqvGridBandedTableView>(FForm);
    view->SetName("Banded" + std::to_string(++FViewCount));
    level->SetGridView(view);
    for (Integer i = 0; i < ABandCount; ++i) view->GetBands()->Add()->SetCaption("B" + std::to_string(i));
    for (Integer i = 0; i < AColumnCount; ++i) {
      TqvGridBandedColumn* column = view->CreateColumn();
      column->SetCaption(String(1, static_cast<char>('A' + i)));
      column->SetName(view->GetName() + "col" + column->GetCaption());
    }
    return view;
  }
  // Rows of ABand as "AB/C": captions in row order, rows split by '/'.
  static std::string Rows(TqvGridBand* ABand) {
    std::string text;
    TqvGridBandRows* rows = ABand->GetRows();
    for (Integer r = 0; r < rows->GetCount(); ++r) {
      if (r > 0) text += '/';
      for (Integer c = 0; c < rows->GetItem(r)->GetCount(); ++c) text += rows->GetItem(r)->GetItem(c)->GetCaption();
    }
    return text;
  }
  static std::string VisibleColumns(TqvGridBandedTableView* AView) {
    std::string text;
    for (Integer i = 0; i < AView->GetVisibleColumnCount(); ++i) {
      TqvGridBandedColumn* column = AView->GetVisibleColumn(i);
      EXPECT_EQ(column->GetVisibleIndex(), i);
      text += column->GetCaption();
    }
    return text;
  }
  static std::string VisibleBands(TqvGridBands* ABands) {
    std::string text;
    for (Integer i = 0; i < ABands->GetVisibleCount(); ++i) text += std::to_string(ABands->GetVisibleItem(i)->GetIndex());
    return text;
  }

  Integer FViewCount = 0;
};
