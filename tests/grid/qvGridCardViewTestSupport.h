// Fixture of the card view tests: a grid on a shown form whose top levels show card views with
// string rows over an unbound data controller.
#pragma once

#include <string>

#include "core/qvDataStorage.h"
#include "grid/qvGridCardView.h"
#include "qvGridTestSupport.h"

class TGridCardViewTest : public TGridTest {
 protected:
  // A top level showing a new card view with ARowCount string rows (captions "A", "B", ...)
  // and ARecordCount records whose values are "r<record>c<row>".
  TqvGridCardView* AddCardView(Integer ARowCount, Integer ARecordCount) {
    auto* level = New<TqvGridLevel>(FForm);
    FGrid->GetRootLevel()->AddChild(level);
    auto* view = New<TqvGridCardView>(FForm);
    level->SetGridView(view);
    for (Integer i = 0; i < ARowCount; ++i) {
      TqvGridCardViewRow* row = view->CreateRow();
      row->SetCaption(String(1, static_cast<char>('A' + i)));
      view->GetDataController()->ChangeValueTypeClass(row->GetIndex(), TqvStringValueType::Class());
    }
    SetCardRecords(view, ARecordCount);
    Pump();
    return view;
  }
  static void SetCardRecords(TqvGridCardView* AView, Integer ARecordCount) {
    FillGridRecordValues(AView->GetDataController(), ARecordCount);
  }
  // The layout of AView made anew at the grid's current size.
  void Relayout(TqvGridCardView* AView) {
    Pump();
    AView->GetViewInfo()->Recalculate();
  }
};
