// The month calendar: navigation inside the representable years, metrics and geometry,
// painting, keys, mouse and the arrow auto-repeat; the drop-down calendar's keys.
#include "editors/qvCalendar.h"

#include <algorithm>
#include <cmath>

#include "core/qvFormats.h"
#include "lookandfeel/qvButtons.h"
#include "platform/os/Gdi.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvCustomCalendar)
QJ_IMPLEMENT_CLASS(TqvPopupCalendar)
QJ_IMPLEMENT_CLASS(TMonthListBox)

const TResourceString sqvDatePopupToday{62710, "Today"};
const TResourceString sqvDatePopupClear{62711, "Clear"};

namespace {

// Six week rows of seven days: every month is laid out on this fixed grid, so PaintCells and
// GetLastVisibleDate both count 42 cells from the first visible date.
constexpr Integer kCellCount = 42;
constexpr Integer kDaysPerWeek = 7;
constexpr Integer kWeekRows = 6;
// Pixels kept clear at the right of each cell and day-name box, so the right-aligned day letters
// line up over the right-aligned day numbers.
constexpr Integer kTextRightMargin = 3;
constexpr TColor kTodayFrameColor = clMaroon;
// The month list scrolls faster the farther the pointer is from it, by item heights.
constexpr Cardinal kMonthScrollIntervals[] = {500, 250, 100, 50};
// The month list opens with its top item this many months before the shown month, and this item
// pre-selected.
constexpr Integer kMonthListCentre = 3;
// The list's width, counted in calendar column widths.
constexpr Integer kMonthListColumns = 6;

// Months counted from January of year 0: the shown month stays between February of year 1 and
// November of year 9999, whose leading and trailing cells are still valid dates.
constexpr Integer kFirstShownMonth = 12 + 1;
// With index = year * 12 + month - 1, this is 119998, November 9999. kFirstShownMonth 13 is
// February of year 1, and kFirstMonth and kLastMonth bound the month list to January of year 1
// through December 9999.
constexpr Integer kLastShownMonth = 9999 * 12 + 10;
constexpr Integer kFirstMonth = 12, kLastMonth = 9999 * 12 + 11;

// For example, March 2024 gives 2024 * 12 + 2 = 24290. MonthStart inverts it: 24290 / 12 = 2024
// and 24290 % 12 + 1 = 3.
Integer MonthIndexOf(TDateTime ADate) {
  Word year, month, day;
  DecodeDate(ADate, year, month, day);
  return year * 12 + month - 1;
}

TDateTime MonthStart(Integer AMonthIndex) {
  return EncodeDate(Word(AMonthIndex / 12), Word(AMonthIndex % 12 + 1), 1);
}

// A day of the month, its day clamped to the month's length.
TDateTime DateInMonth(Integer AMonthIndex, Integer ADay) {
  // Clamping the index first keeps EncodeDate inside years 1 to 9999 when a page key steps past
  // either end.
  AMonthIndex = std::clamp(AMonthIndex, kFirstMonth, kLastMonth);
  const Integer year = AMonthIndex / 12, month = AMonthIndex % 12 + 1;
  return EncodeDate(Word(year), Word(month), Word(ClampDayOfMonth(year, month, ADay)));
}

TDateTime FirstRepresentableDate() { return EncodeDate(1, 1, 1); }
TDateTime LastRepresentableDate() { return EncodeDate(9999, 12, 31); }

// Gives the date's column, 0 to 6, in a week that starts at FirstWeekDay. With FirstWeekDay 1, a
// DayOfWeek of 2 gives c = 1 and column 0, and a DayOfWeek of 1 gives c = 0 and column 6.
Integer WeekColumn(TDateTime ADate) {
  Integer c = DayOfWeek(ADate) - GetFormatController()->FirstWeekDay;
  return c > 0 ? c - 1 : c + 6;
}

// A month whose first day falls in column 0 is pushed down a row: seven days are subtracted, so at
// least one day of the previous month always leads the grid.
TDateTime FirstVisibleOf(TDateTime AFirstDate) {
  const Integer c = WeekColumn(AFirstDate);
  return AFirstDate - (c == 0 ? kDaysPerWeek : c);
}

// The selectable range is the set of cells visible when either limit month is shown. SetSelectDate
// clamps to it, so a selected date can always be brought into view.
TDateTime FirstSelectableDate() { return FirstVisibleOf(MonthStart(kFirstShownMonth)); }
TDateTime LastSelectableDate() { return FirstVisibleOf(MonthStart(kLastShownMonth)) + kCellCount - 1; }

// Drops the time of day, so a date with a time compares equal to its grid cell.
TDateTime DayOf(TDateTime ADate) { return TDateTime(Trunc(ADate)); }

// The locale's long month name, a space and the year; both the header and each month list item
// show it.
String MonthTitle(TDateTime AFirstDate) {
  Word year, month, day;
  DecodeDate(AFirstDate, year, month, day);
  return FormatSettings().LongMonthNames[month - 1] + " " + IntToStr(year);
}

// One character of the short day name: the last for the scripts that put the day's own sign
// there, else the first.
String DayNameLetter(const String& AName, TFontCharset ACharset) {
  // An empty name gives an empty letter, so front() and back() are never called on an empty
  // string.
  if (AName.empty()) return AName;
  const bool last = ACharset == GB2312_CHARSET || ACharset == CHINESEBIG5_CHARSET || ACharset == ARABIC_CHARSET;
  return String(1, last ? AName.back() : AName.front());
}

// The clear brush keeps the text from painting its own background over the cell fill. The solid
// brush is restored afterwards because the FillRect calls that follow rely on it.
void DrawTransparentText(TqvCanvas* ACanvas, const String& AText, const TRect& R, TqvTextFlags AFlags, TColor AColor) {
  ACanvas->GetFont()->SetColor(AColor);
  ACanvas->GetBrush()->SetStyle(bsClear);
  ACanvas->DrawText(AText, R, AFlags);
  ACanvas->GetBrush()->SetStyle(bsSolid);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TqvCustomCalendar::TqvCustomCalendar(TComponent* AOwner) : TqvControl(AOwner) {
  SetKeys(dkBit(dkArrows));
  // A new calendar selects today and shows today's month.
  const TDateTime today = Date();
  FSelectDate = today;
  FFirstDate = DateInMonth(MonthIndexOf(today), 1);
  // The repeat timer stays off until an arrow is pressed. MouseUp, DoCancelMode and HidePopup turn
  // it off again through StopArrow.
  FArrowTimer = New<TTimer>(this);
  FArrowTimer->SetEnabled(false);
  FArrowTimer->SetInterval(ArrowRepeatInterval);
  FArrowTimer->SetOnTimer([this](TObject* Sender) { ArrowTimerTick(Sender); });
  // The buttons get no parent here; CreateWnd parents them once the window exists.
  FTodayButton = CreateDateButton(sqvDatePopupToday);
  FClearButton = CreateDateButton(sqvDatePopupClear);
  FMonthListBox = New<TMonthListBox>(this);
  // The free notification lets Notification clear FMonthListBox if the list is destroyed first,
  // and every later use checks for that null.
  FMonthListBox->FreeNotification(this);
  // Metrics come first, since SizeToContent and PlaceButtons both read the sizes CalculateMetrics
  // sets.
  CalculateMetrics();
  SizeToContent();
  PlaceButtons();
}

TqvCustomCalendar::~TqvCustomCalendar() {
  // Stopping the timer first keeps a tick from reaching a calendar that is being torn down.
  FArrowTimer->SetEnabled(false);
  if (FMonthListBox) {
    FMonthListBox->RemoveFreeNotification(this);
    Free(FMonthListBox);
  }
}

TqvButton* TqvCustomCalendar::CreateDateButton(const TResourceString& ACaption) {
  auto* button = New<TqvButton>(this);
  button->SetUseSystemPaint(false);
  // Not a tab stop, so Tab does not move focus from the grid to the buttons.
  button->SetTabStop(false);
  button->SetCaption(GetLocalizedResourceString(&ACaption));
  // Both buttons share DateButtonClick, which tells them apart by Sender.
  button->OnClick = [this](TObject* Sender) { DateButtonClick(Sender); };
  return button;
}

// The buttons live on the calendar's window once it has one.
void TqvCustomCalendar::CreateWnd() {
  inherited::CreateWnd();
  for (TqvButton* button : {FTodayButton, FClearButton}) button->SetParent(this);
  // FontChanged measures the font again, resizes the control and places the now-parented buttons.
  FontChanged();
}

void TqvCustomCalendar::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // From here on the calendar runs without a month list: HidePopup, MouseDown and the destructor
  // all skip a null pointer.
  if (Operation == opRemove && AComponent == FMonthListBox) FMonthListBox = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Dates

Integer TqvCustomCalendar::ColumnOfDate(TDateTime ADate) const { return WeekColumn(ADate); }

// Returns the shown month's last day. For FFirstDate February 1 2024 the month has 29 days, so the
// result is February 29.
TDateTime TqvCustomCalendar::GetLastDate() const {
  const Integer index = MonthIndexOf(FFirstDate);
  return FFirstDate + GetDaysInMonth(index / 12, index % 12 + 1) - 1;
}

TDateTime TqvCustomCalendar::GetFirstVisibleDate() const { return FirstVisibleOf(FFirstDate); }

TDateTime TqvCustomCalendar::GetLastVisibleDate() const { return GetFirstVisibleDate() + kCellCount - 1; }

void TqvCustomCalendar::SetFirstDate(TDateTime D) {
  // Two clamps: first the date into years 1 to 9999, then its month into the shown range, snapped
  // to day 1. For example, January 15 of year 1 shows February of year 1.
  D = std::clamp(D, FirstRepresentableDate(), LastRepresentableDate());
  const TDateTime first = MonthStart(std::clamp(MonthIndexOf(D), kFirstShownMonth, kLastShownMonth));
  // An unchanged first date skips the repaint.
  if (first == FFirstDate) return;
  FFirstDate = first;
  Invalidate();
}

void TqvCustomCalendar::SetSelectDate(TDateTime D) {
  if (D == FSelectDate) return;
  // Clearing the selection stores NullDate as it is, with no clamping or scrolling; PaintCells
  // then highlights today instead.
  if (D == NullDate) {
    FSelectDate = D;
    Invalidate();
    return;
  }
  // Other dates keep their time of day. Only the comparisons with the visible range use the day
  // alone.
  D = std::clamp(D, FirstSelectableDate(), LastSelectableDate());
  FSelectDate = D;
  const TDateTime day = DayOf(D);
  if (day < GetFirstVisibleDate()) SetFirstDate(MonthStart(std::max(MonthIndexOf(day) - 1, kFirstShownMonth)));
  // A date past the end of the grid makes its own month the shown one.
  if (day > GetLastVisibleDate()) SetFirstDate(day);
  Invalidate();
}

// With FSideWidth 14 and FColWidth 21, X = 60 falls in column (60 - 14) / 21 = 2. Points in the
// header, the day-name band or the side margins give NullDate. Leading and trailing cells give
// their neighbour-month dates.
TDateTime TqvCustomCalendar::DateAtPoint(TPoint P) {
  if (!GetClientRect().Contains(P)) return NullDate;
  const Integer top = GetGridTop() + FDaysOfWeekHeight;
  if (P.X < FSideWidth || P.X >= FSideWidth + kDaysPerWeek * FColWidth || P.Y < top ||
      P.Y >= top + kWeekRows * FRowHeight)
    return NullDate;
  const Integer row = (P.Y - top) / FRowHeight, col = (P.X - FSideWidth) / FColWidth;
  return GetFirstVisibleDate() + row * kDaysPerWeek + col;
}

// The target month is clamped to the shown range, so at either end the arrows and the auto-repeat
// do nothing.
void TqvCustomCalendar::StepMonth(Integer ADelta) { SetFirstDate(MonthStart(std::clamp(MonthIndexOf(FFirstDate) + ADelta, kFirstShownMonth, kLastShownMonth))); }

void TqvCustomCalendar::StopArrow() {
  FArrowTimer->SetEnabled(false);
  // Zeroing the delta also turns any late tick into a no-op.
  FArrowDelta = 0;
}

// Ends everything transient: the arrow repeat, month list scrolling and an open month list.
// TqvPopupCalendar raises OnHidePopup after this.
void TqvCustomCalendar::HidePopup() {
  StopArrow();
  if (!FMonthListBox) return;
  FMonthListBox->StopScrolling();
  if (FMonthListBox->IsOpen()) FMonthListBox->CloseUp(false);
}

void TqvCustomCalendar::DoDateTimeChanged() {
  if (OnDateTimeChanged) OnDateTimeChanged(this);
}

// The header is a pixel higher when flat: the calendar measures itself again.
void TqvCustomCalendar::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  CalculateMetrics();
  SizeToContent();
  PlaceButtons();
  Invalidate();
}

void TqvCustomCalendar::SetDateButtons(TDateButtons Value) {
  if (FDateButtons == Value) return;
  FDateButtons = Value;
  SizeToContent();
  PlaceButtons();
  Invalidate();
}

// Today selects the current date and Clear selects NullDate; either way the change is reported.
// The handler may destroy the calendar, so the popup is hidden only while the calendar is still
// alive.
void TqvCustomCalendar::DateButtonClick(TObject* Sender) {
  TAliveToken alive = AliveToken();
  SetSelectDate(Sender == FTodayButton ? Date() : NullDate);
  DoDateTimeChanged();
  if (alive) HidePopup();
}

// ---------------------------------------------------------------------------------------------
// Metrics and geometry

void TqvCustomCalendar::CalculateMetrics() {
  TqvCanvas* canvas = GetCanvas();
  canvas->SetFont(GetFont());
  // All sizes derive from the digit 0 in the current font. For example, w0 7 and h0 13 give
  // columns of 21, side margins of 14, rows of 15, a header of 17 (18 when flat) and a day-name
  // band of 16.
  const Integer w0 = canvas->TextWidth("0"), h0 = canvas->TextHeight("0");
  FColWidth = 3 * w0;
  FSideWidth = 2 * w0;
  FRowHeight = h0 + 2;
  FHeaderHeight = h0 + 4 + (FFlat ? 1 : 0);
  FDaysOfWeekHeight = h0 + 3;
  // Each button fits the wider of the two localized captions, plus one column of padding.
  FButtonWidth = std::max(canvas->TextWidth(GetLocalizedResourceString(&sqvDatePopupToday)),
                          canvas->TextWidth(GetLocalizedResourceString(&sqvDatePopupClear))) +
                 FColWidth;
  FButtonsOffset = GetFont()->GetSize() / 2;
  // The button height is 20/13 of the "Wg" text height, so a height of 13 gives 20 pixels.
  FButtonHeight = MulDiv(canvas->TextHeight("Wg"), 20, 13);
  // The region holds the offset above the buttons, the buttons themselves and three quarters of
  // the point size. With size 8, an offset of 4 and buttons of 20, that is 6 + 20 + 4 = 30.
  FButtonsRegionHeight = GetFont()->GetSize() * 3 / 4 + FButtonHeight + FButtonsOffset;
}

void TqvCustomCalendar::SizeToContent() {
  // SetBounds can lead back here through BoundsChanged. The flag, reset by the scope on return,
  // stops that recursion.
  if (FSizingToContent) return;
  TValueScope adjusting(FSizingToContent, true);
  const Integer border = 2 * GetBorderSize();
  // Two side margins and seven columns: with 14 and 21 that is 175 pixels plus the border.
  const Integer width = border + 2 * FSideWidth + kDaysPerWeek * FColWidth;
  // The raised header takes one extra row and a final pixel closes the grid. The buttons region
  // counts only while a date button is visible.
  const Integer height = border + FHeaderHeight + (FFlat ? 0 : 1) + FDaysOfWeekHeight + kWeekRows * FRowHeight + 1 +
                         (HasVisibleButtons() ? FButtonsRegionHeight : 0);
  // Only a real change resizes, which ends the BoundsChanged round trip once the size fits.
  if (width != GetWidth() || height != GetHeight()) SetBounds(GetLeft(), GetTop(), width, height);
}

// Spread evenly over the width: a lone button is centred, two divide the free room in three.
void TqvCustomCalendar::PlaceButtons() {
  // These bools count as 0 or 1 in the arithmetic below.
  const bool today = IsDateButtonVisible(btnToday), clear = IsDateButtonVisible(btnClear);
  const Integer w = FButtonWidth, width = GetClientWidth(), top = GetButtonsTop();
  // With both buttons shown, width 175 and w 60: Today sits at (175 - 120) / 3 = 18 and Clear at
  // 175 - 60 - 18 = 97. Today alone is centred at (175 - 60) / 2 = 57. Hidden buttons are
  // positioned as well.
  FTodayButton->SetBounds((width - w - w * clear) / (2 + clear), top, w, FButtonHeight);
  FClearButton->SetBounds(width - w - (width - w * today - w) / (2 + today), top, w, FButtonHeight);
  FTodayButton->SetVisible(today);
  FClearButton->SetVisible(clear);
}

void TqvCustomCalendar::BoundsChanged() {
  inherited::BoundsChanged();
  // Any outside resize is snapped back to the content size; then the buttons follow the client
  // width.
  SizeToContent();
  PlaceButtons();
}

void TqvCustomCalendar::FontChanged() {
  CalculateMetrics();
  SizeToContent();
  PlaceButtons();
  // Metrics are recalculated before the inherited call, so whatever that call triggers already
  // sees the new sizes.
  inherited::FontChanged();
}

TRect TqvCustomCalendar::GetHeaderRect() { return Rect(0, 0, GetClientWidth(), FHeaderHeight); }

TRect TqvCustomCalendar::GetArrowRect(bool ARight) {
  // The left arrow fills the first column, less a pixel on each side. The right arrow fills the
  // last column and loses one more pixel when not flat.
  if (!ARight) return Rect(1, 1, FColWidth - 1, FHeaderHeight - 2);
  const Integer w = GetClientWidth();
  return Rect(w - FColWidth, 1, w - 1 - (FFlat ? 0 : 1), FHeaderHeight - 2);
}

// The raised header has a one-pixel row under it that the flat header lacks.
Integer TqvCustomCalendar::GetGridTop() const { return FHeaderHeight + (FFlat ? 0 : 1); }

TRect TqvCustomCalendar::GetTitleRect() {
  // Both styles give FHeaderHeight - 1 here, so the title always runs from y 1 to that line,
  // between the arrows.
  const Integer bottom = GetGridTop() - 1 - (FFlat ? 0 : 1);
  return Rect(FColWidth, bottom - FHeaderHeight + 2, GetClientWidth() - FColWidth - (FFlat ? 0 : 1), bottom);
}

TRect TqvCustomCalendar::GetCellRect(Integer ARow, Integer ACol) const {
  const Integer left = FSideWidth + ACol * FColWidth, top = GetGridTop() + FDaysOfWeekHeight + ARow * FRowHeight;
  return Rect(left, top, left + FColWidth, top + FRowHeight);
}

// The buttons start FButtonsOffset below the separator line that Paint draws at the top of the
// region.
Integer TqvCustomCalendar::GetButtonsTop() { return GetClientHeight() + FButtonsOffset - FButtonsRegionHeight; }

// The arrow repeat runs exactly while its timer is enabled. MouseMove and TqvPopupCalendar check
// it to hold off drag selection.
bool TqvCustomCalendar::IsArrowRepeating() const { return FArrowTimer->GetEnabled(); }

// ---------------------------------------------------------------------------------------------
// Painting

void TqvCustomCalendar::PaintHeader(TqvCanvas* ACanvas) {
  // The arrows always use the ultra-flat painter, whatever painter the control itself uses.
  TqvLookAndFeelPainterClass arrows = TqvUltraFlatLookAndFeelPainter::Class();
  for (bool right : {false, true}) {
    const TRect r = GetArrowRect(right);
    arrows->DrawArrowButton(ACanvas, r, qvbsNormal, right ? arrowRight : arrowLeft);
    // Each arrow is clipped out, so the face fill below leaves it intact.
    ACanvas->ExcludeClipRect(r);
  }
  ACanvas->SetBrushColor(clBtnFace);
  // The raised title's edge takes a row below the header: the face fills it up to the grid.
  ACanvas->FillRect(Rect(0, 0, GetClientWidth(), GetGridTop()));
  const TRect title = GetTitleRect();
  DrawTransparentText(ACanvas, MonthTitle(FFirstDate), title, tfHCenter | tfVCenter | tfSingleLine, clBtnText);
  if (FFlat) {
    // The flat style underlines the title with a single text-coloured line.
    ACanvas->SetBrushColor(clBtnText);
    ACanvas->FillRect(Rect(title.Left, title.Bottom, title.Right, title.Bottom + 1));
  } else {
    ACanvas->DrawEdge(title, false, false);
  }
}

void TqvCustomCalendar::PaintDayNames(TqvCanvas* ACanvas) {
  const Integer top = GetGridTop();
  const Integer firstWeekDay = GetFormatController()->FirstWeekDay;
  ACanvas->SetBrushColor(GetColor());
  ACanvas->FillRect(Rect(0, top, GetClientWidth(), top + FDaysOfWeekHeight));
  for (Integer c = 0; c < kDaysPerWeek; ++c) {
    // Column c shows the name at (FirstWeekDay + c) mod 7.
    const String& name = FormatSettings().ShortDayNames[(firstWeekDay + c) % kDaysPerWeek];
    const Integer left = FSideWidth + c * FColWidth;
    // The text stops two pixels short of the band's bottom, which the two lines below fill.
    const TRect r = Rect(left, top, left + FColWidth - kTextRightMargin, top + FDaysOfWeekHeight - 2);
    DrawTransparentText(ACanvas, DayNameLetter(name, GetFont()->GetCharset()), r, tfRight | tfVCenter | tfSingleLine,
                        clWindowText);
  }
  const Integer right = GetClientWidth() - FSideWidth;
  const Integer bottom = top + FDaysOfWeekHeight;
  // A shadow line over a window-coloured line separates the names from the cells, across the
  // grid's width only.
  ACanvas->SetBrushColor(clBtnShadow);
  ACanvas->FillRect(Rect(FSideWidth, bottom - 2, right, bottom - 1));
  ACanvas->SetBrushColor(clWindow);
  ACanvas->FillRect(Rect(FSideWidth, bottom - 1, right, bottom));
}

void TqvCustomCalendar::PaintCells(TqvCanvas* ACanvas) {
  const TDateTime today = Date();
  // With no selection, today is drawn as the selected cell.
  const TDateTime selected = FSelectDate == NullDate ? today : DayOf(FSelectDate);
  const TDateTime first = GetFirstVisibleDate();
  const TDateTime last = GetLastDate();
  for (Integer i = 0; i < kCellCount; ++i) {
    const TDateTime date = first + i;
    const TRect r = GetCellRect(i / kDaysPerWeek, i % kDaysPerWeek);
    const bool isSelected = date == selected;
    ACanvas->SetBrushColor(isSelected ? clHighlight : GetColor());
    ACanvas->FillRect(r);
    // Selected text takes precedence; other cells outside the shown month are drawn grey.
    const TColor textColor = isSelected ? clHighlightText : date < FFirstDate || date > last ? clGrayText : clWindowText;
    Word year, month, day;
    DecodeDate(date, year, month, day);
    TRect textRect = r;
    textRect.Right -= kTextRightMargin;
    DrawTransparentText(ACanvas, IntToStr(day), textRect, tfRight | tfVCenter | tfSingleLine, textColor);
    // Today's frame is drawn last, so it shows over the highlight too.
    if (date == today) ACanvas->FrameRect(r, kTodayFrameColor);
  }
}

void TqvCustomCalendar::Paint() {
  inherited::Paint();
  TqvCanvas* canvas = GetCanvas();
  canvas->SetFont(GetFont());
  canvas->GetBrush()->SetStyle(bsSolid);
  PaintHeader(canvas);
  PaintDayNames(canvas);
  PaintCells(canvas);
  // The header and cells leave the side margins and the space under the grid unpainted; these
  // fills cover them in the control colour.
  const Integer cellsBottom = GetGridTop() + FDaysOfWeekHeight + kWeekRows * FRowHeight;
  canvas->SetBrushColor(GetColor());
  canvas->FillRect(Rect(0, cellsBottom, GetClientWidth(), GetClientHeight()));
  canvas->FillRect(Rect(0, GetGridTop() + FDaysOfWeekHeight, FSideWidth, cellsBottom));
  canvas->FillRect(Rect(GetClientWidth() - FSideWidth, GetGridTop() + FDaysOfWeekHeight, GetClientWidth(), cellsBottom));
  // A one-pixel separator marks the top of the buttons region.
  if (HasVisibleButtons()) {
    const Integer y = GetClientHeight() - FButtonsRegionHeight;
    canvas->SetBrushColor(clBtnShadow);
    canvas->FillRect(Rect(FSideWidth, y, GetClientWidth() - FSideWidth, y + 1));
  }
}

// ---------------------------------------------------------------------------------------------
// Keys

TDateTime TqvCustomCalendar::KeyTargetDate(Word Key, TShiftState Shift) const {
  // Targets count from the selected day, or from today when nothing is selected; the time of day
  // is dropped.
  const TDateTime base = FSelectDate == NullDate ? Date() : DayOf(FSelectDate);
  const bool ctrl = (Shift & ssCtrl) != 0;
  // Alt without Ctrl or Shift leaves Up and Down unhandled, so the drop-down calendar can use them
  // to close.
  const bool altAlone = (Shift & (ssAlt | ssCtrl | ssShift)) == ssAlt;
  Word year, month, day;
  DecodeDate(base, year, month, day);
  const Integer monthIndex = year * 12 + month - 1;
  switch (Key) {
    case VK_LEFT: return base - 1;
    case VK_RIGHT: return base + 1;
    case VK_UP: return altAlone ? NullDate : base - kDaysPerWeek;
    case VK_DOWN: return altAlone ? NullDate : base + kDaysPerWeek;
    // Ctrl+Home goes to the month's first day and Home to the row's first column; on day 17,
    // Ctrl+Home gives base - 16.
    case VK_HOME: return ctrl ? base - (day - 1) : base - WeekColumn(base);
    // Ctrl+End relies on DateInMonth clamping day 31 to the month's last day.
    case VK_END: return ctrl ? DateInMonth(monthIndex, 31) : base + 6 - WeekColumn(base);
    // The page keys keep the day in the neighbour month, clamped to its length: March 31 2024 with
    // Page Up gives February 29 2024.
    case VK_PRIOR: return DateInMonth(monthIndex - 1, day);
    case VK_NEXT: return DateInMonth(monthIndex + 1, day);
    // Other keys give NullDate, which KeyDown ignores.
    default: return NullDate;
  }
}

void TqvCustomCalendar::KeyDown(Word& Key, TShiftState Shift) {
  TAliveToken alive = AliveToken();
  inherited::KeyDown(Key, Shift);
  // The inherited handler may run user code that frees the control; nothing runs after that.
  if (!alive) return;
  const TDateTime target = KeyTargetDate(Key, Shift);
  // SetSelectDate clamps the target and scrolls it into view.
  if (target != NullDate) SetSelectDate(target);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TqvCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseDown(Button, Shift, X, Y);
  if (!alive || Button != mbLeft) return;
  // Saved for MouseUp, which reports no change on the second click of a double click.
  FDoubleClicked = (Shift & ssDouble) != 0;
  const TPoint p{X, Y};
  for (bool right : {false, true}) {
    if (!GetArrowRect(right).Contains(p)) continue;
    // The first step happens at once; the timer repeats it while the button is held.
    FArrowDelta = right ? 1 : -1;
    StepMonth(FArrowDelta);
    FArrowTimer->SetEnabled(true);
    return;
  }
  if (GetTitleRect().Contains(p)) {
    // A click on the title opens the month list and selects nothing.
    if (FMonthListBox) FMonthListBox->PopupForCalendar();
    return;
  }
  const TDateTime date = DateAtPoint(p);
  if (date != NullDate) SetSelectDate(date);
}

void TqvCustomCalendar::ArrowTimerTick(TObject*) {
  // Steps only while the pointer is over the pressed arrow. The timer stays on, so stepping
  // resumes when the pointer comes back.
  if (FArrowDelta != 0 && GetArrowRect(FArrowDelta > 0).Contains(ScreenToClient(GetMouseCursorPos())))
    StepMonth(FArrowDelta);
}

void TqvCustomCalendar::DoCancelMode() {
  TAliveToken alive = AliveToken();
  inherited::DoCancelMode();
  // A cancelled capture ends the arrow repeat just as a release would.
  if (alive) StopArrow();
}

void TqvCustomCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseMove(Shift, X, Y);
  // Dragging with the left button moves the selection with the pointer, except while an arrow is
  // repeating.
  if (!alive || !(Shift & ssLeft) || FArrowTimer->GetEnabled()) return;
  const TDateTime date = DateAtPoint({X, Y});
  if (date != NullDate) SetSelectDate(date);
}

