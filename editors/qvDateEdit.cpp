// The date editor: the input kind's mask, display texts, validation with the error policies and
// the bounds, and the value with its kept time part.
#include "editors/qvDateEdit.h"

#include <cmath>

#include "editors/qvExtEditUtils.h"
#include "lookandfeel/qvButtons.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvCustomDateEditProperties)
QJ_IMPLEMENT_CLASS(TqvDateEditProperties)
QJ_IMPLEMENT_CLASS(TqvCustomDateEdit)
QJ_IMPLEMENT_CLASS(TqvDateEdit)
QJ_IMPLEMENT_CLASS(TqvEditRepositoryDateItem)

const TResourceString sqvDateEditInvalidDate{62722, "Invalid Date"};

namespace {

// A namespace-scope object, so its constructor runs at static initialisation with the date
// properties class and its display text.
const TqvEditKindRegistration DateEditRegistration(&TqvDateEditProperties::StaticClass(),
                                                   &sqvEditDisplayTextDateEdit);

// The date of a value that is a date or a number.
bool TryValueToDate(const Variant& AValue, TDateTime& ADate) {
  // Only numeric and date variants are converted; anything else, and a conversion that throws,
  // reports false so the callers treat the value as no date.
  if (!VarIsNumeric(AValue) && VarType(AValue) != varDate) return false;
  try {
    ADate = VarType(AValue) == varDate ? VarToDateTime(AValue) : TDateTime(AValue.AsDouble());
  } catch (const std::exception&) {
    return false;
  }
  // A NaN or infinite double is refused too, so no caller truncates or compares a non-finite date.
  return std::isfinite(double(ADate));
}

// A time added to a date; dates before the base date count their time backwards.
TDateTime AddTime(TDateTime ADate, double ATime) { return ADate < 0 ? ADate - ATime : ADate + ATime; }

// Whether a text names a time of day (an explicit midnight included).
bool TextNamesTime(const String& AText) { return AText.find(FormatSettings().TimeSeparator) != String::npos; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TqvCustomDateEditProperties

TqvCustomDateEditProperties::TqvCustomDateEditProperties(TPersistent* AOwner) : TqvCustomPopupEditProperties(AOwner) {}

// Removes the listener that AfterConstruction adds as its last step.
TqvCustomDateEditProperties::~TqvCustomDateEditProperties() { GetFormatController()->RemoveListener(this); }

void TqvCustomDateEditProperties::AfterConstruction() {
  inherited::AfterConstruction();
  TUpdateScope update(this);
  SetCaseInsensitive(true);
  SetValidateOnEnter(true);
  SetImmediateDropDown(false);
  SetPopupSizeable(false);
  // FInputKind gets its ikRegExpr default from its initializer, with no setter call, so the mask
  // for it must be applied here.
  ApplyInputKind();
  GetFormatController()->AddListener(this);
}

TqvCustomEditClass TqvCustomDateEditProperties::ContainerClass() { return &TqvDateEdit::StaticClass(); }

void TqvCustomDateEditProperties::Assign(TPersistent* Source) {
  auto* source = As<TqvCustomDateEditProperties>(Source);
  // A source of another class copies only the base settings.
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  TUpdateScope update(this);
  inherited::Assign(Source);
  SetDateButtons(source->FDateButtons);
  SetDateOnError(source->FDateOnError);
  SetInputKind(source->FInputKind);
  SetSaveTime(source->FSaveTime);
  SetShowTime(source->FShowTime);
}

void TqvCustomDateEditProperties::ApplyInputKind() {
  TqvFormatController* controller = GetFormatController();
  switch (FInputKind) {
    case ikMask:
      SetMaskKind(emkStandard);
      SetEditMask(controller->StandardDateEditMask);
      break;
    case ikRegExpr:
      SetMaskKind(emkRegExprEx);
      SetEditMask(controller->RegExprDateEditMask);
      break;
    // The standard kind clears the mask but leaves the mask kind as an earlier kind set it.
    case ikStandard: SetEditMask(String()); break;
  }
}

void TqvCustomDateEditProperties::Changed() {
  if (!IsChangedLocked()) {
    BeginUpdate();
    // EndUpdate(false) runs through TFinally even if ApplyInputKind throws; inherited::Changed
    // below runs in both the locked and unlocked cases.
    TFinally ended([this] { EndUpdate(false); });
    ApplyInputKind();
  }
  inherited::Changed();
}

TqvEditDisplayFormatOptions TqvCustomDateEditProperties::GetDisplayFormatOptions() const {
  return dfoUseProviderFormat | dfoProviderFormatNotEditing;
}

TqvEditValueSource TqvCustomDateEditProperties::GetEditValueSource(bool AEditFocused) const {
  // A display format for the current focus state makes the text the source of the edit value.
  return IsDisplayFormatDefined(AEditFocused) ? evsText : evsValue;
}

bool TqvCustomDateEditProperties::IsEditValueValid(Variant& AEditValue, bool) {
  // Strings are refused, so a typed text is never taken as a valid edit value here.
  return VarIsNull(AEditValue) || VarIsNumeric(AEditValue) || VarType(AEditValue) == varDate;
}

String TqvCustomDateEditProperties::GetEmptyText() {
  Variant text;
  // Formatting an empty string the focused way gives what the mask shows for no input; the
  // validation and DisplayToEditValue compare typed text against it to recognise an empty editor.
  inherited::PrepareDisplayValue(String(), text, true);
  return VarToStr(text);
}

String TqvCustomDateEditProperties::DateToEditText(TDateTime ADate) {
  // Only ikMask asks for the mask's form; the regular-expression and standard kinds get the plain
  // date text.
  return DateToDisplayText(FInputKind == ikMask, ADate);
}

void TqvCustomDateEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                      bool AEditFocused) {
  if (IsVarNullOrEmpty(AEditValue)) {
    ADisplayValue = GetEmptyText();
    return;
  }
  TDateTime date = 0;
  if (VarIsStr(AEditValue) || !TryValueToDate(AEditValue, date)) {
    // A string shows as it is; a value that is neither a string nor a date shows as an empty
    // string, not as the mask's empty text.
    ADisplayValue = VarIsStr(AEditValue) ? VarToStr(AEditValue) : String();
    return;
  }
  // trunc goes toward zero: 45000.75 becomes 45000 and -3.25 becomes -3, matching the backwards
  // time of dates before the base date.
  if (!FShowTime) date = std::trunc(double(date));
  if (!AEditFocused) {
    ADisplayValue = DateToDisplayText(false, date);
    return;
  }
  // Only the focused text goes through the base formatting, which fits it to the mask.
  inherited::PrepareDisplayValue(DateToEditText(date), ADisplayValue, true);
}

void TqvCustomDateEditProperties::ValidateDisplayValue(Variant& ADisplayValue, TCaption& AErrorText, bool& AError,
                                                       TObject* AEdit) {
  const String emptyText = GetEmptyText();
  auto isEmpty = [&](const String& AText) { return AText == emptyText || Trim(AText).empty(); };
  String text = VarToStr(ADisplayValue);
  TDateTime date = NullDate;
  // For an empty text AError stays as the caller passed it and date stays the null date, so no
  // bounds are checked.
  if (!isEmpty(text)) {
    AError = !TextToDateTimeSmart(text, date);
    if (!AError) {
      // A parsed text is replaced by the date's own edit text, so smart words become a date.
      String rewritten = DateToEditText(date);
      // A typed midnight stays written out, so that the value's time is not put back.
      if (TextNamesTime(text) && !TextNamesTime(rewritten)) rewritten += " " + TimeToStr(date);
      ADisplayValue = rewritten;
    }
  }
  if (AError) AErrorText = GetLocalizedResourceString(&sqvDateEditInvalidDate);
  // An OnValidate handler takes the place of the DateOnError policy; its possibly changed text is
  // parsed again so the bounds check sees the handler's date, and an unparsable text it passed
  // becomes an error again.
  if (OnValidate && AEdit) {
    OnValidate(AEdit, ADisplayValue, AErrorText, AError);
    text = VarToStr(ADisplayValue);
    date = NullDate;
    if (!AError && !isEmpty(text)) AError = !TextToDateTimeSmart(text, date);
  } else if (AError && FDateOnError != deNoChange) {
    // Today or the null date instead; the null date is an empty editor, never a date.
    date = FDateOnError == deToday ? Date() : NullDate;
    ADisplayValue = date == NullDate ? emptyText : DateToEditText(date);
    AError = false;
  }
  if (AError || date == NullDate) return;
  // Without SaveTime the time part is dropped before the bounds check: 45000.6 against a maximum
  // of 45000 passes as 45000.
  if (!FSaveTime) date = std::trunc(double(date));
  const double minValue = GetMinValue(), maxValue = GetMaxValue();
  // Equal bounds, for example both 0, mean no bounds.
  if (minValue != maxValue && (date < minValue || date > maxValue)) {
    AError = true;
    GetValidateErrorText(ekValueOutOfBounds, AErrorText);
  }
}

// ---------------------------------------------------------------------------------------------
// TqvCustomDateEdit

TqvCustomEditPropertiesClass TqvCustomDateEdit::PropertiesClass() {
  return &TqvCustomDateEditProperties::StaticClass();
}

TqvCustomEditPropertiesClass TqvDateEdit::PropertiesClass() { return &TqvDateEditProperties::StaticClass(); }

void TqvCustomDateEdit::AfterConstruction() {
  inherited::AfterConstruction();
  FCalendar = New<TqvPopupCalendar>(this);
  FCalendar->SetVisible(false);
  FCalendar->SetParent(GetPopupWindow());
  // The Today and Clear buttons look like the editor.
  FCalendar->GetTodayButton()->GetLookAndFeel()->SetMasterLookAndFeel(GetStyle()->GetLookAndFeel());
  FCalendar->GetClearButton()->GetLookAndFeel()->SetMasterLookAndFeel(GetStyle()->GetLookAndFeel());
  FCalendar->EditorDate = [this] { return GetDate(); };
  // The calendar's request to hide posts a close message to the popup window rather than closing
  // it inside the calendar's handler.
  FCalendar->OnHidePopup = [this](TObject*) {
    if (GetPopupWindow()) PostPopupCloseMessage(GetPopupWindow());
  };
}

void TqvCustomDateEdit::CreatePopupWindow() {
  inherited::CreatePopupWindow();
  if (GetPopupWindow()) GetPopupWindow()->SetIsModal(false);
}

void TqvCustomDateEdit::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Clearing the pointer makes CanDropDown false and InitPopupWindow return early.
  if (Operation == opRemove && AComponent == FCalendar) FCalendar = nullptr;
}

