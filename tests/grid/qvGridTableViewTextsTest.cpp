// The table view's own texts (new item row, group-by box prompt, empty filter, customize button)
// as a host replaces them, and their default texts without a replacement.
#include <functional>
#include <string>

#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"
#include "support/ResourceTexts.h"

namespace {

struct TTableTextCase {
  const char* Name;
  PResStringRec Text;
  const char* Default;
  // The text as the view shows it, on a view made with the filter box always shown.
  std::function<String(TqvGridTableView*)> Shown;
};

std::ostream& operator<<(std::ostream& os, const TTableTextCase& c) { return os << c.Name; }

class GridTableViewTexts : public TGridTableViewTest, public ::testing::WithParamInterface<TTableTextCase> {
 protected:
  String ShownText() {
    TqvGridTableView* view = AddGridTableView(2, 3);
    view->GetFiltering()->SetVisible(fvAlways);
    Relayout(view);
    return GetParam().Shown(view);
  }
};

TEST_P(GridTableViewTexts, ShowTheHostsReplacement) {
  TResourceTextScope texts{{GetParam().Text, "replaced"}};
  EXPECT_EQ(ShownText(), "replaced");
}

TEST_P(GridTableViewTexts, ShowTheirDefaultWithoutAReplacement) { EXPECT_EQ(ShownText(), GetParam().Default); }

INSTANTIATE_TEST_SUITE_P(
    Texts, GridTableViewTexts,
    ::testing::Values(
        TTableTextCase{"new item row", &sqvGridNewItemRowInfoText, "Click here to add a new row",
                       [](TqvGridTableView* V) { return V->GetOptionsView()->GetNewItemRowInfoText(); }},
        TTableTextCase{"group-by box prompt", &sqvGridGroupByBoxCaption, "Drag a column header here to group by that column",
                       [](TqvGridTableView* V) { return V->GetViewInfo()->GetGroupByBoxViewInfo()->GetText(); }},
        TTableTextCase{"empty filter", &sqvGridFilterIsEmpty, "<Filter is Empty>",
                       [](TqvGridTableView* V) { return V->GetViewInfo()->GetFilterViewInfo()->GetText(); }},
        TTableTextCase{"customize button", &sqvGridFilterCustomizeButtonCaption, "Customize...",
                       [](TqvGridTableView* V) {
                         TqvGridFilterButtonsViewInfo* buttons = V->GetViewInfo()->GetFilterViewInfo()->GetButtons();
                         return buttons->GetItem(buttons->GetCount() - 1)->GetText();  // it comes last
                       }}),
    TCaseNameFromDescription());

}  // namespace
