// The class getters of the table and banded views' layout objects: a descendant that answers a
// class of its own gets an object of that class built and used in the layout and the paint.
#include <set>
#include <string>
#include <type_traits>

#include "grid/qvGridBandedTableView.h"
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"

namespace {

// The getter a case substitutes; the hosts that carry the other getters (view info, rows, data
// row, header, filter box, a row's footers) are the test's own in every case.
enum TGetter {
  // One value per getter a case can substitute; gNone leaves every getter at its inherited answer.
  gNone, gFooterPainter, gHeaderSpecific, gGroupByBox, gFilter, gFooter, gIndicator, gHeaderItem,
  gRowsCellsArea, gRowCellsArea, gCell, gPreview, gRowFooters, gRowFooter, gButtons, gBandedHeaderSpecific
};

// The getter the current case substitutes. SetUp sets it and TearDown resets it, and every
// overridden getter reads it through Pick.
TGetter Substituted = gNone;
// Entries are "<class name> built" and "<class name> used". As a set it ignores repeats, so an
// object built or used many times counts once.
std::set<std::string> Notes;

void Note(const TObject* AObject, const char* AWhat) { Notes.insert(AObject->ClassName() + " " + AWhat); }

template <class TNoted, class TClassRef>
TClassRef Pick(TGetter AGetter, TClassRef AInherited) {
  // The noted class when the current case substitutes AGetter; otherwise the inherited answer,
  // unchanged.
  return Substituted == AGetter ? &TNoted::StaticClass() : AInherited;
}

// Notes that it was built (after construction) and that the layout or the paint used it (the
// operation each class names).
#define NOTED_BUILT \
  void AfterConstruction() override { inherited::AfterConstruction(); Note(this, "built"); }

// Noted as used when it draws the footer's items.
class TNotedFooterPainter : public TqvGridFooterPainter {
  QJ_INLINE_CLASS(TNotedFooterPainter, TqvGridFooterPainter)
 public:
  using TqvGridFooterPainter::TqvGridFooterPainter;
  NOTED_BUILT
  void DrawItems() override { Note(this, "used"); inherited::DrawItems(); }
};

// Each noted class notes "built" after construction and "used" in one override, then calls the
// inherited code; this one notes use when the header height is calculated.
class TNotedHeaderSpecific : public TqvGridHeaderViewInfoSpecific {
  QJ_INLINE_CLASS(TNotedHeaderSpecific, TqvGridHeaderViewInfoSpecific)
 public:
  using TqvGridHeaderViewInfoSpecific::TqvGridHeaderViewInfoSpecific;
  NOTED_BUILT
  Integer CalculateHeight() override { Note(this, "used"); return inherited::CalculateHeight(); }
};

class TNotedBandedHeaderSpecific : public TqvGridBandedHeaderViewInfoSpecific {
  QJ_INLINE_CLASS(TNotedBandedHeaderSpecific, TqvGridBandedHeaderViewInfoSpecific)
 public:
  using TqvGridBandedHeaderViewInfoSpecific::TqvGridBandedHeaderViewInfoSpecific;
  NOTED_BUILT
  Integer CalculateHeight() override { Note(this, "used"); return inherited::CalculateHeight(); }
};

class TNotedGroupByBox : public TqvGridGroupByBoxViewInfo {
  QJ_INLINE_CLASS(TNotedGroupByBox, TqvGridGroupByBoxViewInfo)
 public:
  using TqvGridGroupByBoxViewInfo::TqvGridGroupByBoxViewInfo;
  NOTED_BUILT
  Integer CalculateHeight() override { Note(this, "used"); return inherited::CalculateHeight(); }
};

// Noted as used when its painter class is asked for.
class TNotedColumnHeader : public TqvGridColumnHeaderViewInfo {
  QJ_INLINE_CLASS(TNotedColumnHeader, TqvGridColumnHeaderViewInfo)
 public:
  using TqvGridColumnHeaderViewInfo::TqvGridColumnHeaderViewInfo;
  NOTED_BUILT
  TqvGridCellPainterClass GetPainterClass() override { Note(this, "used"); return inherited::GetPainterClass(); }
};

// The header is always this host, so that its item class can be substituted in the gHeaderItem
// case; the host notes nothing itself.
class TNotedHeader : public TqvGridHeaderViewInfo {
  QJ_INLINE_CLASS(TNotedHeader, TqvGridHeaderViewInfo)
 public:
  using TqvGridHeaderViewInfo::TqvGridHeaderViewInfo;
  TqvGridColumnHeaderViewInfoClass GetItemClass() override {
    return Pick<TNotedColumnHeader>(gHeaderItem, inherited::GetItemClass());
  }
};

// Noted as used when the filter buttons are laid out in their area.
class TNotedFilterButtons : public TqvGridFilterButtonsViewInfo {
  QJ_INLINE_CLASS(TNotedFilterButtons, TqvGridFilterButtonsViewInfo)
 public:
  using TqvGridFilterButtonsViewInfo::TqvGridFilterButtonsViewInfo;
  NOTED_BUILT
  void Calculate(const TRect& AArea) override { Note(this, "used"); inherited::Calculate(AArea); }
};

// Built for the gButtons case as well, because only this filter answers the noted buttons class.
class TNotedFilter : public TqvGridFilterViewInfo {
  QJ_INLINE_CLASS(TNotedFilter, TqvGridFilterViewInfo)
 public:
  using TqvGridFilterViewInfo::TqvGridFilterViewInfo;
  NOTED_BUILT
  Integer CalculateHeight() override { Note(this, "used"); return inherited::CalculateHeight(); }
  TqvGridFilterButtonsViewInfoClass GetButtonsViewInfoClass() override {
    return Pick<TNotedFilterButtons>(gButtons, inherited::GetButtonsViewInfoClass());
  }
};

class TNotedFooter : public TqvGridFooterViewInfo {
  QJ_INLINE_CLASS(TNotedFooter, TqvGridFooterViewInfo)
 public:
  using TqvGridFooterViewInfo::TqvGridFooterViewInfo;
  NOTED_BUILT
  Integer CalculateHeight() override { Note(this, "used"); return inherited::CalculateHeight(); }
};

// Noted as used each time it adds a row's indicator item.
class TNotedIndicator : public TqvGridIndicatorViewInfo {
  QJ_INLINE_CLASS(TNotedIndicator, TqvGridIndicatorViewInfo)
 public:
  using TqvGridIndicatorViewInfo::TqvGridIndicatorViewInfo;
  NOTED_BUILT
  TOwned<TqvCustomGridIndicatorItemViewInfo> AddRowIndicatorItem(TqvCustomGridRowViewInfo* ARow) override {
    Note(this, "used");
    return inherited::AddRowIndicatorItem(ARow);
  }
};

// Serves both cells-area cases: the one asked of the rows and the one asked of a data row.
class TNotedCellsArea : public TqvGridDataRowCellsAreaViewInfo {
  QJ_INLINE_CLASS(TNotedCellsArea, TqvGridDataRowCellsAreaViewInfo)
 public:
  using TqvGridDataRowCellsAreaViewInfo::TqvGridDataRowCellsAreaViewInfo;
  NOTED_BUILT
  bool HasNoColumns() override { Note(this, "used"); return inherited::HasNoColumns(); }
};

class TNotedCell : public TqvGridDataCellViewInfo {
  QJ_INLINE_CLASS(TNotedCell, TqvGridDataCellViewInfo)
 public:
  using TqvGridDataCellViewInfo::TqvGridDataCellViewInfo;
  NOTED_BUILT
  TqvGridCellPainterClass GetPainterClass() override { Note(this, "used"); return inherited::GetPainterClass(); }
};

class TNotedPreview : public TqvGridPreviewCellViewInfo {
  QJ_INLINE_CLASS(TNotedPreview, TqvGridPreviewCellViewInfo)
 public:
  using TqvGridPreviewCellViewInfo::TqvGridPreviewCellViewInfo;
  NOTED_BUILT
  TqvGridCellPainterClass GetPainterClass() override { Note(this, "used"); return inherited::GetPainterClass(); }
};

// Noted as used when its items are calculated.
class TNotedRowFooter : public TqvGridRowFooterViewInfo {
  QJ_INLINE_CLASS(TNotedRowFooter, TqvGridRowFooterViewInfo)
 public:
  using TqvGridRowFooterViewInfo::TqvGridRowFooterViewInfo;
  NOTED_BUILT
  void CalculateItems() override { Note(this, "used"); inherited::CalculateItems(); }
};

class TNotedRowFooters : public TqvGridRowFootersViewInfo {
  QJ_INLINE_CLASS(TNotedRowFooters, TqvGridRowFootersViewInfo)
 public:
  using TqvGridRowFootersViewInfo::TqvGridRowFootersViewInfo;
  NOTED_BUILT
  Integer CalculateHeight() override { Note(this, "used"); return inherited::CalculateHeight(); }
  TqvGridRowFooterViewInfoClass GetItemClass() override {
    return Pick<TNotedRowFooter>(gRowFooter, inherited::GetItemClass());
  }
};

class TNotedDataRow : public TqvGridDataRowViewInfo {
  QJ_INLINE_CLASS(TNotedDataRow, TqvGridDataRowViewInfo)
 public:
  using TqvGridDataRowViewInfo::TqvGridDataRowViewInfo;
  TqvGridDataRowCellsAreaViewInfoClass GetCellsAreaViewInfoClass() override {
    return Pick<TNotedCellsArea>(gRowCellsArea, inherited::GetCellsAreaViewInfoClass());
  }
  TqvGridDataCellViewInfoClass GetCellViewInfoClass(Integer AIndex) override {
    return Pick<TNotedCell>(gCell, inherited::GetCellViewInfoClass(AIndex));
  }
  TqvGridPreviewCellViewInfoClass GetPreviewViewInfoClass() override {
    return Pick<TNotedPreview>(gPreview, inherited::GetPreviewViewInfoClass());
  }
  TqvGridRowFootersViewInfoClass GetFootersViewInfoClass() override {
    // The gRowFooter case needs these noted row footers too, because only they answer the noted
    // row footer class.
    return Substituted == gRowFooters || Substituted == gRowFooter ? &TNotedRowFooters::StaticClass()
                                                                   : inherited::GetFootersViewInfoClass();
  }
};

class TNotedRows : public TqvGridRowsViewInfo {
  QJ_INLINE_CLASS(TNotedRows, TqvGridRowsViewInfo)
 public:
  using TqvGridRowsViewInfo::TqvGridRowsViewInfo;
  TqvCustomGridRecordViewInfoClass GetRecordViewInfoClass(TqvCustomGridRecord* ARecord) override {
    TqvCustomGridRecordViewInfoClass result = inherited::GetRecordViewInfoClass(ARecord);
    // Only the plain data row class is replaced; any other record class passes through unchanged.
    return result == &TqvGridDataRowViewInfo::StaticClass() ? &TNotedDataRow::StaticClass() : result;
  }
  TqvGridDataRowCellsAreaViewInfoClass GetDataRowCellsAreaViewInfoClass() override {
    return Pick<TNotedCellsArea>(gRowsCellsArea, inherited::GetDataRowCellsAreaViewInfoClass());
  }
};

class TNotedTableViewInfo : public TqvGridTableViewInfo {
  QJ_INLINE_CLASS(TNotedTableViewInfo, TqvGridTableViewInfo)
 public:
  using TqvGridTableViewInfo::TqvGridTableViewInfo;
  // The records and the header are always the noted hosts. The other parts are substituted only
  // when the case names them.
  TqvCustomGridRecordsViewInfoClass GetRecordsViewInfoClass() const override { return &TNotedRows::StaticClass(); }
  TqvGridFooterPainterClass GetFooterPainterClass() const override {
    return Pick<TNotedFooterPainter>(gFooterPainter, inherited::GetFooterPainterClass());
  }
  TqvCustomGridPartViewInfoClass GetGroupByBoxViewInfoClass() const override {
    return Pick<TNotedGroupByBox>(gGroupByBox, inherited::GetGroupByBoxViewInfoClass());
  }
  TqvCustomGridPartViewInfoClass GetHeaderViewInfoClass() const override { return &TNotedHeader::StaticClass(); }
  TqvGridHeaderViewInfoSpecificClass GetHeaderViewInfoSpecificClass() const override {
    return Pick<TNotedHeaderSpecific>(gHeaderSpecific, inherited::GetHeaderViewInfoSpecificClass());
  }
  TqvCustomGridPartViewInfoClass GetFilterViewInfoClass() const override {
    // The noted filter also serves as host for the gButtons case.
    return Substituted == gFilter || Substituted == gButtons ? &TNotedFilter::StaticClass()
                                                             : inherited::GetFilterViewInfoClass();
  }
  TqvCustomGridPartViewInfoClass GetFooterViewInfoClass() const override {
    return Pick<TNotedFooter>(gFooter, inherited::GetFooterViewInfoClass());
  }
  TqvGridIndicatorViewInfoClass GetIndicatorViewInfoClass() const override {
    return Pick<TNotedIndicator>(gIndicator, inherited::GetIndicatorViewInfoClass());
  }
};

class TNotedTableView : public TqvGridTableView {
  QJ_INLINE_CLASS(TNotedTableView, TqvGridTableView)
 public:
  using TqvGridTableView::TqvGridTableView;
  // Makes the view build the noted view info, which holds every substitution of the plain table.
  TqvGridViewHandlerClass GetViewInfoClass() const override { return &TNotedTableViewInfo::StaticClass(); }
};

class TNotedBandedTableViewInfo : public TqvGridBandedTableViewInfo {
  QJ_INLINE_CLASS(TNotedBandedTableViewInfo, TqvGridBandedTableViewInfo)
 public:
  using TqvGridBandedTableViewInfo::TqvGridBandedTableViewInfo;
  // Substitutes only the banded header specific; the banded view's other parts keep their
  // inherited classes.
  TqvGridHeaderViewInfoSpecificClass GetHeaderViewInfoSpecificClass() const override {
    return Pick<TNotedBandedHeaderSpecific>(gBandedHeaderSpecific, inherited::GetHeaderViewInfoSpecificClass());
  }
};

class TNotedBandedTableView : public TqvGridBandedTableView {
  QJ_INLINE_CLASS(TNotedBandedTableView, TqvGridBandedTableView)
 public:
  using TqvGridBandedTableView::TqvGridBandedTableView;
  TqvGridViewHandlerClass GetViewInfoClass() const override { return &TNotedBandedTableViewInfo::StaticClass(); }
};

struct TClassGetterCase {
  const char* Name;
  TGetter Getter;
  const char* NotedClass;
  bool Banded;
  // Lets the test framework print a case by its name.
  friend void PrintTo(const TClassGetterCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class GridTableClassGetters : public TGridTableViewTest, public ::testing::WithParamInterface<TClassGetterCase> {
 protected:
  void SetUp() override {
    TGridTableViewTest::SetUp();
    Notes.clear();
    // Set after the base SetUp and after the notes are cleared, before any view of this case is
    // built.
    Substituted = GetParam().Getter;
  }
  void TearDown() override {
    TGridTableViewTest::TearDown();
    // Reset after the base teardown, so that later tests get the inherited classes.
    Substituted = gNone;
  }
  // Every part shown: the group-by box with a grouped column, group footers and the footer with
  // a count, the filter box, the indicator and a preview line; then laid out and painted.
  template <class TView>
  void ShowEveryPart() {
    FGrid->SetBounds(0, 0, 480, 380);
    auto* level = New<TqvGridLevel>(FForm);
    FGrid->GetRootLevel()->AddChild(level);
    auto* view = New<TView>(FForm);
    level->SetGridView(view);
    // A banded view gets one band before its columns are created.
    if constexpr (std::is_base_of_v<TqvGridBandedTableView, TView>) view->GetBands()->Add();
    for (const char* caption : {"A", "B", "C"}) {
      TqvGridColumn* column = view->CreateColumn();
      column->SetCaption(caption);
      // Each column holds strings, which FillGridRecordValues then fills for four records.
      view->GetDataController()->ChangeValueTypeClass(column->GetIndex(), TqvStringValueType::Class());
    }
    FillGridRecordValues(view->GetDataController(), 4);
    TqvGridTableOptionsView* options = view->GetOptionsView();
    options->SetIndicator(true);
    options->SetFooter(true);
    // Group footers that always show give the rows their row footers.
    options->SetGroupFooters(gfAlwaysVisible);
    view->GetFiltering()->SetVisible(fvAlways);
    view->GetPreview()->SetColumn(view->GetColumn(2));
    view->GetPreview()->SetVisible(true);
    // A count of column B in the footer gives the footer and its painter items to draw.
    TqvDataSummaryItem* item = view->GetDataController()->GetSummary()->GetFooterSummaryItems()->Add();
    item->SetItemLink(view->GetColumn(1));
    item->SetKind(skCount);
    // Grouping by column A puts a column in the group-by box and makes group rows.
    view->GetColumn(0)->SetGroupIndex(0);
    Pump();
    // All groups are expanded, so data rows, their cells and their previews are laid out under the
    // groups.
    view->GetViewData()->Expand(true);
    // Laying out and then painting reaches both the layout overrides and the paint overrides.
    Relayout(view);
    PaintSiteOnSentinel(view->GetSite());
  }
};

TEST_P(GridTableClassGetters, BuildAndUseTheClassADescendantAnswers) {
  if (GetParam().Banded)
    ShowEveryPart<TNotedBandedTableView>();
  else
    ShowEveryPart<TNotedTableView>();
  const std::string noted = GetParam().NotedClass;
  // Every case must find its noted class both built and used.
  EXPECT_TRUE(Notes.count(noted + " built")) << "built";
  EXPECT_TRUE(Notes.count(noted + " used")) << "used";
}

// Each case gives the getter to substitute, the class expected in the notes, and whether the view
// is banded.
INSTANTIATE_TEST_SUITE_P(
    Getters, GridTableClassGetters,
    ::testing::Values(
        TClassGetterCase{"view info GetFooterPainterClass", gFooterPainter, "TNotedFooterPainter", false},
        TClassGetterCase{"view info GetHeaderViewInfoSpecificClass", gHeaderSpecific, "TNotedHeaderSpecific", false},
        TClassGetterCase{"banded view info GetHeaderViewInfoSpecificClass", gBandedHeaderSpecific,
                         "TNotedBandedHeaderSpecific", true},
        TClassGetterCase{"view info GetGroupByBoxViewInfoClass", gGroupByBox, "TNotedGroupByBox", false},
        TClassGetterCase{"view info GetFilterViewInfoClass", gFilter, "TNotedFilter", false},
        TClassGetterCase{"view info GetFooterViewInfoClass", gFooter, "TNotedFooter", false},
        TClassGetterCase{"view info GetIndicatorViewInfoClass", gIndicator, "TNotedIndicator", false},
        TClassGetterCase{"header GetItemClass", gHeaderItem, "TNotedColumnHeader", false},
        TClassGetterCase{"filter box GetButtonsViewInfoClass", gButtons, "TNotedFilterButtons", false},
        TClassGetterCase{"rows GetDataRowCellsAreaViewInfoClass", gRowsCellsArea, "TNotedCellsArea", false},
        TClassGetterCase{"data row GetCellsAreaViewInfoClass", gRowCellsArea, "TNotedCellsArea", false},
        TClassGetterCase{"data row GetCellViewInfoClass", gCell, "TNotedCell", false},
        TClassGetterCase{"data row GetPreviewViewInfoClass", gPreview, "TNotedPreview", false},
        TClassGetterCase{"row GetFootersViewInfoClass", gRowFooters, "TNotedRowFooters", false},
        TClassGetterCase{"row footers GetItemClass", gRowFooter, "TNotedRowFooter", false}),
    TCaseNameFromDescription());

#undef NOTED_BUILT

}  // namespace
