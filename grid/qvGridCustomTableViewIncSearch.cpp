// The table controller's incremental search: the item it works on, its text and the keys that
// shorten, end or repeat it. The search state lives in the data controller's search object.
#include "core/qvDataSearch.h"
#include "grid/qvGridCustomTableView.h"

namespace {
// Runs incremental search for the table controller over the data controller's search object.
// TypeKey appends a typed character to the text. SetText either locates the new text in an item's
// column or cancels when the text is empty. ProcessKey handles Backspace, Escape and Ctrl+Up/Down.
// While searching, the item is the search's own item, else the controller's inc-searching item.
TqvDataControllerSearch* SearchOf(TqvCustomGridTableController* AController) {
  return AController->GetDataController()->GetSearch();
}
}  // namespace

TqvCustomGridTableItem* TqvGridIncSearcher::GetDefaultItem() const {
  TqvCustomGridTableView* view = FController->GetGridView();
  // With cell selection the search follows the focused column. Otherwise it uses the configured
  // IncSearchItem, else the first visible item, else none.
  if (view->GetOptionsSelection()->GetCellSelect()) return FController->GetFocusedItem();
  if (TqvCustomGridTableItem* item = view->GetOptionsBehavior()->IncSearchItem) return item;
  return view->GetVisibleItemCount() > 0 ? view->GetVisibleItem(0) : nullptr;
}

bool TqvGridIncSearcher::IsSearching() const { return SearchOf(FController)->GetSearching(); }

TqvCustomGridTableItem* TqvGridIncSearcher::GetItem() const {
  if (!IsSearching()) return nullptr;
  const Integer itemIndex = SearchOf(FController)->GetItemIndex();
  TqvCustomGridTableView* view = FController->GetGridView();
  // An out-of-range search index gives no item instead of failing.
  return itemIndex >= 0 && itemIndex < view->GetItemCount() ? view->GetItem(itemIndex) : nullptr;
}

String TqvGridIncSearcher::GetText() const { return IsSearching() ? SearchOf(FController)->GetSearchText() : String(); }

void TqvGridIncSearcher::SetText(const String& AValue) {
  // Unchanged text returns early, so no repeated Locate runs.
  if (AValue == GetText()) return;
  TqvCustomGridTableItem* item = GetItem();
  if (!item) item = FController->GetIncSearchingItem();
  if (!item) return;
  if (AValue.empty())
    Cancel();
  else
    SearchOf(FController)->Locate(item->GetIndex(), AValue);
}

void TqvGridIncSearcher::Cancel() {
  if (IsSearching()) SearchOf(FController)->Cancel();
}

void TqvGridIncSearcher::ProcessKey(Word& AKey, TShiftState AShift) {
  switch (AKey) {
    case VK_BACK: {
      AKey = 0;
      String text = GetText();
      // Backspace drops one character, and emptying the text cancels through SetText. An already
      // empty text matches GetText, so SetText does nothing.
      if (!text.empty()) text.pop_back();
      SetText(text);
      break;
    }
    case VK_ESCAPE:
      AKey = 0;
      Cancel();
      break;
    case VK_UP:
    case VK_DOWN:
      if (ShiftKeysOf(AShift) == ssCtrl) {
        const bool forward = AKey == VK_DOWN;
        AKey = 0;
        SearchOf(FController)->LocateNext(forward);
      }
      break;
    default: break;
  }
}

bool TqvGridIncSearcher::TypeKey(char AKey) {
  TqvCustomGridTableItem* item = FController->GetIncSearchingItem();
  if (!item || !item->CanIncSearch() || FController->GetDataController()->IsEditing()) return false;
  // Backspace is claimed without being appended, since ProcessKey shortens the text. True tells
  // the caller the key was used.
  if (AKey != VK_BACK) SetText(GetText() + AKey);
  return true;
}