void TqvCustomCalendar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseUp(Button, Shift, X, Y);
  if (!alive || Button != mbLeft) return;
  // A release that ends an arrow repeat only stops the repeat.
  if (FArrowTimer->GetEnabled()) {
    StopArrow();
    return;
  }
  const TPoint p{X, Y};
  // A release outside the control closes nothing and reports nothing.
  if (!GetClientRect().Contains(p)) return;
  HidePopup();
  // HidePopup is virtual, and the drop-down raises OnHidePopup there, which may destroy the
  // calendar.
  if (!alive) return;
  // A release over a cell reports the date that MouseDown and MouseMove selected.
  if (!FDoubleClicked && DateAtPoint(p) != NullDate) DoDateTimeChanged();
}

// ---------------------------------------------------------------------------------------------
// Month list

TMonthListBox::TMonthListBox(TqvCustomCalendar* ACalendar)
    : TqvCustomPopupWindow(ACalendar), FCalendar(ACalendar), FTopDate(NullDate) {
  // A flat, non-modal popup that leaves focus on the calendar.
  SetPopupBorderStyle(pfsFlat);
  SetAdjustToChildren(false);
  SetCaptureFocus(false);
  SetIsModal(false);
  FScrollTimer = New<TTimer>(this);
  FScrollTimer->SetEnabled(false);
  // Only the starting interval; MouseMove picks the real one from kMonthScrollIntervals by
  // distance.
  FScrollTimer->SetInterval(TqvCustomCalendar::ArrowRepeatInterval);
  FScrollTimer->SetOnTimer([this](TObject* Sender) { ScrollTimerTick(Sender); });
}

