#include "core/qvFilterPredicate.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <type_traits>
#include <vector>

#include "core/qvCustomData.h"
#include "core/qvFilter.h"
#include "core/qvFormats.h"

namespace {

// How a record's value relates to a filter value under the Variant comparison rules.
enum class TRelation : Byte { Less, Equal, Greater, Unordered };

template <class T>
TRelation Relate(T A, T B) {
  if (A < B) return TRelation::Less;
  if (B < A) return TRelation::Greater;
  return A == B ? TRelation::Equal : TRelation::Unordered;  // NaN
}

// A filter value made ready for one column: Null, an integer, a double (maybe NaN) or a text.
struct TKey {
  enum TKind : Byte { kNull, kInteger, kDouble, kText };
  TKind Kind = kNull;
  Int64 Int = 0;
  double Dbl = 0;
  String Text;

  bool IsNaN() const { return Kind == kDouble && std::isnan(Dbl); }
};

// Integers meet numbers, Booleans (-1 and 0) and texts as the Variant comparison converts them;
// a text that is no number would raise, and so does not compile.
bool MakeOrdinalKey(const Variant& AValue, TKey& AKey) {
  switch (VarType(AValue)) {
    case varNull: AKey.Kind = TKey::kNull; return true;
    case varEmpty: AKey.Kind = TKey::kInteger; AKey.Int = 0; return true;
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    case varInt64: AKey.Kind = TKey::kInteger; AKey.Int = AValue.AsInt64(); return true;
    case varBoolean: AKey.Kind = TKey::kInteger; AKey.Int = AValue.AsBoolean() ? -1 : 0; return true;
    case varSingle:
    case varDouble:
    case varDate: AKey.Kind = TKey::kDouble; AKey.Dbl = AValue.AsDouble(); return true;
    case varString: {
      const String text = Trim(AValue.AsString());
      if (TryStrToInt64(text, AKey.Int)) {
        AKey.Kind = TKey::kInteger;
        return true;
      }
      if (!TryStrToFloat(text, AKey.Dbl) || !std::isfinite(AKey.Dbl)) return false;
      AKey.Kind = TKey::kDouble;
      return true;
    }
    default: return false;
  }
}

// Texts meet texts (Empty is the empty text); anything else converts per record and could raise.
bool MakeTextKey(const Variant& AValue, TKey& AKey) {
  switch (VarType(AValue)) {
    case varNull: AKey.Kind = TKey::kNull; return true;
    case varEmpty: AKey.Kind = TKey::kText; return true;
    case varString: AKey.Kind = TKey::kText; AKey.Text = AValue.AsString(); return true;
    default: return false;
  }
}

// The null-aware comparison (VarCompareEx) of a record's value with a key, from their relation:
// a NaN key sorts right after Null.
Integer CompareWithKey(bool ANull, TRelation ARelation, const TKey& AKey) {
  if (AKey.IsNaN()) return ANull ? -1 : 1;
  if (ARelation == TRelation::Equal) return 0;
  if (ANull) return -1;
  if (AKey.Kind == TKey::kNull) return 1;
  return ARelation == TRelation::Less ? -1 : 1;
}

// The same with the sides swapped (VarCompareEx(key, value)).
Integer CompareKeyWith(bool ANull, TRelation ARelation, const TKey& AKey) {
  if (AKey.IsNaN()) return ANull ? 1 : -1;
  if (ARelation == TRelation::Equal) return 0;
  if (AKey.Kind == TKey::kNull) return -1;
  if (ANull) return 1;
  return ARelation == TRelation::Greater ? -1 : 1;
}

TRelation RelateNulls(bool ANull, const TKey& AKey) {
  if (ANull) return AKey.Kind == TKey::kNull ? TRelation::Equal : TRelation::Less;
  return TRelation::Greater;
}

// What a standard operator tests; custom operator classes are not known here.
enum class TTest : Byte {
  Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Like, NotLike, Between, NotBetween,
  InList, NotInList, Blank, NotBlank,
};

bool TestOf(const TqvFilterOperator* AOperator, TTest& ATest) {
  static const struct {
    TClass Class;
    TTest Test;
  } tests[] = {
      {&TqvFilterEqualOperator::StaticClass(), TTest::Equal},
      {&TqvFilterNotEqualOperator::StaticClass(), TTest::NotEqual},
      {&TqvFilterLessOperator::StaticClass(), TTest::Less},
      {&TqvFilterLessEqualOperator::StaticClass(), TTest::LessEqual},
      {&TqvFilterGreaterOperator::StaticClass(), TTest::Greater},
      {&TqvFilterGreaterEqualOperator::StaticClass(), TTest::GreaterEqual},
      {&TqvFilterLikeOperator::StaticClass(), TTest::Like},
      {&TqvFilterNotLikeOperator::StaticClass(), TTest::NotLike},
      {&TqvFilterBetweenOperator::StaticClass(), TTest::Between},
      {&TqvFilterNotBetweenOperator::StaticClass(), TTest::NotBetween},
      {&TqvFilterInListOperator::StaticClass(), TTest::InList},
      {&TqvFilterNotInListOperator::StaticClass(), TTest::NotInList},
      {&TqvFilterNullOperator::StaticClass(), TTest::Blank},
      {&TqvFilterNotNullOperator::StaticClass(), TTest::NotBlank},
  };
  for (const auto& entry : tests)
    if (AOperator->ClassType() == entry.Class) {
      ATest = entry.Test;
      return true;
    }
  return false;
}

// Integer, Smallint, Word and LargeInt items, read from their values side by side
// (TqvOrdinalValues) as T; with ANullable, from their Null flags too.
template <class T, bool ANullable>
class TOrdinalReader {
 public:
  struct TValue {
    bool Null;
    Int64 Int;
  };
  TOrdinalReader(const T* AValues, const Byte* ANulls) : FValues(AValues), FNulls(ANulls) {}

