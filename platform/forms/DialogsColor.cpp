// The colour dialog: grids of basic and custom colours, red/green/blue fields with a preview,
// and a button that puts the colour defined there into the custom colours.
#include <algorithm>

#include "platform/forms/Dialogs.h"
#include "platform/forms/DialogsInternal.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

// Shows a modal colour form and, on OK, copies its chosen colour and its sixteen custom colours
// back into the dialog. TColorDialogForm builds two TColorCells grids, one for basic and one for
// custom colours, and an optional define part with red, green and blue fields and a preview.
// FColor is the single colour they all show; a grid's OnSelect sets it, and so does an edit in any
// channel field. The custom colours travel as lines named ColorA to ColorP, each holding six hex
// digits. ReadCustomColors reads them when the form is built and Execute writes them back. Execute
// first asks AnswerHeadless, which can end the call without any form.
QJ_IMPLEMENT_CLASS(TColorDialog)

namespace {

const TResourceString SColorTitle = {61220, "Color"};

// Sixteen custom cells make two rows of the grid, and their line names run from ColorA to ColorP.
constexpr int kCustomCount = 16;

// Basic grid colours in cell order, laid out eight to a row by TColorCells.
constexpr COLORREF kBasicColors[ColorDialogBasicCount] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

// Key of a custom colour's line in the dialog's list: index 0 gives ColorA and index 15 gives
// ColorP.
String CustomColorName(int Index) { return String("Color") + static_cast<char>('A' + Index); }

// A grid of colour cells, 8 a row: a click or the arrow keys choose a cell, a double click
// presses the form's default button.
class TColorCells : public TFocusShowingControl {
  QJ_INLINE_CLASS(TColorCells, TFocusShowingControl)
 public:
  // Cells have a fixed size and the control's size follows from them, so a grid of 16 colours is
  // 208 by 44 pixels.
  static constexpr Integer kColumns = 8, kCellWidth = 26, kCellHeight = 22;

  TColorCells(TComponent* AOwner, std::vector<TColor> Colors)
      : TFocusShowingControl(AOwner), FColors(std::move(Colors)) {
    SetTabStop(true);
    SetWidth(kColumns * kCellWidth);
    SetHeight(Rows() * kCellHeight);
  }

  const std::vector<TColor>& GetColors() const { return FColors; }
  // Out-of-range indexes are ignored. OnSelect is not raised, so changing a cell does not change
  // the form's current colour.
  void SetCellColor(Integer Index, TColor Value) {
    if (Index < 0 || Index >= Count()) return;
    FColors[Index] = Value;
    Invalidate();
  }
  Integer GetSelected() const { return FSelected; }
  // -1 clears the selection. OnSelect fires only when a cell becomes newly selected, so setting
  // the same index again, or clearing, raises nothing.
  void SetSelected(Integer Value) {
    if (Value < -1 || Value >= Count() || Value == FSelected) return;
    FSelected = Value;
    Invalidate();
    if (FSelected >= 0 && OnSelect) OnSelect(FColors[FSelected]);
  }
  // The first cell of the colour, -1 when none has it.
  Integer IndexOf(TColor Color) const {
    auto it = std::find(FColors.begin(), FColors.end(), Color);
    return it == FColors.end() ? -1 : static_cast<Integer>(it - FColors.begin());
  }
  std::function<void(TColor)> OnSelect;

