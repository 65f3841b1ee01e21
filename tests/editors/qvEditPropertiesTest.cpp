// Editor properties: construction through the most derived class, the change and lock protocol,
// the effective alignment, read-only state, buttons, validation, the default values provider,
// Assign, and the display text and value conversions of the base properties.
#include <gtest/gtest.h>

#include "editors/qvEdit.h"
#include "support/CaseNames.h"

namespace {

// A component whose stream state the tests set.
class TStateComponent : public TComponent {
  QJ_INLINE_CLASS(TStateComponent, TComponent)
 public:
  using TComponent::TComponent;
  // Sets or clears csWriting on the component, so properties owned by it behave as if their owner
  // were being written to a stream; the alignment tests switch it on, read, and switch it off
  // again.
  void SetWriting(bool Value) { SetComponentStateFlag(csWriting, Value); }
};

// Counts the properties' change notifications.
struct TPropertiesChangeCounter {
  // This replaces any OnPropertiesChanged handler the properties already had, so a test that
  // installs its own handler must do so elsewhere. The lambda captures this, so the counter has to
  // outlive every change the properties report.
  explicit TPropertiesChangeCounter(TqvCustomEditProperties* AProperties) {
    AProperties->OnPropertiesChanged = [this](TObject*) { ++Count; };
  }
  // Notifications seen since construction; a test may reset it to zero by hand to measure only a
  // later step.
  Integer Count = 0;
};

// A provider whose answers are plain fields that a test sets before attaching it. Hooks it does
// not override keep the base provider's neutral answers.
class TTestProvider : public TqvCustomEditDefaultValuesProvider {
  QJ_INLINE_CLASS(TTestProvider, TqvCustomEditDefaultValuesProvider)
 public:
  // Built without an owner, so its lifetime is the enclosing stack frame or unique_ptr; destroying
  // it is what detaches the properties that use it.
  TTestProvider() : TqvCustomEditDefaultValuesProvider(nullptr) {}
  TAlignment DefaultAlignment() override { return Alignment; }
  bool DefaultReadOnly() override { return ReadOnly; }
  bool DefaultCanModify() override { return CanModifyValue; }
  // Records the editing flag it was asked with, so a test can tell which flag the properties
  // passed on, not only that they asked.
  bool IsDisplayFormatDefined(bool AIsEditing) override {
    AskedEditing = AIsEditing;
    return FormatDefined;
  }

  // Right-justify differs from the properties' own left default, so a read that returns it shows
  // the provider's answer was used.
  TAlignment Alignment = taRightJustify;
  bool ReadOnly = false;
  bool CanModifyValue = true;
  bool FormatDefined = true;
  // Stays false if the provider is never asked, which is why the display-format test checks it
  // only when a true result is expected.
  bool AskedEditing = false;
};

// A values class and properties classes that answer differently from their parents.
class TTestPropertiesValues : public TqvCustomEditPropertiesValues {
  QJ_INLINE_CLASS(TTestPropertiesValues, TqvCustomEditPropertiesValues)
 public:
  using TqvCustomEditPropertiesValues::TqvCustomEditPropertiesValues;
};

class TTestProperties : public TqvCustomEditProperties {
  QJ_INLINE_CLASS(TTestProperties, TqvCustomEditProperties)
 public:
  using TqvCustomEditProperties::TqvCustomEditProperties;
  // Static hook naming the values class; the construction tests check that it is taken from the
  // most derived class, both through MakeOwned and through a class reference.
  static TqvCustomEditPropertiesValuesClass PropertiesValuesClass() { return &TTestPropertiesValues::StaticClass(); }
  // Returning false makes the default of UseLeftAlignmentOnEditing false here, unlike the base
  // default of true, so a fresh object reads false and stores nothing.
  bool GetDefaultUseLeftAlignmentOnEditing() const override { return false; }
  // Base properties answer false, which turns ValidateDisplayValue into a no-op; this override
  // lets the validation tests switch it on.
  bool CanValidate() const override { return Validates; }
  TqvEditDisplayFormatOptions GetDisplayFormatOptions() const override { return Options; }
  // The two sources are fields so the provider-format test can change each focus state on its own.
  TqvEditValueSource GetEditValueSource(bool AEditFocused) const override {
    return AEditFocused ? FocusedSource : UnfocusedSource;
  }