  static bool MakeKey(const Variant& AValue, TKey& AKey) { return MakeOrdinalKey(AValue, AKey); }
  TValue Read(Integer ARecordIndex) const {
    if constexpr (ANullable) return {FNulls[ARecordIndex] != 0, FValues[ARecordIndex]};
    return {false, FValues[ARecordIndex]};
  }
  TRelation Relation(const TValue& AValue, const TKey& AKey) const {
    if (AValue.Null || AKey.Kind == TKey::kNull) return RelateNulls(AValue.Null, AKey);
    if (AKey.Kind == TKey::kInteger) return Relate(AValue.Int, AKey.Int);
    return Relate(static_cast<double>(AValue.Int), AKey.Dbl);
  }
  // Equal exactly when the relation is: both Null, or the same number (never a NaN).
  bool Equals(const TValue& AValue, const TKey& AKey) const {
    if (AValue.Null || AKey.Kind == TKey::kNull) return AValue.Null && AKey.Kind == TKey::kNull;
    if (AKey.Kind == TKey::kInteger) return AValue.Int == AKey.Int;
    return static_cast<double>(AValue.Int) == AKey.Dbl;
  }
  bool IsBlank(const TValue& AValue) const { return AValue.Null; }
  bool IsLike(const TValue&, const TqvLikePattern&) const { return false; }  // never compiled

 private:
  const T* FValues;
  const Byte* FNulls;
};

// 8-bit string places, mapped to upper case when the filter ignores case; a place never written
// is Null.
class TTextReader {
 public:
  struct TValue {
    bool Null;
    std::string_view Text;
  };
  TTextReader(const TqvStoredColumn& AColumn, const char* AUpper, bool ASoftNull)
      : FColumn(AColumn), FUpper(AUpper), FSoftNull(ASoftNull) {}

