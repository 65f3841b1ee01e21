// Edit repository and its items: the properties of the item's kind, listeners, split ownership
// between the form and the repository (freed from either side), and streaming parents.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editors/qvEdit.h"
#include "support/ResourceTexts.h"

namespace {

// An empty subclass, so a test can tell these properties apart from the base class by exact type.
class TTestRepositoryProperties : public TqvCustomEditProperties {
  QJ_INLINE_CLASS(TTestRepositoryProperties, TqvCustomEditProperties)
 public:
  using TqvCustomEditProperties::TqvCustomEditProperties;
};

// The template argument fixes the properties class the item creates for itself.
class TTestRepositoryItem : public TqvEditRepositoryItemOf<TTestRepositoryProperties> {
  QJ_INLINE_CLASS(TTestRepositoryItem, TqvEditRepositoryItemOf<TTestRepositoryProperties>)
 public:
  using TqvEditRepositoryItemOf::TqvEditRepositoryItemOf;
};

// Records what an item tells it, as "<name>:removed" or "<name>:changed". It leaves the items
// it listened to when it goes away, as editors do.
class TLogListener : public IqvEditRepositoryItemListener {
 public:
  // Keeps a reference to the log, so the log must outlive the listener.
  TLogListener(std::string AName, std::vector<std::string>& ALog) : FName(std::move(AName)), FLog(ALog) {}
  // Removes itself only from items whose alive token still holds, so listeners on the stack can
  // outlive items freed during a test.
  ~TLogListener() override {
    for (auto& [item, alive] : FItems)
      if (alive) item->RemoveListener(this);
  }
  // Listening twice records two entries; the destructor then removes twice, which the tests show
  // is harmless.
  void Listen(TqvEditRepositoryItem* AItem) {
    AItem->AddListener(this);
    FItems.emplace_back(AItem, AItem->AliveToken());
  }
  void ItemRemoved(TqvEditRepositoryItem*) override {
    FLog.push_back(FName + ":removed");
    // The callbacks let a test act on the item from inside a notification.
    if (OnRemoved) OnRemoved();
  }
  void PropertiesChanged(TqvEditRepositoryItem*) override {
    FLog.push_back(FName + ":changed");
    if (OnChanged) OnChanged();
  }
  std::function<void()> OnRemoved;
  std::function<void()> OnChanged;