void TqvCustomDateEdit::DropDown() {
  // The calendar becomes the popup control before the base DropDown positions the window and posts
  // the show message.
  GetProperties()->SetPopupControl(FCalendar);
  inherited::DropDown();
}

void TqvCustomDateEdit::InitPopupWindow() {
  inherited::InitPopupWindow();
  if (!FCalendar) return;
  TqvCustomDateEditProperties* properties = GetProperties();
  FCalendar->HandleNeeded();
  FCalendar->SetColor(GetStyle()->GetColor());
  const TqvLookAndFeelKind kind = GetStyle()->GetLookAndFeel()->GetKind();
  FCalendar->SetFlat(kind == lfFlat || kind == lfUltraFlat);
  FCalendar->SetDateButtons(properties->GetDateButtons());
  FCalendar->OnDateTimeChanged = nullptr;
  const TDateTime date = GetDate();
  // The full value, time part included, is kept for DateChosen.
  FDateAtPopup = date;
  // The calendar shows the date part: 45000.75 shows as 45000; with no date it shows today.
  const TDateTime shown = date != NullDate ? TDateTime(std::trunc(double(date))) : Date();
  FCalendar->SetFirstDate(shown);
  FCalendar->SetSelectDate(shown);
  FCalendar->GetTodayButton()->SetCaption(GetLocalizedResourceString(&sqvDatePopupToday));
  FCalendar->GetClearButton()->SetCaption(GetLocalizedResourceString(&sqvDatePopupClear));
  FCalendar->GetFont()->Assign(GetStyle()->GetFont());
  FCalendar->OnDateTimeChanged = [this](TObject* Sender) { DateChosen(Sender); };
}