 protected:
  void WndProc(TMessage& M) override {
    // Without DLGC_WANTARROWS the dialog would use the arrow keys to move focus; with it, they
    // reach KeyDown.
    if (M.Msg == WM_GETDLGCODE) {
      M.Result = DLGC_WANTARROWS;
      return;
    }
    inherited::WndProc(M);
  }
  // Each cell gets a black frame two pixels in and its colour three pixels in. The selected cell
  // also gets a black frame over its whole rectangle, which leaves a one-pixel band between the
  // two frames for the focus dots.
  void Paint() override {
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(GetColor());
    // Clears the whole client area first, including the empty space after the last colour in a
    // partial row.
    c->FillRect(GetClientRect());
    for (Integer i = 0; i < Count(); ++i) {
      TRect cell = CellRect(i);
      c->GetBrush()->SetColor(clBlack);
      c->FrameRect({cell.Left + 2, cell.Top + 2, cell.Right - 2, cell.Bottom - 2});
      c->GetBrush()->SetColor(FColors[i]);
      c->FillRect({cell.Left + 3, cell.Top + 3, cell.Right - 3, cell.Bottom - 3});
      if (i == FSelected) {
        c->GetBrush()->SetColor(clBlack);
        c->FrameRect(cell);
        if (Focused()) {
          // The dots are the brush colour inverted into the pixels: the frame's black leaves no mark.
          c->GetBrush()->SetColor(GetColor());
          c->DrawFocusRect({cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1});
        }
      }
    }
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    if (CanFocus()) SetFocus();
    // Finds the cell under the point: X=60, Y=30 gives row 1, column 2, so index 10.
    Integer index = (Y / kCellHeight) * kColumns + X / kCellWidth;
    // An X beyond the width would wrap into the next row's index, and a point past the last colour
    // has no cell, so both are ignored.
    if (X >= 0 && Y >= 0 && X < GetWidth() && index < Count()) SetSelected(index);
    inherited::MouseDown(Button, Shift, X, Y);
  }
  void KeyDown(Word& Key, TShiftState Shift) override {
    // With no selection, any arrow key selects cell 0. Otherwise left and right step through the
    // cells in order, so left from index 8 goes to 7 at the end of the row above, while up and
    // down move by a row of 8.
    Integer from = std::max<Integer>(FSelected, 0);
    Integer to = FSelected < 0 ? 0 : -1;
    switch (Key) {
      case VK_LEFT: to = from - 1; break;
      case VK_RIGHT: to = from + 1; break;
      case VK_UP: to = from - kColumns; break;
      case VK_DOWN: to = from + kColumns; break;
      default: inherited::KeyDown(Key, Shift); return;
    }
    if (FSelected < 0) to = 0;
    // A step off the grid, such as up from index 3 to -5, keeps the current selection; the key is
    // consumed either way.
    if (to >= 0 && to < Count()) SetSelected(to);
    Key = 0;
  }

 private:
  Integer Count() const { return static_cast<Integer>(FColors.size()); }
  // Rounds up: 16 colours make 2 rows, and 17 would make 3.
  Integer Rows() const { return (Count() + kColumns - 1) / kColumns; }
  TRect CellRect(Integer Index) const {
    Integer x = (Index % kColumns) * kCellWidth, y = (Index / kColumns) * kCellHeight;
    return {x, y, x + kCellWidth, y + kCellHeight};
  }

  std::vector<TColor> FColors;
  // Stays -1 while no cell is selected.
  Integer FSelected = -1;
};

// Reads the custom colours of the dialog's list (white where a line is missing or unreadable).
std::vector<TColor> ReadCustomColors(TStrings* List) {
  std::vector<TColor> colors(kCustomCount, clWhite);
  for (int i = 0; i < kCustomCount; ++i) {
    String value = List->GetValue(CustomColorName(i));
    Integer parsed = 0;
    // Values are hex without a prefix and at most six digits, so they fit the 24 bits of a colour;
    // the '$' makes TryStrToInt read them as hex, so 0000FF parses to 255.
    if (!value.empty() && value.size() <= 6 && TryStrToInt("$" + value, parsed)) colors[i] = parsed;
  }
  return colors;
}

// The modal form. FColor is the colour being chosen and is what ChosenColor returns; the custom
// grid's cells are what CustomColors returns.
class TColorDialogForm : public TForm {
  QJ_INLINE_CLASS(TColorDialogForm, TForm)
 public:
  // ColorToRGB turns the dialog's colour into plain RGB, so it can match a grid cell and be split
  // into channels.
  TColorDialogForm(TColorDialog* Dialog) : TForm(nullptr), FDialog(Dialog), FColor(ColorToRGB(Dialog->GetColor())) {
    SetBorderStyle(bsDialog);
    SetCaption(LoadResString(&SColorTitle));
    TColorDialogOptions options = Dialog->GetOptions();
    SetClientHeight(290);
    BuildGrids();
    // cdPreventFullOpen builds no define part at all. The define button exists only when the part
    // may be opened but is not opened at once.
    if (!(options & cdPreventFullOpen)) BuildDefinePanel();
    BuildButtons(!(options & (cdPreventFullOpen | cdFullOpen)));
    ShowDefinePanel(options & cdFullOpen);
    // A basic cell wins over a custom cell of the same colour. Selecting a cell raises OnSelect,
    // which sets FColor to that same colour.
    if (Integer basic = FBasic->IndexOf(FColor); basic >= 0)
      FBasic->SetSelected(basic);
    else if (Integer custom = FCustom->IndexOf(FColor); custom >= 0)
      FCustom->SetSelected(custom);
    // Needed when no cell matched, so the preview and fields still show the starting colour.
    ShowColor();
    BeginLoading();
    SetActiveControl(FBasic);
    EndLoading();
    CentreDialogForm(this);
  }

  TColor ChosenColor() const { return FColor; }
  // Holds the sixteen cells that Execute reads back, kCustomCount of them.
  const std::vector<TColor>& CustomColors() const { return FCustom->GetColors(); }