  static bool MakeKey(const Variant& AValue, TKey& AKey) { return MakeTextKey(AValue, AKey); }
  TValue Read(Integer ARecordIndex) const {
    const Byte* place = FColumn.PlaceOf(ARecordIndex);
    if (!place) return {true, {}};
    bool nil;
    std::string_view text = TqvStoredColumn::TextOf(place, nil);
    return {nil, text};
  }
  // Two texts compare by the collation of the code page.
  TRelation Relation(const TValue& AValue, const TKey& AKey) const {
    if (AValue.Null || AKey.Kind == TKey::kNull) return RelateNulls(AValue.Null, AKey);
    FScratch.assign(AValue.Text);
    if (FUpper)
      for (char& c : FScratch) c = FUpper[static_cast<Byte>(c)];
    return Relate(AnsiCompareStr(FScratch, AKey.Text), 0);
  }
  // The collation tells texts apart exactly when their bytes differ.
  bool Equals(const TValue& AValue, const TKey& AKey) const {
    if (AValue.Null || AKey.Kind == TKey::kNull) return AValue.Null && AKey.Kind == TKey::kNull;
    if (AValue.Text.size() != AKey.Text.size()) return false;
    if (!FUpper) return AValue.Text == AKey.Text;
    for (size_t i = 0; i < AKey.Text.size(); ++i)
      if (FUpper[static_cast<Byte>(AValue.Text[i])] != AKey.Text[i]) return false;
    return true;
  }
  bool IsBlank(const TValue& AValue) const { return AValue.Null || (FSoftNull && AValue.Text.empty()); }
  bool IsLike(const TValue& AValue, const TqvLikePattern& APattern) const {
    return APattern.Matches(AValue.Null ? std::string_view() : AValue.Text, FUpper);
  }

 private:
  TqvStoredColumn FColumn;
  const char* FUpper;
  bool FSoftNull;
  mutable String FScratch;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Nodes

class TqvDataFilterPredicate::TNode {
 public:
  virtual ~TNode() = default;
  virtual bool Matches(Integer ARecordIndex) const = 0;
  // AResults[i] := Matches(ARecords[i]) for every record.
  virtual void MatchAll(const Integer* ARecords, size_t ACount, Byte* AResults) const {
    for (size_t i = 0; i < ACount; ++i) AResults[i] = Matches(ARecords[i]);
  }
  // The records that match written to AKept (which may be ARecords) in order; how many there
  // are. Typed nodes answer in one loop over the records, so that the loads of many records
  // overlap; a general one record after record.
  virtual size_t KeepMatching(const Integer* ARecords, size_t ACount, Integer* AKept) const {
    size_t kept = 0;
    for (size_t i = 0; i < ACount; ++i) {
      Integer record = ARecords[i];
      if (Matches(record)) AKept[kept++] = record;
    }
    return kept;
  }
  // The same for the run of records AFirst, AFirst + 1, ... (ACount of them): typed nodes read
  // the run without a list, the others are handed it as one.
  virtual size_t KeepMatchingRun(Integer AFirst, size_t ACount, Integer* AKept) const {
    std::iota(AKept, AKept + ACount, AFirst);
    return KeepMatching(AKept, ACount, AKept);
  }
  // True when the general test is asked somewhere below: it may raise, so every child of a list
  // is then evaluated in order, record after record, as the criteria do.
  virtual bool IsGeneral() const = 0;
};

namespace {

using TNode = TqvDataFilterPredicate::TNode;

class TGeneralNode : public TNode {
 public:
  TGeneralNode(TqvFilterCriteria* ACriteria, TqvFilterCriteriaItem* AItem) : FCriteria(ACriteria), FItem(AItem) {}
  bool Matches(Integer ARecordIndex) const override { return FCriteria->IsConditionMatching(FItem, ARecordIndex); }
  bool IsGeneral() const override { return true; }

 private:
  TqvFilterCriteria* FCriteria;
  TqvFilterCriteriaItem* FItem;
};

class TListNode : public TNode {
 public:
  TListNode(TqvFilterJoinKind AKind, std::vector<std::unique_ptr<TNode>> AChildren)
      : FKind(AKind), FChildren(std::move(AChildren)) {
    FGeneral = std::any_of(FChildren.begin(), FChildren.end(), [](const auto& child) { return child->IsGeneral(); });
  }
  bool IsGeneral() const override { return FGeneral; }

  // Without a general test below, each child answers for all records in turn.
  void MatchAll(const Integer* ARecords, size_t ACount, Byte* AResults) const override {
    if (FGeneral || FChildren.empty()) return TNode::MatchAll(ARecords, ACount, AResults);
    FChildren[0]->MatchAll(ARecords, ACount, AResults);
    if (FKind == fjkNotAnd || FKind == fjkNotOr)
      for (size_t i = 0; i < ACount; ++i) AResults[i] = !AResults[i];
    std::vector<Byte> values(FChildren.size() > 1 ? ACount : 0);
    for (size_t c = 1; c < FChildren.size(); ++c) {
      FChildren[c]->MatchAll(ARecords, ACount, values.data());
      for (size_t i = 0; i < ACount; ++i) {
        switch (FKind) {
          case fjkAnd: AResults[i] = AResults[i] && values[i]; break;
          case fjkOr: AResults[i] = AResults[i] || values[i]; break;
          case fjkNotAnd: AResults[i] = AResults[i] || !values[i]; break;
          case fjkNotOr: AResults[i] = AResults[i] && !values[i]; break;
        }
      }
    }
  }

