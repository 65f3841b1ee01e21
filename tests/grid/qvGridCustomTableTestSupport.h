// Fixture of the tests of the custom table bases: a grid on a shown form whose top level shows a
// test view built on them alone (TTestTableView, support/GridTableTestViews.h) over an unbound
// data controller. The grid's own table view has its fixture in qvGridTableViewTestSupport.h.
#pragma once

#include "core/qvDataStorage.h"
#include "platform/os/WinDialogs.h"
#include "qvGridTestSupport.h"
#include "support/GridTableTestViews.h"

class TGridCustomTableTest : public TGridTest {
 protected:
  struct TAskedBox {
    String Caption, Text;
    UINT Type;
  };

  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    TGridTest::TearDown();
  }
  // Every message box answered with AAnswer; each one shown is kept in Asked.
  void AnswerMessageBoxes(int AAnswer) {
    SetMessageBoxHandler([this, AAnswer](HWND, const String& AText, const String& ACaption, UINT AType) {
      Asked.push_back({ACaption, AText, AType});
      return AAnswer;
    });
  }
  std::vector<String> AskedTexts() const {
    std::vector<String> texts;
    for (const TAskedBox& box : Asked) texts.push_back(box.Text);
    return texts;
  }

  // A top level showing a new table view with AItemCount string items (captions "A", "B", ...)
  // and ARecordCount records whose values are "r<record>c<item>".
  TTestTableView* AddTableView(Integer AItemCount = 2, Integer ARecordCount = 10) {
    auto* level = New<TqvGridLevel>(FForm);
    FGrid->GetRootLevel()->AddChild(level);
    auto* view = New<TTestTableView>(FForm);
    level->SetGridView(view);
    for (Integer i = 0; i < AItemCount; ++i) {
      TTestTableItem* item = view->AddTestItem(String(1, static_cast<char>('A' + i)));
      view->GetDataController()->ChangeValueTypeClass(item->GetIndex(), TqvStringValueType::Class());
    }
    SetRecords(view, ARecordCount);
    Pump();
    return view;
  }
  static void SetRecords(TTestTableView* AView, Integer ARecordCount) {
    TqvCustomDataController* data = AView->GetDataController();
    TUpdateScope update(data);
    data->SetRecordCount(ARecordCount);
    for (Integer r = 0; r < ARecordCount; ++r)
      for (Integer c = 0; c < data->GetItemCount(); ++c)
        if (data->GetItemValueTypeClass(c) == TqvStringValueType::Class())
          data->SetValue(r, c, "r" + std::to_string(r) + "c" + std::to_string(c));
  }
  // The view's site gets a client area of AHeight pixels (rows of TTestTableViewInfo::RowHeight).
  void SetViewHeight(TTestTableView* AView, Integer AHeight) {
    FGrid->SetBounds(10, 10, 300, AHeight);
    Pump();
    AView->GetViewInfo()->Recalculate();
  }

  std::vector<TAskedBox> Asked;
};
