// Tree list painting read back from the screen: tree lines and their dots, expand buttons in each
// look, images, the indicator's glyphs, focus marks, selection colours, bands with a fixed band
// under horizontal scrolling, headers, the footer panel, grid lines and the empty areas.
#include "platform/forms/ImgList.h"
#include "support/CaseNames.h"
#include "support/ControlPixels.h"
#include "support/PixelProbe.h"
#include "zmTLTestSupport.h"

namespace {

// The glyph and paint hooks the tests look at.
class TPaintTreeList : public TTestTreeList {
  // The using declarations make the protected indicator-glyph and grid-colour queries public, so
  // tests can check what the control decides to draw as well as the pixels it draws.
  QJ_INLINE_CLASS(TPaintTreeList, TTestTreeList)
 public:
  using TTestTreeList::TTestTreeList;
  using TCustomzmTreeList::GetRowIndicatorGlyph;
  using TCustomzmTreeList::GetGridLinesColor;
};

// Each appearance colour is a distinct solid colour, so a pixel read back shows which part painted
// it; kBack is the control's own colour, expected wherever nothing else draws.
constexpr TColor kLines = clRed;
constexpr TColor kBack = clWhite;
constexpr TColor kGrid = clBlue;
constexpr TColor kSelection = clNavy;
constexpr TColor kInactive = clOlive;
constexpr TColor kSeparator = clFuchsia;
constexpr TColor kBand = clTeal;
constexpr TColor kHeader = clSilver;

// Swaps the fixture's tree for a TPaintTreeList at 380 by 280 on the form, gives it the colours
// above and two columns 150 and 100 wide, and reads the result back pixel by pixel through At.
class zmTLPaint : public TzmTreeListTest {
 protected:
  void SetUp() override {
    TzmTreeListTest::SetUp();
    Paint = Add<TPaintTreeList>(Form, "Paint", Rect(10, 10, 390, 290));
    // The old tree is freed before Tree is pointed at the new control, so the base fixture's Tree
    // and Paint refer to the same control for the rest of the test.
    Free(Tree);
    Tree = Paint;
    Paint->SetColor(kBack);
    TzmTreeListAppearance a = Paint->GetAppearance();
    a.TreeLinesColor = kLines;
    a.GridLinesColor = kGrid;
    a.SelectionBackColor = kSelection;
    a.InactiveSelectionBackColor = kInactive;
    a.FixedBandSeparatorColor = kSeparator;
    a.BandBackColor = kBand;
    a.HeaderBackColor = kHeader;
    Paint->SetAppearance(a);
    NameColumn = Column("Name");
    NameColumn->SetWidth(150);
    ValueColumn = Column("Value");
    ValueColumn->SetWidth(100);
    // Lets the first layout and paint finish before any test reads the screen.
    Pump();
  }
  // The appearance is read, edited and written back as one value, so a test's lambda changes only
  // the fields it assigns and keeps the colours set in SetUp.
  void Change(const std::function<void(TzmTreeListAppearance&)>& Edit) {
    TzmTreeListAppearance a = Paint->GetAppearance();
    Edit(a);
    Paint->SetAppearance(a);
  }
  // The pixel at a point of the tree list's client area, after every pending paint.
  uint32_t At(Integer X, Integer Y) {
    // The point goes from the tree list's client coordinates to screen coordinates and then to the
    // form's, because ClientPixel reads from the form.
    Pump();
    return ClientPixel(Form, Form->ScreenToClient(Paint->ClientToScreen(Point(X, Y))));
  }
  uint32_t At(TPoint P) { return At(P.X, P.Y); }
  void FocusElsewhere() {
    // The probe control is created on first use, 5 by 5 at the form's origin, and reused by later
    // calls; focusing it takes the focus away from the tree list.
    if (!Other) Other = Add<TProbeControl>(Form, "Other", Rect(0, 0, 5, 5));
    Other->SetFocus();
    Pump();
  }
  TzmTreeListDrawInfo Info() {
    TzmTreeListDrawInfo info;
    // CalcDrawInfo fills in the layout rectangles (rows area, headers, fixed band, footer and so
    // on) that the tests use to place their probes.
    Paint->CalcDrawInfo(info);
    return info;
  }
  // A root with two children (the first expanded) and a second root.
  void SmallTree() {
    // Shows four rows, R1, A, B and R2. R2 stays collapsed, so R2a is hidden but R2 still has a
    // child and a button.
    R1 = Node("R1");
    A = Node("A", R1);
    B = Node("B", R1);
    R2 = Node("R2");
    Node("R2a", R2);
    R1->SetExpanded(true);
    Pump();
  }
  Integer RowTop(TzmTreeListNode* N) { return Paint->GetNodeRect(N).Top; }
  // The centre is rounded down: a row with Top 20 and height 17 gives 28.
  Integer RowCenter(TzmTreeListNode* N) {
    TRect r = Paint->GetNodeRect(N);
    return r.Top + r.Height() / 2;
  }
  // The x of a node's connector: the middle of its level's cell.
  Integer ConnectorX(TzmTreeListNode* N) { return Info().RowsRect.Left + N->GetLevel() * 16 + 7; }

