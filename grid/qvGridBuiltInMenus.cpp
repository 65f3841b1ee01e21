// The header and footer menus of table views: their operations and images.
#include "grid/qvGridBuiltInMenus.h"

#include <array>

#include "editors/qvMaskEdit.h"
#include "grid/qvGridTableSummary.h"
#include "grid/qvGridTableView.h"
#include "platform/os/Gdi.h"
#include "platform/rtl/Scopes.h"

// Each string pairs a resource number with its default text. Operations pass a string's address to
// SetCaptionText, and GetCaption of TqvGridGroupByThisField looks up sqvGridRemoveFromGrouping
// itself through GetLocalizedResourceString.
const TResourceString sqvGridSortColumnAsc{64652, "Sort Ascending"};
const TResourceString sqvGridSortColumnDesc{64653, "Sort Descending"};
const TResourceString sqvGridGroupByThisField{64654, "Group By This Field"};
const TResourceString sqvGridRemoveFromGrouping{64655, "Remove from grouping"};
const TResourceString sqvGridGroupByBox{64656, "Group By Box"};
const TResourceString sqvGridShowFooter{64657, "Footer"};
const TResourceString sqvGridShowGroupFooter{64658, "Group Footers"};
const TResourceString sqvGridRemoveColumn{64659, "Remove This Column"};
const TResourceString sqvGridFieldChooser{64660, "Field Chooser"};
const TResourceString sqvGridAlignmentSubMenu{64661, "Alignment"};
const TResourceString sqvGridAlignLeft{64662, "Align Left"};
const TResourceString sqvGridAlignRight{64663, "Align Right"};
const TResourceString sqvGridAlignCenter{64664, "Align Center"};
const TResourceString sqvGridBestFit{64665, "Best Fit"};
const TResourceString sqvGridBestFitAllColumns{64666, "Best Fit (all columns)"};
const TResourceString sqvGridSumMenuItem{64667, "Sum"};
const TResourceString sqvGridMinMenuItem{64668, "Min"};
const TResourceString sqvGridMaxMenuItem{64669, "Max"};
const TResourceString sqvGridCountMenuItem{64670, "Count"};
const TResourceString sqvGridAvgMenuItem{64671, "Average"};
const TResourceString sqvGridNoneMenuItem{64672, "None"};

// Every class declared in the header has an entry here, including the base classes that
// RegisterStandardGridMenus never lists.
QJ_IMPLEMENT_CLASS(TqvGridHeaderPopupMenuOperation)
QJ_IMPLEMENT_CLASS(TqvGridSortColumn)
QJ_IMPLEMENT_CLASS(TqvGridSortColumnAsc)
QJ_IMPLEMENT_CLASS(TqvGridSortColumnDesc)
QJ_IMPLEMENT_CLASS(TqvGridGroupByThisField)
QJ_IMPLEMENT_CLASS(TqvGridShowingPartOperation)
QJ_IMPLEMENT_CLASS(TqvGridGroupByBox)
QJ_IMPLEMENT_CLASS(TqvGridShowFooter)
QJ_IMPLEMENT_CLASS(TqvGridShowGroupFooter)
QJ_IMPLEMENT_CLASS(TqvGridRemoveColumn)
QJ_IMPLEMENT_CLASS(TqvGridFieldChooser)
QJ_IMPLEMENT_CLASS(TqvGridAlignmentSubMenu)
QJ_IMPLEMENT_CLASS(TqvGridAlign)
QJ_IMPLEMENT_CLASS(TqvGridAlignLeft)
QJ_IMPLEMENT_CLASS(TqvGridAlignRight)
QJ_IMPLEMENT_CLASS(TqvGridAlignCenter)
QJ_IMPLEMENT_CLASS(TqvGridBestFit)
QJ_IMPLEMENT_CLASS(TqvGridBestFitAllColumns)
QJ_IMPLEMENT_CLASS(TqvGridFooterPopupMenuOperation)
QJ_IMPLEMENT_CLASS(TqvGridFooterMenuItem)
QJ_IMPLEMENT_CLASS(TqvGridSumMenuItem)
QJ_IMPLEMENT_CLASS(TqvGridMinMenuItem)
QJ_IMPLEMENT_CLASS(TqvGridMaxMenuItem)
QJ_IMPLEMENT_CLASS(TqvGridCountMenuItem)
QJ_IMPLEMENT_CLASS(TqvGridAvgMenuItem)
QJ_IMPLEMENT_CLASS(TqvGridNoneMenuItem)

