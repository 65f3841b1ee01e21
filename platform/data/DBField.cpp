/*
 * Binds a named column of a TDataSet and carries that column's display settings and value access.
 * Setters that change the binding, name, kind, size, key or lookup settings first require the
 * dataset to be inactive through CheckInactive. Display setters instead send an active dataset a
 * layout-change event through PropertyChanged. Reads go through CurrentValue into a local Variant
 * that can hold a lookup result, and typed getters map Null to a default. Writes go through
 * SetValue to the dataset's SetFieldValue, and text is converted by TextValue. A lookup field gets
 * its value from a second dataset by key fields and is told through Notification when that dataset
 * goes away.
 */
#include <algorithm>

#include "platform/data/DB.h"
#include "platform/data/DBConsts.h"
#include "platform/data/DBStorage.h"

QJ_IMPLEMENT_CLASS(TField)

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

TField::~TField() {
  // Taking the field out of the dataset's list keeps the dataset from holding a pointer to a
  // destroyed field.
  if (FDataSet) FDataSet->RemoveField(this);
}

void TField::BeforeDestruction() {
  // A field leaving an open dataset closes it: its column binding goes with it.
  if (FDataSet) {
    if (FDataSet->GetActive()) FDataSet->Close();
    FDataSet->RemoveField(this);
  }
  inherited::BeforeDestruction();
}

// Both the old and the new dataset are checked, and the name is checked against the new one,
// before RemoveField runs. A failing check therefore leaves the field bound as it was.
void TField::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  if (FDataSet) FDataSet->CheckInactive();
  if (Value) {
    Value->CheckInactive();
    Value->CheckFieldName(FFieldName, this);
  }
  if (FDataSet) FDataSet->RemoveField(this);
  if (Value) Value->AddField(this);
}

// The dataset validates the new name before it is stored, so a throw keeps the old name.
void TField::SetFieldName(const String& Value) {
  if (Value == FFieldName) return;
  if (FDataSet) {
    FDataSet->CheckInactive();
    FDataSet->CheckFieldName(Value, this);
  }
  FFieldName = Value;
}

void TField::SetFieldKind(TFieldKind Value) {
  if (Value == FFieldKind) return;
  if (FDataSet) FDataSet->CheckInactive();
  FFieldKind = Value;
}

Integer TField::GetIndex() const {
  // An unbound field has index -1. For fields [A, B, C], field B gets 1; a field missing from
  // FFields would get fields.size().
  if (!FDataSet) return -1;
  const auto& fields = FDataSet->FFields;
  return static_cast<Integer>(std::find(fields.begin(), fields.end(), this) - fields.begin());
}

// An empty label falls back to the field name.
String TField::GetDisplayName() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }

void TField::SetDisplayLabel(const String& Value) {
  if (Value == FDisplayLabel) return;
  FDisplayLabel = Value;
  PropertyChanged();
}

// A width of zero or below means the type's default from GetDefaultWidth.
Integer TField::GetDisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : GetDefaultWidth(); }

void TField::SetDisplayWidth(Integer Value) {
  if (Value == FDisplayWidth) return;
  FDisplayWidth = Value;
  PropertyChanged();
}

void TField::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  PropertyChanged();
}

void TField::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  PropertyChanged();
}

void TField::SetSize(Integer Value) {
  // Unlike most setters here, this one has no same-value early return, so an active dataset is
  // refused even when the size does not change.
  if (FDataSet) FDataSet->CheckInactive();
  FSize = Value;
}

void TField::SetEditMask(const String& Value) {
  if (Value == FEditMask) return;
  FEditMask = Value;
  PropertyChanged();
}

void TField::SetReadOnly(bool Value) {
  if (Value == FReadOnly) return;
  FReadOnly = Value;
  PropertyChanged();
}

void TField::SetKeyFields(const String& Value) {
  if (FDataSet) FDataSet->CheckInactive();
  FKeyFields = Value;
}

void TField::CheckLookupDataSet(TDataSet* Value) const {
  // A null value or an unbound field passes. Only a field looking up in its own dataset is
  // refused.
  if (!Value || !FDataSet) return;
  if (Value == FDataSet) throw EDatabaseError(&SCircularDataLink);
}

void TField::SetLookupDataSet(TDataSet* Value) {
  if (Value == FLookupDataSet) return;
  // The circularity check runs before the old dataset is unregistered. FreeNotification lets
  // Notification clear the pointer when the lookup dataset is freed.
  CheckLookupDataSet(Value);
  if (FDataSet) FDataSet->CheckInactive();
  if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
  FLookupDataSet = Value;
  if (FLookupDataSet) FLookupDataSet->FreeNotification(this);
}

void TField::SetLookupKeyFields(const String& Value) {
  if (FDataSet) FDataSet->CheckInactive();
  FLookupKeyFields = Value;
}

void TField::SetLookupResultField(const String& Value) {
  if (FDataSet) FDataSet->CheckInactive();
  FLookupResultField = Value;
}

void TField::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLookupDataSet) FLookupDataSet = nullptr;
}

void TField::PropertyChanged() {
  // Only an active dataset is told of the change; a closed one shows nothing to re-lay out.
  if (FDataSet && FDataSet->GetActive()) FDataSet->DataEvent(deLayoutChange, 0);
}

bool TField::GetCanModify() const {
  // Only a data field bound to a column of an active dataset can be modified. After that, the
  // column's field definition and the dataset itself must both allow writing.
  if (FFieldKind != fkData || FReadOnly || FColumn < 0 || !FDataSet || !FDataSet->GetActive()) return false;
  return !FDataSet->FFieldDefs[static_cast<size_t>(FColumn)].ReadOnly && FDataSet->GetCanModify();
}