 private:
  TLabel* AddLabel(const char* Caption, Integer X, Integer Y, TWinControl* Focus, TWinControl* Parent = nullptr) {
    auto* l = New<TLabel>(this);
    l->SetCaption(Caption);
    l->SetBounds(X, Y, 120, 17);
    l->SetParent(Parent ? Parent : this);
    l->SetFocusControl(Focus);
    return l;
  }

  // Both grids share these handlers: a selected cell becomes FColor, and a double click closes the
  // form with OK.
  TColorCells* AddGrid(const char* Name, std::vector<TColor> Colors, Integer Y) {
    auto* grid = New<TColorCells>(this, std::move(Colors));
    grid->SetName(Name);
    grid->SetLeft(8);
    grid->SetTop(Y);
    grid->SetParent(this);
    grid->OnSelect = [this](TColor Color) {
      FColor = Color;
      ShowColor();
    };
    grid->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
    return grid;
  }

  void BuildGrids() {
    std::vector<TColor> basic;
    for (int i = 0; i < ColorDialogBasicCount; ++i) basic.push_back(ColorDialogBasicColor(i));
    FBasic = AddGrid("BasicColors", basic, 26);
    AddLabel("&Basic colors:", 8, 8, FBasic);
    // The custom grid sits 26 pixels below the basic one, leaving room for its label 18 pixels
    // above it; with 48 basic colours in 6 rows it starts at 26 + 132 + 26 = 184.
    Integer customTop = FBasic->GetTop() + FBasic->GetHeight() + 26;
    FCustom = AddGrid("CustomColors", ReadCustomColors(FDialog->GetCustomColors()), customTop);
    AddLabel("&Custom colors:", 8, FCustom->GetTop() - 18, FCustom);
  }

  // Each field lives on the define part and rebuilds the colour on every edit.
  TEdit* AddChannel(const char* Name, const char* Caption, Integer Y) {
    auto* e = New<TEdit>(this);
    e->SetName(Name);
    e->SetBounds(68, Y, 50, 23);
    e->SetParent(FDefinePart);
    AddLabel(Caption, 8, Y + 3, e, FDefinePart)->SetWidth(56);
    e->OnChange = [this](TObject*) { ChannelsChanged(); };
    return e;
  }

  // Placed at x 232, to the right of the 224-pixel grid part. Its controls are owned by the form
  // but parented to the panel, so hiding the panel hides them all.
  void BuildDefinePanel() {
    FDefinePart = New<TPanel>(this);
    FDefinePart->SetName("DefinePart");
    FDefinePart->SetBevelOuter(bvNone);
    FDefinePart->SetBounds(232, 0, 168, 230);
    FDefinePart->SetParent(this);
    FPreview = New<TPanel>(this);
    FPreview->SetName("Preview");
    FPreview->SetBounds(8, 26, 110, 60);
    FPreview->SetBevelOuter(bvLowered);
    FPreview->SetParent(FDefinePart);
    FRed = AddChannel("RedEdit", "&Red:", 100);
    FGreen = AddChannel("GreenEdit", "&Green:", 130);
    FBlue = AddChannel("BlueEdit", "Bl&ue:", 160);
    auto* add = New<TButton>(this);
    add->SetName("AddCustomButton");
    add->SetCaption("&Add to Custom Colors");
    add->SetBounds(8, 196, 150, 25);
    add->SetParent(FDefinePart);
    add->OnClick = [this](TObject*) { AddCustomColor(); };
  }

  // The define part is on the right; closed, the form shows the grids only.
  void ShowDefinePanel(bool Show) {
    if (FDefinePart) FDefinePart->SetVisible(Show);
    SetClientWidth(Show ? 400 : 224);
    // The define button matters only while the part is closed; once the part opens, the button is
    // disabled. Focus moves to the red field first, so it is not left on a disabled control.
    if (!FDefine || !Show) return;
    if (FDefine->Focused()) FRed->SetFocus();
    FDefine->SetEnabled(false);
  }