  // An AND list passes each child the records the children before it kept; other lists
  // combine their children's answers.
  size_t KeepMatching(const Integer* ARecords, size_t ACount, Integer* AKept) const override {
    if (FGeneral || FChildren.empty()) return TNode::KeepMatching(ARecords, ACount, AKept);
    if (FKind == fjkAnd) {
      return KeepMatchingAfter(FChildren[0]->KeepMatching(ARecords, ACount, AKept), AKept);
    }
    std::vector<Byte> matches(ACount);
    MatchAll(ARecords, ACount, matches.data());
    size_t kept = 0;
    for (size_t i = 0; i < ACount; ++i) {
      Integer record = ARecords[i];
      AKept[kept] = record;
      kept += matches[i];
    }
    return kept;
  }

  size_t KeepMatchingRun(Integer AFirst, size_t ACount, Integer* AKept) const override {
    if (FGeneral || FChildren.empty() || FKind != fjkAnd) return TNode::KeepMatchingRun(AFirst, ACount, AKept);
    return KeepMatchingAfter(FChildren[0]->KeepMatchingRun(AFirst, ACount, AKept), AKept);
  }

  // An AND list's children after the first, each reading what the ones before it kept.
  size_t KeepMatchingAfter(size_t AKeptByFirst, Integer* AKept) const {
    size_t kept = AKeptByFirst;
    for (size_t c = 1; c < FChildren.size(); ++c) kept = FChildren[c]->KeepMatching(AKept, kept, AKept);
    return kept;
  }

  bool Matches(Integer ARecordIndex) const override {
    const bool negation = FKind == fjkNotAnd || FKind == fjkNotOr;
    // AND and NOT OR stay False once False; OR and NOT AND stay True once True.
    const bool settled = FKind == fjkOr || FKind == fjkNotAnd;
    bool result = true;
    for (size_t i = 0; i < FChildren.size(); ++i) {
      bool value = FChildren[i]->Matches(ARecordIndex);
      if (i == 0) {
        result = negation ? !value : value;
      } else {
        switch (FKind) {
          case fjkAnd: result = result && value; break;
          case fjkOr: result = result || value; break;
          case fjkNotAnd: result = result || !value; break;
          case fjkNotOr: result = result && !value; break;
        }
      }
      if (!FGeneral && result == settled) break;
    }
    return result;
  }

 private:
  TqvFilterJoinKind FKind;
  std::vector<std::unique_ptr<TNode>> FChildren;
  bool FGeneral = false;
};

// One condition on a column, read through TReader.
template <class TReader>
class TColumnNode : public TNode {
 public:
  TColumnNode(TReader AReader, TTest ATest, std::vector<TKey> AKeys, std::unique_ptr<TqvLikePattern> APattern)
      : FReader(std::move(AReader)), FTest(ATest), FKeys(std::move(AKeys)), FPattern(std::move(APattern)) {}
  bool IsGeneral() const override { return false; }

  bool Matches(Integer ARecordIndex) const override {
    Integer kept;
    return KeepMatching(&ARecordIndex, 1, &kept) == 1;
  }

  void MatchAll(const Integer* ARecords, size_t ACount, Byte* AResults) const override {
    Answer(TList{ARecords}, ACount, TAnswers{AResults});
  }

  size_t KeepMatching(const Integer* ARecords, size_t ACount, Integer* AKept) const override {
    return Answer(TList{ARecords}, ACount, TKept{AKept}).Count;
  }

  size_t KeepMatchingRun(Integer AFirst, size_t ACount, Integer* AKept) const override {
    return Answer(TRun{AFirst}, ACount, TKept{AKept}).Count;
  }

 private:
  using TValue = typename TReader::TValue;
  static inline const TKey kNoKey{};

