// What a table view offers beyond its own work: the navigator's data source, the rows as
// clipboard text and its part of a stored layout (filter, summary and the items as children).
#include <cctype>

#include "core/qvDataPipeline.h"
#include "core/qvDataSummary.h"
#include "grid/qvGridCustomTableView.h"
#include "platform/forms/Clipbrd.h"

namespace {

// GetStoredProperties adds these property names while gsoUseFilter is set. Each is handled by name
// in GetStoredPropertyValue and SetStoredPropertyValue. FilterAutoDataSetFilter has no branch of
// its own there, so it goes on to the hooks and then to the inherited handler.
const char* const ViewFilterPropertyNames[] = {"FilterActive",          "FilterAutoDataSetFilter", "FilterDateTimeFormat",
                                               "FilterMaxValueListCount", "FilterOptions",         "FilterPercentWildcard",
                                               "FilterUnderscoreWildcard", "Filter"};
// These are the names SetToString and StringToSet give to the filter's option bits. One list
// serves both writing and reading, so a stored option string reads back into the same options.
const std::vector<String> FilterOptionNames = {"fcoCaseInsensitive", "fcoShowOperatorDescription", "fcoSoftNull",
                                               "fcoSoftCompare"};
// The same, for the summary options stored as SummaryOptions.
const std::vector<String> SummaryOptionNames = {"soNullIgnore", "soSelectedRecords"};

// GetStoredChildren builds child names from these three prefixes and ParseStoredSummaryName reads
// them back on load. Changing one side alone leaves stored summaries unrecognised.
const char* const FooterSummaryItemPrefix = "FooterSummaryItem";
const char* const DefaultGroupSummaryItemPrefix = "DefaultGroupSummaryItem";
const char* const SummaryGroupPrefix = "SummaryGroup";

// A cell text on one line of its row: the separators of the clipboard text become blanks.
String ClipboardCellText(String AText) {
  // In GetClipboardText a tab separates cells and CR LF separates rows, so these characters inside
  // a cell would split it; "a\tb" becomes "a b". The parameter is taken by value, and the copy is
  // what changes.
  for (char& c : AText)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return AText;
}

// The number of decimal digits from APos up to AEnd (or the text's end); -1 when there are none,
// another character comes first, or the number does not fit.
Integer ParseStoredNumber(const String& AText, size_t APos, size_t AEnd = String::npos) {
  // The default String::npos is clamped to the text's size, so the number then runs to the text's
  // end.
  AEnd = std::min(AEnd, AText.size());
  // An empty range gives -1, and so does one longer than nine digits; with nine digits at most,
  // the value stays below one billion.
  if (APos >= AEnd || AEnd - APos > 9) return -1;
  Integer value = 0;
  for (size_t i = APos; i < AEnd; ++i) {
    // The cast to unsigned char keeps std::isdigit defined for characters with the high bit set.
    // Any non-digit, a sign or a blank included, gives -1.
    if (!std::isdigit(static_cast<unsigned char>(AText[i]))) return -1;
    // For "407" the value runs 4, 40, 407.
    value = value * 10 + (AText[i] - '0');
  }
  return value;
}

// An rfind that starts at position 0 can only match there, so this is true just when the text
// begins with the prefix, and the rest is not searched.
bool StartsWith(const String& AText, const char* APrefix) { return AText.rfind(APrefix, 0) == 0; }

// ssnNone marks a name without any of the three prefixes, which CreateStoredObject hands to the
// inherited handler. ssnMalformed marks a known prefix with bad digits or a bad suffix, for which
// no object is made.
enum TStoredSummaryNameKind { ssnNone, ssnMalformed, ssnFooterItem, ssnDefaultGroupItem, ssnGroup, ssnGroupItem, ssnGroupLink };

// Group is set only for names with the group prefix. Index stays -1 for a plain group and for a
// malformed name.
struct TStoredSummaryName {
  TStoredSummaryNameKind Kind = ssnNone;
  Integer Group = -1;
  Integer Index = -1;
};

// "FooterSummaryItem<i>", "DefaultGroupSummaryItem<i>", "SummaryGroup<g>",
// "SummaryGroup<g>_Item<i>" and "SummaryGroup<g>_Link<i>", numbers in decimal digits only.
TStoredSummaryName ParseStoredSummaryName(const String& AName) {
  TStoredSummaryName result;
  // Reads the digits after the prefix, up to the end of the name, as Index and returns a copy of
  // result, so Group keeps what was parsed before. "FooterSummaryItem12" gives Index 12, and
  // "FooterSummaryItem" alone gives ssnMalformed.
  const auto numbered = [&](TStoredSummaryNameKind AKind, size_t APos) {
    result.Index = ParseStoredNumber(AName, APos);
    result.Kind = result.Index == -1 ? ssnMalformed : AKind;
    return result;
  };
  if (StartsWith(AName, FooterSummaryItemPrefix))
    return numbered(ssnFooterItem, std::char_traits<char>::length(FooterSummaryItemPrefix));
  if (StartsWith(AName, DefaultGroupSummaryItemPrefix))
    return numbered(ssnDefaultGroupItem, std::char_traits<char>::length(DefaultGroupSummaryItemPrefix));
  // A name with none of the prefixes leaves result at ssnNone.
  if (!StartsWith(AName, SummaryGroupPrefix)) return result;
  const size_t groupStart = std::char_traits<char>::length(SummaryGroupPrefix);
  // The group number ends at the first underscore after the prefix, or at the name's end when
  // there is none.
  const size_t underscore = AName.find('_', groupStart);
  // For "SummaryGroup3_Item4" the group digits start at 12 and the underscore is at 13, so Group
  // is 3.
  result.Group = ParseStoredNumber(AName, groupStart, underscore);
  if (result.Group == -1) {
    result.Kind = ssnMalformed;
    return result;
  }
  // "SummaryGroup3" names the group itself, and its Index stays -1.
  if (underscore == String::npos) {
    result.Kind = ssnGroup;
    return result;
  }
  // substr stops at the name's end, so "SummaryGroup3_It" gives "_It", which is malformed.
  const String part = AName.substr(underscore, 5);
  // The number starts after the five-character suffix: "SummaryGroup3_Item4" gives Index 4, while
  // "SummaryGroup3_Item" with no digits is malformed.
  if (part == "_Item") return numbered(ssnGroupItem, underscore + 5);
  if (part == "_Link") return numbered(ssnGroupLink, underscore + 5);
  result.Kind = ssnMalformed;
  return result;
}

// Only the first character of the stored text is kept. Longer text is cut, and empty text gives
// the null character.
char StoredWildcard(const Variant& AValue) {
  const String text = VarToStr(AValue);
  return text.empty() ? '\0' : text[0];
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The navigator's data source

bool TqvCustomGridTableView::CanDelete() { return GetController()->CanDelete(true); }

bool TqvCustomGridTableView::CanEdit() { return GetController()->CanEdit(); }

bool TqvCustomGridTableView::CanInsert() { return GetController()->CanInsert(true); }

// Without hooks the view reports neither the first nor the last record, so IsBof and IsEof are
// both false then.
bool TqvCustomGridTableView::IsBof() {
  IqvGridDataControllerHooks* hooks = GetDataControllerHooks();
  return hooks && hooks->IsFocusedRecordFirst();
}

bool TqvCustomGridTableView::IsEof() {
  IqvGridDataControllerHooks* hooks = GetDataControllerHooks();
  return hooks && hooks->IsFocusedRecordLast();
}

bool TqvCustomGridTableView::IsBookmarkAvailable() { return GetDataController()->IsBookmarkAvailable(); }

bool TqvCustomGridTableView::IsEditing() { return GetDataController()->IsEditing(); }

void TqvCustomGridTableView::ClearBookmark() { GetDataController()->ClearBookmarkAndNotify(); }

// Maps a navigator button to a move, an edit step, a refresh, a bookmark step or the filter
// dialog. An index that matches no case does nothing.
void TqvCustomGridTableView::DoAction(Integer AButtonIndex) {
  TqvCustomGridTableController* controller = GetController();
  TqvCustomDataController* dataController = GetDataController();
  // After a move, the focused record is scrolled into view, except when the move returned
  // frrViewFreed; the controller captured here is not used after that result.
  const auto showFocused = [controller](TqvFocusRecordResult AResult) {
    if (AResult != frrViewFreed) controller->MakeFocusedRecordVisible();
  };
  switch (AButtonIndex) {
    case nbFirst:
      showFocused(controller->GoToFirst());
      break;
    case nbPriorPage:
      // Page moves go through FocusPrevPage and FocusNextPage and do not use showFocused.
      controller->FocusPrevPage(true);
      break;
    case nbPrior:
      showFocused(controller->GoToPrev(false, false));
      break;
    case nbNext:
      showFocused(controller->GoToNext(false, false));
      break;
    case nbNextPage:
      controller->FocusNextPage(true);
      break;
    case nbLast:
      showFocused(controller->GoToLast());
      break;
    case nbInsert:
      // A new record is made only while CanInsert allows it.
      if (CanInsert()) controller->CreateNewRecord(false);
      break;
    case nbDelete:
      controller->DeleteSelection();
      break;
    case nbEdit:
      // Editing starts in the data controller before the editor is shown.
      dataController->Edit();
      controller->GetEditingController()->ShowEdit();
      break;
    case nbPost:
      // UpdateEditorsData runs before Post, so what it writes is part of the posted record.
      UpdateEditorsData();
      dataController->Post();
      break;
    case nbCancel:
      dataController->Cancel();
      break;
    case nbRefresh:
      dataController->RefreshSource();
      break;
    case nbSaveBookmark:
      dataController->SaveBookmarkAndNotify();
      break;
    case nbGotoBookmark:
      dataController->GotoBookmarkIfSet();
      break;
    case nbFilter:
      GetFiltering()->RunCustomizeDialog(nullptr);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Clipboard

String TqvCustomGridTableView::GetClipboardText(bool ACopyAll) {
  // The first line holds the captions of the visible items, in visible order, separated by tabs.
  String text;
  for (Integer i = 0; i < GetVisibleItemCount(); ++i) {
    if (i > 0) text += '\t';
    text += ClipboardCellText(GetVisibleItem(i)->GetCaption());
  }
  // The caption line ends with CR LF even when there are no visible items, so the text then starts
  // with an empty line.
  text += "\r\n";
  TqvCustomDataController* dataController = GetDataController();
  // Rows whose level is below the number of grouping items are group rows. With two grouping
  // items, levels 0 and 1 are group rows and level 2 holds records.
  const Integer groupingLevels = dataController->GetGroups()->GetGroupingItemCount();
  // ForEachRow gets !ACopyAll as its first argument and calls the lambda once for each row it
  // walks. Each call appends one line.
  dataController->ForEachRow(!ACopyAll, [&](Integer, const TqvRowInfo& ARowInfo) {
    const bool groupRow = ARowInfo.Level < groupingLevels;
    for (Integer i = 0; i < GetVisibleItemCount(); ++i) {
      if (i > 0) text += '\t';
      // Each cell is the row's display text for the item's own index, not for its visible
      // position, with tabs and line breaks turned into blanks.
      text += ClipboardCellText(dataController->GetRowDisplayText(ARowInfo, GetVisibleItem(i)->GetIndex()));
      // A group row stops after its first visible item, so its line has one cell and no tabs.
      if (groupRow) break;
    }
    text += "\r\n";
  });
  return text;
}

// The whole text is built first and then handed to the clipboard in one call.
void TqvCustomGridTableView::CopyToClipboard(bool ACopyAll) { Clipboard()->SetAsText(GetClipboardText(ACopyAll)); }

// ---------------------------------------------------------------------------------------------
// Stored layout

bool TqvCustomGridTableView::GetStoredProperties(TStrings* AProperties) {
  // Filter names are offered only with gsoUseFilter, and SummaryOptions only with gsoUseSummary.
  // The inherited names are added after them, and the inherited result is returned.
  if (FStorageOptions & gsoUseFilter)
    for (const char* name : ViewFilterPropertyNames) AProperties->Add(name);
  if (FStorageOptions & gsoUseSummary) AProperties->Add("SummaryOptions");
  return inherited::GetStoredProperties(AProperties);
}

void TqvCustomGridTableView::GetStoredPropertyValue(const String& AName, Variant& AValue) {
  TqvDataFilterCriteria* filter = GetDataController()->GetFilter();
  // Each known name reads one setting from the data controller's filter or summary; options go out
  // as a name list and wildcards as one-character strings. Any other name goes to the hooks'
  // ReadStoredProperty, and reaches the inherited handler only when there are no hooks or they
  // decline it.
  if (AName == "FilterActive")
    AValue = filter->GetActive();
  else if (AName == "FilterDateTimeFormat")
    AValue = filter->GetDateTimeFormat();
  else if (AName == "FilterMaxValueListCount")
    AValue = filter->GetMaxValueListCount();
  else if (AName == "FilterOptions")
    AValue = SetToString(filter->GetOptions(), 1, FilterOptionNames);
  else if (AName == "FilterPercentWildcard")
    AValue = String(1, filter->GetPercentWildcard());
  else if (AName == "FilterUnderscoreWildcard")
    AValue = String(1, filter->GetUnderscoreWildcard());
  else if (AName == "Filter")
    AValue = GetStoredFilterValue(filter);
  else if (AName == "SummaryOptions")
    AValue = SetToString(GetDataController()->GetSummary()->GetOptions(), 1, SummaryOptionNames);
  else if (IqvGridDataControllerHooks* hooks = GetDataControllerHooks(); !hooks || !hooks->ReadStoredProperty(AName, AValue))
    inherited::GetStoredPropertyValue(AName, AValue);
}

// Every value is converted before the filter or the summary changes.
void TqvCustomGridTableView::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  TqvDataFilterCriteria* filter = GetDataController()->GetFilter();
  if (AName == "FilterActive") {
    // The stored text is turned into a boolean through StringToBoolean.
    filter->SetActive(StringToBoolean(VarToStr(AValue)));
  } else if (AName == "FilterDateTimeFormat") {
    filter->SetDateTimeFormat(VarToStr(AValue));
  } else if (AName == "FilterMaxValueListCount") {
    filter->SetMaxValueListCount(StoredInteger(AName, AValue));
  } else if (AName == "FilterOptions") {
    // StringToSet starts from the current options and writes into them; the result then replaces
    // the filter's options in one call.
    Cardinal options = filter->GetOptions();
    StringToSet(VarToStr(AValue), options, 1, FilterOptionNames);
    filter->SetOptions(static_cast<TqvFilterCriteriaOptions>(options));
  } else if (AName == "FilterPercentWildcard") {
    filter->SetPercentWildcard(StoredWildcard(AValue));
  } else if (AName == "FilterUnderscoreWildcard") {
    filter->SetUnderscoreWildcard(StoredWildcard(AValue));
  } else if (AName == "Filter") {
    SetStoredFilterValue(filter, AValue);
  } else if (AName == "SummaryOptions") {
    TqvDataSummary* summary = GetDataController()->GetSummary();
    Cardinal options = summary->GetOptions();
    // The summary options follow the same read, convert and write steps as FilterOptions.
    StringToSet(VarToStr(AValue), options, 1, SummaryOptionNames);
    summary->SetOptions(static_cast<TqvSummaryOptions>(options));
  } else if (IqvGridDataControllerHooks* hooks = GetDataControllerHooks();
             !hooks || !hooks->WriteStoredProperty(AName, AValue)) {
    // As when reading, a name that no branch knows reaches the inherited handler only when there
    // are no hooks or WriteStoredProperty declines it.
    inherited::SetStoredPropertyValue(AName, AValue);
  }
}

void TqvCustomGridTableView::GetStoredChildren(TStrings* AChildren) {
  // Items are listed with an empty name. On load, CreateStoredObject recognises them by class
  // name, not by object name.
  for (TqvCustomGridTableItem* item : FItems) AChildren->AddObject(String(), item);
  // Without gsoUseSummary no summary children are stored, and CreateStoredObject then makes none
  // either.
  if (!(FStorageOptions & gsoUseSummary)) return;
  TqvDataSummary* summary = GetDataController()->GetSummary();
  // Each element is named by the prefix and its position, so the footer items become
  // "FooterSummaryItem0", "FooterSummaryItem1" and so on.
  const auto addAll = [AChildren](const String& APrefix, TCollection* ACollection) {
    for (Integer i = 0; i < ACollection->GetCount(); ++i)
      AChildren->AddObject(APrefix + std::to_string(i), ACollection->GetItem(i));
  };
  addAll(FooterSummaryItemPrefix, summary->GetFooterSummaryItems());
  addAll(DefaultGroupSummaryItemPrefix, summary->GetDefaultGroupSummaryItems());
  TqvDataSummaryGroups* groups = summary->GetSummaryGroups();
  for (Integer g = 0; g < groups->GetCount(); ++g) {
    // Each group is listed before its items and links. On load the group therefore already exists
    // when CreateStoredObject checks Group against the group count for its children. Group 2's
    // children are "SummaryGroup2_Item0" and "SummaryGroup2_Link0".
    const String groupName = SummaryGroupPrefix + std::to_string(g);
    AChildren->AddObject(groupName, groups->GetItem(g));
    addAll(groupName + "_Item", groups->GetItem(g)->GetSummaryItems());
    addAll(groupName + "_Link", groups->GetItem(g)->GetLinks());
  }
}

TObject* TqvCustomGridTableView::CreateStoredObject(const String& AObjectName, const String& AClassName) {
  // The item class is checked first, whatever the name is and whether or not gsoUseSummary is set.
  if (AClassName == GetItemClass()->ClassName()) return CreateStoredItem(AObjectName);
  if (!(FStorageOptions & gsoUseSummary)) return inherited::CreateStoredObject(AObjectName, AClassName);
  const TStoredSummaryName name = ParseStoredSummaryName(AObjectName);
  // Names without a summary prefix go to the inherited handler; malformed ones end in the default
  // case below.
  if (name.Kind == ssnNone) return inherited::CreateStoredObject(AObjectName, AClassName);
  // The next position of its collection at most: a name past it is skipped.
  const auto addAt = [](TCollection* ACollection, Integer AIndex) -> TObject* {
    // Add appends at the end whatever AIndex is. With two elements, indexes 0 to 2 each add a
    // third element, and index 3 gives nullptr.
    return AIndex <= ACollection->GetCount() ? ACollection->Add() : nullptr;
  };
  TqvDataSummary* summary = GetDataController()->GetSummary();
  TqvDataSummaryGroups* groups = summary->GetSummaryGroups();
  switch (name.Kind) {
    case ssnFooterItem:
      return addAt(summary->GetFooterSummaryItems(), name.Index);
    case ssnDefaultGroupItem:
      return addAt(summary->GetDefaultGroupSummaryItems(), name.Index);
    case ssnGroup:
      return addAt(groups, name.Group);
    case ssnGroupItem:
      // An item or link of a group needs the group to be made already. With one group,
      // "SummaryGroup1_Item0" gives nullptr.
      return name.Group < groups->GetCount() ? addAt(groups->GetItem(name.Group)->GetSummaryItems(), name.Index) : nullptr;
    case ssnGroupLink:
      return name.Group < groups->GetCount() ? addAt(groups->GetItem(name.Group)->GetLinks(), name.Index) : nullptr;
    // A malformed name gives nullptr instead of reaching the inherited handler.
    default:
      return nullptr;
  }
}

TqvCustomGridTableItem* TqvCustomGridTableView::CreateStoredItem(const String& AObjectName) {
  // When the item's stored name is not its component name, it is returned as created and
  // AObjectName is not used.
  TqvCustomGridTableItem* item = CreateItem();
  if (item->GetStoredObjectName() != item->GetName()) return item;
  try {
    // SetName can raise EComponentError, which is caught here.
    item->SetName(AObjectName);
  } catch (const EComponentError&) {
    // The name is taken or not valid: the child is not restored.
    Free(item);
    return nullptr;
  }
  return item;
}