TMonthListBox::~TMonthListBox() { FScrollTimer->SetEnabled(false); }

// The position comes from CalculatePosition, not from an argument.
void TMonthListBox::PopupForCalendar() { Popup(nullptr); }

void TMonthListBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // CS_SAVEBITS lets the system keep the screen image under the list and restore it when the list
  // closes.
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TMonthListBox::InitPopup() {
  GetFont()->Assign(FCalendar->GetFont());
  // Items are two pixels shorter than the calendar header.
  FItemHeight = FCalendar->GetHeaderHeight() - 2;
  SetBounds(GetLeft(), GetTop(), GetHorzBordersWidth() + kMonthListColumns * FCalendar->GetColumnWidth(),
            GetBorderWidth(1) + GetBorderWidth(3) + ItemCount * FItemHeight);
  // Clearing FTopDate makes SetTopDate store and repaint even when the top month matches the one
  // from the last popup.
  FTopDate = NullDate;
  // The top item is kMonthListCentre months before the shown month, clamped at January of year 1.
  SetTopDate(MonthStart(std::max(MonthIndexOf(FCalendar->GetFirstDate()) - kMonthListCentre, kFirstMonth)));
  FItemIndex = kMonthListCentre;
}

void TMonthListBox::CalculatePosition(TPoint& P) {
  const TRect title = FCalendar->GetTitleRect();
  const TPoint centre = FCalendar->ClientToScreen({(title.Left + title.Right) / 2, (title.Top + title.Bottom) / 2});
  // Centres the list on the calendar's title, in screen coordinates.
  P = {centre.X - GetWidth() / 2, centre.Y - GetHeight() / 2};
}