  // OK is the default button and Cancel the cancel button; each closes the form with its modal
  // result.
  void BuildButtons(bool DefineButton) {
    if (DefineButton) {
      FDefine = New<TButton>(this);
      FDefine->SetName("DefineButton");
      FDefine->SetCaption("&Define Custom Colors >>");
      FDefine->SetBounds(8, 224, 208, 25);
      FDefine->SetParent(this);
      FDefine->OnClick = [this](TObject*) { ShowDefinePanel(true); };
    }
    auto* ok = New<TButton>(this);
    ok->SetName("OkButton");
    ok->SetCaption("OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    ok->SetBounds(8, 258, 75, 25);
    ok->SetParent(this);
    auto* cancel = New<TButton>(this);
    cancel->SetName("CancelButton");
    cancel->SetCaption("Cancel");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    cancel->SetBounds(91, 258, 75, 25);
    cancel->SetParent(this);
  }

  void ShowColor() {
    // Without the define part there are no fields or preview to update.
    if (!FPreview) return;
    FPreview->SetColor(FColor);
    // Each SetText raises that field's OnChange, and the flag makes ChannelsChanged ignore these
    // calls. Otherwise, setting red first would rebuild FColor from the new red and the old green
    // and blue.
    TValueScope updating(FUpdatingChannels, true);
    FRed->SetText(IntToStr(GetRValue(FColor)));
    FGreen->SetText(IntToStr(GetGValue(FColor)));
    FBlue->SetText(IntToStr(GetBValue(FColor)));
  }

  // Unreadable text counts as 0 and values are clamped: '300' gives 255, while '-5' and 'abc' give
  // 0.
  static BYTE Channel(TEdit* Edit) {
    return static_cast<BYTE>(std::clamp<Integer>(StrToIntDef(Trim(Edit->GetText()), 0), 0, 255));
  }

  void ChannelsChanged() {
    // Ignored while ShowColor writes the fields, and until the blue field, the last one built,
    // exists.
    if (FUpdatingChannels || !FBlue) return;
    FColor = RGB(Channel(FRed), Channel(FGreen), Channel(FBlue));
    FPreview->SetColor(FColor);
  }

  // The defined colour goes into the selected custom cell, or the next one in turn.
  void AddCustomColor() {
    Integer index = FCustom->GetSelected();
    // With no custom cell selected, adds fill cells 0, 1, 2 and so on in turn, and the 17th add
    // goes back to cell 0.
    if (index < 0) index = FNextCustom++ % kCustomCount;
    FCustom->SetCellColor(index, FColor);
  }

  TColorDialog* FDialog;
  TColor FColor;
  TColorCells* FBasic = nullptr;
  TColorCells* FCustom = nullptr;
  TPanel* FDefinePart = nullptr;
  TPanel* FPreview = nullptr;
  TButton* FDefine = nullptr;
  TEdit* FRed = nullptr;
  TEdit* FGreen = nullptr;
  TEdit* FBlue = nullptr;
  // Counts adds made without a selection; it is taken modulo kCustomCount.
  Integer FNextCustom = 0;
  // True while ShowColor writes the channel fields.
  bool FUpdatingChannels = false;
};

}  // namespace

TColor ColorDialogBasicColor(int Index) {
  // Out-of-range indexes give clNone instead of a colour.
  return Index >= 0 && Index < ColorDialogBasicCount ? static_cast<TColor>(kBasicColors[Index]) : clNone;
}

TColorDialog::TColorDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FCustomColors(MakeOwned<TStringList>()) {}

TColorDialog::~TColorDialog() = default;

// Assign copies the lines into the dialog's own list, so Value stays with the caller.
void TColorDialog::SetCustomColors(TStrings* Value) { FCustomColors->Assign(Value); }

String TColorDialog::NextEnvironmentAnswer() { return NextDialogAnswer("QJ_COLORDIALOG_ANSWERS", ';'); }

bool TColorDialog::TakeEnvironmentAnswer(const String& Answer) {
  Integer value = 0;
  // An answer of the form #RRGGBB: '#FF8000' gives 0xFF8000, split into red 255, green 128 and
  // blue 0. Any other text goes to StringToColor, and text it cannot convert makes the answer
  // false.
  if (Answer.size() == 7 && Answer[0] == '#' && TryStrToInt("$" + Answer.substr(1), value)) {
    FColor = RGB(static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value));
    return true;
  }
  try {
    FColor = StringToColor(Answer);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

bool TColorDialog::Execute() {
  // daCancel and daOk end the call here without a form, and daOk leaves FColor and the custom
  // colours as they are.
  switch (AnswerHeadless()) {
    case daCancel: return false;
    case daOk: return true;
    case daShow: break;
  }
  TOwned<TColorDialogForm> form(New<TColorDialogForm>(this));
  // On Cancel, nothing in the dialog changes.
  if (ShowDialogForm(form.get()) != mrOk) return false;
  FColor = form->ChosenColor();
  const std::vector<TColor>& custom = form->CustomColors();
  FCustomColors->Clear();
  // Replaces the list with exactly sixteen lines in the form ReadCustomColors reads back; red,
  // RGB(255, 0, 0), is written as 0000FF because red is the low byte.
  for (int i = 0; i < kCustomCount; ++i) FCustomColors->Add(CustomColorName(i) + "=" + IntToHex(custom[i], 6));
  return true;
}
