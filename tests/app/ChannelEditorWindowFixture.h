// The main window on the headless screen, for the window's tests: a sample folder, message
// boxes and file dialogs answered from queues, and the per-user store in the folder.
#pragma once

#include <netinet/tcp.h>
#include <sys/stat.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "app/SampleImage.h"
#include "app/UChannelEditor.h"
#include "core/qvCustomData.h"
#include "editors/qvImageComboBox.h"
#include "editors/qvMaskEdit.h"
#include "editors/qvTextEdit.h"
#include "grid/qvGrid.h"
#include "grid/qvGridLevel.h"
#include "grid/qvGridTableView.h"
#include "lookandfeel/qvLookAndFeels.h"
#include "pagecontrol/qvPC.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/net/LoopbackServer.h"
#include "support/ReceiverBytes.h"
#include "platform/os/Backend.h"
#include "platform/os/Gdi.h"
#include "platform/os/WinDialogs.h"
#include "platform/rtl/FileTestSupport.h"
#include "platform/rtl/Variants.h"
#include "statusbar/zmStatusBar.h"
#include "support/CaseNames.h"
#include "support/FreshScreen.h"
#include "support/KeyInput.h"

// The bytes of a regular file; empty for anything else.
inline std::string EditorFileBytes(const String& name) {
  if (!std::filesystem::is_regular_file(name.c_str())) return {};
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline TMenuItem* FindMenuItem(TMenuItem* AParent, const String& AName) {
  for (Integer i = 0; i < AParent->GetCount(); ++i) {
    TMenuItem* item = AParent->GetItem(i);
    if (item->GetName() == AName) return item;
    if (TMenuItem* found = FindMenuItem(item, AName)) return found;
  }
  return nullptr;
}

// The records a view shows, in display order: the values of one column.
inline std::vector<Integer> ShownIntegers(TqvCustomDataController* AView, Integer AColumn) {
  std::vector<Integer> values;
  for (Integer i = 0; i < AView->GetFilteredRecordCount(); ++i)
    values.push_back(AView->GetValue(AView->GetRecordIndexByFilteredIndex(i), AColumn).AsInteger());
  return values;
}

// Every channel slot AExpected's order lists name holds in ASaved the bytes it holds in AExpected.
inline void ExpectChannelSlotsAsIn(const TDBImage& AExpected, const TDBImage& ASaved) {
  for (bool tv : {true, false})
    for (uint16_t slot : AExpected.OrderList(tv)) {
      const size_t offset = TDBImage::SlotOffset(slot);
      EXPECT_EQ(std::memcmp(ASaved.Data() + offset, AExpected.Data() + offset, ImageLayout::SlotSize), 0)
          << "slot " << slot;
    }
}

// Every transponder of AExpected is saved with its fields, wherever the table holds it.
inline void ExpectTranspondersAsIn(const TDBImage& AExpected, const TDBImage& ASaved) {
  std::map<uint16_t, TTransponderEntry> saved;
  for (const auto& [index, tp] : ASaved.Transponders()) saved[tp.Id] = tp;
  for (const auto& [index, tp] : AExpected.Transponders()) {
    ASSERT_TRUE(saved.contains(tp.Id)) << "transponder " << tp.Id;
    const TTransponderEntry& kept = saved[tp.Id];
    EXPECT_EQ(std::tie(kept.Frequency, kept.Polarisation, kept.SymbolRate, kept.DvbType, kept.Fec, kept.SatelliteId),
              std::tie(tp.Frequency, tp.Polarisation, tp.SymbolRate, tp.DvbType, tp.Fec, tp.SatelliteId))
        << "transponder " << tp.Id;
  }
}

inline std::vector<Integer> OneToN(size_t n) {
  std::vector<Integer> values;
  for (size_t i = 1; i <= n; ++i) values.push_back(Integer(i));
  return values;
}

// The window on the headless screen with a sample folder, message boxes and file dialogs
// answered from queues, and the per-user store in the folder.
class ChannelEditorWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFreshHeadlessScreen();
    ResetSysColors();
    Units = std::make_unique<TqvLookAndFeelUnits>();
    Application->SetMessageBoxFunc([this](const String& text, const String&, UINT flags) {
      Boxes.push_back(text);
      if (BoxAnswers.empty()) return (flags & MB_YESNOCANCEL) == MB_YESNOCANCEL ? IDCANCEL : IDOK;
      const int answer = BoxAnswers.front();
      BoxAnswers.pop_front();
      return answer;
    });
    SetDialogExecuteHandler(&TOpenDialog::StaticClass(), [this](TCommonDialog* dialog) {
      Dialogs.push_back(dialog->ClassName());
      if (FileAnswers.empty()) return daCancel;
      const String answer = FileAnswers.front();
      FileAnswers.pop_front();
      if (answer.empty()) return daCancel;
      static_cast<TOpenDialog*>(dialog)->SetFileName(answer);
      return daOk;
    });
    Form = New<TfrmChannelEdit>(nullptr, Folder.File("config.ini"));
  }
  void TearDown() override {
    while (Screen->GetCustomFormCount() > 0) Free(Screen->GetCustomForm(Screen->GetCustomFormCount() - 1));
    SetDialogExecuteHandler(&TOpenDialog::StaticClass(), nullptr);
    Application->SetMessageBoxFunc(nullptr);
    Screen->SetCursor(crDefault);
    Units.reset();
    Headless::Reset();
  }

  // A sample image written into the folder.
  String WriteSample(const char* name, uint32_t seed = 5, TSampleSize size = TSampleSize::Small) {
    BuildSampleImage(Sample, seed, size);
    const String file = Folder.File(name);
    EXPECT_TRUE(WriteImageFile(file, Sample));
    return file;
  }
  void Open(const String& file) {
    FileAnswers.push_back(file);
    Form->mnOpenClick(nullptr);
  }
  TMenuItem* Item(const char* name) {
    TMenuItem* item = FindMenuItem(Form->GetMainMenu()->GetItems(), name);
    for (const char* popup : {"TPopup", "ChanPopup", "FavPopup"})
      if (!item) item = FindMenuItem(static_cast<TPopupMenu*>(Form->FindComponent(popup))->GetItems(), name);
    EXPECT_TRUE(item) << name;
    return item;
  }
  // A channel edit the way a view makes it: one value of one record.
  void EditChannelName(const String& name) {
    Form->GetViewData().tvChanTable->SetValue(0, ChanColumn::CH_NAME, name);
  }
  const TChannelViewData& Views() const { return Form->GetViewData(); }

  TTempFolder Folder;
  TEnvScope HomeScope{"XDG_CONFIG_HOME", Folder.Path()};
  std::unique_ptr<TqvLookAndFeelUnits> Units;
  TfrmChannelEdit* Form = nullptr;
  TDBImage Sample;
  std::vector<String> Boxes;
  std::deque<int> BoxAnswers;
  std::vector<String> Dialogs;
  std::deque<String> FileAnswers;
};