void TMonthListBox::DoShowed() {
  inherited::DoShowed();
  // Capture keeps mouse moves arriving while the pointer is outside the list, which drives
  // scrolling, and routes the release here to close the list.
  if (HandleAllocated()) SetCapture(GetHandle());
}

void TMonthListBox::DoClosed() {
  StopScrolling();
  // The hovered item becomes the shown month. With the pointer off the list (item -1) the calendar
  // keeps its month. SetFirstDate clamps the result to the shown range.
  if (FItemIndex >= 0 && FTopDate != NullDate) FCalendar->SetFirstDate(MonthStart(MonthIndexOf(FTopDate) + FItemIndex));
  inherited::DoClosed();
}

void TMonthListBox::SetTopDate(TDateTime Value) {
  // Keeps the top low enough that the last item is no later than December 9999.
  const Integer index = std::clamp(MonthIndexOf(Value), kFirstMonth, kLastMonth - (ItemCount - 1));
  const TDateTime top = MonthStart(index);
  if (top == FTopDate) return;
  FTopDate = top;
  Invalidate();
}

void TMonthListBox::SetItemIndex(Integer Value) {
  if (Value == FItemIndex) return;
  if (HandleAllocated()) {
    // Only the old and new rows are repainted; -1, meaning no row, is skipped.
    for (Integer index : {FItemIndex, Value}) {
      if (index < 0) continue;
      const TRect r = GetItemRect(index);
      InvalidateRect(GetHandle(), &r, false);
    }
  }
  FItemIndex = Value;
}