namespace {

// ---------------------------------------------------------------------------------------------
// Images: 16 x 16 pictures, one character a pixel. The bottom-left pixel is the transparent
// colour, so every picture leaves that corner as background.

constexpr Integer kMenuImageSize = 16;
using TMenuPicture = std::array<const char*, kMenuImageSize>;

// Name is the key the picture is registered under, and RegisterStandardGridMenus refers to it by
// the same string, so the two spellings must match. Rows run from top to bottom, and each row
// holds exactly kMenuImageSize characters, because MakeMenuImage reads that many from every row
// without checking.
struct TMenuImage {
  const char* Name;
  TMenuPicture Rows;
};

// The result is laid out as 0xRRGGBB. Any character not listed, including the '.' used for empty
// pixels, takes the default value, which is why the all-'.' last row of each picture gives the
// bottom-left corner the background colour.
uint32_t MenuPixel(char AKey) {
  switch (AKey) {
    case 'K': return 0x000000;  // black
    case 'D': return 0x808080;  // dark grey
    case 'L': return 0xC0C0C0;  // light grey
    case 'W': return 0xFFFFFF;  // white
    case 'B': return 0x0000C0;  // blue
    case 'N': return 0x000080;  // navy
    case 'R': return 0xC00000;  // red
    case 'G': return 0x008000;  // green
    case 'Y': return 0xFFFF80;  // pale yellow
    default: return 0xFF00FF;   // background
  }
}

// Lookup is by Name, so the order of entries does not matter. A new picture needs sixteen rows of
// sixteen characters, and its last row must start with a character MenuPixel does not map, so the
// corner stays background.
const TMenuImage kMenuImages[] = {
    {"HdrImg1",  // sort ascending: bars growing downwards, an arrow up
     {"................", "..B.............", ".BBB..KK........", "BBBBB.KK........", "..B.............",
      "..B...KKKK......", "..B...KKKK......", "..B.............", "..B...KKKKKK....", "..B...KKKKKK....",
      "..B.............", "..B...KKKKKKKK..", "..B...KKKKKKKK..", "..B.............", "................",
      "................"}},
    {"HdrImg2",  // sort descending: bars shrinking downwards, an arrow down
     {"................", "..B.............", "..B...KKKKKKKK..", "..B...KKKKKKKK..", "..B.............",
      "..B...KKKKKK....", "..B...KKKKKK....", "..B.............", "..B...KKKK......", "..B...KKKK......",
      "..B.............", "BBBBB.KK........", ".BBB..KK........", "..B.............", "................",
      "................"}},
    {"HdrImg3",  // group by this field: a header cell dropped into a box
     {"................", "..LLLLLLLLLL....", "..LWWWWWWWWD....", "..LWKKKKKKWD....", "..DDDDDDDDDD....",
      ".......B........", ".......B........", ".....BBBBB......", "......BBB.......", ".......B........",
      ".DDDDDDDDDDDDDD.", ".DWWWWWWWWWWWWD.", ".DWWWWWWWWWWWWD.", ".DWWWWWWWWWWWWD.", ".DDDDDDDDDDDDDD.",
      "................"}},
    {"HdrImg4",  // align left
     {"................", "................", ".KKKKKKKKKKKK...", "................", ".KKKKKKKK.......",
      "................", ".KKKKKKKKKKKK...", "................", ".KKKKKKKK.......", "................",
      ".KKKKKKKKKKKK...", "................", ".KKKKKKKK.......", "................", "................",
      "................"}},
    {"HdrImg5",  // align right
     {"................", "................", "...KKKKKKKKKKKK.", "................", ".......KKKKKKKK.",
      "................", "...KKKKKKKKKKKK.", "................", ".......KKKKKKKK.", "................",
      "...KKKKKKKKKKKK.", "................", ".......KKKKKKKK.", "................", "................",
      "................"}},
    {"HdrImg6",  // align centre
     {"................", "................", "..KKKKKKKKKKKK..", "................", "....KKKKKKKK....",
      "................", "..KKKKKKKKKKKK..", "................", "....KKKKKKKK....", "................",
      "..KKKKKKKKKKKK..", "................", "....KKKKKKKK....", "................", "................",
      "................"}},
    {"HdrImg7",  // group-by box: a box with a header cell in it above a grid
     {"................", ".DDDDDDDDDDDDDD.", ".DLLLLLLLLLLLLD.", ".DLWWWWWDLLLLLD.", ".DLWKKKWDLLLLLD.",
      ".DLDDDDDDLLLLLD.", ".DDDDDDDDDDDDDD.", ".DWWWWDWWWWDWWD.", ".DDDDDDDDDDDDDD.", ".DWWWWDWWWWDWWD.",
      ".DDDDDDDDDDDDDD.", ".DWWWWDWWWWDWWD.", ".DDDDDDDDDDDDDD.", "................", "................",
      "................"}},
    {"HdrImg8",  // field chooser: a small window with a list
     {"................", ".NNNNNNNNNNNNNN.", ".NNNNNNNNNNWWNN.", ".NLLLLLLLLLLLLN.", ".NLWWWWWWWWWWLN.",
      ".NLWKKKKKKKWWLN.", ".NLWWWWWWWWWWLN.", ".NLWKKKKKWWWWLN.", ".NLWWWWWWWWWWLN.", ".NLWKKKKKKKKWLN.",
      ".NLWWWWWWWWWWLN.", ".NLLLLLLLLLLLLN.", ".NNNNNNNNNNNNNN.", "................", "................",
      "................"}},
    {"HdrImg9",  // best fit: a column between two arrows
     {"................", "................", "......K..K......", "......K..K......", "......K..K......",
      "..B...K..K...B..", ".BB...K..K...BB.", "BBBBBBK..KBBBBBB", ".BB...K..K...BB.", "..B...K..K...B..",
      "......K..K......", "......K..K......", "......K..K......", "................", "................",
      "................"}},
    {"HdrImg10",  // footer: a grid with its bottom line
     {"................", ".DDDDDDDDDDDDDD.", ".DWWWWDWWWWDWWD.", ".DDDDDDDDDDDDDD.", ".DWWWWDWWWWDWWD.",
      ".DDDDDDDDDDDDDD.", ".DWWWWDWWWWDWWD.", ".DDDDDDDDDDDDDD.", ".DWWWWDWWWWDWWD.", ".DDDDDDDDDDDDDD.",
      ".DYYYYYYYYYYYYD.", ".DYKKKYYYYKKKYD.", ".DYYYYYYYYYYYYD.", ".DDDDDDDDDDDDDD.", "................",
      "................"}},
    {"HdrImg11",  // group footers: a group row, its rows and its footer
     {"................", ".DDDDDDDDDDDDDD.", ".DLLLLLLLLLLLLD.", ".DDDDDDDDDDDDDD.", ".DLDWWWDWWWDWWD.",
      ".DLDDDDDDDDDDDD.", ".DLDWWWDWWWDWWD.", ".DLDDDDDDDDDDDD.", ".DLDYYYYYYYYYYD.", ".DLDYKKYYYYKKYD.",
      ".DDDDDDDDDDDDDD.", ".DLLLLLLLLLLLLD.", ".DDDDDDDDDDDDDD.", "................", "................",
      "................"}},
    {"FtrImg1",  // sum
     {"................", "................", "...KKKKKKKKKK...", "...KK......K....", "....KK..........",
      ".....KK.........", "......KK........", ".......KK.......", "......KK........", ".....KK.........",
      "....KK..........", "...KK......K....", "...KKKKKKKKKK...", "................", "................",
      "................"}},
    {"FtrImg2",  // min: the shortest of three bars marked
     {"................", "................", "..........GG....", "..........GG....", "......KK..GG....",
      "......KK..GG....", "......KK..GG....", "......KK..GG....", "..RR..KK..GG....", "..RR..KK..GG....",
      "..RR..KK..GG....", "..RR..KK..GG....", ".KKKKKKKKKKKKK..", "................", "..RR............",
      "................"}},
    {"FtrImg3",  // max: the tallest of three bars marked
     {"................", "................", "..........RR....", "..........RR....", "......KK..RR....",
      "......KK..RR....", "......KK..RR....", "......KK..RR....", "..GG..KK..RR....", "..GG..KK..RR....",
      "..GG..KK..RR....", "..GG..KK..RR....", ".KKKKKKKKKKKKK..", "................", "..........RR....",
      "................"}},
    {"FtrImg4",  // count: a number sign
     {"................", "................", ".....K....K.....", ".....K....K.....", "..KKKKKKKKKKKK..",
      "....K....K......", "....K....K......", "....K....K......", "....K....K......", ".KKKKKKKKKKKK...",
      "...K....K.......", "...K....K.......", "...K....K.......", "................", "................",
      "................"}},
    {"FtrImg5",  // average: bars with a line across their middle
     {"................", "................", "..........KK....", "..........KK....", "......KK..KK....",
      "......KK..KK....", ".RRRRRRRRRRRRRR.", "......KK..KK....", "..KK..KK..KK....", "..KK..KK..KK....",
      "..KK..KK..KK....", "..KK..KK..KK....", ".KKKKKKKKKKKKK..", "................", "................",
      "................"}},
};

// Builds the pixels in row-major order from the top row, so the character at row y and column x
// lands at index y * 16 + x. For example, row 2, column 3 goes to index 35. The bitmap is 16 by 16
// with one plane and 32 bits a pixel.
HBITMAP MakeMenuImage(const TMenuImage& AImage) {
  // Left uninitialised on purpose, because the loop below writes all 256 entries.
  std::array<uint32_t, kMenuImageSize * kMenuImageSize> bits;
  for (Integer y = 0; y < kMenuImageSize; ++y)
    for (Integer x = 0; x < kMenuImageSize; ++x)
      bits[size_t(y * kMenuImageSize + x)] = MenuPixel(AImage.Rows[size_t(y)][x]);
  // CreateBitmap copies the pixel data into the new bitmap, so the local array may go out of scope
  // once the call returns.
  return CreateBitmap(kMenuImageSize, kMenuImageSize, 1, 32, bits.data());
}

// Registers one factory per picture rather than a ready bitmap. The bitmap is built only when the
// registry calls the lambda. The lambda captures a reference into the static array, which lives
// for the whole program, so the reference stays valid whenever it is called.
void RegisterMenuImages() {
  for (const TMenuImage& image : kMenuImages)
    RegisterBitmapResource(image.Name, [&image] { return MakeMenuImage(image); });
}

// ---------------------------------------------------------------------------------------------
// Column facts the items read

bool IsNumericVarType(TVarType AType) {
  // Relies on the variant type codes being contiguous within each of the two ranges. A date counts
  // as numeric here; GetEnabled of the footer items excludes it again for Sum and Average.
  return (AType >= varSmallint && AType <= varDate) || (AType >= varShortInt && AType <= varInt64);
}

// A column with no value type class gives varEmpty. IsNumericVarType rejects that type, so Sum,
// Min, Max and Average are disabled for such a column.
TVarType ColumnVarType(TqvGridColumn* AColumn) {
  TqvValueTypeClass valueType = AColumn->GetDataBinding()->GetValueTypeClass();
  return valueType ? valueType->GetVarType() : varEmpty;
}

// A column without actual properties counts as not being a lookup column.
bool HasLookupProperties(TqvGridColumn* AColumn) {
  TqvCustomEditProperties* properties = AColumn->GetActualProperties();
  return properties && properties->IsLookupEditProperties();
}

// Tests the operation's bit in the properties' supported set. With no actual properties it returns
// false, which is what disables the align items for such a column.
bool ColumnSupports(TqvGridColumn* AColumn, TqvEditSupportedOperations AOperation) {
  TqvCustomEditProperties* properties = AColumn->GetActualProperties();
  return properties && (properties->GetSupportedOperations() & AOperation) != 0;
}

// Every summary item names its column through the link to its item, the grid's and the
// data-aware views' items alike.
TqvGridColumn* SummaryItemColumn(TqvCustomDataSummaryItem* AItem) { return As<TqvGridColumn>(AItem->GetItemLink()); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Header menu

bool TqvGridHeaderPopupMenuOperation::CanHideColumn() const {
  // The null checks come first so that the options and CanHide are only reached on a real column
  // of a real table view.
  TqvGridColumn* column = GetColumn();
  TqvGridTableView* view = GetTableView();
  return column && view && view->GetOptionsCustomize()->ColumnHiding && column->CanHide();
}

// Any order other than soAscending gets the descending caption. Only the two subclasses call this
// constructor, and they pass soAscending or soDescending.
TqvGridSortColumn::TqvGridSortColumn(TMenuItem* AMenuItem, TqvDataSortOrder AOrder)
    : TqvGridHeaderPopupMenuOperation(AMenuItem), FOrder(AOrder) {
  SetCaptionText(AOrder == soAscending ? &sqvGridSortColumnAsc : &sqvGridSortColumnDesc);
  // The sender is ignored. The handler reads the column again at click time instead of keeping one
  // from construction.
  SetHandler([this](TObject*) { Click(); });
}

// Only one of the two sort items can be checked at a time, since a column has a single sort order.
bool TqvGridSortColumn::GetChecked() {
  TqvGridColumn* column = GetColumn();
  return column && column->GetSortOrder() == FOrder;
}

bool TqvGridSortColumn::GetEnabled() {
  TqvGridColumn* column = GetColumn();
  return column && column->CanSort();
}

// Repeats the CanSort test from GetEnabled, so a click does nothing when the column can no longer
// sort.
void TqvGridSortColumn::Click() {
  TqvGridColumn* column = GetColumn();
  if (!column || !column->CanSort()) return;
  // This toggles against the item's order. For a column already sorted ascending, Sort Ascending
  // gives soNone and Sort Descending gives soDescending. The order is read before ClearSorting,
  // which may reset this column's order as well.
  const TqvDataSortOrder order = column->GetSortOrder() == FOrder ? soNone : FOrder;
  TqvCustomDataController* data = column->GetDataController();
  // Clearing every sorting item before setting this column's order leaves this column as the only
  // sorted one.
  if (data->GetSortingItemCount() > 0) data->ClearSorting(true);
  column->SetSortOrder(order);
}

// Starts a new group of items in the menu.
TqvGridGroupByThisField::TqvGridGroupByThisField(TMenuItem* AMenuItem) : TqvGridHeaderPopupMenuOperation(AMenuItem) {
  SetBeginGroup(true);
  SetCaptionText(&sqvGridGroupByThisField);
  SetHandler([this](TObject*) { Click(); });
}

String TqvGridGroupByThisField::GetCaption() {
  TqvGridColumn* column = GetColumn();
  // A group index of -1 means the column is not grouped. Otherwise the caption switches to the
  // remove text while the click still goes to the same Click.
  if (column && column->GetGroupIndex() != -1) return GetLocalizedResourceString(&sqvGridRemoveFromGrouping);
  return inherited::GetCaption();
}

bool TqvGridGroupByThisField::GetEnabled() {
  TqvGridColumn* column = GetColumn();
  return column && column->CanGroup();
}

// The same item both groups and ungroups. The direction is decided by the column's group index at
// the moment of the click.
void TqvGridGroupByThisField::Click() {
  TqvGridColumn* column = GetColumn();
  TqvGridTableView* view = GetTableView();
  if (!column || !view || !column->CanGroup()) return;
  // The group-by box is switched on on every click, including one that ungroups the column.
  view->GetOptionsView()->SetGroupByBox(true);
  const bool grouping = column->GetGroupIndex() == -1;
  // Whether the column may go once grouped is asked while it still shows.
  const bool hides = grouping && column->HidesOnGrouping() && column->CanHide();
  // The grouped-column count is the next free level, so the column becomes the last level. For
  // example, with two columns grouped at 0 and 1, this column gets 2.
  column->SetGroupIndex(grouping ? view->GetGroupedColumnCount() : -1);
  // Ungrouping always makes the column visible, whether or not the grouping had hidden it.
  if (!grouping)
    column->SetVisible(true);
  else if (hides)
    column->SetVisible(false);
}

// Each subclass fixes the operation code, the caption and the begin-group flag.
// TqvGridFieldChooser passes gocCustomization and does not start a group, while TqvGridShowFooter
// passes gocFooter and does.
TqvGridShowingPartOperation::TqvGridShowingPartOperation(TMenuItem* AMenuItem, Integer AOperationCode,
                                                         const TResourceString* ACaption, bool ABeginGroup)
    : TqvGridHeaderPopupMenuOperation(AMenuItem), FOperationCode(AOperationCode) {
  SetBeginGroup(ABeginGroup);
  SetCaptionText(ACaption);
  // The view's current state is read when the item is clicked, so the click always flips it: a
  // showing part is hidden and a hidden part is shown.
  SetHandler([this](TObject*) {
    TqvCustomGridView* view = GetGridView();
    DoViewShowingOperation(view, FOperationCode, !IsViewOperationShowing(view, FOperationCode));
  });
}

// Asks the same query that the handler negates, so the check mark and the effect of a click stay
// consistent.
bool TqvGridShowingPartOperation::GetChecked() { return IsViewOperationShowing(GetGridView(), FOperationCode); }

// TqvGridFieldChooser keeps the inherited check mark and click. This override only hides the item
// where the view does not support the customization operation.
bool TqvGridFieldChooser::GetVisible() { return IsViewOperationSupported(GetGridView(), gocCustomization); }

TqvGridShowGroupFooter::TqvGridShowGroupFooter(TMenuItem* AMenuItem) : TqvGridHeaderPopupMenuOperation(AMenuItem) {
  SetCaptionText(&sqvGridShowGroupFooter);
  SetHandler([this](TObject*) { Click(); });
}

// Every group footer mode other than gfInvisible counts as shown.
bool TqvGridShowGroupFooter::GetChecked() {
  TqvGridTableView* view = GetTableView();
  return view && view->GetOptionsView()->GetGroupFooters() != gfInvisible;
}

void TqvGridShowGroupFooter::Click() {
  TqvGridTableView* view = GetTableView();
  if (!view) return;
  TqvGridTableOptionsView* options = view->GetOptionsView();
  // Turning the footers on always chooses gfVisibleWhenExpanded. Any other visible mode the view
  // had before is not restored after a round trip.
  options->SetGroupFooters(options->GetGroupFooters() == gfInvisible ? gfVisibleWhenExpanded : gfInvisible);
}

// Starts a new group of items in the menu.
TqvGridRemoveColumn::TqvGridRemoveColumn(TMenuItem* AMenuItem) : TqvGridHeaderPopupMenuOperation(AMenuItem) {
  SetBeginGroup(true);
  SetCaptionText(&sqvGridRemoveColumn);
  SetHandler([this](TObject*) { Click(); });
}

bool TqvGridRemoveColumn::GetEnabled() { return CanHideColumn(); }

void TqvGridRemoveColumn::Click() {
  // CanHideColumn is checked again at click time. It also guarantees that GetColumn is not null
  // before SetVisible is called.
  if (CanHideColumn()) GetColumn()->SetVisible(false);
}

// No handler is set. TqvGridAlign names this class as its parent operation class.
TqvGridAlignmentSubMenu::TqvGridAlignmentSubMenu(TMenuItem* AMenuItem) : TqvGridHeaderPopupMenuOperation(AMenuItem) {
  SetBeginGroup(true);
  SetCaptionText(&sqvGridAlignmentSubMenu);
}

TqvGridAlign::TqvGridAlign(TMenuItem* AMenuItem, TAlignment AAlignment, const TResourceString* ACaption)
    : TqvGridHeaderPopupMenuOperation(AMenuItem), FAlignment(AAlignment) {
  SetCaptionText(ACaption);
  SetHandler([this](TObject*) { Click(); });
}

// Reads the actual properties, while Click writes the column's own properties. A column with no
// actual properties has no item checked.
bool TqvGridAlign::GetChecked() {
  TqvGridColumn* column = GetColumn();
  TqvCustomEditProperties* properties = column ? column->GetActualProperties() : nullptr;
  return properties && properties->GetAlignment()->GetHorz() == FAlignment;
}

// Needs actual properties that support horizontal alignment. Without any properties the item is
// disabled.
bool TqvGridAlign::GetEnabled() {
  TqvGridColumn* column = GetColumn();
  return column && ColumnSupports(column, esoHorzAlignment);
}

// Does not repeat the GetEnabled test. It only requires a column.
void TqvGridAlign::Click() {
  TqvGridColumn* column = GetColumn();
  if (!column) return;
  // Own properties are created, as mask-edit properties, only when the column has none. The
  // following line assumes that SetPropertiesClass has made them exist.
  if (!column->GetOwnProperties()) column->SetPropertiesClass(&TqvMaskEditProperties::StaticClass());
  column->GetOwnProperties()->GetAlignment()->SetHorz(FAlignment);
}

// Does nothing when no column was hit.
TqvGridBestFit::TqvGridBestFit(TMenuItem* AMenuItem) : TqvGridHeaderPopupMenuOperation(AMenuItem) {
  SetCaptionText(&sqvGridBestFit);
  SetHandler([this](TObject*) {
    if (TqvGridColumn* column = GetColumn()) column->ApplyBestFit();
  });
}

// Acts on the whole table view rather than the clicked column, so it needs only a table view under
// the click.
TqvGridBestFitAllColumns::TqvGridBestFitAllColumns(TMenuItem* AMenuItem) : TqvGridHeaderPopupMenuOperation(AMenuItem) {
  SetBeginGroup(true);
  SetCaptionText(&sqvGridBestFitAllColumns);
  SetHandler([this](TObject*) {
    if (TqvGridTableView* view = GetTableView()) view->ApplyBestFit(nullptr);
  });
}

// ---------------------------------------------------------------------------------------------
// Footer menu

TqvGridFooterMenuItem::TqvGridFooterMenuItem(TMenuItem* AMenuItem, TqvSummaryKind AKind, const TResourceString* ACaption)
    : TqvGridFooterPopupMenuOperation(AMenuItem), FKind(AKind) {
  // Only the None item starts a group, which sets it apart from the summary kinds above it.
  SetBeginGroup(AKind == skNone);
  SetCaptionText(ACaption);
  // Execute is virtual, so an override changes what a click does.
  SetHandler([this](TObject*) { Execute(); });
}

// The hit type decides the target. A footer cell gives the footer's items, a group footer cell
// gives a summary group's items, and any other hit gives nullptr. With nullptr, GetChecked returns
// false and Execute does nothing.
TqvDataSummaryItems* TqvGridFooterMenuItem::GetTargetSummaryItems() const {
  TqvGridTableView* view = GetTableView();
  if (!view) return nullptr;
  TqvDataSummary* summary = view->GetDataController()->GetSummary();
  if (GetHitType() == gvhtFooterCell) return summary->GetFooterSummaryItems();
  if (GetHitType() != gvhtGroupFooterCell) return nullptr;
  TqvGridPopupMenu* menu = GetGridPopupMenu();
  // cell may be null. In that case every index in the chain below becomes -1 and the default group
  // items are returned.
  auto* cell = As<TqvGridGroupFooterCellHitTest>(menu->GetHitTest());
  TqvDataControllerGroups* groups = view->GetDataController()->GetGroups();
  // Each step passes -1 on when the previous one failed. Otherwise it goes from row to data group,
  // from data group to its level, and from level to the index of the item grouped at that level.
  // For example, row 5 in data group 2 at level 1 might give item 3, the column grouped second.
  const Integer rowIndex = cell ? cell->GetRowIndex() : -1;
  const Integer dataGroup = rowIndex >= 0 ? groups->GetDataGroupIndexByRowIndex(rowIndex) : -1;
  const Integer itemIndex = dataGroup >= 0 ? groups->GetItemIndexByLevel(groups->GetDataGroupLevel(dataGroup)) : -1;
  // The index is checked against the column count before GetColumn is called.
  TqvGridColumn* groupingColumn =
      itemIndex >= 0 && itemIndex < view->GetColumnCount() ? view->GetColumn(itemIndex) : nullptr;
  TqvDataSummaryGroups* summaryGroups = summary->GetSummaryGroups();
  // Searches from the last summary group to the first, so when two groups link the grouping column
  // the later one wins. With no grouping column the loop is skipped.
  for (Integer g = summaryGroups->GetCount() - 1; groupingColumn && g >= 0; --g) {
    TqvDataSummaryGroup* group = summaryGroups->GetItem(g);
    for (Integer l = 0; l < group->GetLinks()->GetCount(); ++l)
      if (SummaryItemColumn(group->GetLinks()->GetItem(l)) == groupingColumn) return group->GetSummaryItems();
  }
  // Used when the group footer's level cannot be resolved, or when no summary group links its
  // grouping column.
  return summary->GetDefaultGroupSummaryItems();
}

// Returns the first item linked to the clicked column whose position is spFooter. Items for the
// same column at other positions are skipped, and with no column the result is nullptr.
TqvDataSummaryItem* TqvGridFooterMenuItem::FindColumnFooterItem(TqvDataSummaryItems* AItems) const {
  TqvGridColumn* column = GetColumn();
  for (Integer i = 0; column && i < AItems->GetCount(); ++i) {
    TqvDataSummaryItem* item = AItems->GetItem(i);
    if (SummaryItemColumn(item) == column && item->GetPosition() == spFooter) return item;
  }
  return nullptr;
}

// Unlike FindColumnFooterItem, this looks at items at every position, both to detect the column
// and to decide None.
bool TqvGridFooterMenuItem::GetChecked() {
  TqvGridColumn* column = GetColumn();
  TqvDataSummaryItems* items = GetTargetSummaryItems();
  if (!column || !items) return false;
  bool hasColumn = false;
  for (Integer i = 0; i < items->GetCount(); ++i) {
    TqvDataSummaryItem* item = items->GetItem(i);
    if (SummaryItemColumn(item) != column) continue;
    hasColumn = true;
    // A kind is checked only when an item of that kind is linked to the column at the footer
    // position.
    if (FKind != skNone && item->GetKind() == FKind && item->GetPosition() == spFooter) return true;
  }
  // None is checked only when no item at any position links the column. A column whose only item
  // is not a footer item therefore checks neither None nor any kind.
  return FKind == skNone && !hasColumn;
}

// Count and None are enabled even without a column. The other kinds need a column that is not a
// lookup column and has a numeric value type.
bool TqvGridFooterMenuItem::GetEnabled() {
  if (FKind == skCount || FKind == skNone) return true;
  TqvGridColumn* column = GetColumn();
  if (!column || HasLookupProperties(column)) return false;
  const TVarType type = ColumnVarType(column);
  // Min and Max accept dates. For a date column, Min and Max are enabled while Sum and Average are
  // not.
  if (FKind == skMin || FKind == skMax) return IsNumericVarType(type);
  return IsNumericVarType(type) && type != varDate;
}

// Works in three steps: it finds the column's footer item in the target items, then removes it for
// None, or else creates or reuses it and sets it to the item's kind.
void TqvGridFooterMenuItem::Execute() {
  TqvGridColumn* column = GetColumn();
  TqvDataSummaryItems* items = GetTargetSummaryItems();
  if (!column || !items) return;
  // Uses the summary of the column's data controller, while the target items come from the view's
  // data controller. The summary's update bracket covers every change below.
  TqvDataSummary* summary = column->GetDataController()->GetSummary();
  summary->BeginUpdate();
  // EndUpdate runs on every way out of the method, including the early return for None.
  TFinally end([summary] { summary->EndUpdate(); });
  // Reusing the existing footer item keeps the column at one footer item instead of adding a
  // second one.
  TqvDataSummaryItem* item = FindColumnFooterItem(items);
  if (FKind == skNone) {
    Free(item);
    return;
  }
  if (!item) item = items->Add();
  // The link and position are set again even on a reused item, so a newly added item ends up equal
  // to a changed one.
  item->SetItemLink(column);
  // Clears the format the item had for its previous kind.
  item->SetFormat(String());
  item->SetKind(FKind);
  item->SetPosition(spFooter);
}

// ---------------------------------------------------------------------------------------------
// Registration

void RegisterStandardGridMenus() {
  // The pictures are registered before the operations that refer to them by name.
  RegisterMenuImages();
  // A null image name registers an operation without a picture. Entries follow the header menu
  // first, then the footer menu, and the align items come after their sub-menu.
  const std::pair<TqvGridPopupMenuOperationClass, const char*> operations[] = {
      {&TqvGridSortColumnAsc::StaticClass(), "HdrImg1"},
      {&TqvGridSortColumnDesc::StaticClass(), "HdrImg2"},
      {&TqvGridGroupByThisField::StaticClass(), "HdrImg3"},
      {&TqvGridGroupByBox::StaticClass(), "HdrImg7"},
      {&TqvGridShowFooter::StaticClass(), "HdrImg10"},
      {&TqvGridShowGroupFooter::StaticClass(), "HdrImg11"},
      {&TqvGridRemoveColumn::StaticClass(), nullptr},
      {&TqvGridFieldChooser::StaticClass(), "HdrImg8"},
      {&TqvGridAlignmentSubMenu::StaticClass(), nullptr},
      {&TqvGridAlignLeft::StaticClass(), "HdrImg4"},
      {&TqvGridAlignRight::StaticClass(), "HdrImg5"},
      {&TqvGridAlignCenter::StaticClass(), "HdrImg6"},
      {&TqvGridBestFit::StaticClass(), "HdrImg9"},
      {&TqvGridBestFitAllColumns::StaticClass(), nullptr},
      {&TqvGridSumMenuItem::StaticClass(), "FtrImg1"},
      {&TqvGridMinMenuItem::StaticClass(), "FtrImg2"},
      {&TqvGridMaxMenuItem::StaticClass(), "FtrImg3"},
      {&TqvGridCountMenuItem::StaticClass(), "FtrImg4"},
      {&TqvGridAvgMenuItem::StaticClass(), "FtrImg5"},
      {&TqvGridNoneMenuItem::StaticClass(), nullptr},
  };
  // Each pair is handed to the operation registry in list order.
  for (const auto& [operation, image] : operations) TqvGridPopupMenuOperations::RegisterOperation(operation, image);
  // The header menu is registered for column header hits, with the table view class as the view
  // class.
  RegisterBuiltInMenu(&TqvGridStdHeaderMenu::StaticClass(), gvhtBit(gvhtColumnHeader),
                      &TqvGridTableView::StaticClass());
  // The footer menu is registered for both footer cells and group footer cells, the two hit types
  // for which GetTargetSummaryItems returns a target.
  RegisterBuiltInMenu(&TqvGridStdFooterMenu::StaticClass(), gvhtBit(gvhtFooterCell) | gvhtBit(gvhtGroupFooterCell),
                      &TqvGridTableView::StaticClass());
}
