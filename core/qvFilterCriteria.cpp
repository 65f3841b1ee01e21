// The criteria tree: lists and conditions, evaluation for a record, texts for people and for
// expressions, removal by link, and the criteria stream.
#include <algorithm>

#include "core/qvFilter.h"
#include "core/qvFormats.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Scopes.h"
#include "platform/rtl/Streams.h"

namespace {

constexpr Integer kStreamMarker = -1;
// Smallest stream sizes of a list (flag, kind, count) and of a condition (flag, operator kind,
// text length, link ID, value tag): counts beyond what the bytes left can hold are refused.
constexpr Int64 kMinItemBytes = 6;
// Nesting deeper than any filter a person builds is refused rather than exhausting the stack.
constexpr Integer kMaxListDepth = 256;

// Marked as never returning, so callers can use it inside a condition without any return path
// after it.
[[noreturn]] void RaiseCriteriaReadError() {
  RaiseResourceError<EReadError>(&sqvDataReadError);
}

// Bytes not yet read: the stream's size minus its position. Item counts read from the stream are
// checked against this.
Int64 BytesLeft(TStream* AStream) { return AStream->GetSize() - AStream->GetPosition(); }

// Refuses a negative count and any count the bytes left could not hold at kMinItemBytes each. With
// 100 bytes left, at most 16 items pass and 17 is refused.
Integer ReadItemCount(TStream* AStream) {
  Integer count = ReadInteger(AStream);
  if (count < 0 || count > BytesLeft(AStream) / kMinItemBytes) RaiseCriteriaReadError();
  return count;
}

// Only values up to fjkNotOr are cast to the enum; a larger byte aborts the read, so no
// out-of-range join kind reaches the tree.
TqvFilterJoinKind ReadJoinKind(TStream* AStream) {
  Byte kind = ReadByte(AStream);
  if (kind > fjkNotOr) RaiseCriteriaReadError();
  return static_cast<TqvFilterJoinKind>(kind);
}

bool IsNegation(TqvFilterJoinKind AKind) { return AKind == fjkNotAnd || AKind == fjkNotOr; }

// NOT AND and NOT OR lists join their children with the same word as AND and OR lists. The
// negation is written once, around the whole list, by BuildListText. The display form takes the
// captions from resources, while the expression form uses the fixed keywords.
String JoinWord(TqvFilterJoinKind AKind, bool ADisplayForm) {
  bool isAnd = AKind == fjkAnd || AKind == fjkNotAnd;
  if (ADisplayForm) return GetFilterResourceString(isAnd ? &sqvFilterAndCaption : &sqvFilterOrCaption);
  return isAnd ? "AND" : "OR";
}

// Upper-cases text the way filters compare it; wide text that the code page cannot hold keeps
// its own characters rather than collapsing to '?'.
Variant UpperCaseText(const Variant& AValue) {
  // Narrow text is upper-cased directly.
  if (VarType(AValue) == varString) return AnsiUpperCase(AValue.AsString());
  WideString wide = AValue.AsWideString();
  // Converting to the code page and back gives the same text only when no character was lost; the
  // result is then the narrow upper-cased text.
  String narrow = WideToAnsi(wide);
  if (AnsiToWide(narrow) == wide) return AnsiUpperCase(narrow);
  // Otherwise each character below 0x100 is upper-cased by the code-page rule on its own, and
  // higher characters stay as they are.
  for (char16_t& c : wide)
    if (c < 0x100) c = static_cast<unsigned char>(AnsiUpperChar(static_cast<char>(c)));
  return wide;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Items

QJ_IMPLEMENT_CLASS(TqvCustomFilterCriteriaItem)
QJ_IMPLEMENT_CLASS(TqvFilterCriteriaItemList)
QJ_IMPLEMENT_CLASS(TqvFilterCriteriaItem)

TqvCustomFilterCriteriaItem::~TqvCustomFilterCriteriaItem() {
  // Freeing an item unlinks it from its list, and RemoveItem announces the change. This is how
  // every removal in the tree happens.
  if (FParent) FParent->RemoveItem(this);
}

// Goes through GetCriteria to CheckChanged, which stays silent inside an update bracket. An item
// in no criteria notifies nobody.
void TqvCustomFilterCriteriaItem::Changed() {
  if (TqvFilterCriteria* criteria = GetCriteria()) criteria->CheckChanged();
}

// Walks up the parents; the root list overrides this to return its owning criteria.
TqvFilterCriteria* TqvCustomFilterCriteriaItem::GetCriteria() const {
  return FParent ? FParent->GetCriteria() : nullptr;
}

// Flag byte: 1 for a list and 0 for a condition. ReadItems reads this byte first to decide which
// kind of item follows.
void TqvCustomFilterCriteriaItem::WriteData(TStream* AStream) { WriteByte(AStream, IsItemList() ? 1 : 0); }

// Each child's destructor erases it from FItems through RemoveItem, so the loop ends once every
// child has been freed.
TqvFilterCriteriaItemList::~TqvFilterCriteriaItemList() {
  while (!FItems.empty()) Free(FItems.back());
}

// Only the root has FOwnerCriteria set; nested lists ask their parent.
TqvFilterCriteria* TqvFilterCriteriaItemList::GetCriteria() const {
  return FOwnerCriteria ? FOwnerCriteria : inherited::GetCriteria();
}

// List layout: the flag byte, the join kind byte, the child count, then each child in order.
// ReadItems reads the kind and count back in this same order after the flag.
void TqvFilterCriteriaItemList::WriteData(TStream* AStream) {
  inherited::WriteData(AStream);
  WriteByte(AStream, FJoinKind);
  WriteInteger(AStream, GetCount());
  for (TqvCustomFilterCriteriaItem* item : FItems) item->WriteData(AStream);
}

// An item that is not in this list is ignored, and no change is announced.
void TqvFilterCriteriaItemList::RemoveItem(TqvCustomFilterCriteriaItem* AItem) {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Changed();
}

// The list must belong to a criteria, since the result of GetCriteria is used without a check. The
// criteria chooses the item class and announces the change.
TqvFilterCriteriaItem* TqvFilterCriteriaItemList::AddItem(TObject* AItemLink,
                                                          TqvFilterOperatorKind AOperatorKind,
                                                          const Variant& AValue,
                                                          const String& ADisplayValue) {
  return GetCriteria()->AddItem(this, AItemLink, AOperatorKind, AValue, ADisplayValue);
}

// The constructor is given this list as parent, and AppendChild then puts the new list into
// FItems.
TqvFilterCriteriaItemList* TqvFilterCriteriaItemList::AddItemList(TqvFilterJoinKind AJoinKind) {
  auto* list = New<TqvFilterCriteriaItemList>(this, AJoinKind);
  AppendChild(list);
  Changed();
  return list;
}

// The bracket turns the many removal notices into one announcement at EndUpdate. A list that
// belongs to no criteria clears silently.
void TqvFilterCriteriaItemList::Clear() {
  TqvFilterCriteria* criteria = GetCriteria();
  if (criteria) criteria->BeginUpdate();
  while (!FItems.empty()) Free(FItems.back());
  if (criteria) criteria->EndUpdate();
}

// An index out of range gives nullptr rather than an error.
TqvCustomFilterCriteriaItem* TqvFilterCriteriaItemList::GetItem(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount()) return nullptr;
  return FItems[AIndex];
}

// Returns -1 when the item is not in the list.
Integer TqvFilterCriteriaItemList::IndexOf(const TqvCustomFilterCriteriaItem* AItem) const {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

void TqvFilterCriteriaItemList::SetJoinKind(TqvFilterJoinKind AValue) {
  if (FJoinKind == AValue) return;
  FJoinKind = AValue;
  Changed();
}

// Links the item without announcing anything. Callers such as AddItem, AddItemList and AdoptChild
// announce the change themselves.
void TqvFilterCriteriaItemList::AppendChild(TqvCustomFilterCriteriaItem* AItem) {
  AItem->FParent = this;
  FItems.push_back(AItem);
}

// The item is first detached from its old list, so it is never held by two lists. It always lands
// at the end of this list.
void TqvFilterCriteriaItemList::AdoptChild(TqvCustomFilterCriteriaItem* AItem) {
  if (AItem->FParent) AItem->FParent->RemoveItem(AItem);
  AppendChild(AItem);
  Changed();
}

TqvFilterCriteriaItem::TqvFilterCriteriaItem(TqvFilterCriteriaItemList* AParent, TObject* AItemLink,
                                             TqvFilterOperatorKind AOperatorKind,
                                             const Variant& AValue, const String& ADisplayValue)
    : TqvCustomFilterCriteriaItem(AParent, false),
      FDisplayValue(ADisplayValue),
      FItemLink(AItemLink),
      FOperatorKind(AOperatorKind),
      FValue(AValue) {}

TqvFilterCriteriaItem::~TqvFilterCriteriaItem() = default;

// The operator is created once construction is complete. A null-testing condition with no display
// text gets the blank caption; for example, okEqual with a Null value and an empty display value.
void TqvFilterCriteriaItem::AfterConstruction() {
  inherited::AfterConstruction();
  RecreateOperator();
  if (FDisplayValue.empty() && FOperatorObject->InheritsFrom<TqvFilterNullOperator>())
    FDisplayValue = GetFilterResourceString(&sqvFilterBlankCaption);
}

// Condition layout: the flag byte 0, the operator kind byte, the display text, the link ID (-1
// when the item is in no criteria), then the value. ReadCondition reads the fields back in this
// order.
void TqvFilterCriteriaItem::WriteData(TStream* AStream) {
  inherited::WriteData(AStream);
  WriteByte(AStream, FOperatorKind);
  WriteAnsiString(AStream, FDisplayValue);
  TqvFilterCriteria* criteria = GetCriteria();
  WriteInteger(AStream, criteria ? criteria->GetItemLinkID(FItemLink) : -1);
  WriteVariant(AStream, FValue);
}

// Works on a copy, so the operator's adjustment never changes the stored display value.
String TqvFilterCriteriaItem::GetDisplayValueText() {
  String text = FDisplayValue;
  FOperatorObject->PrepareDisplayValue(text);
  return text;
}

String TqvFilterCriteriaItem::GetValueText(bool ADisplayForm) {
  if (ADisplayForm) return GetDisplayValueText();
  return FOperatorObject->GetValueExpressionText(FValue);
}

// The operator class depends on both the kind and the value. For a null value, okEqual and okLike
// pick the null operator, and okNotEqual and okNotLike pick the not-null operator. Any other kind,
// such as okGreater with Null, goes through the normal lookup.
TqvFilterOperatorClass TqvFilterCriteriaItem::GetOperatorClass() {
  if (IsNullValue(FValue)) {
    if (FOperatorKind == okEqual || FOperatorKind == okLike) return &TqvFilterNullOperator::StaticClass();
    if (FOperatorKind == okNotEqual || FOperatorKind == okNotLike)
      return &TqvFilterNotNullOperator::StaticClass();
  }
  return GetFilterOperatorClass(FOperatorKind);
}

// This is rerun whenever the kind or the value changes, because either can change the class.
// Changed alone would not prepare the new operator while an update bracket defers the
// announcement.
void TqvFilterCriteriaItem::RecreateOperator() {
  TqvFilterOperatorClass operatorClass = GetOperatorClass();
  if (!operatorClass) throw EInvalidOperation("Invalid filter operator kind %d", {Integer(FOperatorKind)});
  FOperatorObject.reset(operatorClass->Create(this));
  FOperatorObject->Prepare();  // usable at once, also inside an update bracket
  Changed();
}

// Outside a criteria, the soft-null option cannot apply, so only a strict null counts.
bool TqvFilterCriteriaItem::IsNullValue(const Variant& AValue) const {
  TqvFilterCriteria* criteria = GetCriteria();
  return criteria ? criteria->IsNullValue(AValue) : VarIsNull(AValue);
}

void TqvFilterCriteriaItem::SetDisplayValue(const String& AValue) {
  if (FDisplayValue == AValue) return;
  FDisplayValue = AValue;
  Changed();
}

// The kind is checked before it is assigned, so a refused kind leaves the item unchanged.
void TqvFilterCriteriaItem::SetOperatorKind(TqvFilterOperatorKind AValue) {
  if (!GetFilterOperatorClass(AValue)) throw EInvalidOperation("Invalid filter operator kind %d", {Integer(AValue)});
  FOperatorKind = AValue;
  RecreateOperator();
}

void TqvFilterCriteriaItem::SetValue(const Variant& AValue) {
  FValue = AValue;
  // Resetting the stamp makes NormalizedValueOf see a mismatch with the criteria's stamp and
  // normalise the new value.
  FNormalizedStamp = -1;
  RecreateOperator();
}

// ---------------------------------------------------------------------------------------------
// Criteria: construction, properties, update brackets

QJ_IMPLEMENT_CLASS(TqvFilterCriteria)

TqvFilterCriteria::TqvFilterCriteria() : FRoot(NewRoot(fjkAnd)) {}

TqvFilterCriteria::~TqvFilterCriteria() {
  // The raised lock count makes every child's removal notice stop at CheckChanged.
  ++FLockCount;  // freeing the tree is no change anybody hears of
  FRoot.reset();
}

// The root has no parent list. FOwnerCriteria links it to this criteria, so GetCriteria resolves
// from any depth.
TOwned<TqvFilterCriteriaItemList> TqvFilterCriteria::NewRoot(TqvFilterJoinKind AJoinKind) {
  auto root = MakeOwned<TqvFilterCriteriaItemList>(nullptr, AJoinKind);
  root->FOwnerCriteria = this;
  return root;
}

// Brackets nest: only the EndUpdate that brings the count back to zero announces.
void TqvFilterCriteria::EndUpdate() {
  --FLockCount;
  CheckChanged();
}

void TqvFilterCriteria::CheckChanged() {
  if (FLockCount == 0) Changed();
}

void TqvFilterCriteria::Changed() {
  // Operators are prepared before OnChanged runs, so listeners see operators that are ready to
  // use.
  PrepareOperators();
  if (OnChanged) OnChanged(this);
}

void TqvFilterCriteria::SetDateTimeFormat(const String& AValue) {
  if (FDateTimeFormat == AValue) return;
  FDateTimeFormat = AValue;
  CheckChanged();
}

void TqvFilterCriteria::SetOptions(TqvFilterCriteriaOptions AValue) {
  if (FOptions == AValue) return;
  FOptions = AValue;
  // Case-insensitivity changes normalised values, so bumping the stamp marks every item's cached
  // value as stale at once.
  ++FNormalizeStamp;
  CheckChanged();
}

void TqvFilterCriteria::SetPercentWildcard(char AValue) {
  if (FPercentWildcard == AValue) return;
  FPercentWildcard = AValue;
  CheckChanged();
}

void TqvFilterCriteria::SetUnderscoreWildcard(char AValue) {
  if (FUnderscoreWildcard == AValue) return;
  FUnderscoreWildcard = AValue;
  CheckChanged();
}

void TqvFilterCriteria::PrepareOperators() { PrepareListOperators(FRoot.get()); }

// Depth-first over the whole tree; every condition's operator is prepared.
void TqvFilterCriteria::PrepareListOperators(TqvFilterCriteriaItemList* AList) {
  for (Integer i = 0; i < AList->GetCount(); ++i) {
    TqvCustomFilterCriteriaItem* item = AList->GetItem(i);
    if (item->IsItemList())
      PrepareListOperators(static_cast<TqvFilterCriteriaItemList*>(item));
    else
      static_cast<TqvFilterCriteriaItem*>(item)->GetOperatorObject()->Prepare();
  }
}

void TqvFilterCriteria::RestoreDefaults() {
  // All three setters run in one scope. The date-time format and the value list count are not
  // touched here.
  TCancellableUpdateScope<TqvFilterCriteria> update(this);
  SetOptions(0);
  SetPercentWildcard('%');
  SetUnderscoreWildcard('_');
}

// ---------------------------------------------------------------------------------------------
// Values

bool TqvFilterCriteria::IsNullValue(const Variant& AValue) const {
  // The soft-null option decides which null test counts as null.
  return HasOption(fcoSoftNull) ? VarIsSoftNull(AValue) : VarIsNull(AValue);
}

// The elements of a list (IN, BETWEEN) are normalised like single values.
Variant TqvFilterCriteria::NormalizeValue(const Variant& AValue) const {
  // Arrays keep their bounds, and each element is normalised by the same rules. With
  // case-insensitivity, an array of "ab" and a currency 1.5 becomes "AB" and the double 1.5.
  if (VarIsArray(AValue)) {
    Variant result = AValue;
    for (Integer i = AValue.ArrayLowBound(); i <= AValue.ArrayHighBound(); ++i)
      result.SetElement(i, NormalizeValue(AValue.GetElement(i)));
    return result;
  }
  TVarType type = VarType(AValue);
  // Currency becomes a double.
  if (type == varCurrency) return AValue.AsDouble();
  // Text is upper-cased only under the case-insensitive option, and only for narrow or wide
  // strings.
  if ((type == varString || type == varOleStr) && HasOption(fcoCaseInsensitive)) return UpperCaseText(AValue);
  return AValue;
}

String TqvFilterCriteria::GetValueText(const Variant& AValue) {
  // With no format, the value's plain text is returned; otherwise the value is converted to a
  // date-time and formatted.
  if (FDateTimeFormat.empty()) return VarToStr(AValue);
  return FormatDateTime(FDateTimeFormat, VarToDateTime(AValue));
}

// ---------------------------------------------------------------------------------------------
// Tree

TqvFilterValueListClass TqvFilterCriteria::GetValueListClass() const {
  return &TqvFilterValueList::StaticClass();
}

TqvFilterCriteriaItem* TqvFilterCriteria::AddItem(TqvFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                  TqvFilterOperatorKind AOperatorKind,
                                                  const Variant& AValue, const String& ADisplayValue) {
  // A null parent means the root. The item class must exist and allow creation before anything is
  // built.
  TqvFilterCriteriaItemList* parent = AParent ? AParent : FRoot.get();
  TqvFilterCriteriaItemClass itemClass = GetItemClass();
  if (!itemClass || !itemClass->CanCreate()) throw EInvalidOperation("Filter conditions cannot be created");
  // Creating the item already announces through RecreateOperator. Inside the scope, that
  // announcement, the append and item->Changed reach listeners as one.
  TCancellableUpdateScope<TqvFilterCriteria> update(this);
  TqvFilterCriteriaItem* item = itemClass->Create(parent, AItemLink, AOperatorKind, AValue, ADisplayValue);
  parent->AppendChild(item);
  item->Changed();
  return item;
}

void TqvFilterCriteria::Clear() {
  TCancellableUpdateScope<TqvFilterCriteria> update(this);
  // The root's join kind is reset to AND as well as its children being freed.
  FRoot->Clear();
  FRoot->SetJoinKind(fjkAnd);
}

// Only the root's direct children are counted, so a root holding an empty nested list is not
// empty.
bool TqvFilterCriteria::IsEmpty() const { return FRoot->GetCount() == 0; }

TqvFilterCriteriaItem* TqvFilterCriteria::FindItemByItemLink(TObject* AItemLink) {
  return FindInList(FRoot.get(), AItemLink);
}

// Depth-first in item order; the first condition whose link matches is returned.
TqvFilterCriteriaItem* TqvFilterCriteria::FindInList(TqvFilterCriteriaItemList* AList, TObject* AItemLink) {
  for (Integer i = 0; i < AList->GetCount(); ++i) {
    TqvCustomFilterCriteriaItem* item = AList->GetItem(i);
    TqvFilterCriteriaItem* found = nullptr;
    if (item->IsItemList())
      found = FindInList(static_cast<TqvFilterCriteriaItemList*>(item), AItemLink);
    else if (static_cast<TqvFilterCriteriaItem*>(item)->GetItemLinkObject() == AItemLink)
      found = static_cast<TqvFilterCriteriaItem*>(item);
    if (found) return found;
  }
  return nullptr;
}

// Nothing to remove announces no change.
void TqvFilterCriteria::RemoveItemByItemLink(TObject* AItemLink) {
  // The loop runs until no condition links to the object, so duplicates are removed too. Each
  // removal tidies the list that held it.
  if (!FindItemByItemLink(AItemLink)) return;
  TCancellableUpdateScope<TqvFilterCriteria> update(this);
  while (TqvFilterCriteriaItem* item = FindItemByItemLink(AItemLink)) {
    TqvFilterCriteriaItemList* parent = item->GetParent();
    Free(item);
    TidyAfterRemoval(parent);
  }
}

// An emptied nested list goes; an AND or OR list left with one child hands it to its own parent.
// A NOT list keeps its single child, since dissolving it would drop the negation.
void TqvFilterCriteria::TidyAfterRemoval(TqvFilterCriteriaItemList* AList) {
  // The root has no grandparent, so it is never freed or dissolved. Only the list that held the
  // removed item is tidied, not the lists above it.
  TqvFilterCriteriaItemList* grandparent = AList->GetParent();
  if (!grandparent) return;
  if (AList->GetCount() == 0) {
    Free(AList);
  } else if (AList->GetCount() == 1 && !IsNegation(AList->GetJoinKind())) {
    // The single child goes to the end of the grandparent's items, not to the place the list held.
    // Removing C from A AND (B OR C) leaves the root with A and B. The list is then empty when it
    // is freed.
    grandparent->AdoptChild(AList->GetItem(0));
    Free(AList);
  }
}

// ---------------------------------------------------------------------------------------------
// Evaluation

bool TqvFilterCriteria::IsRecordMatching(Integer ARecordIndex) { return IsListMatching(FRoot.get(), ARecordIndex); }

// Every child is evaluated (no short cut), as descendants may count on seeing each condition.
bool TqvFilterCriteria::IsListMatching(TqvFilterCriteriaItemList* AList, Integer ARecordIndex) {
  // An empty list, negated or not, matches every record, since no branch below changes the initial
  // true.
  bool result = true;
  const TqvFilterJoinKind kind = AList->GetJoinKind();
  for (Integer i = 0; i < AList->GetCount(); ++i) {
    TqvCustomFilterCriteriaItem* item = AList->GetItem(i);
    bool value = item->IsItemList()
                     ? IsListMatching(static_cast<TqvFilterCriteriaItemList*>(item), ARecordIndex)
                     : IsConditionMatching(static_cast<TqvFilterCriteriaItem*>(item), ARecordIndex);
    if (i == 0) {
      // The first child sets the start value, negated for NOT lists; the rest follow De Morgan's
      // laws. NOT AND over true and false: first false, then false || !false gives true, which
      // equals NOT (true AND false).
      result = IsNegation(kind) ? !value : value;
      continue;
    }
    switch (kind) {
      case fjkAnd: result = result && value; break;
      case fjkOr: result = result || value; break;
      case fjkNotAnd: result = result || !value; break;
      case fjkNotOr: result = result && !value; break;
    }
  }
  return result;
}

// A criteria that evaluates in its own way normalises and reads everything afresh for every
// record. Otherwise the condition's value is normalised once, and the record's value is read
// and normalised in the room the last record's took; a condition asked again from inside a
// handler, while that room is in use, reads into a room of its own.
bool TqvFilterCriteria::IsConditionMatching(TqvFilterCriteriaItem* AItem, Integer ARecordIndex) {
  try {
    if (IsEvaluationCustomized()) {
      Variant value = NormalizeValue(AItem->GetDataValue(ARecordIndex));
      Variant filterValue = NormalizeValue(AItem->GetValue());
      return AItem->GetOperatorObject()->IsMatch(value, filterValue);
    }
    Variant ownRoom;
    // The room is chosen before the scope sets the flag. The outermost call uses FRecordValue, and
    // a nested call uses its own local.
    Variant& value = FRecordValueInUse ? ownRoom : FRecordValue;
    TValueScope inUse(FRecordValueInUse, true);
    const Variant& filterValue = NormalizedValueOf(AItem);
    AItem->ReadDataValue(ARecordIndex, value);
    NormalizeInPlace(value);
    return AItem->GetOperatorObject()->IsMatch(value, filterValue);
  } catch (const EVariantError& e) {
    // With soft compare, a failed variant conversion counts as no match instead of an error. Any
    // other error is raised again.
    if (HasOption(fcoSoftCompare) && IsVariantConversionError(e)) return false;
    throw;
  }
}

// The cached value is recomputed only when the item's stamp differs from the criteria's. Changing
// the options or the value forces this.
const Variant& TqvFilterCriteria::NormalizedValueOf(TqvFilterCriteriaItem* AItem) {
  if (AItem->FNormalizedStamp != FNormalizeStamp) {
    AItem->FNormalizedValue = NormalizeValue(AItem->FValue);
    AItem->FNormalizedStamp = FNormalizeStamp;
  }
  return AItem->FNormalizedValue;
}

void TqvFilterCriteria::NormalizeInPlace(Variant& AValue) {
  const TVarType type = VarType(AValue);
  // Narrow text is mapped in place through the upper-case table; the other cases that need work go
  // through NormalizeValue. Values that need nothing are left alone.
  if (type == varString && HasOption(fcoCaseInsensitive)) {
    AValue.MapText(AnsiUpperTable());
  } else if (type == varCurrency || VarIsArray(AValue) || (type == varOleStr && HasOption(fcoCaseInsensitive))) {
    AValue = NormalizeValue(AValue);
  }
}

// ---------------------------------------------------------------------------------------------
// Texts

String TqvFilterCriteria::BuildFilterText(bool ADisplayForm) { return BuildListText(FRoot.get(), ADisplayForm); }

// Each child is wrapped in parentheses and joined by the list's word; a negated list wraps the
// whole text once. NOT OR over a and b gives "NOT ((a) OR (b))". An empty list gives an empty
// text.
String TqvFilterCriteria::BuildListText(TqvFilterCriteriaItemList* AList, bool ADisplayForm) {
  String text;
  for (Integer i = 0; i < AList->GetCount(); ++i) {
    if (i > 0) text += " " + JoinWord(AList->GetJoinKind(), ADisplayForm) + " ";
    TqvCustomFilterCriteriaItem* item = AList->GetItem(i);
    String itemText = item->IsItemList()
                          ? BuildListText(static_cast<TqvFilterCriteriaItemList*>(item), ADisplayForm)
                          : GetItemText(static_cast<TqvFilterCriteriaItem*>(item), ADisplayForm);
    text += "(" + itemText + ")";
  }
  if (IsNegation(AList->GetJoinKind())) {
    String word = ADisplayForm ? GetFilterResourceString(&sqvFilterNotCaption) : String("NOT");
    text = word + " (" + text + ")";
  }
  return text;
}

String TqvFilterCriteria::GetItemText(TqvFilterCriteriaItem* AItem, bool ADisplayForm) {
  TqvFilterOperator* op = AItem->GetOperatorObject();
  // In expression form, an operator that writes the whole expression replaces the
  // field-operator-value text entirely.
  if (!ADisplayForm && op->WritesWholeExpression()) return op->GetItemExpressionText(AItem->GetValue());
  String text = GetItemFieldText(AItem, ADisplayForm) + " " + GetItemOperatorText(AItem, ADisplayForm);
  String valueText = GetItemValueText(AItem, ADisplayForm);
  // An empty value text adds nothing, so no trailing space is left.
  if (!valueText.empty()) text += " " + valueText;
  return text;
}

String TqvFilterCriteria::GetItemFieldText(TqvFilterCriteriaItem* AItem, bool ADisplayForm) {
  return ADisplayForm ? AItem->GetFieldCaption() : AItem->GetFieldName();
}

String TqvFilterCriteria::GetItemOperatorText(TqvFilterCriteriaItem* AItem, bool ADisplayForm) {
  TqvFilterOperator* op = AItem->GetOperatorObject();
  // Without a caption that is always shown or the description option, the display form also uses
  // the operator's expression text.
  if (ADisplayForm && (op->AlwaysShowsCaption() || HasOption(fcoShowOperatorDescription)))
    return op->GetDisplayText();
  return op->GetExpressionText();
}

String TqvFilterCriteria::GetItemValueText(TqvFilterCriteriaItem* AItem, bool ADisplayForm) {
  return AItem->GetValueText(ADisplayForm);
}

// ---------------------------------------------------------------------------------------------
// Copying

void TqvFilterCriteria::Assign(TPersistent* ASource) {
  // A source that is not a filter criteria goes to the inherited Assign.
  auto* source = As<TqvFilterCriteria>(ASource);
  if (!source) {
    inherited::Assign(ASource);
    return;
  }
  // Settings are copied before the tree and the events after it, all within one scope. Link IDs
  // written by the source are resolved by this criteria's GetItemLinkByID.
  TCancellableUpdateScope<TqvFilterCriteria> update(this);
  SetDateTimeFormat(source->GetDateTimeFormat());
  SetMaxValueListCount(source->GetMaxValueListCount());
  SetOptions(source->GetOptions());
  SetPercentWildcard(source->GetPercentWildcard());
  SetUnderscoreWildcard(source->GetUnderscoreWildcard());
  AssignThroughStream(source);
  AssignEvents(source);
}

void TqvFilterCriteria::AssignEvents(TPersistent* ASource) {
  if (auto* source = As<TqvFilterCriteria>(ASource)) OnChanged = source->OnChanged;
}

void TqvFilterCriteria::AssignThroughStream(TqvFilterCriteria* ASource) {
  // Rewinding to position 0 is needed, or ReadData would start at the end of what was just
  // written.
  TCancellableUpdateScope<TqvFilterCriteria> update(this);
  TMemoryStream stream;
  ASource->WriteData(&stream);
  stream.SetPosition(0);
  ReadData(&stream);
}

// ---------------------------------------------------------------------------------------------
// The criteria stream

void TqvFilterCriteria::WriteData(TStream* AStream) {
  // The root writes no flag byte of its own: the marker comes first, then the kind and the count,
  // then each child.
  WriteInteger(AStream, kStreamMarker);
  WriteByte(AStream, FRoot->GetJoinKind());
  WriteInteger(AStream, FRoot->GetCount());
  for (Integer i = 0; i < FRoot->GetCount(); ++i) FRoot->GetItem(i)->WriteData(AStream);
}

// The new tree is built beside the old one and swapped in only when the whole stream was read.
void TqvFilterCriteria::ReadData(TStream* AStream) {
  // A first integer other than the marker is itself the root count, and the root then joins with
  // AND. If the read fails partway, the new root is freed and the old tree stays. Freeing the old
  // tree after the swap happens inside the scope, so it makes no separate announcements.
  TCancellableUpdateScope<TqvFilterCriteria> update(this);
  TqvFilterJoinKind rootKind = fjkAnd;
  Integer first = ReadInteger(AStream);
  Integer count = first;
  if (first == kStreamMarker) {
    rootKind = ReadJoinKind(AStream);
    count = ReadItemCount(AStream);
  } else if (count < 0 || count > BytesLeft(AStream) / kMinItemBytes) {
    RaiseCriteriaReadError();
  }
  TOwned<TqvFilterCriteriaItemList> root = NewRoot(rootKind);
  ReadItems(AStream, root.get(), count, 0);
  std::swap(FRoot, root);
  root.reset();
}

void TqvFilterCriteria::ReadItems(TStream* AStream, TqvFilterCriteriaItemList* AList, Integer ACount,
                                  Integer ADepth) {
  // Root children are read at depth 0; a list nested deep enough to reach depth 257 aborts the
  // read.
  if (ADepth > kMaxListDepth) RaiseCriteriaReadError();
  for (Integer i = 0; i < ACount; ++i) {
    // For a list, the kind and count are read before the list exists; its extra data follows its
    // children in the stream.
    if (ReadByte(AStream) != 0) {
      TqvFilterJoinKind kind = ReadJoinKind(AStream);
      Integer count = ReadItemCount(AStream);
      TqvFilterCriteriaItemList* list = AList->AddItemList(kind);
      ReadItems(AStream, list, count, ADepth + 1);
      list->ReadExtraData(AStream);
    } else {
      ReadCondition(AStream, AList);
    }
  }
}

// The fields are read in the order the condition's WriteData writes them. The kind is checked
// against the operator count, and the ID is turned back into a link object. The extra data is read
// once the item exists.
void TqvFilterCriteria::ReadCondition(TStream* AStream, TqvFilterCriteriaItemList* AList) {
  Byte kind = ReadByte(AStream);
  if (kind >= qvFilterOperatorKindCount) RaiseCriteriaReadError();
  String displayValue = ReadAnsiString(AStream);
  Integer id = ReadInteger(AStream);
  Variant value = ReadVariant(AStream);
  TObject* link = GetItemLinkByID(id);
  TqvFilterCriteriaItem* item = AddItem(AList, link, static_cast<TqvFilterOperatorKind>(kind), value, displayValue);
  item->ReadExtraData(AStream);
}
