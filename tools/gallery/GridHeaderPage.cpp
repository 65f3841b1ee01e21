// The table view's header page: header cells in every state the mouse gives them (normal, hot,
// pressed), sort marks both ways, filter buttons normal, hot, pressed and active, a header glyph,
// the header bitmap behind the cells, and the customization form listing hidden columns.
// A cell shows the state its caption names, so the page shows every state without a mouse.
#include "GalleryGrid.h"
#include "GalleryPage.h"
#include "core/qvData.h"
#include "grid/qvGrid.h"
#include "grid/qvGridLevel.h"
#include "grid/qvGridTableCustomizationForm.h"
#include "grid/qvGridTableView.h"

namespace {

// The state named at the start of a caption ("Hot ...", "Pressed ...").
TqvButtonState CaptionState(const String& ACaption, const char* APrefix = "") {
  // rfind(x, 0) == 0 tests for a prefix. With the prefix "Filter ", "Filter Hot" gives hot. With
  // no prefix, "Hot sorted" gives hot but "Filter Hot" gives normal, and any other caption gives
  // normal.
  const String prefix(APrefix);
  if (ACaption.rfind(prefix + "Hot", 0) == 0) return qvbsHot;
  if (ACaption.rfind(prefix + "Pressed", 0) == 0) return qvbsPressed;
  return qvbsNormal;
}

class TGalleryHeaderCellPainter : public TqvGridColumnHeaderPainter {
  QJ_INLINE_CLASS(TGalleryHeaderCellPainter, TqvGridColumnHeaderPainter)
 public:
  using TqvGridColumnHeaderPainter::TqvGridColumnHeaderPainter;
  // The header cell's state comes from its own text, not from the mouse. So "Pressed sorted" draws
  // pressed, while "Filter Pressed" draws as a normal cell.
  TqvButtonState GetState() override { return CaptionState(GetViewInfo()->GetText()); }
};

class TGalleryFilterButtonPainter : public TqvGridColumnHeaderFilterButtonPainter {
  QJ_INLINE_CLASS(TGalleryFilterButtonPainter, TqvGridColumnHeaderFilterButtonPainter)
 public:
  using TqvGridColumnHeaderFilterButtonPainter::TqvGridColumnHeaderFilterButtonPainter;
  // Draws the filter drop-down button in the state named after "Filter " in the column's caption.
  // The button view info's IsActive flag is passed along with it.
  void DrawContent() override {
    auto* button = static_cast<TqvGridColumnHeaderFilterButtonViewInfo*>(GetViewInfo());
    button->GetLookAndFeelPainter()->DrawFilterDropDownButton(
        GetCanvas(), button->GetBounds(), CaptionState(button->GetColumn()->GetCaption(), "Filter "),
        button->IsActive());
  }
};

class TGalleryFilterButton : public TqvGridColumnHeaderFilterButtonViewInfo {
  QJ_INLINE_CLASS(TGalleryFilterButton, TqvGridColumnHeaderFilterButtonViewInfo)
 public:
  using TqvGridColumnHeaderFilterButtonViewInfo::TqvGridColumnHeaderFilterButtonViewInfo;
  // Filter button areas of the gallery's header cells are drawn by the painter above.
  TqvGridCellPainterClass GetPainterClass() override { return &TGalleryFilterButtonPainter::StaticClass(); }
};

class TGalleryHeaderCell : public TqvGridColumnHeaderViewInfo {
  QJ_INLINE_CLASS(TGalleryHeaderCell, TqvGridColumnHeaderViewInfo)
 public:
  using TqvGridColumnHeaderViewInfo::TqvGridColumnHeaderViewInfo;
  TqvGridCellPainterClass GetPainterClass() override { return &TGalleryHeaderCellPainter::StaticClass(); }
  void GetAreaViewInfoClasses(const std::function<void(TqvGridColumnHeaderAreaViewInfoClass)>& AProc) override {
    inherited::GetAreaViewInfoClasses([&AProc](TqvGridColumnHeaderAreaViewInfoClass AClass) {
      // Only the filter button area class is replaced; every other area class is passed on as the
      // base class reports it.
      AProc(AClass == &TqvGridColumnHeaderFilterButtonViewInfo::StaticClass() ? &TGalleryFilterButton::StaticClass()
                                                                              : AClass);
    });
  }
};

class TGalleryHeader : public TqvGridHeaderViewInfo {
  QJ_INLINE_CLASS(TGalleryHeader, TqvGridHeaderViewInfo)
 public:
  using TqvGridHeaderViewInfo::TqvGridHeaderViewInfo;
  // The header creates gallery cells in place of the standard ones.
  TqvGridColumnHeaderViewInfoClass GetItemClass() override { return &TGalleryHeaderCell::StaticClass(); }
};

class TGalleryHeaderViewInfo : public TqvGridTableViewInfo {
  QJ_INLINE_CLASS(TGalleryHeaderViewInfo, TqvGridTableViewInfo)
 public:
  using TqvGridTableViewInfo::TqvGridTableViewInfo;
  // The view info builds the gallery header, which links the view to the cells below it.
  TqvCustomGridPartViewInfoClass GetHeaderViewInfoClass() const override { return &TGalleryHeader::StaticClass(); }
};

class TGalleryHeaderView : public TqvGridTableView {
  QJ_INLINE_CLASS(TGalleryHeaderView, TqvGridTableView)
 public:
  using TqvGridTableView::TqvGridTableView;