  TPaintTreeList* Paint = nullptr;
  TProbeControl* Other = nullptr;
  TzmTreeListColumn* NameColumn = nullptr;
  TzmTreeListColumn* ValueColumn = nullptr;
  TzmTreeListNode *R1 = nullptr, *A = nullptr, *B = nullptr, *R2 = nullptr;
};

// ------------------------------------------------------------------ tree lines and buttons

TEST_F(zmTLPaint, DottedLinesKeepTheirPlacesWhereverTheRowsStart) {
  SmallTree();
  // One header row of odd height moves the rows area by an odd number of pixels.
  Paint->SetFrameLook(Paint->GetMetrics().TextHeight % 2 == 0 ? zmflFlat : zmflStandard);
  // With an odd header row, turning headers on moves the rows down by an odd number of pixels. The
  // second pass then checks the same dot parity, counted from RowsRect, against an origin shifted
  // by an odd amount.
  ASSERT_EQ(Paint->GetMetrics().HeaderRowHeight % 2, 1);
  for (bool headers : {false, true}) {
    Paint->SetHeadersVisible(headers);
    TzmTreeListDrawInfo info = Info();
    // The scan runs along A's horizontal connector, from just right of its vertical line to the
    // last pixel of A's level cell, at Left + 31.
    Integer y = RowCenter(A), from = ConnectorX(A) + 1, to = info.RowsRect.Left + 2 * 16 - 1;
    for (Integer x = from; x < to; ++x) {
      // The dots are counted from the rows area's top-left corner: offsets 24 and 25 add to 49,
      // which is odd, so there is a dot; offsets 25 and 25 give background.
      bool dot = ((x - info.RowsRect.Left) + (y - info.RowsRect.Top)) % 2 != 0;
      EXPECT_EQ(At(x, y), dot ? Rgb(kLines) : Rgb(kBack)) << "x " << x << " with headers " << headers;
    }
  }
}

TEST_F(zmTLPaint, SolidLinesJoinTheRowsAndLeaveOutTheEnds) {
  SmallTree();
  Change([](TzmTreeListAppearance& a) { a.TreeLinesStyle = zmtlSolid; });
  // x0 is the line through the roots' level, x1 the line through the children's level.
  Integer x0 = ConnectorX(R1), x1 = ConnectorX(A);
  EXPECT_EQ(At(x0, RowTop(R1)), Rgb(kBack)) << "the first root has no line above its button";
  // The bottom pixel of R1's row is still line, because R1's line carries on down to R2.
  EXPECT_EQ(At(x0, RowTop(R1) + Paint->GetNodeRect(R1).Height() - 1), Rgb(kLines)) << "on to the next root";
  EXPECT_EQ(At(x0, RowCenter(A)), Rgb(kLines)) << "the root's line passes its children";
  EXPECT_EQ(At(x1, RowTop(A)), Rgb(kLines));
  EXPECT_EQ(At(x1, RowCenter(B)), Rgb(kLines)) << "a last child's line reaches its centre";
  // Two pixels below B's centre the child line has ended, because B is R1's last child.
  EXPECT_EQ(At(x1, RowCenter(B) + 2), Rgb(kBack)) << "and stops there";
  // Three pixels right of the child line, on B's centre row, is the horizontal connector to B.
  EXPECT_EQ(At(x1 + 3, RowCenter(B)), Rgb(kLines)) << "the connector";
  // Six pixels below R2's centre there is nothing, because R2 is the last root.
  EXPECT_EQ(At(x0, RowCenter(R2) + 6), Rgb(kBack)) << "the last root has no line below its button";
}

TEST_F(zmTLPaint, HiddenTreeLinesAndButtonsDrawNothing) {
  SmallTree();
  Change([](TzmTreeListAppearance& a) {
    a.TreeLinesVisible = false;
    a.ExpandButtonsVisible = false;
  });
  TzmTreeListDrawInfo info = Info();
  // The roots' level and the children's two levels, up to where their texts start.
  TRect roots{info.RowsRect.Left, RowTop(R1), info.RowsRect.Left + 16, RowTop(R2) + Paint->GetNodeRect(R2).Height()};
  TRect children{info.RowsRect.Left + 16, RowTop(A), info.RowsRect.Left + 32, RowTop(R2)};
  // An empty box is expected for each part: no pixel in it differs from the background.
  for (const TRect& part : {roots, children})
    EXPECT_EQ(InkBoxOf(part.Width(), part.Height(), Rgb(kBack),
                       [&](int x, int y) { return At(part.Left + x, part.Top + y); }),
              TRect{});
}

// Pairs a row paint style with a frame look; Name gives both the printed name and the generated
// case name.
struct TButtonCase {
  const char* Name;
  TzmRowPaintStyle Style;
  TzmTreeListFrameLook Look;
};

// Makes gtest print a case by its name instead of its bytes.
void PrintTo(const TButtonCase& Case, std::ostream* Out) { *Out << Case.Name; }

class zmTLPaintButtons : public zmTLPaint, public ::testing::WithParamInterface<TButtonCase> {};

TEST_P(zmTLPaintButtons, APlusForACollapsedNodeAndAMinusForAnExpandedOne) {
  Paint->SetRowPaintStyle(GetParam().Style);
  Paint->SetFrameLook(GetParam().Look);
  SmallTree();
  // Whatever the look, the sign's bars are drawn in a dark colour around the button's centre.
  auto dark = [&](Integer x, Integer y) {
    uint32_t p = At(x, y);
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x60;
  };
  for (TzmTreeListNode* node : {R1, R2}) {
    TRect row = Paint->GetNodeRect(node);
    Integer left = Info().RowsRect.Left;
    // The centre of the button's box: the sign's crossing.
    Integer cx = left + 7, cy = row.Top + row.Height() / 2;
    bool found = false, vertical = false;
    // The 5 by 5 search around the expected centre allows for a pixel or two of offset between
    // looks. A point that is dark together with the points two pixels left and right of it is
    // taken as the horizontal bar.
    for (Integer dx = -2; dx <= 2 && !found; ++dx)
      for (Integer dy = -2; dy <= 2 && !found; ++dy)
        if (dark(cx + dx, cy + dy) && dark(cx + dx - 2, cy + dy) && dark(cx + dx + 2, cy + dy)) {
          found = true;
          // The vertical bar is looked for at the same point, two pixels above and below.
          vertical = dark(cx + dx, cy + dy - 2) && dark(cx + dx, cy + dy + 2);
        }
    EXPECT_TRUE(found) << "a bar across the button of " << node->GetStrings(0);
    // R1 is expanded and should show a minus; R2 is collapsed and should show a plus with its
    // vertical bar.
    EXPECT_EQ(vertical, !node->GetExpanded()) << node->GetStrings(0);
  }
}

INSTANTIATE_TEST_SUITE_P(Looks, zmTLPaintButtons,
                         ::testing::Values(TButtonCase{"StandardBox", zmrpStandard, zmflStandard},
                                           TButtonCase{"GroupedBitmap", zmrpGrouped, zmflFlat},
                                           TButtonCase{"GroupedUltraFlatBox", zmrpGrouped, zmflUltraFlat}),
                         TCaseNameFromDescription());

// Both pictures are 12 pixels wide. (5,5) lies on the horizontal bar, which both share. (5,3) lies
// on the vertical bar, which only the plus has. (2,9) is the button face in both.
TEST_F(zmTLPaint, TheGroupedLooksButtonPicturesAreMadeAtStart) {
  for (bool plus : {false, true}) {
    TBitmap* glyph = plus ? ExpandPlusBitmap() : ExpandMinusBitmap();
    ASSERT_EQ(glyph->GetWidth(), 12);
    TCanvas* c = glyph->GetCanvas();
    EXPECT_EQ(ColorToRGB(c->GetPixel(5, 5)), ColorToRGB(clBtnText)) << "the minus bar";
    EXPECT_EQ(ColorToRGB(c->GetPixel(5, 3)), ColorToRGB(plus ? clBtnText : clBtnFace)) << "the plus bar";
    EXPECT_EQ(ColorToRGB(c->GetPixel(2, 9)), ColorToRGB(clBtnFace));
  }
}

TEST_F(zmTLPaint, TheGroupedStyleFillsParentRowsAndIndentsInTheGroupColours) {
  Paint->SetRowPaintStyle(zmrpGrouped);
  Change([](TzmTreeListAppearance& a) { a.GroupRowBackColor = clYellow; });
  SmallTree();
  TzmTreeListDrawInfo info = Info();
  // R1's value cell, a parent row's cell that the grouped style fills with the group colour.
  TRect parent = Paint->GetCellRect(R1, 1);
  EXPECT_EQ(At(parent.Left + 40, parent.Top + 2), Rgb(clYellow)) << "a parent row";
  // Three pixels into the rows area, on A's row, is A's level-0 indent, which takes the group
  // colour.
  EXPECT_EQ(At(info.RowsRect.Left + 3, RowCenter(A)), Rgb(clYellow)) << "the indent of a child";
  // A is a leaf, so its value cell keeps the control's colour.
  EXPECT_EQ(At(Paint->GetCellRect(A, 1).Left + 40, RowCenter(A) - 2), Rgb(kBack)) << "a child's cells";
  // The handler changes the colour for level 0 only and leaves other levels at the appearance's
  // colour.
  Paint->OnLevelColor = [](TObject*, Integer Level, TColor& Color) {
    if (Level == 0) Color = clLime;
  };
  // Forces a repaint so the handler's colour is used in the pixels read back next.
  Paint->Invalidate();
  EXPECT_EQ(At(parent.Left + 40, parent.Top + 2), Rgb(clLime)) << "the level colour event";
  EXPECT_EQ(At(info.RowsRect.Left + 1, RowTop(R1) + 2), Rgb(clLime)) << "the parent's indent";
  EXPECT_EQ(At(info.RowsRect.Left + 3, RowCenter(A)), Rgb(clLime)) << "the child's level 0";
}

// ------------------------------------------------------------------ images and the indicator

TEST_F(zmTLPaint, NodeImagesAndStateImagesSitBeforeTheText) {
  auto* images = New<TImageList>(Form);
  images->SetWidth(8);
  images->SetHeight(8);
  auto* states = New<TImageList>(Form);
  states->SetWidth(6);
  states->SetHeight(6);
  // Each list gets a single bitmap of its own size in one solid colour, so index 0 in each list is
  // a plain block that is easy to find.
  for (auto [list, color] : {std::pair{images, clGreen}, std::pair{states, clMaroon}}) {
    TBitmap bitmap;
    bitmap.SetSize(list->GetWidth(), list->GetHeight());
    bitmap.GetCanvas()->GetBrush()->SetColor(color);
    bitmap.GetCanvas()->FillRect(Rect(0, 0, list->GetWidth(), list->GetHeight()));
    list->Add(&bitmap, nullptr);
  }
  Paint->SetNodeImages(images);
  Paint->SetNodeStateImages(states);
  TzmTreeListNode* plain = Node("Plain");
  TzmTreeListNode* marked = Node("Marked");
  // Only Marked has a state image; Plain's image index is set to -1.
  marked->SetStateIndex(0);
  plain->SetImageIndex(-1);
  Pump();
  // left is where the level-0 cell ends. The 6-wide state image starts there and the 8-wide image
  // starts at left + 6, so left + 3 lies in the state image, left + 10 in the image, and left + 14
  // is past both.
  Integer left = Info().RowsRect.Left + 16;
  EXPECT_EQ(At(left + 3, RowCenter(marked)), Rgb(clMaroon)) << "the state image first";
  EXPECT_EQ(At(left + 6 + 4, RowCenter(marked)), Rgb(clGreen)) << "then the image";
  EXPECT_EQ(At(left + 4, RowCenter(plain)), Rgb(kBack)) << "image -1 leaves its place empty";
  EXPECT_EQ(At(left + 6 + 8, RowCenter(marked)), Rgb(kBack)) << "the cell after the images";
}

TEST_F(zmTLPaint, TheIndicatorShowsTheRowsState) {
  Paint->SetIndicatorVisible(true);
  Paint->KeepsSelection = true;
  SmallTree();
  // No other node has been focused, so R1, the first row, holds the focus.
  EXPECT_EQ(Paint->GetRowIndicatorGlyph(R1), zigArrow) << "the focused row";
  EXPECT_EQ(Paint->GetRowIndicatorGlyph(A), -1);
  // With multi-select on and A and B selected, the focused R1 switches to the multi-arrow and each
  // other selected row gets a dot.
  Paint->SetBehaviorOptions(Paint->GetBehaviorOptions() | zmbMultiSelect);
  A->SetSelected(true);
  B->SetSelected(true);
  EXPECT_EQ(Paint->GetRowIndicatorGlyph(A), zigMultiDot) << "a selected row";
  EXPECT_EQ(Paint->GetRowIndicatorGlyph(R1), zigMultiArrow) << "the focused row among several selected";
  // Multi-select and row select are both cleared before ShowEditor; the assertion below checks
  // that the editor actually opened.
  Paint->SetBehaviorOptions(Paint->GetBehaviorOptions() & ~(zmbMultiSelect | zmbRowSelect));
  Paint->ShowEditor();
  ASSERT_EQ(Paint->GetInteractionState(), tlsEditing);
  EXPECT_EQ(Paint->GetRowIndicatorGlyph(R1), zigEdit) << "the row being edited";
  Paint->EndEditing();
  // With the editor closed and no selection left, only the focus arrow remains to be drawn.
  Paint->Selection.clear();
  // The arrow is drawn in the focused row's indicator cell only.
  auto ink = [&](TzmTreeListNode* N) {
    TRect row = Paint->GetNodeRect(N);
    return CountOf(12, row.Height(), 0x000000, [&](int x, int y) { return At(row.Left + x, row.Top + y); });
  };
  // R1 needs more than five extra black pixels over R2; R2 and A, neither of which has a glyph,
  // must match.
  EXPECT_GT(ink(R1), ink(R2) + 5);
  EXPECT_EQ(ink(R2), ink(A)) << "a face without a glyph";
}

// ------------------------------------------------------------------ focus and selection

TEST_F(zmTLPaint, TheFocusRectangleFollowsTheFocusAndTheSettings) {
  SmallTree();
  // Without row select the focus frame surrounds the focused cell only.
  Paint->SetBehaviorOptions(Paint->GetBehaviorOptions() & ~zmbRowSelect);
  TRect cell = Paint->GetCellRect(R1, 0);
  // The dotted frame along the cell's top edge: the focused cell's selection colour inverted by turns.
  auto dots = [&] {
    Integer inverted = 0;
    for (Integer x = cell.Left + 1; x < cell.Left + 20; ++x) inverted += At(x, cell.Top) == (~Rgb(kSelection) & 0xFFFFFF);
    return inverted;
  };
  // Once the focus has gone, the selection is hidden and the cell shows kBack, so an inactive
  // frame shows up as inverted kBack.
  auto inverted = [&] { return At(cell.Left + 5, cell.Top) == (~Rgb(kBack) & 0xFFFFFF); };
  Paint->SetFocus();
  Pump();
  EXPECT_GT(dots(), 5) << "a focus rectangle while focused";
  FocusElsewhere();
  ASSERT_FALSE(Paint->IsFocusedWithin());
  EXPECT_EQ(dots(), 0) << "hidden while inactive";
  EXPECT_FALSE(inverted());
  // Switching this option off keeps the frame while the control is inactive; it is then drawn over
  // kBack.
  Change([](TzmTreeListAppearance& a) { a.HideFocusRectWhenInactive = false; });
  EXPECT_TRUE(inverted()) << "an inverted frame while inactive";
}

TEST_F(zmTLPaint, SelectedRowsTakeTheSelectionColoursOnlyWhileFocused) {
  Paint->KeepsSelection = true;
  Paint->SetBehaviorOptions(Paint->GetBehaviorOptions() | zmbMultiSelect);
  SmallTree();
  A->SetSelected(true);
  TRect cell = Paint->GetCellRect(A, 1);
  // A probe three pixels inside the right end of A's value cell.
  TPoint probe{cell.Right - 3, cell.Top + 3};
  Paint->SetFocus();
  EXPECT_EQ(At(probe), Rgb(kSelection));
  FocusElsewhere();
  EXPECT_EQ(At(probe), Rgb(kBack)) << "hidden while inactive";
  Change([](TzmTreeListAppearance& a) { a.HideSelectionWhenInactive = false; });
  EXPECT_EQ(At(probe), Rgb(kInactive));
}

// While the focus is elsewhere the selection is hidden, except on the focused node while something
// from outside is dragged over the control: it shows where a drop lands, without a focus frame.
TEST_F(zmTLPaint, TheFocusedRowShowsTheDropTargetWhileInactive) {
  SmallTree();
  Change([](TzmTreeListAppearance& a) { a.HideFocusRectWhenInactive = false; });
  A->SetFocused(true);
  FocusElsewhere();
  const TRect name = Paint->GetCellRect(A, 0), value = Paint->GetCellRect(A, 1);
  auto back = [&](const TRect& Cell) { return At(Cell.Right - 3, Cell.Top + Cell.Height() / 2); };
  ASSERT_EQ(back(value), Rgb(kBack)) << "hidden while inactive";
  // The drag object lives on the stack; the control's pointer to it is cleared before it goes out
  // of scope.
  TDragObject drag;
  Paint->SetExternalDragObject(&drag);
  EXPECT_EQ(back(name), Rgb(kSelection));
  EXPECT_EQ(back(value), Rgb(kSelection));
  EXPECT_EQ(At(value.Left + 5, value.Top), Rgb(kSelection)) << "no inverted focus frame over the drop target";
  EXPECT_EQ(back(Paint->GetCellRect(B, 1)), Rgb(kBack)) << "another node";
  Paint->SetExternalDragObject(nullptr);
  EXPECT_EQ(back(value), Rgb(kBack)) << "the drag left";
}

// Without multi-select the focused node counts as selected: its focused cell (with row select its
// row) takes the selection colours while the focus is within the control.
struct TFocusedNodeCase {
  const char* Name;
  bool RowSelect;
  // Case colours: FocusedCell expects only the name cell, the focused column, in kSelection;
  // RowSelect expects both.
  TColor Name0, Value1;  // the backgrounds of the focused node's two cells while focused
};

void PrintTo(const TFocusedNodeCase& Case, std::ostream* Out) { *Out << Case.Name; }

class zmTLPaintFocusedNode : public zmTLPaint, public ::testing::WithParamInterface<TFocusedNodeCase> {
 protected:
  // The background is read three pixels inside the cell's right edge, at its vertical middle.
  uint32_t CellBack(TzmTreeListNode* N, Integer Column) {
    TRect cell = Paint->GetCellRect(N, Column);
    return At(cell.Right - 3, cell.Top + cell.Height() / 2);
  }
};

TEST_P(zmTLPaintFocusedNode, TakesTheSelectionColoursWhileTheFocusIsWithin) {
  const TFocusedNodeCase& c = GetParam();
  // Row select is removed first and added back only for the RowSelect case, whatever the default
  // options were.
  TzmTreeListOptions options = Paint->GetBehaviorOptions() & ~zmbRowSelect;
  Paint->SetBehaviorOptions(c.RowSelect ? options | zmbRowSelect : options);
  SmallTree();
  Change([](TzmTreeListAppearance& a) { a.SelectionForeColor = clYellow; });
  A->SetFocused(true);
  Paint->SetFocus();
  EXPECT_EQ(CellBack(A, 0), Rgb(c.Name0));
  EXPECT_EQ(CellBack(A, 1), Rgb(c.Value1));
  // The focused cell's text should show in SelectionForeColor, yellow, over the case's background.
  EXPECT_TRUE(ControlShowsInk(Paint, Paint->GetCellRect(A, 0), clYellow, c.Name0)) << "the selection's text colour";
  EXPECT_EQ(CellBack(B, 0), Rgb(kBack)) << "another node";
  FocusElsewhere();
  EXPECT_EQ(CellBack(A, 0), Rgb(kBack)) << "hidden while inactive";
  Change([](TzmTreeListAppearance& a) { a.HideSelectionWhenInactive = false; });
  EXPECT_EQ(CellBack(A, 0), Rgb(kInactive));
}

INSTANTIATE_TEST_SUITE_P(Options, zmTLPaintFocusedNode,
                         ::testing::Values(TFocusedNodeCase{"FocusedCell", false, kSelection, kBack},
                                           TFocusedNodeCase{"RowSelect", true, kSelection, kSelection}),
                         TCaseNameFromDescription());

TEST_F(zmTLPaint, TheSelectionColoursFollowTheFocusedNodeByMouseAndKeys) {
  SmallTree();
  Paint->SetFocus();
  Pump();
  auto back = [&](TzmTreeListNode* N) {
    TRect cell = Paint->GetCellRect(N, 1);
    return At(cell.Right - 3, cell.Top + cell.Height() / 2);
  };
  const TRect b = Paint->GetCellRect(B, 1);
  // The centre of B's value cell, in screen coordinates for the headless mouse.
  const TPoint click = Paint->ClientToScreen(Point(b.Left + b.Width() / 2, b.Top + b.Height() / 2));
  Headless::MoveMouse(click.X, click.Y);
  Headless::MouseDown();
  // Pumping between press and release lets each mouse message be handled before the next one is
  // sent.
  Pump();
  Headless::MouseUp();
  Pump();
  ASSERT_EQ(Paint->GetFocusedNode(), B);
  EXPECT_EQ(back(B), Rgb(kSelection)) << "clicked";
  EXPECT_EQ(back(A), Rgb(kBack));
  // From B, the up arrow moves the focus to A, the row above.
  Headless::PressKey(VK_UP);
  Pump();
  ASSERT_EQ(Paint->GetFocusedNode(), A);
  EXPECT_EQ(back(A), Rgb(kSelection)) << "moved up";
  EXPECT_EQ(back(B), Rgb(kBack)) << "repainted when it lost the focus";
}

TEST_F(zmTLPaint, AColumnColourDifferentFromTheControlsFillsItsCells) {
  SmallTree();
  ValueColumn->SetColor(clAqua);
  // The name column is given the control's own colour, so it should paint exactly like a column
  // with no colour of its own.
  NameColumn->SetColor(kBack);
  TRect value = Paint->GetCellRect(R2, 1), name = Paint->GetCellRect(R2, 0);
  EXPECT_EQ(At(value.Right - 3, value.Top + 2), Rgb(clAqua));
  EXPECT_EQ(At(name.Right - 3, name.Top + 2), Rgb(kBack));
}

// ------------------------------------------------------------------ bands, headers, footer, grid

TEST_F(zmTLPaint, AFixedBandKeepsItsPlaceAndSeparatorWhileTheOthersScroll) {
  Paint->SetBandsVisible(true);
  TzmTreeListBands* bands = Paint->GetBands();
  // Band 0 is fixed left, 120 wide, and holds the name column. Band 1 is 600 wide and holds the
  // aqua value column, so the content is wider than the 380-pixel control and can scroll.
  bands->GetItem(0)->SetFixed(TzmGridBandFixed::bfLeft);
  bands->GetItem(0)->SetWidth(120);
  bands->Add()->SetWidth(600);
  NameColumn->SetWidth(120);
  ValueColumn->SetBandIndex(1);
  ValueColumn->SetWidth(600);
  ValueColumn->SetColor(clAqua);
  SmallTree();
  TzmTreeListDrawInfo info = Info();
  ASSERT_FALSE(info.LeftFixedRect.IsEmpty());
  // The last pixel column of the fixed area is where the separator is drawn.
  Integer strip = info.LeftFixedRect.Right - 1;
  auto fixedColumn = [&] {
    for (TzmTreeListNode* node : {R1, A, B, R2}) {
      EXPECT_EQ(At(strip, RowCenter(node)), Rgb(kSeparator)) << node->GetStrings(0);
      // Four pixels left of the separator, inside the fixed band, no scrolled aqua cell may show
      // through.
      EXPECT_NE(At(strip - 4, RowCenter(node)), Rgb(clAqua)) << "no scrolled cell over the fixed band";
    }
    EXPECT_EQ(At(info.LeftFixedRect.Left + 20, info.BandRowRect.Top + 3), Rgb(kBand)) << "the band caption";
    EXPECT_EQ(At(strip, info.BandRowRect.Top + 3), Rgb(kSeparator));
  };
  fixedColumn();
  EXPECT_EQ(At(info.LeftFixedRect.Right + 20, RowCenter(A)), Rgb(clAqua)) << "the scrolling band's cells";
  // After scrolling, the fixed-band checks are repeated with the rectangles taken before the
  // scroll: the fixed band must not have moved.
  Paint->SetLeftCoord(300);
  ASSERT_GT(Paint->GetHorzOffset(), 0);
  fixedColumn();
}

TEST_F(zmTLPaint, HeadersTakeTheirColourAndEmptyAreasTheControls) {
  SmallTree();
  TzmTreeListDrawInfo info = Info();
  // The bounds of the value column's header.
  TRect header = info.Headers[1].Bounds;
  EXPECT_EQ(At(header.Right - 10, header.Top + 4), Rgb(kHeader));
  EXPECT_EQ(At(info.EmptyRightRect.Left + 5, info.RowsRect.Top + 5), Rgb(kBack)) << "right of the bands";
  EXPECT_EQ(At(info.RowsRect.Left + 100, info.BelowRowsRect.Top + 5), Rgb(kBack)) << "below the last row";
  Paint->SetHeadersVisible(false);
  // Hiding the header area still leaves one header item per column.
  EXPECT_EQ(Info().Headers.size(), 2u) << "items without a header area";
  // y = 2 was inside the header before; with headers hidden it lies in the first row and shows the
  // background.
  EXPECT_EQ(At(info.RowsRect.Left + 100, 2), Rgb(kBack)) << "the rows moved up";
}

TEST_F(zmTLPaint, TheFooterPanelShowsTheColumnsThatHaveAFooterCell) {
  SmallTree();
  // Only the value column gets a footer cell; the name column's part of the panel stays plain.
  Paint->OnFooterCellExists = [&](TObject*, TzmTreeListColumn* Column, bool& Exists) { Exists = Column == ValueColumn; };
  Paint->SetFooterVisible(true);
  TzmTreeListDrawInfo info = Info();
  ASSERT_FALSE(info.FooterRect.IsEmpty());
  TRect value = info.Headers[1].Bounds, name = info.Headers[0].Bounds;
  Integer y = info.FooterRect.Top + info.FooterRect.Height() / 2;
  // Where there is no cell, the footer panel shows the header colour.
  EXPECT_EQ(At(name.Left + 50, y), Rgb(kHeader)) << "the panel";
  bool framed = false;
  // Scans the first six pixels of the value column at the footer's mid-height for the
  // button-shadow edge of a sunken cell.
  for (Integer x = value.Left; x < value.Left + 6; ++x) framed = framed || At(x, y) == Rgb(clBtnShadow);
  EXPECT_TRUE(framed) << "a sunken cell";
}

TEST_F(zmTLPaint, GridLinesTakeTheOverrideColour) {
  SmallTree();
  Paint->SetShowGrid(true);
  TRect row = Paint->GetNodeRect(R2);
  Integer x = Paint->GetCellRect(R2, 1).Left + 30;
  // One pixel above R2's row is the grid line under R1's row.
  EXPECT_EQ(At(x, row.Top - 1), Rgb(kGrid)) << "under the row above";
  // Without an override, the grid colour is the appearance's GridLinesColor.
  EXPECT_EQ(Paint->GetGridLinesColor(), kGrid);
  Change([](TzmTreeListAppearance& a) { a.GridLinesColorOverride = clGreen; });
  EXPECT_EQ(At(x, row.Top - 1), Rgb(clGreen));
}

TEST_F(zmTLPaint, NoBandsPaintsTheAreasButNoRows) {
  SmallTree();
  // Hiding the only band leaves no header items and no cells, but the empty areas must still take
  // the control's colour.
  Paint->GetBands()->GetItem(0)->SetVisible(false);
  Paint->SetIndicatorVisible(true);
  TzmTreeListDrawInfo info = Info();
  EXPECT_TRUE(info.Headers.empty());
  EXPECT_EQ(At(info.ClientBounds.Right - 20, info.ClientBounds.Bottom - 20), Rgb(kBack));
}

TEST_F(zmTLPaint, TheBackgroundIsNeverErased) {
  // A return of 1 from WM_ERASEBKGND tells Windows the background was already erased, so no
  // separate erase runs before painting.
  EXPECT_EQ(Paint->Perform(WM_ERASEBKGND, 0, 0), 1);
}

// ------------------------------------------------------------------ every pixel, whatever the surface held

struct TCoverCase {
  const char* Name;
  TzmRowPaintStyle Style;
  bool Grid;
  bool FixedBand;
  // Panels defaults to false, so only the cases that pass a fifth value turn the panels on.
  bool Panels = false;  // the footer panel and the new-item row
};

void PrintTo(const TCoverCase& Case, std::ostream* Out) { *Out << Case.Name; }

class zmTLPaintCover : public zmTLPaint, public ::testing::WithParamInterface<TCoverCase> {
 protected:
  // Roots with children, a grandchild under every third node, all expanded but the last root:
  // parents, leaves, last children and shallower rows below deeper ones, more than the rows area shows.
  void ManyRows() {
    // Each of the 6 roots has 5 children, and children 1 and 4 each have an expanded grandchild.
    // An expanded root shows 1 + 5 + 2 = 8 rows; five expanded roots and the collapsed last one
    // give 41 rows.
    for (Integer r = 0; r < 6; ++r) {
      TzmTreeListNode* root = Node("R" + IntToStr(r));
      for (Integer c = 0; c < 5; ++c) {
        TzmTreeListNode* child = Node("C" + IntToStr(c), root);
        if (c % 3 == 1) {
          Node("G", child);
          child->SetExpanded(true);
        }
      }
      root->SetExpanded(r < 5);
    }
  }
  // Client pixels a repaint leaves in the colour of a surface nothing painted, as "(x,y)" of the
  // first few: the control's area is filled with that colour first, as pixels of whatever was shown before.
  std::string Unpainted() {
    Pump();
    // The client area is filled with the marker colour through GDI, behind the control's back,
    // then invalidated and painted. Any pixel still in that colour was left untouched by the
    // repaint.
    HDC dc = GetDC(Paint->GetHandle());
    HBRUSH soil = CreateSolidBrush(Headless::kUnpaintedColor);
    TRect all = Paint->GetClientRect();
    FillRect(dc, &all, soil);
    DeleteObject(soil);
    ReleaseDC(Paint->GetHandle(), dc);
    Paint->Invalidate();
    Pump();
    std::string found;
    Integer n = 0;
    TRect client = Paint->GetClientRect();
    for (Integer y = client.Top; y < client.Bottom; ++y)
      for (Integer x = client.Left; x < client.Right; ++x)
        if (At(x, y) == Rgb(static_cast<TColor>(Headless::kUnpaintedColor)) && ++n <= 5)
          found += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    // Empty when every pixel was painted; otherwise, for example, "3 pixels, first
    // (0,0)(1,0)(2,0)".
    return n == 0 ? std::string() : std::to_string(n) + " pixels, first " + found;
  }
};

TEST_P(zmTLPaintCover, EveryPixelOfTheClientAreaIsPainted) {
  const TCoverCase& c = GetParam();
  Paint->SetRowPaintStyle(c.Style);
  Paint->SetShowGrid(c.Grid);
  Paint->SetIndicatorVisible(true);
  if (c.FixedBand) {
    Paint->SetBandsVisible(true);
    Paint->GetBands()->GetItem(0)->SetFixed(TzmGridBandFixed::bfLeft);
    Paint->GetBands()->Add()->SetWidth(300);
    ValueColumn->SetBandIndex(1);
  }
  if (c.Panels) {
    Paint->OnFooterCellExists = [&](TObject*, TzmTreeListColumn*, bool& Exists) { Exists = true; };
    Paint->SetFooterVisible(true);
    Paint->SetNewItemRowVisible(true);
  }
  ManyRows();
  // The last row is cut by the bottom of the rows area.
  TzmTreeListDrawInfo info = Info();
  // If the rows area holds a whole number of rows, the control is made 5 pixels shorter, so the
  // last row is cut. For example, 255 pixels with 17-pixel rows is exactly 15 rows; 250 pixels
  // cuts the fifteenth row.
  if (info.RowsRect.Height() % Paint->GetMetrics().RowHeight == 0) Paint->SetHeight(Paint->GetHeight() - 5);
  ASSERT_EQ(Info().LastRowBottom, -1) << "the rows fill the area";
  EXPECT_EQ(Unpainted(), "");
  // Scrolls so the thirteenth shown node is at the top, then checks coverage again.
  Paint->SetTopVisibleNode(Paint->VisibleNodeAt(12));
  EXPECT_EQ(Unpainted(), "") << "scrolled";
}

// Eight cases combine style, grid, fixed band and panels; the last case has every option on except
// the grid.
INSTANTIATE_TEST_SUITE_P(
    Styles, zmTLPaintCover,
    ::testing::Values(TCoverCase{"StandardWithGrid", zmrpStandard, true, false},
                      TCoverCase{"StandardWithoutGrid", zmrpStandard, false, false},
                      TCoverCase{"GroupedWithGrid", zmrpGrouped, true, false},
                      TCoverCase{"GroupedWithoutGrid", zmrpGrouped, false, false},
                      TCoverCase{"StandardBandedWithGrid", zmrpStandard, true, true},
                      TCoverCase{"GroupedBandedWithoutGrid", zmrpGrouped, false, true},
                      TCoverCase{"StandardWithPanels", zmrpStandard, true, false, true},
                      TCoverCase{"GroupedWithPanels", zmrpGrouped, false, true, true}),
    TCaseNameFromDescription());

}  // namespace