 private:
  std::string FName;
  std::vector<std::string>& FLog;
  std::vector<std::pair<TqvEditRepositoryItem*, TAliveToken>> FItems;
};

using TChangeLog = std::vector<std::string>;

TqvEditRepositoryItemClass TestItemClass() { return &TTestRepositoryItem::StaticClass(); }

class TEditRepositoryTest : public ::testing::Test {
 protected:
  // The form owns most items and repositories; resetting it frees everything it owns.
  TOwned<TComponent> FForm = MakeOwned<TComponent>(nullptr);
  TChangeLog FLog;
};

TEST_F(TEditRepositoryTest, ItemMakesPropertiesOfItsKindOwnedByItself) {
  TqvEditRepositoryItem* item = New<TTestRepositoryItem>(FForm.get());
  ASSERT_NE(item->GetProperties(), nullptr);
  EXPECT_TRUE(item->GetProperties()->IsExactly<TTestRepositoryProperties>());
  // The item owns its properties, and the item has no repository until one is set.
  EXPECT_EQ(item->GetProperties()->GetOwner(), item);
  EXPECT_EQ(item->GetPropertiesClass(), &TTestRepositoryProperties::StaticClass());
  EXPECT_EQ(item->GetRepository(), nullptr);
}

TEST_F(TEditRepositoryTest, BaseItemMakesBaseProperties) {
  TqvEditRepositoryItem* item = New<TqvEditRepositoryItem>(FForm.get());
  EXPECT_TRUE(item->GetProperties()->IsExactly<TqvCustomEditProperties>());
}

TEST_F(TEditRepositoryTest, SetPropertiesCopiesIntoTheOwnObject) {
  auto* item = New<TTestRepositoryItem>(FForm.get());
  TqvCustomEditProperties* own = item->GetProperties();
  auto source = MakeOwned<TTestRepositoryProperties>(nullptr);
  source->SetValidateOnEnter(true);
  // SetProperties copies the settings into the item's existing object instead of replacing the
  // pointer.
  item->SetProperties(source.get());
  EXPECT_EQ(item->GetProperties(), own);
  EXPECT_TRUE(own->GetValidateOnEnter());
}

TEST_F(TEditRepositoryTest, ListenerAddedTwiceIsToldOnce) {
  auto* item = New<TTestRepositoryItem>(FForm.get());
  TLogListener a("a", FLog);
  // A second AddListener of the same listener is ignored, giving one listener and one
  // notification.
  a.Listen(item);
  a.Listen(item);
  item->GetProperties()->GetAlignment()->SetHorz(taCenter);
  EXPECT_EQ(FLog, TChangeLog({"a:changed"}));
  EXPECT_EQ(item->GetListenerCount(), 1);
}

TEST_F(TEditRepositoryTest, PropertiesChangeReachesEveryListenerNewestFirst) {
  auto* item = New<TTestRepositoryItem>(FForm.get());
  TLogListener a("a", FLog), b("b", FLog), c("c", FLog);
  for (TLogListener* l : {&a, &b, &c}) l->Listen(item);
  // A change made through the properties reaches the listeners, newest first.
  item->GetProperties()->GetAlignment()->SetHorz(taRightJustify);
  EXPECT_EQ(FLog, TChangeLog({"c:changed", "b:changed", "a:changed"}));
}

TEST_F(TEditRepositoryTest, RemovedListenerHearsNothing) {
  auto* item = New<TTestRepositoryItem>(FForm.get());
  TLogListener a("a", FLog), b("b", FLog);
  a.Listen(item);
  b.Listen(item);
  // Removing a listener twice is harmless, and the removed one is not told.
  item->RemoveListener(&a);
  item->RemoveListener(&a);
  item->PropertiesChanged();
  EXPECT_EQ(FLog, TChangeLog({"b:changed"}));
}

TEST_F(TEditRepositoryTest, ListenerLeavingDuringNotificationDoesNotDisturbTheRest) {
  auto* item = New<TTestRepositoryItem>(FForm.get());
  TLogListener a("a", FLog), b("b", FLog), c("c", FLog);
  for (TLogListener* l : {&a, &b, &c}) l->Listen(item);
  // c removes itself and b during its own notification; b is then skipped while a is still told.
  c.OnChanged = [&] {
    item->RemoveListener(&c);
    item->RemoveListener(&b);
  };
  item->PropertiesChanged();
  EXPECT_EQ(FLog, TChangeLog({"c:changed", "a:changed"}));
}

TEST_F(TEditRepositoryTest, ListenerFreeingTheItemStopsTheNotification) {
  auto* item = New<TTestRepositoryItem>(FForm.get());
  TLogListener a("a", FLog), b("b", FLog);
  a.Listen(item);
  b.Listen(item);
  // Freeing the item inside a notification ends the change round: a is never told of the change,
  // both hear the removal newest first, and the form no longer owns the item.
  b.OnChanged = [&] { Free(item); };
  item->PropertiesChanged();
  EXPECT_EQ(FLog, TChangeLog({"b:changed", "b:removed", "a:removed"}));
  EXPECT_EQ(FForm->GetComponentCount(), 0);
}

TEST_F(TEditRepositoryTest, DestroyedItemTellsListenersNewestFirstThenLeavesRepositoryAndOwner) {
  auto* repository = New<TqvEditRepository>(FForm.get());
  auto* item = New<TTestRepositoryItem>(FForm.get());
  item->SetRepository(repository);
  TLogListener a("a", FLog), b("b", FLog);
  a.Listen(item);
  b.Listen(item);
  // Runs from inside the removal notice and checks the item is still listed in its repository at
  // that moment.
  a.OnRemoved = [&] { FLog.push_back(item->GetRepository() == repository ? "still listed" : "left"); };
  Free(item);
  EXPECT_EQ(FLog, TChangeLog({"b:removed", "a:removed", "still listed"}));
  EXPECT_EQ(repository->Count(), 0);
  // The remaining component is the repository itself.
  EXPECT_EQ(FForm->GetComponentCount(), 1);
}

TEST_F(TEditRepositoryTest, ItemFreedByItsFormLeavesTheRepository) {
  auto repository = MakeOwned<TqvEditRepository>(nullptr);
  // Released into a raw pointer so Free can destroy it at a chosen point.
  auto* other = MakeOwned<TComponent>(nullptr).release();
  repository->CreateItemEx(TestItemClass(), other);
  repository->CreateItemEx(TestItemClass(), FForm.get());
  ASSERT_EQ(repository->Count(), 2);
  // Freeing the form frees its item, which leaves the repository, while the item owned by the
  // other component stays until that component is freed.
  FForm.reset();
  ASSERT_EQ(repository->Count(), 1);
  EXPECT_EQ(repository->Items(0)->Owner(), other);
  Free(other);
  EXPECT_EQ(repository->Count(), 0);
}

TEST_F(TEditRepositoryTest, RepositoryFreesItsItemsNewestFirstAndTheyLeaveTheirForm) {
  auto* repository = New<TqvEditRepository>(nullptr);
  TLogListener a("first", FLog), b("second", FLog);
  a.Listen(repository->CreateItemEx(TestItemClass(), FForm.get()));
  b.Listen(repository->CreateItemEx(TestItemClass(), FForm.get()));
  ASSERT_EQ(FForm->GetComponentCount(), 2);
  // The repository frees its items newest first even though the form owns them, and the form ends
  // up owning nothing.
  Free(repository);
  EXPECT_EQ(FLog, TChangeLog({"second:removed", "first:removed"}));
  EXPECT_EQ(FForm->GetComponentCount(), 0);
}

TEST_F(TEditRepositoryTest, FormOwningRepositoryAndItemsFreesEachOnce) {
  auto* repository = New<TqvEditRepository>(FForm.get());
  auto* late = New<TqvEditRepository>(FForm.get());
  TLogListener a("a", FLog), b("b", FLog), c("c", FLog);
  a.Listen(repository->CreateItemEx(TestItemClass(), FForm.get()));
  b.Listen(late->CreateItemEx(TestItemClass(), FForm.get()));
  c.Listen(repository->CreateItemEx(TestItemClass(), FForm.get()));
  // Tokens are taken before the reset because the repositories are freed with the form.
  const TAliveToken repositoryAlive = repository->AliveToken(), lateAlive = late->AliveToken();
  FForm.reset();  // the sanitizer build also catches a double free here
  // Sorted because only the count of removals is fixed, not their order.
  std::sort(FLog.begin(), FLog.end());
  EXPECT_EQ(FLog, TChangeLog({"a:removed", "b:removed", "c:removed"})) << "each item went once";
  EXPECT_FALSE(repositoryAlive);
  EXPECT_FALSE(lateAlive);
}

TEST_F(TEditRepositoryTest, CreateItemMakesTheRepositoryTheOwner) {
  auto* repository = New<TqvEditRepository>(FForm.get());
  // CreateItem makes the repository both owner and list of the item.
  TqvEditRepositoryItem* item = repository->CreateItem(TestItemClass());
  EXPECT_TRUE(item->IsExactly<TTestRepositoryItem>());
  EXPECT_EQ(item->Owner(), repository);
  EXPECT_EQ(item->GetRepository(), repository);
  EXPECT_EQ(repository->Items(0), item);
}

TEST_F(TEditRepositoryTest, MovingAnItemBetweenRepositories) {
  auto* first = New<TqvEditRepository>(FForm.get());
  auto* second = New<TqvEditRepository>(FForm.get());
  TqvEditRepositoryItem* item = first->CreateItemEx(TestItemClass(), FForm.get());
  // Setting the repository moves the item out of its first repository; repeating it, or repeating
  // RemoveItem, changes nothing.
  item->SetRepository(second);
  item->SetRepository(second);
  EXPECT_EQ(first->Count(), 0);
  EXPECT_EQ(second->Count(), 1);
  second->RemoveItem(item);
  second->RemoveItem(item);
  EXPECT_EQ(second->Count(), 0);
  EXPECT_EQ(item->GetRepository(), nullptr);
}

TEST_F(TEditRepositoryTest, ClearFreesTheItemsAndLeavesTheRepositoryUsable) {
  auto* repository = New<TqvEditRepository>(FForm.get());
  repository->CreateItemEx(TestItemClass(), FForm.get());
  repository->CreateItem(TestItemClass());
  // Clear frees items of both kinds of ownership; the form keeps only the repository, which stays
  // usable.
  repository->Clear();
  EXPECT_EQ(repository->Count(), 0);
  EXPECT_EQ(FForm->GetComponentCount(), 1);
  repository->CreateItem(TestItemClass());
  EXPECT_EQ(repository->Count(), 1);
}

TEST_F(TEditRepositoryTest, ItemsBadIndexRaises) {
  auto* repository = New<TqvEditRepository>(FForm.get());
  // Any index outside the list, here 0 on an empty list and -1, raises EListError.
  EXPECT_THROW(repository->Items(0), EListError);
  EXPECT_THROW(repository->Items(-1), EListError);
}

TEST_F(TEditRepositoryTest, ItemIsStoredInsideItsRepository) {
  auto* repository = New<TqvEditRepository>(FForm.get());
  auto* loose = New<TTestRepositoryItem>(FForm.get());
  // An item outside a repository has no parent. GetChildren with the form as root lists only items
  // the form owns, and with the repository as root only the items it owns.
  EXPECT_FALSE(loose->HasParent());
  TqvEditRepositoryItem* mine = repository->CreateItemEx(TestItemClass(), FForm.get());
  TqvEditRepositoryItem* foreign = repository->CreateItem(TestItemClass());
  EXPECT_TRUE(mine->HasParent());
  EXPECT_EQ(mine->GetParentComponent(), repository);
  std::vector<TComponent*> children;
  repository->GetChildren([&](TComponent* c) { children.push_back(c); }, FForm.get());
  EXPECT_EQ(children, std::vector<TComponent*>({mine}));
  children.clear();
  repository->GetChildren([&](TComponent* c) { children.push_back(c); }, repository);
  EXPECT_EQ(children, std::vector<TComponent*>({foreign}));
}

TEST_F(TEditRepositoryTest, SetParentComponentJoinsUnlessLoading) {
  auto* repository = New<TqvEditRepository>(FForm.get());
  auto* item = New<TTestRepositoryItem>(FForm.get());
  FForm->BeginLoading();
  // While the owner loads, SetParentComponent does not join the item; after loading the same call
  // does.
  item->SetParentComponent(repository);
  EXPECT_EQ(item->GetRepository(), nullptr);
  FForm->EndLoading();
  item->SetParentComponent(repository);
  EXPECT_EQ(item->GetRepository(), repository);
}

TEST_F(TEditRepositoryTest, SetParentComponentRefusesAnotherKindOfComponent) {
  auto* repository = New<TqvEditRepository>(FForm.get());
  auto* item = repository->CreateItemEx(TestItemClass(), FForm.get());
  auto* stranger = New<TComponent>(FForm.get());
  // Replaces the SInvalidCast text for this scope so the raised message can be compared to a known
  // string.
  TResourceTextScope texts{{&SInvalidCast, "Ungueltige Typumwandlung"}};
  try {
    item->SetParentComponent(stranger);
    ADD_FAILURE() << "a component of another kind was taken";
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message(), "Ungueltige Typumwandlung");
  }
  // The refused call leaves the item in its repository.
  EXPECT_EQ(item->GetRepository(), repository);
}

TEST(EditRepositoryDefault, OneRepositoryWithoutOwner) {
  // The same owner-less repository is returned on every call.
  TqvEditRepository* repository = GetDefaultEditRepository();
  ASSERT_NE(repository, nullptr);
  EXPECT_EQ(repository->Owner(), nullptr);
  EXPECT_EQ(GetDefaultEditRepository(), repository);
}

}  // namespace