  bool Validates = true;
  TqvEditDisplayFormatOptions Options = 0;
  TqvEditValueSource FocusedSource = evsValue;
  TqvEditValueSource UnfocusedSource = evsText;
};

// Declares no hooks of its own: answers as its parent.
class TTestDerivedProperties : public TTestProperties {
  QJ_INLINE_CLASS(TTestDerivedProperties, TTestProperties)
 public:
  using TTestProperties::TTestProperties;
};

// Plain base properties, optionally owned by a component; the owner's state (destroying,
// designing, loading, writing) changes how the properties behave in several tests below.
TOwned<TqvCustomEditProperties> NewProperties(TPersistent* AOwner = nullptr) {
  return MakeOwned<TqvCustomEditProperties>(AOwner);
}

// ---------------------------------------------------------------------------------------------
// Construction through the most derived class

TEST(EditPropertiesClass, ConstructionAsksTheMostDerivedClass) {
  // Constructing through the derived class still yields TTestProperties' values class and its
  // false default, and that default counts as not stored.
  auto properties = MakeOwned<TTestDerivedProperties>(nullptr);
  EXPECT_TRUE(properties->GetAssignedValues()->IsExactly<TTestPropertiesValues>());
  EXPECT_FALSE(properties->GetUseLeftAlignmentOnEditing());
  EXPECT_FALSE(properties->IsUseLeftAlignmentOnEditingStored());
}

TEST(EditPropertiesClass, AClassReferenceCreatesAndAnswers) {
  // A class reference answers the values class without an instance and creates the exact derived
  // type; the base class reference answers the base values class.
  TqvCustomEditPropertiesClass cls = &TTestDerivedProperties::StaticClass();
  EXPECT_EQ(cls->GetPropertiesValuesClass(), &TTestPropertiesValues::StaticClass());
  TOwned<TqvCustomEditProperties> properties(cls->Create(nullptr));
  EXPECT_TRUE(properties->IsExactly<TTestDerivedProperties>());
  EXPECT_TRUE(properties->GetAssignedValues()->IsExactly<TTestPropertiesValues>());
  EXPECT_EQ(TqvCustomEditProperties::StaticClass().GetPropertiesValuesClass(),
            &TqvCustomEditPropertiesValues::StaticClass());
}

TEST(EditPropertiesClass, FreshPropertiesHoldTheDefaults) {
  auto p = NewProperties();
  EXPECT_TRUE(p->GetAutoSelect());
  EXPECT_FALSE(p->GetBeepOnError());
  EXPECT_EQ(p->GetButtons()->GetCount(), 0);
  EXPECT_EQ(p->GetClearKey(), 0);
  EXPECT_EQ(p->GetClickKey(), 16397);
  EXPECT_FALSE(p->GetImmediatePost());
  // True here because plain base properties use the base default; compare the derived class, which
  // overrides it to false.
  EXPECT_TRUE(p->GetUseLeftAlignmentOnEditing());
  EXPECT_TRUE(p->GetUseMouseWheel());
  EXPECT_FALSE(p->GetValidateOnEnter());
  EXPECT_FALSE(p->GetReadOnly());
  // ReadOnly reads false yet is unassigned, so nothing would be streamed for it.
  EXPECT_FALSE(p->IsReadOnlyStored());
  EXPECT_EQ(p->GetDefaultValuesProvider(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Change and lock protocol

TEST(EditPropertiesChanged, UpdatesCollectOneChange) {
  auto p = NewProperties();
  TPropertiesChangeCounter changes(p.get());
  // Nested BeginUpdate calls count up; setters inside only mark the change, and the notification
  // fires once when the outermost EndUpdate brings the count back to zero. Two setters inside two
  // levels give one notification, not two.
  p->BeginUpdate();
  p->BeginUpdate();
  p->SetAutoSelect(false);
  p->SetReadOnly(true);
  p->EndUpdate();
  EXPECT_EQ(changes.Count, 0);
  p->EndUpdate();
  EXPECT_EQ(changes.Count, 1);
}

TEST(EditPropertiesChanged, EndUpdateWithoutInvokingIsSilent) {
  auto p = NewProperties();
  TPropertiesChangeCounter changes(p.get());
  p->BeginUpdate();
  p->SetAutoSelect(false);
  // EndUpdate(false) closes the update without firing even though a setter ran, and the lock is
  // released, so the pending change is dropped, not deferred.
  p->EndUpdate(false);
  EXPECT_EQ(changes.Count, 0);
  EXPECT_FALSE(p->IsChangedLocked());
}

TEST(EditPropertiesChanged, UnmatchedEndUpdateDoesNothing) {
  auto p = NewProperties();
  TPropertiesChangeCounter changes(p.get());
  // An unmatched EndUpdate must not push the count below zero; if it did, the next setter would be
  // treated as inside an update and stay silent.
  p->EndUpdate();
  EXPECT_EQ(changes.Count, 0);
  p->SetAutoSelect(false);
  EXPECT_EQ(changes.Count, 1) << "the count did not go below zero";
}

TEST(EditPropertiesChanged, ChangedLockSuppressesWithoutCatchingUp) {
  auto p = NewProperties();
  TPropertiesChangeCounter changes(p.get());
  // The changed lock is separate from BeginUpdate: changes made while it is set are not
  // remembered, so clearing it fires nothing.
  p->SetChangedLocked(true);
  EXPECT_TRUE(p->IsChangedLocked());
  p->SetAutoSelect(false);
  p->SetChangedLocked(false);
  EXPECT_EQ(changes.Count, 0);
}

TEST(EditPropertiesChanged, SilentWhileTheOwnerIsDestroyed) {
  TComponent owner(nullptr);
  auto p = NewProperties(&owner);
  TPropertiesChangeCounter changes(p.get());
  // Once the owner reports destroying, setters still store values but no notification is sent.
  owner.Destroying();
  p->SetAutoSelect(false);
  EXPECT_EQ(changes.Count, 0);
}

// ---------------------------------------------------------------------------------------------
// Effective alignment

TEST(EditPropertiesAlignment, FreshAlignmentIsLeftTopAndStoresNothing) {
  auto p = NewProperties();
  // GetAlignment returns the effective alignment: assigned values where set, otherwise the
  // provider's or the built-in defaults. Defaults read here are not stored.
  TqvEditAlignment* a = p->GetAlignment();
  EXPECT_EQ(a->GetHorz(), taLeftJustify);
  EXPECT_EQ(a->GetVert(), taTopJustify);
  EXPECT_FALSE(a->IsHorzStored());
  EXPECT_FALSE(a->IsVertStored());
}

TEST(EditPropertiesAlignment, AProviderSuppliesTheUnassignedHorz) {
  auto p = NewProperties();
  TTestProvider provider;
  p->SetDefaultValuesProvider(&provider);
  // Horz is unassigned, so the provider's right-justify is read, and it still counts as not
  // stored.
  EXPECT_EQ(p->GetAlignment()->GetHorz(), taRightJustify);
  EXPECT_FALSE(p->GetAlignment()->IsHorzStored());
  p->GetAlignment()->SetHorz(taCenter);
  EXPECT_EQ(p->GetAlignment()->GetHorz(), taCenter) << "an assigned value wins over the provider";
}

TEST(EditPropertiesAlignment, SettingHorzToItsValueAssignsAndNotifiesOnce) {
  auto p = NewProperties();
  TPropertiesChangeCounter changes(p.get());
  // Writing the value Horz already reads still marks it assigned and notifies once; from then on
  // the provider's default no longer applies to Horz.
  p->GetAlignment()->SetHorz(taLeftJustify);
  EXPECT_EQ(changes.Count, 1);
  EXPECT_TRUE(p->GetAlignment()->IsHorzStored());
  EXPECT_TRUE(p->GetAssignedAlignment()->IsHorzAssigned());
}

TEST(EditPropertiesAlignment, SettingVertToItsValueIsSilent) {
  auto p = NewProperties();
  TPropertiesChangeCounter changes(p.get());
  // Vert behaves differently: writing its current value is silent, and only a real change notifies
  // and becomes stored.
  p->GetAlignment()->SetVert(taTopJustify);
  EXPECT_EQ(changes.Count, 0);
  p->GetAlignment()->SetVert(taVCenter);
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(p->GetAlignment()->GetVert(), taVCenter);
  EXPECT_TRUE(p->GetAlignment()->IsVertStored());
}

TEST(EditPropertiesAlignment, SetAlignmentCopiesAndNotifies) {
  auto p = NewProperties();
  TPropertiesChangeCounter changes(p.get());
  // A free-standing alignment with no owner serves as the source; SetAlignment copies both values
  // and the properties notify once for the whole copy.
  TqvEditAlignment value(nullptr);
  value.SetHorz(taRightJustify);
  value.SetVert(taBottomJustify);
  p->SetAlignment(&value);
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(p->GetAlignment()->GetHorz(), taRightJustify);
  EXPECT_EQ(p->GetAlignment()->GetVert(), taBottomJustify);
}

// While the owner is written to a stream only the assigned values show, and a write through
// the object read then is not lost.
TEST(EditPropertiesAlignment, AWriteWhileStreamingReachesTheProperties) {
  TStateComponent owner(nullptr);
  auto p = NewProperties(&owner);
  TTestProvider provider;
  p->SetDefaultValuesProvider(&provider);
  // Vert is assigned before streaming starts, so it shows as stored; Horz is left to the provider.
  p->GetAlignment()->SetVert(taVCenter);
  // Created after the Vert change, so only the write made while streaming is counted.
  TPropertiesChangeCounter changes(p.get());
  owner.SetWriting(true);
  // While the owner writes, the object returned shows only assigned values. A setter on it must
  // still reach the assigned alignment and notify, and after writing ends the effective Horz reads
  // the new value.
  TqvEditAlignment* streamed = p->GetAlignment();
  EXPECT_FALSE(streamed->IsHorzStored()) << "the provider's default is not streamed";
  EXPECT_TRUE(streamed->IsVertStored());
  streamed->SetHorz(taCenter);
  EXPECT_EQ(changes.Count, 1);
  EXPECT_TRUE(p->GetAssignedAlignment()->IsHorzAssigned());
  EXPECT_EQ(p->GetAssignedAlignment()->GetHorz(), taCenter);
  owner.SetWriting(false);
  EXPECT_EQ(p->GetAlignment()->GetHorz(), taCenter);
}

TEST(EditPropertiesAlignment, StreamingWithNothingAssignedShowsTheDefault) {
  TStateComponent owner(nullptr);
  auto p = NewProperties(&owner);
  TTestProvider provider;
  p->SetDefaultValuesProvider(&provider);
  owner.SetWriting(true);
  // With nothing assigned, the read while writing still falls back to the provider's
  // right-justify; the provider's value is only kept from counting as stored.
  EXPECT_EQ(p->GetAlignment()->GetHorz(), taRightJustify);
}

TEST(EditPropertiesAlignment, AssignCopiesTheAssignedFlag) {
  TqvEditAlignment a(nullptr), b(nullptr);
  Integer calls = 0;
  // c carries a change callback; each Assign into it fires it once, giving two calls for two
  // Assigns.
  TqvEditAlignment c(nullptr, [&](TObject*) { ++calls; });
  a.SetHorz(taCenter);
  c.Assign(&a);
  EXPECT_TRUE(c.IsHorzAssigned());
  EXPECT_EQ(c.GetHorz(), taCenter);
  // b has nothing assigned, so assigning from it clears c's assigned flag as well as copying the
  // value.
  c.Assign(&b);
  EXPECT_FALSE(c.IsHorzAssigned());
  EXPECT_EQ(calls, 2);
}

// ---------------------------------------------------------------------------------------------
// Read-only state

struct TReadOnlyCase {
  const char* Name;
  // Whether the test calls SetReadOnly at all; ReadOnly is the value passed when it does.
  bool Assigned;
  bool ReadOnly;
  bool HasProvider;
  bool ProviderReadOnly;
  bool ProviderCanModify;
  bool ExpectedReadOnly;
  bool ExpectedCanModify;
  // Printing only the name makes a failing parameter show its case name.
  friend void PrintTo(const TReadOnlyCase& c, std::ostream* os) { *os << c.Name; }
};

class EditPropertiesReadOnlyTest : public ::testing::TestWithParam<TReadOnlyCase> {};

// The rules checked: an assigned value decides ReadOnly, otherwise the provider's ReadOnly,
// otherwise false. CanModify is false when read-only, and when ReadOnly is unassigned it also
// needs the provider's CanModify. For example "AssignedFalseWinsOverTheProvider" has a provider
// answering read-only and cannot-modify, yet an assigned false yields ReadOnly false and CanModify
// true.
TEST_P(EditPropertiesReadOnlyTest, CombinesTheOwnValueWithTheProvider) {
  const TReadOnlyCase& c = GetParam();
  auto p = NewProperties();
  TTestProvider provider;
  provider.ReadOnly = c.ProviderReadOnly;
  provider.CanModifyValue = c.ProviderCanModify;
  // Without a provider the provider fields are set but never consulted.
  if (c.HasProvider) p->SetDefaultValuesProvider(&provider);
  if (c.Assigned) p->SetReadOnly(c.ReadOnly);
  EXPECT_EQ(p->GetReadOnly(), c.ExpectedReadOnly);
  EXPECT_EQ(p->CanModify(), c.ExpectedCanModify);
  EXPECT_EQ(p->IsReadOnlyStored(), c.Assigned);
}

// Columns in order: name, assigned, value assigned, has provider, provider read-only, provider can
// modify, expected read-only, expected can modify.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditPropertiesReadOnlyTest,
    ::testing::Values(TReadOnlyCase{"Unassigned", false, false, false, false, true, false, true},
                      TReadOnlyCase{"AssignedTrue", true, true, false, false, true, true, false},
                      TReadOnlyCase{"AssignedFalseWinsOverTheProvider", true, false, true, true, false, false, true},
                      TReadOnlyCase{"ProviderReadOnly", false, false, true, true, true, true, false},
                      TReadOnlyCase{"ProviderCannotModify", false, false, true, false, false, false, false},
                      TReadOnlyCase{"ProviderAllows", false, false, true, false, true, false, true}),
    TCaseNameFromDescription());

TEST(EditPropertiesReadOnly, AssigningNotifiesOncePerValue) {
  auto p = NewProperties();
  TPropertiesChangeCounter changes(p.get());
  // The value already reads false, but the first call flips the assigned flag, so it notifies; the
  // repeat changes nothing and stays silent.
  p->SetReadOnly(false);
  EXPECT_EQ(changes.Count, 1) << "assigning the default still assigns";
  p->SetReadOnly(false);
  EXPECT_EQ(changes.Count, 1);
  p->SetReadOnly(true);
  EXPECT_EQ(changes.Count, 2);
}

// ---------------------------------------------------------------------------------------------
// Edit buttons

TEST(EditButtons, OneDefaultButton) {
  auto p = NewProperties();
  TqvEditButtons* buttons = p->GetButtons();
  for (Integer i = 0; i < 3; ++i) buttons->Add();
  // At most one button is default: making the second default clears the first, and the third is
  // untouched.
  buttons->GetItem(0)->SetDefault(true);
  buttons->GetItem(1)->SetDefault(true);
  EXPECT_FALSE(buttons->GetItem(0)->GetDefault());
  EXPECT_TRUE(buttons->GetItem(1)->GetDefault());
  EXPECT_FALSE(buttons->GetItem(2)->GetDefault());
}

TEST(EditButtons, FreshButtonsHoldTheDefaults) {
  auto p = NewProperties();
  // A freshly added button is a visible down-kind button with zero width, and no glyph bitmap
  // exists until one is asked for.
  TqvEditButton* b = p->GetButtons()->Add();
  EXPECT_FALSE(b->GetDefault());
  EXPECT_EQ(b->GetKind(), bkDown);
  EXPECT_FALSE(b->GetLeftAlignment());
  EXPECT_TRUE(b->GetVisible());
  EXPECT_EQ(b->GetWidth(), 0);
  EXPECT_EQ(b->FindGlyph(), nullptr);
}

// Only the first button added to an owner in design mode becomes default. Loading suppresses this
// even for the first button, and properties without an owner never do it.
TEST(EditButtons, TheFirstButtonOfADesignedOwnerIsTheDefault) {
  TComponent owner(nullptr);
  owner.SetDesigning(true);
  auto p = NewProperties(&owner);
  EXPECT_TRUE(p->GetButtons()->Add()->GetDefault());
  EXPECT_FALSE(p->GetButtons()->Add()->GetDefault());
  auto loading = NewProperties(&owner);
  owner.BeginLoading();
  EXPECT_FALSE(loading->GetButtons()->Add()->GetDefault());
  owner.EndLoading();
  auto plain = NewProperties();
  EXPECT_FALSE(plain->GetButtons()->Add()->GetDefault());
}

TEST(EditButtons, EveryChangeReachesTheProperties) {
  auto p = NewProperties();
  TqvEditButton* b = p->GetButtons()->Add();
  TPropertiesChangeCounter changes(p.get());
  // The repeated SetKind with the same kind is silent, so six setter calls give five
  // notifications; adding a button notifies once more.
  b->SetKind(bkEllipsis);
  b->SetKind(bkEllipsis);
  b->SetWidth(20);
  b->SetVisible(false);
  b->SetLeftAlignment(true);
  b->SetDefault(true);
  EXPECT_EQ(changes.Count, 5);
  p->GetButtons()->Add();
  EXPECT_EQ(changes.Count, 6);
}

TEST(EditButtons, TheGlyphIsMadeOnFirstReadAndNotifies) {
  auto p = NewProperties();
  TqvEditButton* b = p->GetButtons()->Add();
  TPropertiesChangeCounter changes(p.get());
  // GetGlyph creates the bitmap on first read while FindGlyph only returns what exists, so
  // FindGlyph returns the same pointer afterwards and nullptr again after SetGlyph(nullptr).
  TBitmap* glyph = b->GetGlyph();
  ASSERT_NE(glyph, nullptr);
  EXPECT_EQ(b->FindGlyph(), glyph);
  glyph->SetSize(8, 8);
  // At least one notification is required, since one bitmap resize may report more than one
  // change.
  EXPECT_GE(changes.Count, 1) << "a change of the bitmap reaches the properties";
  b->SetGlyph(nullptr);
  EXPECT_EQ(b->FindGlyph(), nullptr);
}

TEST(EditButtons, VisibleCount) {
  auto p = NewProperties();
  // Four buttons with one hidden gives a visible count of three; hidden buttons still count in
  // GetCount.
  for (Integer i = 0; i < 4; ++i) p->GetButtons()->Add();
  p->GetButtons()->GetItem(1)->SetVisible(false);
  EXPECT_EQ(p->GetButtons()->VisibleCount(), 3);
}

TEST(EditButtons, AssignCopiesEverySetting) {
  auto p = NewProperties();
  TqvEditButton* a = p->GetButtons()->Add();
  TqvEditButton* b = p->GetButtons()->Add();
  a->SetKind(bkGlyph);
  a->SetWidth(17);
  a->SetLeftAlignment(true);
  a->SetVisible(false);
  a->GetGlyph()->SetSize(5, 6);
  TPropertiesChangeCounter changes(p.get());
  // Assign copies kind, width, alignment side, visibility and the glyph, and reports them as a
  // single collection update rather than one per setting.
  b->Assign(a);
  EXPECT_EQ(changes.Count, 1) << "one collection update";
  EXPECT_EQ(b->GetKind(), bkGlyph);
  EXPECT_EQ(b->GetWidth(), 17);
  EXPECT_TRUE(b->GetLeftAlignment());
  EXPECT_FALSE(b->GetVisible());
  ASSERT_NE(b->FindGlyph(), nullptr);
  EXPECT_EQ(b->FindGlyph()->GetWidth(), 5);
}

// ---------------------------------------------------------------------------------------------
// Validation

TEST(EditPropertiesValidation, WithoutValidationNothingChanges) {
  auto p = NewProperties();
  bool called = false;
  p->OnValidate = [&](TObject*, Variant&, TCaption&, bool&) { called = true; };
  TObject edit;
  Variant value = 5;
  TCaption text;
  bool error = true;
  // Base properties cannot validate, so the value, the empty text and the preset error flag all
  // come back untouched and OnValidate is not called.
  p->ValidateDisplayValue(value, text, error, &edit);
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(called);
  EXPECT_TRUE(error);
}

TEST(EditPropertiesValidation, FillsTheDefaultText) {
  auto p = MakeOwned<TTestProperties>(nullptr);
  Variant value = 5;
  TCaption text;
  bool error = false;
  // With validation on, an empty error text is filled with the standard message; a text the caller
  // already set is kept as it is.
  p->ValidateDisplayValue(value, text, error, nullptr);
  EXPECT_EQ(text, "Invalid input value. Use escape key to abandon changes");
  TCaption own = "Too long";
  p->ValidateDisplayValue(value, own, error, nullptr);
  EXPECT_EQ(own, "Too long");
}

TEST(EditPropertiesValidation, OnValidateNeedsAnEditor) {
  auto p = MakeOwned<TTestProperties>(nullptr);
  Integer calls = 0;
  TObject* sender = nullptr;
  p->OnValidate = [&](TObject* Sender, Variant& DisplayValue, TCaption& ErrorText, bool& Error) {
    ++calls;
    sender = Sender;
    DisplayValue = "fixed";
    ErrorText = "refused";
    Error = true;
  };
  Variant value = "raw";
  TCaption text;
  bool error = false;
  // A null editor skips the handler altogether, even though validation is on.
  p->ValidateDisplayValue(value, text, error, nullptr);
  EXPECT_EQ(calls, 0);
  TObject edit;
  // With an editor, the handler receives it as Sender and may rewrite the display value, the error
  // text and the error flag, and each rewrite reaches the caller.
  p->ValidateDisplayValue(value, text, error, &edit);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sender, &edit);
  EXPECT_EQ(value.AsString(), "fixed");
  EXPECT_EQ(text, "refused");
  EXPECT_TRUE(error);
}

// ---------------------------------------------------------------------------------------------
// Default values provider

TEST(EditDefaultValuesProvider, FreeingItDetachesEveryUser) {
  auto a = NewProperties();
  auto b = NewProperties();
  auto other = NewProperties();
  // Held in a unique_ptr so the provider can be destroyed in the middle of the test.
  auto provider = std::make_unique<TTestProvider>();
  TTestProvider kept;
  a->SetDefaultValuesProvider(provider.get());
  b->SetDefaultValuesProvider(provider.get());
  other->SetDefaultValuesProvider(&kept);
  // Destroying a provider clears it from every properties object using it and leaves those using
  // another provider alone; detached properties fall back to their own left-justify.
  provider.reset();
  EXPECT_EQ(a->GetDefaultValuesProvider(), nullptr);
  EXPECT_EQ(b->GetDefaultValuesProvider(), nullptr);
  EXPECT_EQ(other->GetDefaultValuesProvider(), &kept);
  EXPECT_EQ(a->GetAlignment()->GetHorz(), taLeftJustify);
}

TEST(EditDefaultValuesProvider, TheNeutralProviderAnswers) {
  TqvCustomEditDefaultValuesProvider provider(nullptr);
  // Calls go through the interface, so they check what any caller holding only the interface sees.
  IqvEditDefaultValuesProvider* i = &provider;
  EXPECT_EQ(i->DefaultAlignment(), taLeftJustify);
  EXPECT_EQ(i->DefaultBlobKind(), TqvBlobKind::Memo);
  EXPECT_TRUE(i->DefaultCanModify());
  EXPECT_EQ(i->DefaultDisplayFormat(), "");
  EXPECT_EQ(i->DefaultEditMask(), "");
  EXPECT_FALSE(i->DefaultIsFloatValue());
  EXPECT_EQ(i->DefaultMaxLength(), 0);
  EXPECT_EQ(i->DefaultMaxValue(), 0.0);
  EXPECT_EQ(i->DefaultMinValue(), 0.0);
  EXPECT_FALSE(i->DefaultReadOnly());
  EXPECT_FALSE(i->DefaultRequired());
  // GetInstance returns the provider object itself.
  EXPECT_EQ(i->GetInstance(), &provider);
  EXPECT_FALSE(i->IsDataAware());
  EXPECT_FALSE(i->IsBlob());
  EXPECT_FALSE(i->IsDisplayFormatDefined(false));
  EXPECT_TRUE(i->IsValidChar('x'));
}

TEST(EditDefaultValuesProvider, DefaultValuesChangedFiresTheEvent) {
  TqvCustomEditDefaultValuesProvider provider(nullptr);
  auto p = NewProperties();
  TPropertiesChangeCounter changes(p.get());
  // The provider's changed event is routed into the properties' handler, so DefaultValuesChanged
  // produces exactly one properties notification.
  provider.SetOnChanged([&](TObject* Sender) { p->DefaultValuesChangedHandler(Sender); });
  provider.DefaultValuesChanged();
  EXPECT_EQ(changes.Count, 1);
}

struct TDisplayFormatCase {
  const char* Name;
  TqvEditDisplayFormatOptions Options;
  bool HasProvider;
  // The flag passed to IsDisplayFormatDefined; ExpectedAskedEditing is the flag the provider
  // should receive.
  bool Editing;
  bool ProviderDefined;
  bool Expected;
  bool ExpectedAskedEditing;
  friend void PrintTo(const TDisplayFormatCase& c, std::ostream* os) { *os << c.Name; }
};

class EditPropertiesDisplayFormatTest : public ::testing::TestWithParam<TDisplayFormatCase> {};

TEST_P(EditPropertiesDisplayFormatTest, AsksTheProvider) {
  const TDisplayFormatCase& c = GetParam();
  auto p = MakeOwned<TTestProperties>(nullptr);
  p->Options = c.Options;
  TTestProvider provider;
  provider.FormatDefined = c.ProviderDefined;
  if (c.HasProvider) p->SetDefaultValuesProvider(&provider);
  // The rules checked: never while editing; otherwise only with dfoUseProviderFormat and a
  // provider, whose answer is returned. The provider is asked as if editing unless
  // dfoProviderFormatNotEditing is also set, as in "AsksAsEditing", which calls with false yet the
  // provider sees true.
  EXPECT_EQ(p->IsDisplayFormatDefined(c.Editing), c.Expected);
  if (c.Expected) {
    EXPECT_EQ(provider.AskedEditing, c.ExpectedAskedEditing);
  }
  // IsProviderDisplayFormatUsed does not depend on the editing flag: it needs the provider, its
  // answer and the option together.
  EXPECT_EQ(p->IsProviderDisplayFormatUsed(), c.HasProvider && c.ProviderDefined && (c.Options & dfoUseProviderFormat));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditPropertiesDisplayFormatTest,
    ::testing::Values(
        TDisplayFormatCase{"NeverWhileEditing", dfoUseProviderFormat, true, true, true, false, false},
        TDisplayFormatCase{"NotWithoutOption", 0, true, false, true, false, false},
        TDisplayFormatCase{"NotWithoutProvider", dfoUseProviderFormat, false, false, true, false, false},
        TDisplayFormatCase{"AsksAsEditing", dfoUseProviderFormat, true, false, true, true, true},
        TDisplayFormatCase{"AsksAsNotEditing", dfoUseProviderFormat | dfoProviderFormatNotEditing, true, false, true,
                           true, false},
        TDisplayFormatCase{"ProviderHasNone", dfoUseProviderFormat, true, false, false, false, false}),
    TCaseNameFromDescription());

TEST(EditPropertiesDisplayFormat, TheProviderFormatNeedsTheTextAsEditValue) {
  auto p = MakeOwned<TTestProperties>(nullptr);
  p->Options = dfoUseProviderFormat;
  TTestProvider provider;
  p->SetDefaultValuesProvider(&provider);
  // Beyond the option and the provider, the provider format is used only when the unfocused source
  // is text and the focused source is the value; changing either source turns it off.
  EXPECT_TRUE(p->IsProviderDisplayFormatUsed());
  p->UnfocusedSource = evsValue;
  EXPECT_FALSE(p->IsProviderDisplayFormatUsed());
  p->UnfocusedSource = evsText;
  p->FocusedSource = evsText;
  EXPECT_FALSE(p->IsProviderDisplayFormatUsed());
}

// ---------------------------------------------------------------------------------------------
// Assign

TEST(EditPropertiesAssign, CopiesTheCommonSettingsWithOneChange) {
  auto source = NewProperties();
  TTestProvider provider;
  // Each common setting is moved away from its default, so any setting Assign skips would show as
  // a default value on the target.
  source->SetAutoSelect(false);
  source->SetBeepOnError(true);
  source->SetClearKey(46);
  source->SetClickKey(13);
  source->SetImmediatePost(true);
  source->SetUseLeftAlignmentOnEditing(false);
  source->SetUseMouseWheel(false);
  source->SetValidateOnEnter(true);
  source->SetReadOnly(true);
  source->GetAlignment()->SetHorz(taRightJustify);
  source->GetButtons()->Add()->SetKind(bkEllipsis);
  source->SetDefaultValuesProvider(&provider);
  Integer validations = 0;
  source->OnValidate = [&](TObject*, Variant&, TCaption&, bool&) { ++validations; };
  // The source gets its own change handler so the test can show it is not copied over the target's
  // counter.
  source->OnPropertiesChanged = [](TObject*) {};

  auto target = NewProperties();
  TPropertiesChangeCounter changes(target.get());
  // All the copying is reported as a single notification. The provider and OnValidate are copied;
  // OnPropertiesChanged is not.
  target->Assign(source.get());
  EXPECT_EQ(changes.Count, 1);
  EXPECT_FALSE(target->GetAutoSelect());
  EXPECT_TRUE(target->GetBeepOnError());
  EXPECT_EQ(target->GetClearKey(), 46);
  EXPECT_EQ(target->GetClickKey(), 13);
  EXPECT_TRUE(target->GetImmediatePost());
  EXPECT_FALSE(target->GetUseLeftAlignmentOnEditing());
  EXPECT_FALSE(target->GetUseMouseWheel());
  EXPECT_TRUE(target->GetValidateOnEnter());
  EXPECT_TRUE(target->GetReadOnly());
  EXPECT_TRUE(target->IsReadOnlyStored());
  EXPECT_EQ(target->GetAlignment()->GetHorz(), taRightJustify);
  EXPECT_TRUE(target->GetAlignment()->IsHorzStored());
  ASSERT_EQ(target->GetButtons()->GetCount(), 1);
  EXPECT_EQ(target->GetButtons()->GetItem(0)->GetKind(), bkEllipsis);
  EXPECT_EQ(target->GetDefaultValuesProvider(), &provider);
  ASSERT_TRUE(bool(target->OnValidate));
  Variant v;
  TCaption t;
  bool e = false;
  target->OnValidate(nullptr, v, t, e);
  EXPECT_EQ(validations, 1);
  // Reset so the next check counts only the target's own change.
  changes.Count = 0;
  target->SetAutoSelect(true);
  EXPECT_EQ(changes.Count, 1) << "OnPropertiesChanged is the target's own";
}

TEST(EditPropertiesAssign, AnUnassignedReadOnlyStaysUnassigned) {
  auto source = NewProperties();
  auto target = NewProperties();
  target->SetReadOnly(true);
  // The source's read-only state is unassigned, so Assign clears the target's assigned true rather
  // than keeping it.
  target->Assign(source.get());
  EXPECT_FALSE(target->IsReadOnlyStored());
  EXPECT_FALSE(target->GetReadOnly());
}

TEST(EditPropertiesAssign, OtherSourcesRaise) {
  auto target = NewProperties();
  TqvEditAlignment alignment(nullptr);
  // An alignment is a persistent of another kind, and assigning from it raises EConvertError.
  EXPECT_THROW(target->Assign(&alignment), EConvertError);
}

// ---------------------------------------------------------------------------------------------
// Display texts and value conversions of the base properties

struct TPropertiesValueCase {
  const char* Name;
  Variant Value;
  friend void PrintTo(const TPropertiesValueCase& c, std::ostream* os) { *os << c.Name; }
};

class EditPropertiesValueTest : public ::testing::TestWithParam<TPropertiesValueCase> {};

TEST_P(EditPropertiesValueTest, ShowNoTextAndKeepTheValue) {
  const TPropertiesValueCase& c = GetParam();
  auto p = NewProperties();
  // Base properties show no text for any value, with or without the second argument.
  EXPECT_EQ(p->GetDisplayText(c.Value), "");
  EXPECT_EQ(p->GetDisplayText(c.Value, true), "");
  for (bool focused : {false, true}) {
    Variant display = "previous";
    // The display value starts as a text so that any value not written would show a different
    // type; for Null and Empty only the type is compared.
    p->PrepareDisplayValue(c.Value, display, focused);
    EXPECT_EQ(display.VarType(), c.Value.VarType());
    EXPECT_TRUE(c.Value.IsNull() || c.Value.IsEmpty() || display == c.Value);
    Variant edit = c.Value;
    // Base properties accept every value as an edit value without changing its type, and take it
    // from the value in both focus states.
    EXPECT_TRUE(p->IsEditValueValid(edit, focused));
    EXPECT_EQ(edit.VarType(), c.Value.VarType());
    EXPECT_EQ(p->GetEditValueSource(focused), evsValue);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditPropertiesValueTest,
    ::testing::Values(TPropertiesValueCase{"Null", Variant::Null()}, TPropertiesValueCase{"Empty", Variant()},
                      TPropertiesValueCase{"Text", Variant("Das Erste")},
                      TPropertiesValueCase{"Integer", Variant(12345)}, TPropertiesValueCase{"Double", Variant(1.5)},
                      TPropertiesValueCase{"Boolean", Variant(true)}),
    TCaseNameFromDescription());

TEST(EditPropertiesOperations, ButtonsAreTheOnlyBaseOperation) {
  auto p = NewProperties();
  // No operations until a button exists; a hidden button is enough, so the flag follows the button
  // count, not visibility.
  EXPECT_EQ(p->GetSupportedOperations(), 0u);
  p->GetButtons()->Add()->SetVisible(false);
  EXPECT_EQ(p->GetSupportedOperations(), esoButtons);
  EXPECT_FALSE(p->CanValidate());
  EXPECT_FALSE(p->CanCompareEditValue());
  EXPECT_FALSE(p->CanRevertEditValue());
  EXPECT_FALSE(p->IsValueChangeNotifiedByText());
  EXPECT_FALSE(p->WantsTabKey());
  EXPECT_FALSE(p->WantsNavigationKeys());
}

}  // namespace