  // What a loop reads, record after record: the records of a list, or a run of records (counted
  // up, so that the compiler may widen the index once instead of for every record).
  struct TList {
    const Integer* Records;
    Integer Next() { return *Records++; }
  };
  struct TRun {
    Integer Record;
    Integer Next() { return Record++; }
  };

  // What a loop writes: an answer per record, or the records that pass.
  struct TAnswers {
    Byte* Results;
    void Add(size_t AIndex, Integer, bool APasses) { Results[AIndex] = APasses; }
  };
  struct TKept {
    Integer* Kept;
    size_t Count = 0;
    void Add(size_t, Integer ARecord, bool APasses) {
      Kept[Count] = ARecord;
      Count += APasses;
    }
  };

  // AOutput.Add(i, record, answer) for every record, by one loop per test.
  template <class TRecords, class TOutput>
  TOutput Answer(TRecords ARecords, size_t ACount, TOutput AOutput) const {
    const TKey& key = FKeys.empty() ? kNoKey : FKeys[0];
    const std::vector<TKey>& keys = FKeys;
    const TqvLikePattern* pattern = FPattern.get();
    auto order = [&key](auto AAccepts) {
      return [&key, AAccepts](const TReader& AReader, const TValue& AValue) {
        return AAccepts(CompareWithKey(AValue.Null, AReader.Relation(AValue, key), key));
      };
    };
    auto between = [&keys](const TReader& AReader, const TValue& AValue) {
      if (CompareKeyWith(AValue.Null, AReader.Relation(AValue, keys[0]), keys[0]) > 0) return false;
      return CompareWithKey(AValue.Null, AReader.Relation(AValue, keys[1]), keys[1]) <= 0;
    };
    auto inList = [&keys](const TReader& AReader, const TValue& AValue) {
      return std::any_of(keys.begin(), keys.end(), [&](const TKey& AKey) { return AReader.Equals(AValue, AKey); });
    };
    auto equals = [&key](const TReader& AReader, const TValue& AValue) { return AReader.Equals(AValue, key); };
    auto like = [pattern](const TReader& AReader, const TValue& AValue) { return AReader.IsLike(AValue, *pattern); };
    auto blank = [](const TReader& AReader, const TValue& AValue) { return AReader.IsBlank(AValue); };
    switch (FTest) {
      case TTest::Equal: return Scan(ARecords, ACount, equals, AOutput);
      case TTest::NotEqual: return Scan(ARecords, ACount, Not(equals), AOutput);
      case TTest::Less: return Scan(ARecords, ACount, order([](Integer c) { return c < 0; }), AOutput);
      case TTest::LessEqual: return Scan(ARecords, ACount, order([](Integer c) { return c <= 0; }), AOutput);
      case TTest::Greater: return Scan(ARecords, ACount, order([](Integer c) { return c > 0; }), AOutput);
      case TTest::GreaterEqual: return Scan(ARecords, ACount, order([](Integer c) { return c >= 0; }), AOutput);
      case TTest::Like: return Scan(ARecords, ACount, like, AOutput);
      case TTest::NotLike: return Scan(ARecords, ACount, Not(like), AOutput);
      case TTest::Between: return Scan(ARecords, ACount, between, AOutput);
      case TTest::NotBetween: return Scan(ARecords, ACount, Not(between), AOutput);
      case TTest::InList: return Scan(ARecords, ACount, inList, AOutput);
      case TTest::NotInList: return Scan(ARecords, ACount, Not(inList), AOutput);
      case TTest::Blank: return Scan(ARecords, ACount, blank, AOutput);
      case TTest::NotBlank: return Scan(ARecords, ACount, Not(blank), AOutput);
    }
    return AOutput;
  }

  template <class TTestFn>
  static auto Not(TTestFn ATest) {
    return [ATest](const TReader& AReader, const TValue& AValue) { return !ATest(AReader, AValue); };
  }

