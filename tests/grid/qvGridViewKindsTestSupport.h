// Fixture of the tests that hold for the table, banded and card views alike: a grid on a shown
// form whose top level shows a view of the kind with one string item ("A") over an unbound data
// controller.
#pragma once

#include "core/qvDataStorage.h"
#include "grid/qvGridBandedTableView.h"
#include "grid/qvGridCardView.h"
#include "qvGridTestSupport.h"

enum class TGridViewKind { Table, Banded, Card };

class TGridViewKindsTest : public TGridTest {
 protected:
  // A top level showing a new view of the kind with ARecordCount records ("r<record>c0").
  TqvCustomGridTableView* AddView(TGridViewKind AKind, Integer ARecordCount = 10) {
    auto* level = New<TqvGridLevel>(FForm);
    FGrid->GetRootLevel()->AddChild(level);
    TqvCustomGridTableView* view = nullptr;
    if (AKind == TGridViewKind::Card) {
      auto* cards = New<TqvGridCardView>(FForm);
      cards->CreateRow()->SetCaption("A");
      view = cards;
    } else {
      auto* table = AKind == TGridViewKind::Banded ? New<TqvGridBandedTableView>(FForm) : New<TqvGridTableView>(FForm);
      if (auto* banded = As<TqvGridBandedTableView>(table)) banded->GetBands()->Add();
      table->CreateColumn()->SetCaption("A");
      view = table;
    }
    level->SetGridView(view);
    view->GetDataController()->ChangeValueTypeClass(0, TqvStringValueType::Class());
    FillGridRecordValues(view->GetDataController(), ARecordCount);
    Pump();
    return view;
  }
  // The site point in the middle of ARow's first cell.
  static TPoint RecordPoint(TqvCustomGridTableView* AView, Integer ARow) {
    AView->GetViewInfo()->Recalculate();
    TqvCustomGridRecordViewInfo* record = AView->GetViewInfo()->GetRecordsViewInfo()->GetRecordViewInfo(ARow);
    EXPECT_TRUE(record) << "row " << ARow << " is laid out";
    if (!record) return {};
    TqvGridTableDataCellViewInfo* cell = record->GetCellViewInfoByItem(AView->GetItem(0));
    const TRect r = cell ? cell->GetBounds() : record->GetBounds();
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
};
