// Summary items of the table view: each names a column, and the stored layout keeps the column
// by its component name. Kept apart from grid/qvGridTableView.h so that only the units that need
// the summaries include them.
#pragma once

#include "core/qvDataSummary.h"
#include "grid/qvGridTableView.h"

class TqvGridTableSummaryItem : public TqvDataSummaryItem, public IqvStoredLayoutObject {
  QJ_CLASS(TqvGridTableSummaryItem, TqvDataSummaryItem)
 public:
  explicit TqvGridTableSummaryItem(TCollection* ACollection) : TqvDataSummaryItem(ACollection) {}
  TqvGridColumn* GetColumn() const;
  void SetColumn(TqvGridColumn* AValue) { SetItemLink(AValue); }

  String GetObjectName() override { return String(); }
  // "Column".
  bool GetProperties(TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, Variant& AValue) override;
  // A name no column of the view has reads as no column.
  void SetPropertyValue(const String& AName, const Variant& AValue) override;
};

class TqvGridTableSummaryGroupItemLink : public TqvDataSummaryGroupItemLink, public IqvStoredLayoutObject {
  QJ_CLASS(TqvGridTableSummaryGroupItemLink, TqvDataSummaryGroupItemLink)
 public:
  explicit TqvGridTableSummaryGroupItemLink(TCollection* ACollection) : TqvDataSummaryGroupItemLink(ACollection) {}
  TqvGridColumn* GetColumn() const;
  void SetColumn(TqvGridColumn* AValue) { SetItemLink(AValue); }

  String GetObjectName() override { return String(); }
  bool GetProperties(TStrings* AProperties) override;
  void GetPropertyValue(const String& AName, Variant& AValue) override;
  void SetPropertyValue(const String& AName, const Variant& AValue) override;
};