bool TMonthListBox::IsScrolling() const { return FScrollTimer->GetEnabled(); }

Cardinal TMonthListBox::GetScrollInterval() const { return FScrollTimer->GetInterval(); }

void TMonthListBox::StopScrolling() { FScrollTimer->SetEnabled(false); }

TRect TMonthListBox::GetItemRect(Integer AIndex) {
  const Integer top = GetBorderWidth(1) + AIndex * FItemHeight;
  return Rect(GetBorderWidth(0), top, GetClientWidth() - GetBorderWidth(2), top + FItemHeight);
}

void TMonthListBox::ScrollTimerTick(TObject*) {
  // Moves one month per tick in FScrollSign's direction; SetTopDate stops it at either end.
  if (FTopDate != NullDate) SetTopDate(MonthStart(std::clamp(MonthIndexOf(FTopDate) + FScrollSign, kFirstMonth, kLastMonth)));
}

void TMonthListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  // Before the first popup the item height is 0 and would divide by zero below.
  if (FItemHeight <= 0) return;
  const Integer height = GetClientHeight();
  if (X >= 0 && X < GetClientWidth() && Y >= 0 && Y < height) {
    StopScrolling();
    // Hovering a row selects it and stops scrolling. A Y inside the top border clamps to item 0.
    SetItemIndex(std::clamp((Y - GetBorderWidth(1)) / FItemHeight, 0, ItemCount - 1));
    return;
  }
  // Beside the list, level with its rows, nothing is selected and nothing scrolls.
  SetItemIndex(-1);
  if (Y >= 0 && Y < height) {
    StopScrolling();
    return;
  }
  // Above or below the list, scrolling speeds up with distance. With items 15 high, Y = -40 gives
  // 40 / 15 = 2 and 100 ms; one pixel below gives 0 and 500 ms; three rows or more give 50 ms.
  const Integer distance = Y < 0 ? -Y : Y - height + 1;
  FScrollSign = Y < 0 ? -1 : 1;
  const Cardinal interval = kMonthScrollIntervals[std::min<Integer>(distance / FItemHeight, 3)];
  // The interval is set only when it changes.
  if (FScrollTimer->GetInterval() != interval) FScrollTimer->SetInterval(interval);
  FScrollTimer->SetEnabled(true);
}

void TMonthListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TAliveToken alive = AliveToken();
  inherited::MouseUp(Button, Shift, X, Y);
  // Any release closes the list, and DoClosed applies the hovered month.
  if (alive) CloseUp(false);
}

void TMonthListBox::Paint() {
  TqvCanvas* canvas = GetQVCanvas();
  canvas->FrameRect(GetClientRect(), clBlack);
  // Until InitPopup sets a top month, only the frame is drawn.
  if (FTopDate == NullDate) return;
  canvas->SetFont(GetFont());
  for (Integer i = 0; i < ItemCount; ++i) {
    // The hovered item is drawn in inverted colours.
    const bool selected = i == FItemIndex;
    const TRect r = GetItemRect(i);
    canvas->SetBrushColor(selected ? clWindowText : clWindow);
    canvas->FillRect(r);
    DrawTransparentText(canvas, MonthTitle(MonthStart(MonthIndexOf(FTopDate) + i)), r, tfHCenter | tfVCenter | tfSingleLine,
                        selected ? clWindow : clWindowText);
  }
}

// ---------------------------------------------------------------------------------------------
// Drop-down calendar

void TqvPopupCalendar::HidePopup() {
  inherited::HidePopup();
  // Raised after the base has stopped the arrow and closed the month list.
  if (OnHidePopup) OnHidePopup(this);
}

void TqvPopupCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // Dragging out of the calendar with the left button, outside an arrow repeat, resets the
  // selection to the editor's date, truncated to the day; a null editor date clears it.
  if ((Shift & ssLeft) && EditorDate && !IsArrowRepeating() && !GetClientRect().Contains({X, Y})) {
    TAliveToken alive = AliveToken();
    inherited::MouseMove(Shift, X, Y);
    if (!alive) return;
    const TDateTime date = EditorDate();
    SetSelectDate(date == NullDate ? date : TDateTime(std::trunc(double(date))));
    return;
  }
  inherited::MouseMove(Shift, X, Y);
}

void TqvPopupCalendar::KeyDown(Word& Key, TShiftState Shift) {
  TAliveToken alive = AliveToken();
  inherited::KeyDown(Key, Shift);
  if (!alive) return;
  const bool alt = (Shift & ssAlt) != 0;
  if (Key == VK_RETURN) {
    // Enter while the month list is open is left to the list.
    if (GetMonthListBox() && GetMonthListBox()->IsOpen()) return;
    HidePopup();
    // Enter closes the popup and then reports the date, but only if the hide did not destroy the
    // calendar.
    if (alive) DoDateTimeChanged();
  } else if (Key == VK_ESCAPE || (alt && (Key == VK_UP || Key == VK_DOWN)) || (Key == VK_F4 && !alt)) {
    HidePopup();
  }
}
