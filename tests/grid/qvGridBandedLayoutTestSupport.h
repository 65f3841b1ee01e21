// Fixture of the banded view's layout and painting tests: a grid on a shown form whose top level
// shows a banded view with string columns and records over an unbound data controller, and its
// view infos at hand.
#pragma once

#include <string>

#include "core/qvDataStorage.h"
#include "grid/qvGridBandedTableView.h"
#include "qvGridTestSupport.h"

class TGridBandedLayoutTest : public TGridTest {
 protected:
  // A top level showing a banded view with ABandCount bands ("B0", ...) and AColumnCount string
  // columns (captions "A", "B", ..., each AColumnWidth wide) in the first band's row 0, and
  // ARecordCount records whose values are "r<record>c<column>". The group-by box is off.
  TqvGridBandedTableView* AddBandedView(Integer ABandCount, Integer AColumnCount, Integer ARecordCount = 5,
                                        Integer AColumnWidth = 40) {
    auto* level = New<TqvGridLevel>(FForm);
    FGrid->GetRootLevel()->AddChild(level);
    auto* view = New<TqvGridBandedTableView>(FForm);
    level->SetGridView(view);
    view->GetOptionsView()->SetGroupByBox(false);
    for (Integer i = 0; i < ABandCount; ++i) view->GetBands()->Add()->SetCaption("B" + std::to_string(i));
    for (Integer i = 0; i < AColumnCount; ++i) {
      TqvGridBandedColumn* column = view->CreateColumn();
      column->SetCaption(String(1, static_cast<char>('A' + i)));
      column->SetWidth(AColumnWidth);
      view->GetDataController()->ChangeValueTypeClass(column->GetIndex(), TqvStringValueType::Class());
    }
    FillGridRecordValues(view->GetDataController(), ARecordCount);
    Relayout(view);
    return view;
  }
  static TqvGridBandedColumn* Column(TqvGridBandedTableView* AView, char ACaption) {
    return AView->GetColumn(ACaption - 'A');
  }
  // Lays columns out in band ABand as ALayout says: captions in row order, rows split by '/'.
  static void Arrange(TqvGridBandedTableView* AView, Integer ABand, const std::string& ALayout) {
    Integer row = 0;
    for (char c : ALayout) {
      if (c == '/') {
        ++row;
        continue;
      }
      TqvGridBandedColumnPosition* position = Column(AView, c)->GetPosition();
      position->SetBandIndex(-1);
      position->SetBandIndex(ABand);
      position->SetRowIndex(row);
    }
  }
  void Relayout(TqvGridBandedTableView* AView) {
    Pump();
    AView->GetViewInfo()->Recalculate();
  }
  static TqvGridBandedTableViewInfo* ViewInfo(TqvGridBandedTableView* AView) {
    return static_cast<TqvGridBandedTableViewInfo*>(AView->GetViewInfo());
  }
  static TqvGridBandedHeaderViewInfo* Header(TqvGridBandedTableView* AView) {
    return ViewInfo(AView)->GetBandedHeaderViewInfo();
  }
  static TqvGridBandsViewInfo* Bands(TqvGridBandedTableView* AView) { return Header(AView)->GetBandsViewInfo(); }
  static TqvGridBandViewInfo* Band(TqvGridBandedTableView* AView, Integer AVisibleIndex) {
    return Bands(AView)->GetItem(AVisibleIndex);
  }
  // The header cell of a column.
  static TqvGridColumnHeaderViewInfo* Cell(TqvGridBandedTableView* AView, char ACaption) {
    return Header(AView)->FindItem(Column(AView, ACaption));
  }
};
