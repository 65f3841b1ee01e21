/*
 * Answers grouping questions for a controller by forwarding to its info object, which owns the
 * grouping field list and the data group tree. Changing a group index sets the controller's
 * grouping flag and hands the field to the info object, both under one update scope. Gathering a
 * group's records recurses down the tree until the last grouping level, whose range holds filtered
 * positions; each position is then mapped to its record index.
 */
#include "core/qvCustomData.h"
#include "core/qvDataPipeline.h"
#include "platform/rtl/Scopes.h"

QJ_IMPLEMENT_CLASS(TqvDataControllerGroups)

TqvCustomDataControllerInfo* TqvDataControllerGroups::Info() const { return FDataController->GetDataControllerInfo(); }

TqvDataGroups* TqvDataControllerGroups::Groups() const { return Info()->GetDataGroups(); }

void TqvDataControllerGroups::ChangeExpanding(Integer ARowIndex, bool AExpanded, bool ARecursive) {
  Info()->ChangeExpanding(ARowIndex, AExpanded, ARecursive);
}

void TqvDataControllerGroups::ChangeGroupIndex(Integer AItemIndex, Integer AGroupIndex) {
  // Leaves early when the item already sits at that index, so no update is opened and no grouping
  // change is flagged.
  if (GetGroupIndex(AItemIndex) == AGroupIndex) return;
  TUpdateScope update(FDataController);
  FDataController->SetGroupingChanged();
  Info()->ChangeGroupIndex(FDataController->GetField(AItemIndex), AGroupIndex);
}

Integer TqvDataControllerGroups::GetGroupIndex(Integer AItemIndex) const {
  return Info()->GetGroupingFieldList()->Find(FDataController->GetField(AItemIndex));
}

Integer TqvDataControllerGroups::GetGroupingItemCount() const { return Info()->GetGroupingFieldList()->GetCount(); }

Integer TqvDataControllerGroups::GetItemIndexByLevel(Integer ALevel) const {
  // The level is a position in the grouping list; the field's own index is the item index, so this
  // is the inverse of GetGroupIndex.
  return Info()->GetGroupingFieldList()->GetItem(ALevel).Field->GetIndex();
}

Integer TqvDataControllerGroups::GetDataGroupIndexByRowIndex(Integer ARowIndex) const {
  return Groups()->GetGroupIndexByRowIndex(ARowIndex);
}

Integer TqvDataControllerGroups::GetDataGroupLevel(Integer ADataGroupIndex) const {
  return Groups()->GetLevel(ADataGroupIndex);
}

Integer TqvDataControllerGroups::GetChildCount(Integer ADataGroupIndex) const {
  return Groups()->GetChildCount(ADataGroupIndex);
}

Integer TqvDataControllerGroups::GetChildDataGroupIndex(Integer ADataGroupIndex, Integer AIndex) const {
  return Groups()->GetChildGroupIndex(ADataGroupIndex, AIndex);
}

Integer TqvDataControllerGroups::GetChildRecordIndex(Integer ADataGroupIndex, Integer AIndex) const {
  Integer position = Groups()->GetChildRecordListIndex(ADataGroupIndex, AIndex);
  // A -1 from the groups is passed through unchanged instead of being mapped as a filtered
  // position.
  return position == -1 ? -1 : Info()->GetRecordIndexByFilteredIndex(position);
}

void TqvDataControllerGroups::LoadRecordIndexes(std::vector<Integer>& AList, Integer ADataGroupIndex) const {
  TqvDataGroups* groups = Groups();
  // An out-of-range group index appends nothing.
  if (ADataGroupIndex < 0 || ADataGroupIndex >= groups->GetCount()) return;
  const TqvDataGroupInfo& group = groups->GetItem(ADataGroupIndex);
  // Above the last grouping level, FirstIndex..LastIndex spans descendant groups. Only those
  // exactly one level deeper are recursed into, because deeper ones are reached through them. For
  // example, with two grouping items a level-0 group visits its level-1 children.
  if (group.Level < GetGroupingItemCount() - 1) {
    for (Integer g = group.FirstIndex; g <= group.LastIndex; ++g)
      if (groups->GetLevel(g) == group.Level + 1) LoadRecordIndexes(AList, g);
  } else {
    // At the deepest level the range holds filtered positions, appended here in view order.
    for (Integer p = group.FirstIndex; p <= group.LastIndex; ++p)
      AList.push_back(Info()->GetRecordIndexByFilteredIndex(p));
  }
}

void TqvDataControllerGroups::LoadRecordIndexesByRowIndex(std::vector<Integer>& AList, Integer ARowIndex) const {
  Integer group = GetDataGroupIndexByRowIndex(ARowIndex);
  // A row that shows no group leaves the list untouched.
  if (group != -1) LoadRecordIndexes(AList, group);
}