  // The loop of one test, a function of its own with the reading and the test inlined into it
  // (one function holding every test's loop would exhaust the compiler's inlining). The reader
  // is a copy of its own, so that the answers written cannot alias it. It starts on a cache line,
  // so that its speed does not hang on where changes elsewhere happen to place it.
  template <class TRecords, class TTestFn, class TOutput>
  [[gnu::noinline, gnu::flatten, gnu::aligned(64)]] TOutput Scan(TRecords ARecords, size_t ACount, TTestFn ATest,
                                                                 TOutput AOutput) const {
    const TReader reader = FReader;
    for (size_t i = 0; i < ACount; ++i) {
      Integer record = ARecords.Next();
      AOutput.Add(i, record, ATest(reader, reader.Read(record)));
    }
    return AOutput;
  }

  TReader FReader;
  TTest FTest;
  std::vector<TKey> FKeys;
  std::unique_ptr<TqvLikePattern> FPattern;
};

// The compiler of one filter: which conditions read the storage directly, and how.
class TCompiler {
 public:
  explicit TCompiler(TqvDataFilterCriteria* AFilter)
      : FFilter(AFilter),
        FController(AFilter->GetDataController()),
        FTyping(FController && !AFilter->IsEvaluationCustomized()) {}

  std::unique_ptr<TNode> Compile(TqvFilterCriteriaItemList* AList) {
    std::vector<std::unique_ptr<TNode>> children;
    for (Integer i = 0; i < AList->GetCount(); ++i) {
      TqvCustomFilterCriteriaItem* item = AList->GetItem(i);
      if (item->IsItemList()) {
        children.push_back(Compile(static_cast<TqvFilterCriteriaItemList*>(item)));
        continue;
      }
      auto* condition = static_cast<TqvFilterCriteriaItem*>(item);
      std::unique_ptr<TNode> node = FTyping ? CompileCondition(condition) : nullptr;
      if (node)
        ++FTypedCount;
      else
        node = std::make_unique<TGeneralNode>(FFilter, condition);
      children.push_back(std::move(node));
    }
    // One child of an AND or OR list is the list's answer.
    bool plain = AList->GetJoinKind() == fjkAnd || AList->GetJoinKind() == fjkOr;
    if (plain && children.size() == 1) return std::move(children[0]);
    return std::make_unique<TListNode>(AList->GetJoinKind(), std::move(children));
  }

  Integer GetTypedCount() const { return FTypedCount; }

 private:
  std::unique_ptr<TNode> CompileCondition(TqvFilterCriteriaItem* ACondition) {
    auto* condition = dynamic_cast<TqvDataFilterCriteriaItem*>(ACondition);
    TqvCustomDataField* field = condition ? condition->GetField() : nullptr;
    TTest test;
    if (!field || !FController->CanReadStoredValues(field) || !TestOf(condition->GetOperatorObject(), test))
      return nullptr;
    TqvStoredColumn column(FController->GetStorage(), field->GetStorageDef());
    try {
      Variant value = FFilter->NormalizeValue(condition->GetValue());
      if (column.IsOrdinal()) {
        const TqvOrdinalValues& values = FController->GetStorage()->GetOrdinalValues(field->GetStorageDef());
        return values.Wide.empty() ? MakeOrdinalNode(values.Narrow, values.Nulls, test, value)
                                   : MakeOrdinalNode(values.Wide, values.Nulls, test, value);
      }
      const char* upper = FFilter->HasOption(fcoCaseInsensitive) ? AnsiUpperTable() : nullptr;
      if (column.IsText()) return MakeNode(TTextReader(column, upper, FFilter->HasOption(fcoSoftNull)), test, value);
    } catch (const Exception&) {
      // A filter value that cannot even be read the general way is left to the general test.
    }
    return nullptr;
  }

  template <class T>
  std::unique_ptr<TNode> MakeOrdinalNode(const std::vector<T>& AValues, const std::vector<Byte>& ANulls, TTest ATest,
                                         const Variant& AValue) {
    if (ANulls.empty()) return MakeNode(TOrdinalReader<T, false>(AValues.data(), nullptr), ATest, AValue);
    return MakeNode(TOrdinalReader<T, true>(AValues.data(), ANulls.data()), ATest, AValue);
  }

