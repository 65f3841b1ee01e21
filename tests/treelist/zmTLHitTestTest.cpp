// Tree list hit tests: tables of points around header and band edges, in the indicator and
// over a node's parts.
#include "zmTLTestSupport.h"
#include "support/CaseNames.h"

namespace {

struct HitCase {
  const char* Name;
  bool BandsVisible;
  Integer X;
  // Column and Band expect -1 where no column or band is hit.
  Integer Y;  // -1: the middle of the header row; -2: the band row
  TzmTreeListHitKind Kind;
  Integer Column;
  Integer Band;
};

// Hit tests of three 100-pixel columns in one band.
class zmTLHitTest : public TzmTreeListTest {
 protected:
  TzmTreeListHitTestInfo Hit(Integer X, Integer Y) {
    TzmTreeListHitTestInfo hit;
    Tree->CalcHitTest(Point(X, Y), hit);
    return hit;
  }
};

class zmTLHeaderHits : public zmTLHitTest, public ::testing::WithParamInterface<HitCase> {};

// Builds three 100-pixel columns. Y -1 maps to the middle of the header row below the band row; -2
// maps to the middle of the band row.
TEST_P(zmTLHeaderHits, Point) {
  const HitCase& c = GetParam();
  ThreeColumns(c.BandsVisible);
  const TzmTreeListMetrics& m = Tree->GetMetrics();
  Integer y = c.Y == -1 ? m.BandRowHeight + m.HeaderAreaHeight / 2 : (c.Y == -2 ? m.BandRowHeight / 2 : c.Y);
  TzmTreeListHitTestInfo hit = Hit(c.X, y);
  EXPECT_EQ(hit.Kind, c.Kind);
  EXPECT_EQ(hit.ColumnIndex, c.Column);
  EXPECT_EQ(hit.BandIndex, c.Band);
}

// Edges sit at multiples of 100. Up to 3 pixels either side of an edge counts as the left column's
// edge, and 5 pixels right is already the next header. With bands, the last column's right edge is
// the band edge. 350, past the band, hits nothing.
INSTANTIATE_TEST_SUITE_P(
    Edges, zmTLHeaderHits,
    ::testing::Values(HitCase{"InsideAColumn", false, 50, -1, tlhHeader, 0, 0},
                      HitCase{"ThreeLeftOfAnEdge", false, 97, -1, tlhHeaderEdge, 0, 0},
                      HitCase{"ThreeRightOfAnEdge", false, 103, -1, tlhHeaderEdge, 0, 0},
                      HitCase{"FiveRightOfAnEdge", false, 105, -1, tlhHeader, 1, 0},
                      HitCase{"LastColumnHeaderOnly", false, 297, -1, tlhHeaderEdge, 2, 0},
                      HitCase{"RightOfTheLastHeaderOnly", false, 303, -1, tlhHeaderEdge, 2, 0},
                      HitCase{"LastColumnWithBands", true, 297, -1, tlhBandEdge, 2, 0},
                      HitCase{"RightOfTheLastWithBands", true, 303, -1, tlhBandEdge, -1, 0},
                      HitCase{"BandCaption", true, 150, -2, tlhBand, -1, 0},
                      HitCase{"BandEdge", true, 297, -2, tlhBandEdge, -1, 0},
                      HitCase{"RightOfTheBand", true, 303, -2, tlhBandEdge, -1, 0},
                      HitCase{"RightOfTheBandsIsEmpty", true, 350, -2, tlhNowhere, -1, -1},
                      HitCase{"Outside", false, -1, -1, tlhOutside, -1, -1}),
    TCaseNameFromDescription());

TEST_F(zmTLHitTest, RowEdgesInTheIndicator) {
  ThreeColumns(false);
  for (Integer i = 0; i < 6; ++i) Node(IntToStr(i));
  Tree->SetIndicatorVisible(true);
  Tree->SetExtraOptions(Tree->GetExtraOptions() | zmxRowSizing);
  TzmTreeListDrawInfo info;
  Tree->CalcDrawInfo(info);
  // Rows start at RowsRect.Top, and x lies 2 pixels into the indicator.
  Integer rowHeight = Tree->GetRowHeight(), top = info.RowsRect.Top, x = info.IndicatorRect.Left + 2;
  // top + 4 * rowHeight is the bottom of row 3, and 2 pixels below it still belongs to row 3's
  // edge.
  TzmTreeListHitTestInfo hit = Hit(x, top + 4 * rowHeight + 2);
  EXPECT_EQ(hit.Kind, tlhRowEdge);
  EXPECT_EQ(hit.RowIndex, 3) << "2 pixels below row 3 is its edge";
  hit = Hit(x, top + 2);
  EXPECT_EQ(hit.Kind, tlhIndicator);
  EXPECT_EQ(hit.Node, Tree->VisibleNodeAt(0));
  // 6 * rowHeight is the bottom of row 5, the last row, so its edge extends 2 pixels below the
  // rows.
  hit = Hit(x, top + 6 * rowHeight + 2);
  EXPECT_EQ(hit.Kind, tlhRowEdge) << "just below the last row";
  EXPECT_EQ(hit.RowIndex, 5);

  Tree->SetIndicatorVisible(false);
  hit = Hit(200, top + 4 * rowHeight + 2);
  EXPECT_EQ(hit.Kind, tlhRowEdge) << "without an indicator row edges run across the rows";
  // 9 pixels below row 3's bottom is clear of the edge zone, so x = 200 hits row 4's cell in
  // column 2.
  hit = Hit(200, top + 4 * rowHeight + 9);
  EXPECT_EQ(hit.Kind, tlhCell);
  EXPECT_EQ(hit.ColumnIndex, 2);
  EXPECT_EQ(hit.Node, Tree->VisibleNodeAt(4));
}

TEST_F(zmTLHitTest, NodeParts) {
  ThreeColumns(false);
  TzmTreeListNode* root = Node("R");
  TzmTreeListNode* child = Node("C", root);
  Node("G", child);
  root->SetExpanded(true);
  TzmTreeListDrawInfo info;
  Tree->CalcDrawInfo(info);
  // The second row, holding child at depth 1, 3 pixels below its top.
  Integer y = info.RowsRect.Top + Tree->GetRowHeight() + 3;
  struct Part {
    Integer X;
    TzmTreeListHitKind Kind;
  };
  // At depth 1: indent at 0..15, button at 16..31, cell from 40, and past the 300 pixels of
  // columns the row end.
  for (Part p : {Part{5, tlhIndent}, Part{15, tlhIndent}, Part{16, tlhButton}, Part{31, tlhButton}, Part{40, tlhCell},
                 Part{310, tlhRowEnd}}) {
    TzmTreeListHitTestInfo hit = Hit(p.X, y);
    EXPECT_EQ(hit.Kind, p.Kind) << p.X;
    EXPECT_EQ(hit.Node, child) << p.X;
  }
  // The root has no indent, so its button starts at the left edge.
  EXPECT_EQ(Hit(5, info.RowsRect.Top + 3).Kind, tlhButton) << "a root's button is at the left";
  EXPECT_EQ(Tree->GetNodeAt(100, info.RowsRect.Bottom - 2), nullptr) << "below the rows";
}

}  // namespace
