#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Ring.h"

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
    [](const ::testing::TestParamInfo<TRingCase>& AInfo) { return std::string(AInfo.param.Name); });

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

}  // namespace