void TqvCustomDateEdit::DateChosen(TObject*) {
  TqvCustomDateEditProperties* properties = GetProperties();
  TDateTime date = FCalendar->GetSelectDate();
  if (properties->GetSaveTime() && date != NullDate && FDateAtPopup != NullDate)
    date = AddTime(date, std::fabs(double(FDateAtPopup) - std::trunc(double(FDateAtPopup))));
  Variant text;
  properties->PrepareDisplayValue(date == NullDate ? Null() : VarFromDateTime(date), text, true);
  String shown;
  GetDisplayValue(shown);
  // Nothing changes when both the date and the shown text already match the choice.
  if (GetDate() == date && shown == VarToStr(text)) return;
  // DoEditing and SetEditValue can run handlers that free the editor, so the alive token is
  // checked after each.
  TAliveToken alive = AliveToken();
  if (!DoEditing() || !alive) return;
  SetEditValue(date == NullDate ? Null() : VarFromDateTime(date));
  if (alive) SetModifiedAfterEnter(true);
}

TDateTime TqvCustomDateEdit::GetDate() {
  const Variant value = GetEditValue();
  // An empty string is the null date without a conversion attempt.
  if (IsVarNullOrEmpty(value) || (VarIsStr(value) && VarToStr(value).empty())) return NullDate;
  try {
    return VarToDateTime(value);
  } catch (const std::exception&) {
    return NullDate;
  }
}

