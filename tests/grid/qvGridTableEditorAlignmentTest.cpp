// An in-place text editor whose properties keep their alignment while editing: the text stands on
// the same device pixels before and while the editor is open, centred (in both parities of the room
// left beside the text), right-aligned or left-aligned, on screens of 96, 144 and 192 dpi.
#include "editors/qvMaskEdit.h"
#include "editors/qvTextEdit.h"
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"
#include "support/ControlPixels.h"
#include "support/KeyInput.h"
#include "support/PixelProbe.h"

namespace {

struct TEditorAlignmentCase {
  const char* Name;
  TAlignment Horz;
  Integer ColumnWidth;
  int Dpi = 96;
  TqvCustomEditPropertiesClass Properties = &TqvTextEditProperties::StaticClass();
  friend void PrintTo(const TEditorAlignmentCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class GridTableEditorAlignment : public TGridTableViewTest,
                                 public ::testing::WithParamInterface<TEditorAlignmentCase> {
 protected:
  // A view whose first column edits "10943" in a text editor of the alignment, focused on it.
  TqvGridTableView* AddAlignedView(const TEditorAlignmentCase& ACase) {
    Headless::SetScreenDpi(ACase.Dpi);
    TqvGridTableView* view = AddGridTableView(2, 4);
    TqvGridColumn* column = view->GetColumn(0);
    column->SetPropertiesClass(ACase.Properties);
    column->GetProperties()->GetAlignment()->SetHorz(ACase.Horz);
    column->GetProperties()->SetUseLeftAlignmentOnEditing(false);
    column->SetWidth(ACase.ColumnWidth);
    view->GetDataController()->SetValue(1, 0, "10943");
    view->GetOptionsBehavior()->ImmediateEditor = false;
    Relayout(view);
    view->GetController()->SetFocusedRowIndex(1);
    view->GetController()->SetFocusedItem(column);
    view->GetSite()->SetFocus();
    Pump();
    return view;
  }
  static TRect CellBounds(TqvGridTableView* AView) {
    AView->GetViewInfo()->Recalculate();
    return AView->GetViewInfo()->GetRecordsViewInfo()->GetRecordViewInfo(1)->GetCellViewInfoByItem(AView->GetColumn(0))->GetBounds();
  }
  // The box of the text's device pixels inside the cell (its lines left out), on the form's surface.
  static TRect TextInk(TqvGridTableView* AView, const TRect& ACell) {
    TControl* site = AView->GetSite();
    const TRect inside = ControlDeviceRect(site, {ACell.Left + 2, ACell.Top + 2, ACell.Right - 2, ACell.Bottom - 2});
    const COLORREF background = FormDevicePixelOf(site, {inside.Left, inside.Top}).Value;
    auto ink = [&](int x, int y) {
      const COLORREF p = FormDevicePixelOf(site, {inside.Left + x, inside.Top + y}).Value;
      const Integer distance = std::abs(GetRValue(p) - GetRValue(background)) +
                               std::abs(GetGValue(p) - GetGValue(background)) +
                               std::abs(GetBValue(p) - GetBValue(background));
      return distance > 200;
    };
    const TRect box = InkBoxOf(inside.Width(), inside.Height(), false, ink);
    return box.IsEmpty() ? box : qvOffsetRect(box, inside.Left, inside.Top);
  }
};

TEST_P(GridTableEditorAlignment, TheTextStaysWhereTheCellShowedIt) {
  TqvGridTableView* view = AddAlignedView(GetParam());
  const TRect cell = CellBounds(view);
  view->GetSite()->Repaint();
  Pump();
  const TRect shown = TextInk(view, cell);
  ASSERT_FALSE(shown.IsEmpty()) << "the cell shows its text";

  Press(VK_F2);
  ASSERT_TRUE(view->GetController()->IsEditing());
  Press(VK_END);  // no selection
  HideCaret(GetFocus());
  view->GetController()->GetEditingController()->GetEdit()->Repaint();
  Pump();
  EXPECT_EQ(TextInk(view, cell), shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableEditorAlignment,
    ::testing::Values(TEditorAlignmentCase{"centred", taCenter, 120},
                      TEditorAlignmentCase{"centred one pixel wider", taCenter, 121},
                      TEditorAlignmentCase{"right aligned", taRightJustify, 120},
                      TEditorAlignmentCase{"left aligned", taLeftJustify, 120},
                      TEditorAlignmentCase{"left aligned at 144 dpi", taLeftJustify, 120, 144},
                      TEditorAlignmentCase{"left aligned at 192 dpi", taLeftJustify, 120, 192},
                      TEditorAlignmentCase{"centred at 192 dpi", taCenter, 121, 192},
                      TEditorAlignmentCase{"right aligned at 144 dpi", taRightJustify, 120, 144},
                      TEditorAlignmentCase{"mask editor centred at 192 dpi", taCenter, 120, 192,
                                           &TqvMaskEditProperties::StaticClass()}),
    TCaseNameFromDescription());

}  // namespace