 protected:
  // Everything the page customises starts here. AddHeaderGrid creates this view, so each header
  // built on the page uses the gallery classes.
  TqvGridViewHandlerClass GetViewInfoClass() const override { return &TGalleryHeaderViewInfo::StaticClass(); }
};

// By default a column is unsorted, with filtering on and no glyph. Columns given only a caption
// and a width therefore get filter buttons.
struct TGalleryHeaderColumn {
  const char* Caption;
  Integer Width;
  TqvDataSortOrder SortOrder = soNone;
  bool Filtering = true;
  bool Glyph = false;
};

// A grid at R whose table view has the given columns over a few rows.
TGalleryHeaderView* AddHeaderGrid(TWinControl* Parent, const TRect& R, std::initializer_list<TGalleryHeaderColumn> AColumns) {
  auto* view = AddGalleryGridView<TGalleryHeaderView>(Parent, R);
  for (const TGalleryHeaderColumn& c : AColumns) {
    TqvGridColumn* column = view->CreateColumn();
    column->SetCaption(c.Caption);
    column->SetWidth(c.Width);
    column->GetOptions()->SetFiltering(c.Filtering);
    view->GetDataController()->ChangeValueTypeClass(column->GetIndex(), TqvStringValueType::Class());
    if (c.Glyph) {
      // The glyph is 12 by 12: a navy circle on a fuchsia ground.
      auto glyph = MakeOwned<TBitmap>();
      glyph->SetSize(12, 12);
      glyph->GetCanvas()->GetBrush()->SetColor(clFuchsia);
      glyph->GetCanvas()->FillRect(Rect(0, 0, 12, 12));
      glyph->GetCanvas()->GetBrush()->SetColor(clNavy);
      glyph->GetCanvas()->Ellipse(1, 1, 11, 11);
      column->SetHeaderGlyph(glyph.get());
    }
  }
  TqvCustomDataController* data = view->GetDataController();
  // Three rows, and every cell of row r reads "Row r+1". A filter equal to "Row 1" therefore keeps
  // only the first row.
  data->SetRecordCount(3);
  for (Integer r = 0; r < 3; ++r)
    for (Integer c = 0; c < data->GetItemCount(); ++c) data->SetValue(r, c, "Row " + std::to_string(r + 1));
  Integer i = 0;
  // i follows the order of AColumns, which is also the order the columns were created in, so
  // GetColumn(i) is the column described by c.
  for (const TGalleryHeaderColumn& c : AColumns) {
    if (c.SortOrder != soNone) view->GetColumn(i)->SetSortOrder(c.SortOrder);
    ++i;
  }
  return view;
}

void BuildGridHeaderPage(TWinControl* Parent) {
  // Each grid is two cells and a gap wide: 2 * 220 + 20 = 460. Each row of grids sits in the
  // 90-pixel grid height.
  const Integer width = 2 * kCellWidth + kCellGap;
  Integer top = kMargin;
  AddLabel(Parent, kMargin, top, "Header cells: normal, hot, pressed", width);
  AddHeaderGrid(Parent, Bounds(kMargin, top + kLabelHeight, width, 90),
                {{"Normal", 140, soNone, false}, {"Hot", 140, soNone, false}, {"Pressed", 140, soNone, false}});

  // The right-hand grids start at 12 + 460 + 20 = 492.
  const Integer right = kMargin + width + kCellGap;
  AddLabel(Parent, right, top, "Sort marks and a glyph", width);
  AddHeaderGrid(Parent, Bounds(right, top + kLabelHeight, width, 90),
                {{"Ascending", 140, soAscending, false}, {"Descending", 140, soDescending, false},
                 {"Glyph", 140, soNone, false, true}});

  // The next row of grids begins 16 + 90 + 20 = 126 pixels lower.
  top += kLabelHeight + 90 + kCellGap;
  AddLabel(Parent, kMargin, top, "Filter buttons: normal, hot, pressed, active", width);
  // The "Filter " captions set only the button states. The header cells themselves stay normal,
  // because none of these captions starts with "Hot" or "Pressed".
  TGalleryHeaderView* filters =
      AddHeaderGrid(Parent, Bounds(kMargin, top + kLabelHeight, width, 90),
                    {{"Filter Normal", 110}, {"Filter Hot", 110}, {"Filter Pressed", 110}, {"Active", 100}});
  TqvGridColumn* active = filters->GetColumn(3);
  TqvDataFilterCriteria* criteria = filters->GetDataController()->GetFilter();
  // Only the "Active" column gets a filter condition and switched-on filtering; the other three
  // buttons differ only by caption.
  criteria->AddItem(nullptr, active, okEqual, String("Row 1"), "Row 1");
  criteria->SetActive(true);

  AddLabel(Parent, right, top, "Sorted, hot and pressed with filter buttons", width);
  // Here the captions set the header cells' states, "Hot sorted" hot and "Pressed sorted" pressed.
  // The filter buttons, whose captions lack "Filter ", stay normal.
  AddHeaderGrid(Parent, Bounds(right, top + kLabelHeight, width, 90),
                {{"Hot sorted", 140, soAscending}, {"Pressed sorted", 140, soDescending}, {"Plain", 140}});

  top += kLabelHeight + 90 + kCellGap;
  AddLabel(Parent, kMargin, top, "The header bitmap behind the cells", width);
  TGalleryHeaderView* bitmapView = AddHeaderGrid(Parent, Bounds(kMargin, top + kLabelHeight, width, 90),
                                                 {{"Caption", 120, soAscending}, {"Other", 120}});
  // The header bitmap is an 8 by 8 sky-blue square with its top-left and bottom-right 4 by 4
  // quarters white.
  TBitmap* bitmap = bitmapView->GetBackgroundBitmaps()->GetValue(TqvGridTableBackgroundBitmaps::bbHeader);
  bitmap->SetSize(8, 8);
  bitmap->GetCanvas()->GetBrush()->SetColor(clSkyBlue);
  bitmap->GetCanvas()->FillRect(Rect(0, 0, 8, 8));
  bitmap->GetCanvas()->GetBrush()->SetColor(clWhite);
  bitmap->GetCanvas()->FillRect(Rect(0, 0, 4, 4));
  bitmap->GetCanvas()->FillRect(Rect(4, 4, 8, 8));

  AddLabel(Parent, right, top, "Customization form: the hidden columns", width);
  TGalleryHeaderView* hidden = AddHeaderGrid(Parent, Bounds(right, top + kLabelHeight, 200, 90),
                                             {{"Name", 100}, {"Frequency", 80}, {"Symbol rate", 80}, {"Audio PID", 80}});
  // Columns 1 to 3 are hidden, leaving only Name in the grid. The three hidden columns are the
  // ones the customization form is to list.
  for (Integer i = 1; i < 4; ++i) hidden->GetColumn(i)->SetVisible(false);
  // The form's class comes from the view's controller. Given the page as its parent, it is shown
  // on the page, 20 pixels right of the 200-wide grid.
  auto* form = hidden->GetController()->GetCustomizationFormClass()->Create(hidden->GetController());
  form->SetParent(Parent);
  form->SetBounds(right + 220, top + kLabelHeight, 180, 200);
  form->Show();
}

const TGalleryPageRegistration GridHeaderPageRegistration("Grid header", 401, &BuildGridHeaderPage);

}  // namespace
