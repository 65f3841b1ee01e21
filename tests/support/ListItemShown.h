// Whether a list box shows an item: whole within the rows its window shows, and, for a list that
// highlights its selected item, selected and painted in the highlight colour.
#pragma once

#include <gtest/gtest.h>

#include "platform/forms/StdCtrls.h"
#include "support/ControlPixels.h"

// The item lies whole in the list's client area.
inline ::testing::AssertionResult ShowsItemWhole(TCustomListBox* AList, Integer AIndex) {
  const TRect r = AList->ItemRect(AIndex);
  if (r.Top >= 0 && r.Bottom <= AList->GetClientHeight()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "item " << AIndex << " lies at " << r << " in a client area "
                                       << AList->GetClientHeight() << " high, top index " << AList->GetTopIndex();
}

// The item is the selected one, shown whole, its row painted in the highlight colour at its right
// end (clear of its text and of any picture at its left).
inline void ExpectItemShownHighlighted(TCustomListBox* AList, Integer AIndex) {
  EXPECT_EQ(AList->GetItemIndex(), AIndex);
  ASSERT_TRUE(ShowsItemWhole(AList, AIndex));
  const TRect r = AList->ItemRect(AIndex);
  EXPECT_EQ(ControlPixelOf(AList, {r.Right - 3, (r.Top + r.Bottom) / 2}), RgbOf(clHighlight));
}