void TqvCustomDateEdit::SetDate(TDateTime Value) {
  // An unchanged date writes nothing.
  if (GetDate() == Value) return;
  SetEditValue(Value == NullDate ? Null() : VarFromDateTime(Value));
}

void TqvCustomDateEdit::CheckEditValueBounds() {
  TqvCustomDateEditProperties* properties = GetProperties();
  const double minValue = properties->GetMinValue(), maxValue = properties->GetMaxValue();
  const TDateTime date = GetDate();
  if (minValue == maxValue || date == NullDate) return;
  // An out-of-bounds date becomes the bound itself, with the bound's own time part: 44990 with a
  // minimum of 45000 becomes 45000.
  if (date < minValue)
    SetDate(minValue);
  else if (date > maxValue)
    SetDate(maxValue);
}

void TqvCustomDateEdit::InternalSetEditValue(const Variant& Value, bool AValidate) {
  if (IsDestroying()) return;
  TDateTime date = 0;
  // Strings and values that are no date go to the base unchanged; Null also clears the saved time,
  // while a string leaves it as it was.
  if (VarIsStr(Value) || !TryValueToDate(Value, date)) {
    if (VarIsNull(Value)) FSavedTime = 0;
    inherited::InternalSetEditValue(Value, AValidate);
    return;
  }
  if (GetProperties()->GetSaveTime()) {
    // The saved time is the distance from the day: 45000.75 keeps 0.75, and -3.25 keeps |-3.25 -
    // (-3)| = 0.25.
    FSavedTime = std::fabs(double(date) - std::trunc(double(date)));
    inherited::InternalSetEditValue(Value, AValidate);
  } else {
    FSavedTime = 0;
    // Without SaveTime the value is stored as the integer day: 45000.75 becomes 45000.
    inherited::InternalSetEditValue(Integer(std::trunc(double(date))), AValidate);
  }
}

void TqvCustomDateEdit::DisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TqvCustomDateEditProperties* properties = GetProperties();
  const String text = VarToStr(ADisplayValue);
  if (text == properties->GetEmptyText() || Trim(text).empty()) {
    AEditValue = Null();
    return;
  }
  TDateTime date = NullDate;
  // TryTextToDate is tried first, then the smart words.
  if (TryTextToDate(text, true, date) || TextToDateTimeSmart(text, date)) {
    if (!properties->GetSaveTime()) {
      AEditValue = Integer(std::trunc(double(date)));
      return;
    }
    // A date typed without a time keeps the time of the value; a typed midnight is kept.
    if (FSavedTime != 0 && ExtractTimePart(date) == 0 && !TextNamesTime(text)) date = AddTime(date, FSavedTime);
    AEditValue = VarFromDateTime(date);
    return;
  }
  AEditValue = properties->GetDateOnError() == deToday ? VarFromDateTime(Date()) : Null();
}

void TqvCustomDateEdit::PropertiesChanged(TObject* Sender) {
  TAliveToken alive = AliveToken();
  if (!IsInnerEditUnavailable()) {
    // The pending text is validated before the new settings apply; validation can free the editor,
    // hence the alive checks.
    ValidateEdit(false);
    if (!alive) return;
    TDateTime date = 0;
    const Variant value = GetEditValue();
    // Without SaveTime a stored fractional value is cut to its day without validation: 45000.75
    // becomes 45000.
    if (!GetProperties()->GetSaveTime() && !VarIsStr(value) && TryValueToDate(value, date) &&
        date != std::trunc(double(date)))
      InternalSetEditValue(Integer(std::trunc(double(date))), false);
    if (!alive) return;
  }
  // The base runs as well when the inner edit is unavailable.
  inherited::PropertiesChanged(Sender);
}

String TqvCustomDateEdit::InternalGetText() {
  String text;
  GetDisplayValue(text);
  return text;
}