// The window shown with the sample (or AFile) open and a page active.
class ChannelEditorInput : public ChannelEditorWindow {
 protected:
  void OpenShown(Integer APage, const String& AFile = String()) {
    Form->Show();
    Pump();
    Open(AFile.empty() ? WriteSample("sample.img") : AFile);
    Form->GetPageControl()->SetActivePage(Form->GetSheet(APage));
    Pump();
  }
  // The screen point in the middle of a data cell of a laid-out row.
  static TPoint CellPoint(TqvGridTableView* AView, Integer ARow, Integer AColumn) {
    AView->GetViewInfo()->Recalculate();
    TqvCustomGridRecordViewInfo* record = AView->GetViewInfo()->GetRecordsViewInfo()->GetRecordViewInfo(ARow);
    EXPECT_TRUE(record) << "row " << ARow << " is laid out";
    if (!record) return {};
    TqvGridTableDataCellViewInfo* cell = record->GetCellViewInfoByItem(AView->GetColumn(AColumn));
    EXPECT_TRUE(cell) << "column " << AColumn << " is laid out";
    if (!cell) return {};
    const TRect& r = cell->GetBounds();
    return AView->GetSite()->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  void Click(TqvGridTableView* AView, Integer ARow, Integer AColumn) {
    const TPoint p = CellPoint(AView, ARow, AColumn);
    Headless::Click(p.X, p.Y);
    Pump();
  }
  void DoubleClick(TqvGridTableView* AView, Integer ARow, Integer AColumn) {
    const TPoint p = CellPoint(AView, ARow, AColumn);
    Headless::DoubleClick(p.X, p.Y);
    Pump();
  }
  // Opens a cell's editor as a user does: a click focuses the row, a double-click allows editing,
  // F2 opens the editor.
  ::testing::AssertionResult OpenCellEditor(TqvGridTableView* AView, Integer ARow, Integer AColumn) {
    Click(AView, ARow, AColumn);
    DoubleClick(AView, ARow, AColumn);
    Press(VK_F2);
    if (AView->GetController()->IsEditing()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no editor opened on row " << ARow << ", column " << AColumn;
  }
  const TChannelTableViews& Tables() const { return Form->GetTableViews(); }
};