// The base field accepts every character.
bool TField::IsValidChar(char) const { return true; }

// ---------------------------------------------------------------------------------------------
// Values

Variant TField::GetValue() const {
  Variant lookup;
  return CurrentValue(lookup);
}

// The result is returned by reference. A lookup result is placed in the caller's ALookup so the
// reference outlives the call, and the static Null covers a missing record buffer or an unbound
// column.
const Variant& TField::OtherValue(Variant& ALookup) const {
  static const Variant null = Variant::Null();
  if (!FDataSet) DatabaseErrorFmt(&SDataSetClosed, {}, const_cast<TField*>(this));
  if (!FDataSet->GetActive()) FDataSet->CheckActive();
  if (FFieldKind == fkLookup) {
    ALookup = LookupValue();
    return ALookup;
  }
  const TDataSet::TRecordBuffer* buffer = FDataSet->ActiveBufferOrNull();
  if (!buffer || FColumn < 0) return null;
  return buffer->Values[static_cast<size_t>(FColumn)];
}

Variant TField::LookupValue() const {
  // The result is Null when the lookup dataset is missing or closed, when there is no current
  // record, or when the key fields' values are Null.
  if (!FLookupDataSet || !FLookupDataSet->GetActive() || !FDataSet->ActiveBufferOrNull()) return Variant::Null();
  Variant keys = FDataSet->GetFieldValues(FKeyFields);
  if (VarIsNull(keys)) return Variant::Null();
  return FLookupDataSet->Lookup(FLookupKeyFields, keys, FLookupResultField);
}

void TField::SetValue(const Variant& Value) {
  if (!FDataSet) DatabaseErrorFmt(&SDataSetClosed, {}, this);
  FDataSet->SetFieldValue(this, Value);
}

bool TField::IsNull() const {
  Variant lookup;
  const Variant& value = CurrentValue(lookup);
  // Both Null and Empty count as no value.
  return VarIsNull(value) || VarIsEmpty(value);
}

String TField::GetAsString() const {
  Variant lookup;
  const Variant& value = CurrentValue(lookup);
  if (VarIsNull(value) || VarIsEmpty(value)) return String();
  // Blob values are shown as their raw string; other types go through TypedText and its fallback.
  return IsBlob() ? VarToStr(value) : TypedText(value, false);
}

void TField::SetAsString(const String& Value) {
  // Empty text clears a non-text field to Null, while a text field stores the empty string.
  // Conversion errors are rethrown as EDatabaseError naming the text and the field's display name.
  if (Value.empty() && !IsTextFieldType(FDataType)) {
    SetValue(Variant::Null());
    return;
  }
  Variant converted;
  try {
    converted = TextValue(Value);
  } catch (const EConvertError&) {
    throw EDatabaseError(&SInvalidFieldValue, {Value, GetDisplayName()});
  } catch (const EVariantError&) {
    throw EDatabaseError(&SInvalidFieldValue, {Value, GetDisplayName()});
  }
  SetValue(converted);
}

double TField::GetAsFloat() const {
  Variant lookup;
  const Variant& value = CurrentValue(lookup);
  // A Null value reads as 0.0 rather than failing the conversion; the other typed getters below do
  // the same with their own defaults.
  return VarIsNull(value) ? 0.0 : value.AsDouble();
}

bool TField::GetAsBoolean() const {
  Variant lookup;
  const Variant& value = CurrentValue(lookup);
  return VarIsNull(value) ? false : value.AsBoolean();
}

TDateTime TField::GetAsDateTime() const {
  Variant lookup;
  const Variant& value = CurrentValue(lookup);
  return VarIsNull(value) ? 0.0 : VarToDateTime(value);
}

Currency TField::GetAsCurrency() const {
  Variant lookup;
  const Variant& value = CurrentValue(lookup);
  return VarIsNull(value) ? Currency() : value.AsCurrency();
}

String TField::ValueText(const Variant& AValue, bool) const { return VarToStr(AValue); }

Variant TField::TextValue(const String& AText) const { return CoerceToFieldType(AText, FDataType); }

String TField::FormatText(bool ADisplayText) const {
  // A handler, when set, supplies the text on its own, even for a Null value.
  if (OnGetText) {
    String text;
    OnGetText(const_cast<TField*>(this), text, ADisplayText);
    return text;
  }
  Variant lookup;
  const Variant& value = CurrentValue(lookup);
  if (VarIsNull(value) || VarIsEmpty(value)) return String();
  return TypedText(value, ADisplayText);
}

// A value of a type foreign to the field makes ValueText throw; the catch falls back to VarToStr.
String TField::TypedText(const Variant& AValue, bool ADisplayText) const {
  try {
    return ValueText(AValue, ADisplayText);
  } catch (const EVariantError&) {
  } catch (const EConvertError&) {
  }
  return VarToStr(AValue);  // a stored value foreign to the field's type shows as it is
}

void TField::SetText(const String& Value) {
  // A handler, when set, replaces the whole conversion and storing of the text.
  if (OnSetText)
    OnSetText(this, Value);
  else
    SetAsString(Value);
}

void TField::FocusControl() {
  if (!FDataSet || !FDataSet->GetActive()) return;
  TField* field = this;
  // The event receives the address of a local variable, which stays valid only during the
  // DataEvent call.
  FDataSet->DataEvent(deFocusControl, reinterpret_cast<NativeInt>(&field));
}
