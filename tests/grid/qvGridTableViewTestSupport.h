// Fixture of the table view tests: a grid on a shown form whose top level shows the grid's own
// table view (TqvGridTableView) with string columns over an unbound data controller. Tests of
// the custom table bases under it use qvGridCustomTableTestSupport.h.
#pragma once

#include <string>
#include <vector>

#include "core/qvDataStorage.h"
#include "grid/qvGridTableView.h"
#include "qvGridTestSupport.h"
#include "grid/qvGridTableSummary.h"

class TGridTableViewTest : public TGridTest {
 protected:
  // A top level showing a new table view with AColumnCount string columns (captions "A", "B",
  // ...; names "colA", ... in the first view, "v2colA", ... in the second) and ARecordCount records whose values are "r<record>c<column>".
  TqvGridTableView* AddGridTableView(Integer AColumnCount = 2, Integer ARecordCount = 10) {
    auto* level = New<TqvGridLevel>(FForm);
    FGrid->GetRootLevel()->AddChild(level);
    auto* view = New<TqvGridTableView>(FForm);
    level->SetGridView(view);
    const String prefix = ++FViewCount == 1 ? String("col") : "v" + std::to_string(FViewCount) + "col";
    for (Integer i = 0; i < AColumnCount; ++i) AddStringColumn(view, String(1, static_cast<char>('A' + i)), prefix);
    SetGridTableRecords(view, ARecordCount);
    Pump();
    return view;
  }
  static TqvGridColumn* AddStringColumn(TqvGridTableView* AView, const String& ACaption,
                                        const String& APrefix = "col") {
    TqvGridColumn* column = AView->CreateColumn();
    column->SetCaption(ACaption);
    column->SetName(APrefix + ACaption);
    AView->GetDataController()->ChangeValueTypeClass(column->GetIndex(), TqvStringValueType::Class());
    return column;
  }
  static void SetGridTableRecords(TqvGridTableView* AView, Integer ARecordCount) {
    FillGridRecordValues(AView->GetDataController(), ARecordCount);
  }
  // Four records in two grouping levels: (a: x x, y), (b: z) in the first two columns, then both
  // columns grouped and every group expanded.
  void GroupInTwoLevels(TqvGridTableView* AView, TqvGridGroupFootersMode AFooters) {
    TqvCustomDataController* data = AView->GetDataController();
    {
      TUpdateScope update(data);
      const char* outer[] = {"a", "a", "a", "b"};
      const char* inner[] = {"x", "x", "y", "z"};
      for (Integer r = 0; r < 4; ++r) {
        data->SetValue(r, 0, outer[r]);
        data->SetValue(r, 1, inner[r]);
      }
    }
    AView->GetColumn(0)->SetGroupIndex(0);
    AView->GetColumn(1)->SetGroupIndex(1);
    AView->GetOptionsView()->SetGroupFooters(AFooters);
    Pump();
    AView->GetViewData()->Expand(true);
    Relayout(AView);
  }
  // The layout of AView made anew at the grid's current size.
  void Relayout(TqvGridTableView* AView) {
    Pump();
    AView->GetViewInfo()->Recalculate();
  }

  Integer FViewCount = 0;
};
