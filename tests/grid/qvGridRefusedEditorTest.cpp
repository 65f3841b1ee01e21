// A cell editor whose value is refused as the keyboard would leave it, while the view was
// scrolled away from its record (the editor stays open, out of sight): the refusal keeps the
// keyboard in the editor, and the record comes into view with the editor over its cell showing
// the typed text, in the table, banded and card views.
#include "editors/qvEdit.h"
#include "editors/qvTextEdit.h"
#include "platform/forms/StdCtrls.h"
#include "platform/os/WinDialogs.h"
#include "qvGridViewKindsTestSupport.h"
#include "support/CaseNames.h"
#include "support/KeyInput.h"
#include "support/MouseInput.h"

namespace {

// Where the click that would leave the editor lands.
enum class TLeavingClickOn { ARecordInView, AnotherControl };

struct TRefusedOutOfSightCase {
  const char* Name;
  TGridViewKind Kind;
  TLeavingClickOn Click;
};

class GridRefusedEditorOutOfSight : public TGridViewKindsTest,
                                    public ::testing::WithParamInterface<TRefusedOutOfSightCase> {
 protected:
  void SetUp() override {
    TGridViewKindsTest::SetUp();
    SetMessageBoxHandler([this](HWND, const String& AText, const String&, UINT) {
      Asked.push_back(AText);
      return IDOK;
    });
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    TGridViewKindsTest::TearDown();
  }
  // A view of the kind with many records whose first item refuses texts that start with "bad".
  TqvCustomGridTableView* RefusingView(TGridViewKind AKind) {
    TqvCustomGridTableView* view = AddView(AKind, 60);
    TqvCustomGridTableItem* item = view->GetItem(0);
    item->SetPropertiesClass(&TqvTextEditProperties::StaticClass());
    item->GetProperties()->OnValidate = [](TObject*, Variant& AValue, TCaption& AErrorText, bool& AError) {
      if (VarToStr(AValue).rfind("bad", 0) == 0) {
        AError = true;
        AErrorText = "No bad names";
      }
    };
    return view;
  }
  static TqvCustomEdit* Edit(TqvCustomGridTableView* AView) {
    return AView->GetController()->GetEditingController()->GetEdit();
  }

  std::vector<String> Asked;
};

TEST_P(GridRefusedEditorOutOfSight, ComesIntoViewWithTheTypedText) {
  const TRefusedOutOfSightCase& c = GetParam();
  TqvCustomGridTableView* view = RefusingView(c.Kind);
  TqvCustomGridTableController* controller = view->GetController();
  auto* other = New<TEdit>(FForm);
  other->SetBounds(330, 10, 100, 24);
  other->SetParent(FForm);
  view->GetSite()->SetFocus();
  controller->FocusRecord(0, false);
  Pump();
  Press(VK_F2);
  Type("badname");
  controller->SetTopRecordIndex(30);
  Pump();
  ASSERT_TRUE(controller->IsEditing());
  ASSERT_EQ(view->GetViewInfo()->GetRecordsViewInfo()->GetRecordViewInfo(0), nullptr) << "scrolled out of sight";

  if (c.Click == TLeavingClickOn::ARecordInView)
    Click(view->GetSite(), RecordPoint(view, 31));
  else
    Click(other, ClientCentre(other));

  EXPECT_EQ(Asked, std::vector<String>{"No bad names."});
  ASSERT_TRUE(controller->IsEditing());
  EXPECT_TRUE(Edit(view)->IsEditFocused());
  EXPECT_EQ(controller->GetFocusedRowIndex(), 0);
  Pump();
  TqvCustomGridCellViewInfo* cell = view->GetItem(0)->GetFocusedCellViewInfo();
  ASSERT_NE(cell, nullptr) << "the record is in view";
  auto* dataCell = As<TqvGridTableDataCellViewInfo>(cell);
  ASSERT_NE(dataCell, nullptr);
  EXPECT_EQ(Edit(view)->GetBoundsRect(), dataCell->GetEditBounds()) << "the editor stands over its cell";
  String text;
  Edit(view)->GetDisplayValue(text);
  EXPECT_EQ(text, "badname");
  EXPECT_EQ(As<TqvCustomTextEdit>(Edit(view))->GetSelText(), "badname");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridRefusedEditorOutOfSight,
    ::testing::Values(
        TRefusedOutOfSightCase{"table, a record in view", TGridViewKind::Table, TLeavingClickOn::ARecordInView},
        TRefusedOutOfSightCase{"table, another control", TGridViewKind::Table, TLeavingClickOn::AnotherControl},
        TRefusedOutOfSightCase{"banded, a record in view", TGridViewKind::Banded, TLeavingClickOn::ARecordInView},
        TRefusedOutOfSightCase{"banded, another control", TGridViewKind::Banded, TLeavingClickOn::AnotherControl},
        TRefusedOutOfSightCase{"card, a record in view", TGridViewKind::Card, TLeavingClickOn::ARecordInView},
        TRefusedOutOfSightCase{"card, another control", TGridViewKind::Card, TLeavingClickOn::AnotherControl}),
    TCaseNameFromDescription());

}  // namespace