  template <class TReader>
  std::unique_ptr<TNode> MakeNode(TReader AReader, TTest ATest, const Variant& AValue) {
    std::vector<TKey> keys;
    std::unique_ptr<TqvLikePattern> pattern;
    switch (ATest) {
      case TTest::Blank:
      case TTest::NotBlank: break;
      case TTest::Like:
      case TTest::NotLike:
        if (!std::is_same_v<TReader, TTextReader>) return nullptr;
        pattern = std::make_unique<TqvLikePattern>(VarToStr(AValue), FFilter->GetPercentWildcard(),
                                                   FFilter->GetUnderscoreWildcard());
        break;
      case TTest::Between:
      case TTest::NotBetween:
        if (!VarIsArray(AValue) || AValue.ArrayHighBound() - AValue.ArrayLowBound() < 1) return nullptr;
        if (!AddKey<TReader>(AValue.GetElement(AValue.ArrayLowBound()), keys) ||
            !AddKey<TReader>(AValue.GetElement(AValue.ArrayLowBound() + 1), keys))
          return nullptr;
        break;
      case TTest::InList:
      case TTest::NotInList:
        if (!VarIsArray(AValue)) return nullptr;
        for (Integer i = AValue.ArrayLowBound(); i <= AValue.ArrayHighBound(); ++i)
          if (!AddKey<TReader>(AValue.GetElement(i), keys)) return nullptr;
        break;
      default:
        if (!AddKey<TReader>(AValue, keys)) return nullptr;
        break;
    }
    return std::make_unique<TColumnNode<TReader>>(std::move(AReader), ATest, std::move(keys), std::move(pattern));
  }

  template <class TReader>
  static bool AddKey(const Variant& AValue, std::vector<TKey>& AKeys) {
    if (VarIsArray(AValue)) return false;
    TKey key;
    if (!TReader::MakeKey(AValue, key)) return false;
    AKeys.push_back(std::move(key));
    return true;
  }

