#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Ring.h"
#include "support/CaseNames.h"

namespace {

// A script of operations on a ring and on a std::deque side by side: "b" push_back, "f"
// push_front, "B" pop_back, "F" pop_front, "iN" insert at N, "eN" erase at N, "o" erase the odd
// items, "c" clear. Items carry their values in heap blocks, so that a lost or doubled item shows.
struct TRingCase {
  const char* Name;
  const char* Script;
};

class RingScriptTest : public ::testing::TestWithParam<TRingCase> {};

using TItem = std::unique_ptr<int>;

std::vector<int> Values(const TRing<TItem>& ARing) {
  std::vector<int> values;
  for (const TItem& item : ARing) values.push_back(item ? *item : -1);
  return values;
}

std::vector<int> Values(const std::deque<int>& AModel) { return {AModel.begin(), AModel.end()}; }

TEST_P(RingScriptTest, MatchesADeque) {
  TRing<TItem> ring;
  std::deque<int> model;
  int next = 0;
  std::string script = GetParam().Script;
  for (size_t i = 0; i < script.size(); ++i) {
    char op = script[i];
    size_t at = 0;
    if (op == 'i' || op == 'e') at = static_cast<size_t>(script[++i] - '0');
    switch (op) {
      case 'b': ring.push_back(std::make_unique<int>(next)); model.push_back(next++); break;
      case 'f': ring.push_front(std::make_unique<int>(next)); model.push_front(next++); break;
      case 'B': ring.pop_back(); model.pop_back(); break;
      case 'F': ring.pop_front(); model.pop_front(); break;
      case 'i': ring.insert(at, std::make_unique<int>(next)); model.insert(model.begin() + static_cast<long>(at), next++); break;
      case 'e': ring.erase(at); model.erase(model.begin() + static_cast<long>(at)); break;
      case 'o':
        ring.erase_if([](const TItem& AItem) { return *AItem % 2 != 0; });
        std::erase_if(model, [](int AValue) { return AValue % 2 != 0; });
        break;
      case 'c': ring.clear(); model.clear(); break;
    }
    ASSERT_EQ(Values(ring), Values(model)) << "after step " << i;
    ASSERT_EQ(ring.size(), model.size());
    ASSERT_EQ(ring.empty(), model.empty());
    for (size_t k = 0; k < model.size(); ++k) ASSERT_EQ(*ring[k], model[k]);
    if (!model.empty()) {
      ASSERT_EQ(*ring.front(), model.front());
      ASSERT_EQ(*ring.back(), model.back());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, RingScriptTest,
    ::testing::Values(TRingCase{"BackAndFront", "bbbFbB"}, TRingCase{"FrontFirst", "fffBBf"},
                      // a walk: the start goes round the block several times
                      TRingCase{"WrapsRound", "bbbbbbbbFbFbFbFbFbFbFbFbFbFbFbFbFbFbFbFbFb"},
                      TRingCase{"WrapsBackwards", "bbbbBfBfBfBfBfBfBfBfBfBf"},
                      // growing while the items wrap round the end of the block
                      TRingCase{"GrowsWhileWrapped", "bbbbbbFFFFbbbbbbbbbbbbbbfff"},
                      TRingCase{"GrowsFromTheFront", "fffffffffffffffffff"},
                      TRingCase{"InsertsAndErases", "bbbi0i4i2e1e0e3bbFFi1"},
                      TRingCase{"InsertsWhileWrapped", "bbbbbbbFFFFFbbbbi2i0e5i7"},
                      TRingCase{"ErasesTheOdd", "bbbbbbbbbboFbo"},
                      TRingCase{"ErasesAllAndNone", "fbfbo" "Bbbo" "cbfo"},
                      TRingCase{"ClearsAndStartsOver", "bbbbbbbbbcbfBbbFc"}),
    TCaseNameFromDescription());

// A removed item's place gives up what it held at once.
TEST(RingTest, RemovedItemsAreReleased) {
  auto shared = std::make_shared<int>(7);
  TRing<std::shared_ptr<int>> ring;
  ring.push_back(std::shared_ptr<int>(shared));
  ring.push_back(std::shared_ptr<int>(shared));
  ring.push_front(std::shared_ptr<int>(shared));
  EXPECT_EQ(shared.use_count(), 4);
  ring.pop_front();
  ring.pop_back();
  EXPECT_EQ(shared.use_count(), 2);
  ring.erase(0);
  EXPECT_EQ(shared.use_count(), 1);
}

// A window with items beside it, beside a model: all items in order, how many precede the
// window and how many it holds. The script adds to RingScriptTest's operations (on the window)
// "a" an item beside after, "p" one beside before, "g" the window takes the nearest item beside
// it, "k" keeps the nearest one beside, "d" drops those beside; "L" and "K" remove the first and
// the last item of the window leaving their places as they are, "t" and "T" take the next free
// place beside after and before as an item (given a new value).
struct TWindowModel {
  std::vector<int> Items;
  size_t Before = 0;
  size_t Count = 0;

  void DropBeside() {
    Items.erase(Items.begin() + static_cast<long>(Before + Count), Items.end());
    Items.erase(Items.begin(), Items.begin() + static_cast<long>(Before));
    Before = 0;
  }
  void DropAfter() {
    if (Before == 0) DropBeside();
  }
  void DropBefore() {
    if (Before > 0) DropBeside();
  }
  std::vector<int> Window() const {
    return {Items.begin() + static_cast<long>(Before), Items.begin() + static_cast<long>(Before + Count)};
  }
  // Beside the window from it outwards.
  std::vector<int> Beside() const {
    if (Before > 0) return {Items.rbegin() + static_cast<long>(Items.size() - Before), Items.rend()};
    return {Items.begin() + static_cast<long>(Count), Items.end()};
  }
};

class RingWindowScriptTest : public ::testing::TestWithParam<TRingCase> {};

TEST_P(RingWindowScriptTest, MatchesTheModel) {
  TRingWindow<TItem> window;
  TWindowModel model;
  int next = 0;
  auto item = [&] { return std::make_unique<int>(next); };
  std::string script = GetParam().Script;
  for (size_t i = 0; i < script.size(); ++i) {
    char op = script[i];
    size_t at = 0;
    if (op == 'i' || op == 'e') at = static_cast<size_t>(script[++i] - '0');
    auto windowAt = [&](size_t AIndex) { return model.Items.begin() + static_cast<long>(model.Before + AIndex); };
    switch (op) {
      case 'b': window.push_back(item()); model.DropAfter(); model.Items.insert(windowAt(model.Count), next++); ++model.Count; break;
      case 'f': window.push_front(item()); model.DropBefore(); model.Items.insert(windowAt(0), next++); ++model.Count; break;
      case 'B': window.pop_back(); model.DropAfter(); model.Items.erase(windowAt(model.Count - 1)); --model.Count; break;
      case 'F': window.pop_front(); model.DropBefore(); model.Items.erase(windowAt(0)); --model.Count; break;
      case 'i': window.insert(at, item()); model.DropBeside(); model.Items.insert(windowAt(at), next++); ++model.Count; break;
      case 'e': window.erase(at); model.DropBeside(); model.Items.erase(windowAt(at)); --model.Count; break;
      case 'o':
        window.erase_if([](const TItem& AItem) { return *AItem % 2 != 0; });
        model.DropBeside();
        std::erase_if(model.Items, [](int AValue) { return AValue % 2 != 0; });
        model.Count = model.Items.size();
        break;
      case 'c': window.clear(); model = TWindowModel(); break;
      case 'a': window.PushBeside(item(), true); model.DropBefore(); model.Items.push_back(next++); break;
      case 'p':
        window.PushBeside(item(), false);
        model.DropAfter();
        model.Items.insert(model.Items.begin(), next++);
        ++model.Before;
        break;
      case 'g':
        window.Grow(1);
        if (model.Before > 0) --model.Before;
        ++model.Count;
        break;
      case 'k':
        window.KeepBeside(1);
        if (model.Beside().size() > 1) {
          if (model.Before > 0) {
            model.Items.erase(model.Items.begin(), model.Items.begin() + static_cast<long>(model.Before - 1));
            model.Before = 1;
          } else {
            model.Items.resize(model.Count + 1);
          }
        }
        break;
      case 'd': window.DropBeside(); model.DropBeside(); break;
      case 'L': window.LeaveFront(); model.DropBefore(); model.Items.erase(windowAt(0)); --model.Count; break;
      case 'K': window.LeaveBack(); model.DropAfter(); model.Items.erase(windowAt(model.Count - 1)); --model.Count; break;
      case 't': window.TakeBeside(true) = item(); model.DropBefore(); model.Items.push_back(next++); break;
      case 'm':
        window.TakeBesideAfter(3);
        model.DropBefore();
        for (size_t k = window.Beside() - 3; k < window.Beside(); ++k) {
          window.BesideAt(k) = item();
          model.Items.push_back(next++);
        }
        break;
      case 'T':
        window.TakeBeside(false) = item();
        model.DropAfter();
        model.Items.insert(model.Items.begin(), next++);
        ++model.Before;
        break;
    }
    std::vector<int> shown;
    for (const TItem& value : window) shown.push_back(*value);
    ASSERT_EQ(shown, model.Window()) << "after step " << i;
    ASSERT_EQ(window.size(), model.Count);
    ASSERT_EQ(window.empty(), model.Count == 0);
    std::vector<int> beside;
    for (size_t k = 0; k < window.Beside(); ++k) beside.push_back(*window.BesideAt(k));
    ASSERT_EQ(beside, model.Beside()) << "after step " << i;
    if (!beside.empty()) {
      ASSERT_EQ(window.BesideAfter(), model.Before == 0);
    }
    if (model.Count > 0) {
      ASSERT_EQ(*window.front(), model.Window().front());
      ASSERT_EQ(*window.back(), model.Window().back());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, RingWindowScriptTest,
    ::testing::Values(
        // a walk forward: read ahead, step on, the first item leaves
        TRingCase{"WalksForward", "baaaaagFgFgFaaaaaaaaaaaagFgFgFgFgFgFgFgF"},
        TRingCase{"WalksBackward", "bbpppgBgBpppppppppppppppgBgBgBgBgBgBgB"},
        TRingCase{"GrowsByMany", "baaaaaggggFFFF"},
        // turning round drops what was read the other way
        TRingCase{"TurnsRound", "bbaaapppaaa"},
        // a change at the side of the items beside drops them, at the other side keeps them
        TRingCase{"PushesAtTheirSide", "bbaaab" "ppf" "cbbpppb"},
        TRingCase{"PopsAtTheirSide", "bbbaaaFB" "cbbbpppBF"},
        TRingCase{"ChangesInTheMiddle", "bbbaaai1" "ppe0" "bbbbaaao"},
        TRingCase{"KeepsTheNearest", "baaaak" "ppppk" "d"},
        TRingCase{"ClearsAll", "bbaaacbpppc"},
        // the walks leaving their places and taking free places in, round the block and growing it
        TRingCase{"WalksForwardLeaving", "btttttgLgLgLttttttttttttgLgLgLgLgLgLgLgLtttttttttt"},
        TRingCase{"WalksBackwardLeaving", "bbTTTgKgKTTTTTTTTTTTTTTTgKgKgKgKgKgKgKTTTTTTTTTT"},
        TRingCase{"LeavesAtTheirSide", "bbbtttLK" "cbbbTTTKL"},
        TRingCase{"TakesAfterPushing", "bbaatTpTt"},
        TRingCase{"WalksForwardTakingMany", "bmgLgLgLmmmgLgLgLgLgLgLgLgLmmmm"},
        TRingCase{"TakesManyAfterTakingBefore", "bbTTmTm"}),
    TCaseNameFromDescription());

// A place an item left keeps what it held, and is the first to be taken on its side: a walk
// reads its next records into the room of those that left the window.
struct TLeaveCase {
  const char* Name;
  bool LeaveFront;       // else the back
  bool TakeAfter;        // the side taken
  size_t FreeIndex;      // where the left item is among the free places of that side
};

class RingWindowLeaveTest : public ::testing::TestWithParam<TLeaveCase> {};

TEST_P(RingWindowLeaveTest, TakesWhatWasLeft) {
  const TLeaveCase& c = GetParam();
  TRingWindow<TItem> window;
  for (int i = 0; i < 4; ++i) window.push_back(std::make_unique<int>(i));
  window.ReserveBeside(2);
  int left = c.LeaveFront ? 0 : 3;
  if (c.LeaveFront)
    window.LeaveFront();
  else
    window.LeaveBack();
  ASSERT_EQ(window.size(), 3u);
  ASSERT_TRUE(window.FreeBeside(c.FreeIndex, c.TakeAfter));
  EXPECT_EQ(*window.FreeBeside(c.FreeIndex, c.TakeAfter), left);
  TItem* taken = nullptr;
  for (size_t i = 0; i <= c.FreeIndex; ++i) taken = &window.TakeBeside(c.TakeAfter);
  ASSERT_TRUE(*taken);
  EXPECT_EQ(**taken, left);
  EXPECT_EQ(window.Beside(), c.FreeIndex + 1);
  EXPECT_EQ(window.BesideAfter(), c.TakeAfter);
  std::vector<int> shown;
  for (const TItem& value : window) shown.push_back(*value);
  EXPECT_EQ(shown, c.LeaveFront ? std::vector<int>({1, 2, 3}) : std::vector<int>({0, 1, 2}));
}

INSTANTIATE_TEST_SUITE_P(
    Sides, RingWindowLeaveTest,
    ::testing::Values(TLeaveCase{"FrontTakenBefore", true, false, 0}, TLeaveCase{"BackTakenAfter", false, true, 0},
                      // eight places, three items: the free places after the back run round to the front
                      TLeaveCase{"FrontTakenAfter", true, true, 4}, TLeaveCase{"BackTakenBefore", false, false, 4}),
    TCaseNameFromDescription());

}  // namespace
