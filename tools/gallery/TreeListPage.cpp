// The tree list as it paints: 10,000 nodes in two bands (one fixed at the left) with an
// indicator, grid lines, images and a sorted column; a smaller one in the grouped style with a
// flat look, two header rows, a new-item row and a footer; and one in the ultra-flat look that
// keeps its focused cell in the inactive selection colours while another control has the focus.
#include "GalleryPage.h"
#include "TreeListGallery.h"
#include "platform/forms/ImgList.h"
#include "treelist/zmTLControl.h"
#include "treelist/zmTLResources.h"

namespace {

// 100 satellites with 99 channels each gives 9,900 channel nodes plus 100 roots: the 10,000 nodes
// the page shows.
constexpr Integer kSatellites = 100;
constexpr Integer kChannelsEach = 99;

// Row defaults to the first header row. Only GroupedTree's Genre column passes 1.
TzmTreeListColumn* AddColumn(TCustomzmTreeListControl* Tree, TComponent* Owner, const char* Caption, Integer Band,
                             Integer Width, Integer Row = 0) {
  TzmTreeListColumn* column = Tree->CreateColumn(&TzmTreeListColumn::StaticClass(), Owner);
  column->SetCaption(Caption);
  column->SetBandIndex(Band);
  column->SetRowIndex(Row);
  column->SetWidth(Width);
  return column;
}

// Two small pictures: a dish for satellites, a screen for channels.
TCustomImageList* NodeImages(TComponent* Owner) {
  // Both 16 x 16 pictures are drawn on a fuchsia ground, and fuchsia is passed as the mask colour.
  // Index 0 is the ellipse drawn for satellites and index 1 the rectangle drawn for channels,
  // matching the SetImageIndex calls in BigTree.
  auto* images = New<TImageList>(Owner);
  images->SetWidth(16);
  images->SetHeight(16);
  for (Integer i = 0; i < 2; ++i) {
    TBitmap bitmap;
    bitmap.SetSize(16, 16);
    TCanvas* c = bitmap.GetCanvas();
    c->GetBrush()->SetColor(clFuchsia);
    c->FillRect(Rect(0, 0, 16, 16));
    c->GetPen()->SetColor(clNavy);
    c->GetBrush()->SetColor(i == 0 ? clSilver : clAqua);
    if (i == 0) {
      c->Ellipse(2, 2, 14, 14);
      c->MoveTo(8, 8);
      c->LineTo(13, 3);
    } else {
      c->Rectangle(1, 3, 15, 12);
      c->MoveTo(5, 14);
      c->LineTo(11, 14);
    }
    images->AddMasked(&bitmap, clFuchsia);
  }
  return images;
}

// A tree list on the page, inside an update bracket the builder ends.
TCustomzmTreeListControl* NewTree(TWinControl* Parent, const char* Name, const TRect& Bounds) {
  // The update bracket is left open. Each builder must call EndUpdate before it expands, sorts or
  // focuses anything.
  auto* tree = New<TCustomzmTreeListControl>(Parent);
  tree->SetName(Name);
  tree->SetParent(Parent);
  tree->SetBoundsRect(Bounds);
  tree->BeginUpdate();
  return tree;
}

TCustomzmTreeListControl* BigTree(TWinControl* Parent) {
  TCustomzmTreeListControl* tree = NewTree(Parent, "Channels", Rect(10, 10, 610, 710));
  tree->SetBandsVisible(true);
  tree->SetIndicatorVisible(true);
  tree->SetShowGrid(true);
  tree->SetNodeImages(NodeImages(Parent));
  TzmTreeListBands* bands = tree->GetBands();
  bands->GetItem(0)->SetCaption("Channel");
  bands->GetItem(0)->SetFixed(TzmGridBandFixed::bfLeft);
  // The band widths equal their columns' sums: 170 + 60 = 230 for band 0, and 110 + 100 + 80 + 130
  // = 420 for band 1.
  bands->GetItem(0)->SetWidth(230);
  bands->Add()->SetCaption("Tuning");
  bands->GetItem(1)->SetWidth(420);
  AddColumn(tree, Parent, "Name", 0, 170);
  AddColumn(tree, Parent, "Number", 0, 60)->SetAlignment(taRightJustify);
  AddColumn(tree, Parent, "Frequency", 1, 110)->SetAlignment(taRightJustify);
  AddColumn(tree, Parent, "Symbol rate", 1, 100)->SetAlignment(taRightJustify);
  AddColumn(tree, Parent, "Polarity", 1, 80);
  AddColumn(tree, Parent, "Provider", 1, 130);
  const char* providers[] = {"Astra", "Hot Bird", "Eutelsat", "Hispasat", "Turksat"};
  // Channel numbers run on across satellites, from 1 to 9,900.
  Integer number = 1;
  for (Integer s = 0; s < kSatellites; ++s) {
    TzmTreeListNode* satellite = tree->AddNode(nullptr);
    satellite->SetStrings(0, "Satellite " + IntToStr(s + 1));
    satellite->SetImageIndex(0);
    for (Integer c = 0; c < kChannelsEach; ++c) {
      TzmTreeListNode* channel = satellite->AddChild();
      channel->SetImageIndex(1);
      channel->SetStrings(0, "Channel " + IntToStr(c + 1));
      channel->SetStrings(1, IntToStr(number++));
      // The frequency stays in 10700..12749 MHz. For s = 2 and c = 3, (111 + 22) % 2050 = 133,
      // which gives "10833 MHz".
      channel->SetStrings(2, IntToStr(10700 + (c * 37 + s * 11) % 2050) + " MHz");
      // The symbol rate cycles through 22000, 27500, 33000 and 38500.
      channel->SetStrings(3, IntToStr(22000 + (c % 4) * 5500));
      channel->SetStrings(4, c % 2 ? "Vertical" : "Horizontal");
      // Providers rotate by c + s, so neighbouring satellites start at different providers.
      channel->SetStrings(5, providers[(c + s) % 5]);
    }
  }
  tree->EndUpdate();
  tree->GetRootNode(0)->SetExpanded(true);
  tree->GetRootNode(2)->SetExpanded(true);
  // Sorting runs after EndUpdate, on the filled tree.
  tree->ColumnAt(0)->SetSorted(TzmTreeListColumnSort::csUp);
  // The focused node is the first satellite's third child in the order the tree holds once sorted.
  tree->GetRootNode(0)->GetItem(2)->SetFocused(true);
  return tree;
}

TCustomzmTreeListControl* GroupedTree(TWinControl* Parent) {
  TCustomzmTreeListControl* tree = NewTree(Parent, "Favourites", Rect(630, 10, 990, 340));
  tree->SetFrameLook(zmflFlat);
  tree->SetRowPaintStyle(zmrpGrouped);
  // Two header rows, so the Genre column (row 1) sits under Favourite and Count.
  tree->SetHeaderPanelRowCount(2);
  tree->SetFooterVisible(true);
  tree->SetIndicatorVisible(true);
  // 330 is the width of row 0's columns, 200 + 120. Genre alone fills row 1 with 320.
  tree->GetBands()->GetItem(0)->SetWidth(330);
  AddColumn(tree, Parent, "Favourite", 0, 200);
  AddColumn(tree, Parent, "Count", 0, 120)->SetAlignment(taRightJustify);
  AddColumn(tree, Parent, "Genre", 0, 320, 1);
  // Only the Count column has a footer cell. A null column gets none.
  tree->OnFooterCellExists = [](TObject*, TzmTreeListColumn* Column, bool& Exists) {
    Exists = Column && Column->GetCaption() == "Count";
  };
  // The footer cell sums the counts.
  tree->OnFooterCustomDraw = [](TObject*, TCanvas*, const TRect&, TzmTreeListNode*, TzmTreeListColumn*, String& AText,
                                TColor&, TFont*, TAlignment&, bool&) { AText = IntToStr(3 + 4 + 5 + 6); };
  // List l holds 3 + l children: 3, 4, 5 and 6. The footer's fixed 3 + 4 + 5 + 6 = 18 matches this
  // loop only while both keep these numbers.
  const char* lists[] = {"News", "Sports", "Films", "Music"};
  for (Integer l = 0; l < 4; ++l) {
    TzmTreeListNode* list = tree->AddNode(nullptr);
    list->SetStrings(0, lists[l]);
    list->SetStrings(1, IntToStr(3 + l));
    for (Integer c = 0; c < 3 + l; ++c) {
      TzmTreeListNode* node = list->AddChild();
      node->SetStrings(0, String(lists[l]) + " " + IntToStr(c + 1));
      // Even lists are "Information" and odd lists "Entertainment".
      node->SetStrings(2, l % 2 ? "Entertainment" : "Information");
    }
  }
  tree->EndUpdate();
  // Only "Sports" starts expanded.
  tree->GetRootNode(1)->SetExpanded(true);
  return tree;
}

TCustomzmTreeListControl* UltraFlatTree(TWinControl* Parent) {
  TCustomzmTreeListControl* tree = NewTree(Parent, "Genres", Rect(630, 360, 990, 710));
  tree->SetFrameLook(zmflUltraFlat);
  tree->SetShowGrid(true);
  tree->SetNewItemRowVisible(true);
  // Only the zmbRowSelect flag is cleared; the other behaviour options are kept.
  tree->SetBehaviorOptions(tree->GetBehaviorOptions() & ~static_cast<TzmTreeListOptions>(zmbRowSelect));
  // Appearance is read as a copy, changed and written back, so other appearance settings stay as
  // they were.
  TzmTreeListAppearance appearance = tree->GetAppearance();
  appearance.HideSelectionWhenInactive = false;
  tree->SetAppearance(appearance);
  AddColumn(tree, Parent, "Genre", 0, 200);
  AddColumn(tree, Parent, "Channels", 0, 100)->SetAlignment(taRightJustify);
  const char* genres[] = {"Information", "Entertainment", "Children", "Education", "Culture"};
  for (Integer g = 0; g < 5; ++g) {
    TzmTreeListNode* genre = tree->AddNode(nullptr);
    genre->SetStrings(0, genres[g]);
    // The genres' channel counts are 10, 20, 30, 40 and 50.
    genre->SetStrings(1, IntToStr(10 * (g + 1)));
    for (Integer c = 0; c < 2; ++c) genre->AddChild()->SetStrings(0, String(genres[g]) + " " + IntToStr(c + 1));
  }
  tree->EndUpdate();
  tree->GetRootNode(0)->SetExpanded(true);
  tree->GetRootNode(3)->SetExpanded(true);
  // The focus goes to the "Entertainment" root, column 1 (Channels).
  tree->SetFocusedNodeColumn(tree->GetRootNode(1), 1, true);
  return tree;
}

void BuildTreeListPage(TWinControl* Parent) {
  New<TTreeListUnitsHolder>(Parent);
  BigTree(Parent);
  GroupedTree(Parent);
  UltraFlatTree(Parent);
}

const TGalleryPageRegistration TreeListPage("Tree list", 1003, &BuildTreeListPage);

}  // namespace