  TqvDataFilterCriteria* FFilter;
  TqvCustomDataController* FController;
  bool FTyping;
  Integer FTypedCount = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// TqvDataFilterPredicate

TqvDataFilterPredicate::TqvDataFilterPredicate(TqvDataFilterCriteria* AFilter)
    : FFilter(AFilter),
      FRecordCount(AFilter->GetDataController() ? AFilter->GetDataController()->GetStorage()->GetRecordCount() : 0) {
  TCompiler compiler(AFilter);
  FRoot = compiler.Compile(AFilter->GetRoot());
  FTypedCount = compiler.GetTypedCount();
}

TqvDataFilterPredicate::~TqvDataFilterPredicate() = default;

// Records outside the storage's list (an internal record, a bad index) are the general path's.
bool TqvDataFilterPredicate::IsRecordMatching(Integer ARecordIndex) const {
  if (FTypedCount == 0 || ARecordIndex < 0 || ARecordIndex >= FRecordCount)
    return FFilter->IsRecordMatching(ARecordIndex);
  return FRoot->Matches(ARecordIndex);
}

namespace {

// Blocks of records small enough to stay in the nearest caches while they are checked for the
// storage's range and then tested.
constexpr size_t kRangeBlock = 4096;

// A record index r is in range when neither r nor ARecordCount - 1 - r is negative: the sign
// bits of both, gathered without a branch, so that the loop runs on vectors.
bool AllInRange(const Integer* ARecords, size_t ACount, Integer ARecordCount) {
  const uint32_t last = static_cast<uint32_t>(ARecordCount) - 1;
  uint32_t signs = 0;
  for (size_t i = 0; i < ACount; ++i) {
    const uint32_t record = static_cast<uint32_t>(ARecords[i]);
    signs |= record | (last - record);
  }
  return (signs >> 31) == 0;
}

}  // namespace

size_t TqvDataFilterPredicate::KeepMatchingRun(Integer AFirst, size_t ACount, Integer* AKept) const {
  const bool inRange = AFirst >= 0 && ACount <= static_cast<size_t>(FRecordCount - std::min(AFirst, FRecordCount));
  if (FTypedCount > 0 && inRange) return FRoot->KeepMatchingRun(AFirst, ACount, AKept);
  std::iota(AKept, AKept + ACount, AFirst);
  return KeepMatching(AKept, ACount, AKept);
}

size_t TqvDataFilterPredicate::KeepMatching(const Integer* ARecords, size_t ACount, Integer* AKept) const {
  size_t kept = 0;
  for (size_t from = 0; from < ACount; from += kRangeBlock) {
    const size_t count = std::min(kRangeBlock, ACount - from);
    const Integer* block = ARecords + from;
    if (FTypedCount > 0 && AllInRange(block, count, FRecordCount)) {
      kept += FRoot->KeepMatching(block, count, AKept + kept);
      continue;
    }
    for (size_t i = 0; i < count; ++i) {
      Integer record = block[i];
      if (IsRecordMatching(record)) AKept[kept++] = record;
    }
  }
  return kept;
}

bool TqvDataFilterPredicate::IsGeneral() const { return FTypedCount == 0 || FRoot->IsGeneral(); }

// ---------------------------------------------------------------------------------------------
// TqvDisplayTextPrefix

TqvDisplayTextPrefix::TqvDisplayTextPrefix(TqvCustomDataController* AController, TqvCustomDataField* AField,
                                           const String& APrefix, TTextGetter AText)
    : FController(AController), FField(AField), FPrefix(APrefix), FText(AText), FUpper(AnsiUpperTable()) {
  for (char c : APrefix) FUpperPrefix += FUpper[static_cast<Byte>(c)];
  const TqvValueDef* def = AField->GetStorageDef();
  if (!AController->CanReadStoredValues(AField) || def->IsTextStored()) return;
  auto column = std::make_unique<TqvStoredColumn>(AController->GetStorage(), def);
  if (column->IsText()) FColumn = std::move(column);
}

namespace {

// Whether AText starts with AUpperPrefix once mapped through AUpper; the empty prefix only
// starts the empty text.
bool UpperStartsWith(std::string_view AText, std::string_view AUpperPrefix, const char* AUpper) {
  if (AUpperPrefix.empty()) return AText.empty();
  if (AText.size() < AUpperPrefix.size()) return false;
  for (size_t i = 0; i < AUpperPrefix.size(); ++i)
    if (AUpper[static_cast<Byte>(AText[i])] != AUpperPrefix[i]) return false;
  return true;
}

// The same for the text of a stored place (nullptr for Null). The first characters of every
// text stand at the start of its place, inline or on the heap, and most records differ there:
// they are compared before the tag is even read. Whatever follows a shorter text in its place
// can only let a record on to the exact test, or turn away one too short to match. Inlined into
// the loops over many records.
[[gnu::always_inline]] inline bool PlaceStartsWith(const Byte* APlace, std::string_view AUpperPrefix,
                                                   const char* AUpper) {
  if (!APlace) return AUpperPrefix.empty();
  const size_t head = std::min(AUpperPrefix.size(), TqvStringValueType::kHeadSize);
  for (size_t i = 0; i < head; ++i)
    if (AUpper[APlace[1 + i]] != AUpperPrefix[i]) return false;
  bool whole;
  std::string_view text = TqvStringValueType::PlaceHead(APlace, whole);
  if (whole) return UpperStartsWith(text, AUpperPrefix, AUpper);
  if (AUpperPrefix.size() <= head) return !AUpperPrefix.empty();  // a text on the heap is never empty
  bool nil;
  return UpperStartsWith(TqvStoredColumn::TextOf(APlace, nil), AUpperPrefix, AUpper);
}

}  // namespace

bool TqvDisplayTextPrefix::Matches(Integer ARecordIndex) const {
  if (!FColumn || !FColumn->Contains(ARecordIndex)) return TextStartsWith(FText(FController, FField, ARecordIndex), FPrefix, true);
  return PlaceStartsWith(FColumn->PlaceOf(ARecordIndex), FUpperPrefix, FUpper);
}

size_t TqvDisplayTextPrefix::KeepMatching(const Integer* ARecords, size_t ACount, Integer* AKept) const {
  size_t kept = 0;
  if (!FColumn) {
    for (size_t i = 0; i < ACount; ++i) {
      Integer record = ARecords[i];
      if (Matches(record)) AKept[kept++] = record;
    }
    return kept;
  }
  const TqvStoredColumn column = *FColumn;
  const std::string_view prefix = FUpperPrefix;
  const char* upper = FUpper;
  for (size_t i = 0; i < ACount; ++i) {
    Integer record = ARecords[i];
    bool passes = column.Contains(record) ? PlaceStartsWith(column.PlaceOf(record), prefix, upper) : Matches(record);
    AKept[kept] = record;
    kept += passes;
  }
  return kept;
}
