// Variant comparison and arithmetic.
//
// Comparison: Null equals only Null and sorts below everything else; Empty takes the zero of the
// other side's family (0, "" or False); text against a Boolean, a date or a number is converted
// to that family; two texts compare by the code page's collation, case-sensitively.
//
// Arithmetic: Null gives Null; Empty counts as 0 (or "" when joined to text); Booleans count as
// -1/0; text joined to text concatenates, otherwise text is read as a Double. Integer results
// widen on overflow (Integer -> Int64 -> Double); Currency overflow raises; '/' gives a Double.
#include <cmath>

#include "platform/rtl/Variants.h"
#include "platform/rtl/VariantsPrivate.h"

namespace {

const TResourceString SVarOverflow = {65208, "Variant overflow"};
const TResourceString SZeroDivide = {65209, "Floating point division by zero"};
const TResourceString SInvalidFloatOp = {65210, "Invalid floating point operation"};
const TResourceString SFloatOverflow = {65211, "Floating point overflow"};

using Int128 = __int128;

// ---------------------------------------------------------------------------------------------
// Comparison

template <class T>
TVariantRelationship Relation(T a, T b) {
  // Tests less-than, then greater-than, then equality. When none holds, as with a NaN on either
  // side, the pair is unordered and vrNotEqual comes back. Text callers pass a collation result
  // and 0, so the sign of that result becomes the relation.
  if (a < b) return vrLessThan;
  if (b < a) return vrGreaterThan;
  if (a == b) return vrEqual;
  return vrNotEqual;  // unordered (NaN)
}

// Swaps the sides of a relation for callers that compared with the operands exchanged; vrEqual and
// vrNotEqual read the same either way.
TVariantRelationship Reversed(TVariantRelationship r) {
  if (r == vrLessThan) return vrGreaterThan;
  if (r == vrGreaterThan) return vrLessThan;
  return r;
}

bool IsWide(const Variant& v) { return TVarAccess::Stored(v) == varOleStr; }

TVariantRelationship CompareTexts(const Variant& a, const Variant& b) {
  // Two 8-bit texts collate as they are. A wide text on either side brings both to 8-bit text for
  // the collation, and the code-unit compare below breaks its ties.
  if (!IsWide(a) && !IsWide(b)) return Relation(AnsiCompareStr(TVarAccess::Str(a), TVarAccess::Str(b)), 0);
  TVariantRelationship r = Relation(AnsiCompareStr(VarToAnsiText(a), VarToAnsiText(b)), 0);
  // Characters outside the code page collate alike; their code units still tell them apart.
  if (r == vrEqual) r = Relation(VarToWideText(a).compare(VarToWideText(b)), 0);
  return r;
}

// An ordinal or Boolean as the integer it counts as (True is -1).
Int64 IntegralOf(const Variant& v) {
  // Booleans are stored as 0/1 but count as -1/0 against numbers, so True is below 0 when a
  // Boolean meets an ordinal.
  if (VarClassOf(v) == TVarClass::Boolean) return TVarAccess::Int(v) ? -1 : 0;
  return TVarAccess::Int(v);
}

bool IsIntegral(TVarClass c) { return c == TVarClass::Ordinal || c == TVarClass::Boolean; }

// Whole numbers are multiplied up to the Currency raw scale, so both sides compare or add as exact
// integers. Int128 holds an Int64 ordinal times the scale without overflowing.
Int128 ScaledCurrency(const Variant& v) {
  if (VarClassOf(v) == TVarClass::Currency) return TVarAccess::Int(v);
  return static_cast<Int128>(IntegralOf(v)) * KCurrencyScale;
}

double DoubleOf(const Variant& v) { return VarToFloat(v, varDouble); }

// Both sides are Ordinal, Boolean, Float, Currency or Date.
TVariantRelationship CompareNumbers(const Variant& a, const Variant& b) {
  TVarClass ca = VarClassOf(a);
  TVarClass cb = VarClassOf(b);
  // Two Booleans compare their stored 0/1, so False sorts below True. Mixed with an ordinal they
  // use -1/0 instead: True against 0 gives vrLessThan.
  if (ca == TVarClass::Boolean && cb == TVarClass::Boolean)
    return Relation(TVarAccess::Int(a), TVarAccess::Int(b));  // False < True
  if (IsIntegral(ca) && IsIntegral(cb)) return Relation(IntegralOf(a), IntegralOf(b));
  // Currency with Currency or with a whole number compares as scaled integers, exact where a
  // Double would round large Int64 values. Anything paired with a Float or a Date goes through
  // Double.
  bool currencyPair = (ca == TVarClass::Currency || IsIntegral(ca)) &&
                      (cb == TVarClass::Currency || IsIntegral(cb));
  if (currencyPair) return Relation(ScaledCurrency(a), ScaledCurrency(b));
  return Relation(DoubleOf(a), DoubleOf(b));
}

TVariantRelationship CompareTextWith(const Variant& text, const Variant& other) {
  // The text is parsed into the other side's family, and a failed parse raises the cast error
  // instead of leaving the text as text.
  const String s = VarToAnsiText(text);
  switch (VarClassOf(other)) {
    case TVarClass::Boolean: {
      bool b = false;
      if (!TextToBoolean(s, b)) VarCastError(text.VarType(), varBoolean);
      // The parsed Boolean is held as 0/1 like a stored Boolean, so "True" against True gives
      // vrEqual.
      return Relation(Int64(b), TVarAccess::Int(other));
    }
    case TVarClass::Date: {
      TDateTime d = 0;
      if (!TextToDate(s, d)) VarCastError(text.VarType(), varDate);
      return Relation(d, TVarAccess::Dbl(other));
    }
    default: {
      Int64 i = 0;
      // Against a whole number, text that reads as an Int64 compares exactly: "5" against 5 gives
      // vrEqual. Text such as "5.5" fails that parse and falls through to the Double comparison,
      // giving vrGreaterThan.
      if (VarClassOf(other) == TVarClass::Ordinal && TextToInt64(s, i))
        return Relation(i, TVarAccess::Int(other));
      double d = 0;
      if (!TextToDouble(s, d)) VarCastError(text.VarType(), varDouble);
      return Relation(d, DoubleOf(other));
    }
  }
}

// The zero of the other side's family, which Empty stands for.
Variant EmptyLike(const Variant& other) {
  // Never returns Empty, so the recursion in CompareValues ends after one step. Dates, Floats,
  // Currency and ordinals all take Integer 0, so Empty against a Date compares with 0.
  switch (VarClassOf(other)) {
    case TVarClass::Text: return IsWide(other) ? Variant(WideString()) : Variant(String());
    case TVarClass::Boolean: return Variant(false);
    default: return Variant(0);
  }
}

// Neither side is Null or an array.
TVariantRelationship CompareValues(const Variant& a, const Variant& b) {
  if (a.IsEmpty() && b.IsEmpty()) return vrEqual;
  // Empty takes the other side's zero and the pair is compared again. Empty against "" becomes ""
  // against "" and gives vrEqual; Empty against 3 gives vrLessThan.
  if (a.IsEmpty()) return CompareValues(EmptyLike(b), b);
  if (b.IsEmpty()) return CompareValues(a, EmptyLike(a));
  bool ta = VarClassOf(a) == TVarClass::Text;
  bool tb = VarClassOf(b) == TVarClass::Text;
  if (ta && tb) return CompareTexts(a, b);
  if (ta) return CompareTextWith(a, b);
  // The helper takes the text first, so the result is flipped back. For 5 against "7" it compares
  // "7" with 5 as vrGreaterThan and returns vrLessThan.
  if (tb) return Reversed(CompareTextWith(b, a));
  return CompareNumbers(a, b);
}

void RefuseArrays(const Variant& a, const Variant& b) {
  if (a.IsArray() || b.IsArray()) VarInvalidOpError();
}

// Two whole numbers, or two 8-bit texts: the pairs a record walk compares most, answered without
// the family dispatch. False for any other pair.
bool CompareSameFamily(const Variant& a, const Variant& b, TVariantRelationship& r) {
  // Reads only the stored tags, so it can run before the array and Null checks: a matching pair is
  // never an array or Null. Booleans are left out, since their stored 0/1 differs from the -1 they
  // count as against numbers.
  const TVarType ta = TVarAccess::Stored(a);
  const TVarType tb = TVarAccess::Stored(b);
  if (ta == varString && tb == varString) {
    r = Relation(AnsiCompareStr(TVarAccess::Str(a), TVarAccess::Str(b)), 0);
    return true;
  }
  if (!IsOrdinalType(ta) || !IsOrdinalType(tb)) return false;
  r = Relation(TVarAccess::Int(a), TVarAccess::Int(b));
  return true;
}

TVariantRelationship NullAwareCompare(const Variant& a, const Variant& b) {
  TVariantRelationship r;
  if (CompareSameFamily(a, b, r)) return r;
  // Arrays raise before any Null handling, so Null against an array is refused rather than
  // ordered. Null equals Null and sorts below every other value, Empty included.
  RefuseArrays(a, b);
  if (a.IsNull() && b.IsNull()) return vrEqual;
  if (a.IsNull()) return vrLessThan;
  if (b.IsNull()) return vrGreaterThan;
  return CompareValues(a, b);
}

// ---------------------------------------------------------------------------------------------
// Arithmetic

enum class TVarOp { Add, Subtract, Multiply, Divide };

[[noreturn]] void VarOverflow() { throw EVariantOverflowError(&SVarOverflow); }

bool IsTextOrEmpty(const Variant& v) { return v.IsEmpty() || VarClassOf(v) == TVarClass::Text; }

Variant Concatenate(const Variant& a, const Variant& b) {
  // A wide text on either side makes the result a WideString; otherwise both sides are read as
  // 8-bit text.
  if (IsWide(a) || IsWide(b)) return Variant(VarToWideText(a) + VarToWideText(b));
  return Variant(VarToAnsiText(a) + VarToAnsiText(b));
}

// Empty and Booleans count as Integers, text as a Double.
Variant NumericOperand(const Variant& v) {
  // Text becomes a Double even when it holds a whole number, so "2" * 3 gives Double 6, not
  // Integer 6.
  switch (VarClassOf(v)) {
    case TVarClass::Empty: return Variant(0);
    case TVarClass::Boolean: return Variant(static_cast<int>(IntegralOf(v)));
    case TVarClass::Text: return Variant(DoubleOf(v));
    default: return v;
  }
}

double CheckedFloat(double r, double x, double y) {
  // Raises only when finite operands give Infinity or NaN: 1e308 * 10 raises EOverflow. An operand
  // that is already infinite or NaN passes its result through, so Infinity - Infinity returns NaN.
  if (!std::isfinite(r) && std::isfinite(x) && std::isfinite(y)) {
    if (std::isnan(r)) throw EInvalidOp(&SInvalidFloatOp);
    throw EOverflow(&SFloatOverflow);
  }
  return r;
}

double FloatOp(double x, double y, TVarOp op) {
  switch (op) {
    case TVarOp::Add: return CheckedFloat(x + y, x, y);
    case TVarOp::Subtract: return CheckedFloat(x - y, x, y);
    case TVarOp::Multiply: return CheckedFloat(x * y, x, y);
    case TVarOp::Divide: break;
  }
  // Zero is checked before dividing: 0/0 and NaN/0 raise EInvalidOp, and any other x/0 raises
  // EZeroDivide. A divisor of -0.0 also equals 0 here.
  if (y == 0) {
    if (x == 0 || std::isnan(x)) throw EInvalidOp(&SInvalidFloatOp);
    throw EZeroDivide(&SZeroDivide);
  }
  return CheckedFloat(x / y, x, y);
}

Variant IntegerOp(const Variant& x, const Variant& y, TVarOp op) {
  Int64 a = TVarAccess::Int(x);
  Int64 b = TVarAccess::Int(y);
  Int64 r = 0;
  // NumericOp sends every Divide to FloatResult, so only Add, Subtract and Multiply get here, and
  // the last branch is Multiply.
  bool overflow = op == TVarOp::Add        ? __builtin_add_overflow(a, b, &r)
                  : op == TVarOp::Subtract ? __builtin_sub_overflow(a, b, &r)
                                           : __builtin_mul_overflow(a, b, &r);
  // An Int64 overflow redoes the operation in Double: the Int64 maximum + 1 gives a Double instead
  // of wrapping.
  if (overflow) return Variant(FloatOp(double(a), double(b), op));
  // The result stays Integer only when neither side is Int64 and it fits 32 bits. Integer
  // 2147483647 + 1 gives Int64 2147483648, and LongWord results beyond the Integer range widen the
  // same way.
  bool wide = TVarAccess::Stored(x) == varInt64 || TVarAccess::Stored(y) == varInt64 ||
              r < INT32_MIN || r > INT32_MAX;
  return wide ? Variant(r) : Variant(static_cast<int>(r));
}

Int64 CheckedCurrency(Int128 raw) {
  // A Currency result outside the Int64 raw range raises the variant overflow error instead of
  // wrapping.
  if (raw < INT64_MIN || raw > INT64_MAX) VarOverflow();
  return static_cast<Int64>(raw);
}

// Divides by the currency scale, halves to even.
Int128 UnscaleRounded(Int128 v) {
  // C++ division truncates toward zero, so q moves away from zero when the remainder passes half
  // the scale. Exactly half goes to the even neighbour: q = 3 becomes 4, q = 2 stays 2. Negative
  // values move by -1 under the same test.
  Int128 q = v / KCurrencyScale;
  Int128 r = v % KCurrencyScale;
  Int128 absR = r < 0 ? -r : r;
  if (absR > KCurrencyScale / 2 || (absR == KCurrencyScale / 2 && (q % 2) != 0)) q += v < 0 ? -1 : 1;
  return q;
}

Variant CurrencyOp(const Variant& x, const Variant& y, TVarOp op) {
  Int128 a = ScaledCurrency(x);
  Int128 b = ScaledCurrency(y);
  Int128 r = 0;
  // Both sides are scaled, so sums and differences need no rescale. A whole number times a
  // Currency multiplies the raw amount by the plain integer. Two Currencies carry the scale twice,
  // and UnscaleRounded removes one. NumericOp routes Divide elsewhere, so it never gets here.
  if (op == TVarOp::Add) r = a + b;
  else if (op == TVarOp::Subtract) r = a - b;
  else if (VarClassOf(x) != TVarClass::Currency) r = TVarAccess::Int(x) * b;
  else if (VarClassOf(y) != TVarClass::Currency) r = a * TVarAccess::Int(y);
  else r = UnscaleRounded(a * b);
  return Variant::FromRaw(varCurrency, CheckedCurrency(r));
}

Variant DateOp(const Variant& x, const Variant& y, TVarOp op) {
  // Add, and Subtract with exactly one Date, give a date. Date - Date, Multiply and Divide give a
  // plain Double, so two dates one unit apart subtract to Double 1.0.
  double r = FloatOp(DoubleOf(x), DoubleOf(y), op);
  bool bothDates = VarClassOf(x) == TVarClass::Date && VarClassOf(y) == TVarClass::Date;
  bool dateResult = op == TVarOp::Add || (op == TVarOp::Subtract && !bothDates);
  return dateResult ? Variant::FromDateTime(r) : Variant(r);
}

Variant FloatResult(const Variant& x, const Variant& y, TVarOp op) {
  double r = FloatOp(DoubleOf(x), DoubleOf(y), op);
  bool singles = TVarAccess::Stored(x) == varSingle && TVarAccess::Stored(y) == varSingle;
  // Single with Single stays Single except for '/' and except when the magnitude exceeds that
  // constant, where the Double result is kept instead of overflowing. Single with Double gives
  // Double.
  if (singles && op != TVarOp::Divide && std::fabs(r) <= 3.402823466e38) return Variant(static_cast<float>(r));
  return Variant(r);
}

// Both sides are Ordinal, Float, Currency or Date.
Variant NumericOp(const Variant& x, const Variant& y, TVarOp op) {
  TVarClass cx = VarClassOf(x);
  TVarClass cy = VarClassOf(y);
  // Order matters. A Date on either side wins even for '/'; then Divide or a Float forces Double;
  // then Currency. Only two whole numbers reach IntegerOp.
  if (cx == TVarClass::Date || cy == TVarClass::Date) return DateOp(x, y, op);
  if (op == TVarOp::Divide || cx == TVarClass::Float || cy == TVarClass::Float) return FloatResult(x, y, op);
  if (cx == TVarClass::Currency || cy == TVarClass::Currency) return CurrencyOp(x, y, op);
  return IntegerOp(x, y, op);
}

Variant BinaryOp(const Variant& a, const Variant& b, TVarOp op) {
  // Arrays are refused before Null is seen, so Null + array raises rather than giving Null.
  RefuseArrays(a, b);
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  // Add joins the sides when both are text or Empty, but not when both are Empty. Empty + "x"
  // gives "x", while Empty + Empty takes the numeric path and gives Integer 0.
  if (op == TVarOp::Add && IsTextOrEmpty(a) && IsTextOrEmpty(b) && !(a.IsEmpty() && b.IsEmpty()))
    return Concatenate(a, b);
  return NumericOp(NumericOperand(a), NumericOperand(b), op);
}

bool FitsSignedType(Int64 v, TVarType type) {
  switch (type) {
    case varShortInt: return v >= -128 && v <= 127;
    case varSmallint: return v >= -32768 && v <= 32767;
    case varInteger: return v >= INT32_MIN && v <= INT32_MAX;
    default: return false;
  }
}

// Keeps a signed type when the result fits it; otherwise widens to Integer, Int64 or Double.
Variant NegatedOrdinal(const Variant& x) {
  Int64 v = TVarAccess::Int(x);
  TVarType type = TVarAccess::Stored(x);
  // -INT64_MIN has no Int64 value, so that one case becomes a Double.
  if (v == INT64_MIN) return Variant(-static_cast<double>(v));
  Int64 r = -v;
  // A signed type is kept when its negation fits: Smallint 5 gives Smallint -5, but Smallint
  // -32768 gives Integer 32768. FitsSignedType is false for Byte, Word and LongWord, so Byte 200
  // gives Integer -200 and LongWord 4000000000 gives Int64.
  if (type == varInt64 || FitsSignedType(r, type)) return Variant::FromRaw(type, r);
  if (FitsSignedType(r, varInteger)) return Variant(static_cast<int>(r));
  return Variant(r);
}

}  // namespace

// Two 8-bit texts are equal exactly when their bytes are (the collation ties on the bytes), so
// unequal ones are answered without collating them.
bool operator==(const Variant& a, const Variant& b) {
  if (TVarAccess::Stored(a) == varString && TVarAccess::Stored(b) == varString)
    return TVarAccess::Str(a) == TVarAccess::Str(b);
  return NullAwareCompare(a, b) == vrEqual;
}
// Negates ==, so an unordered NaN pair is unequal, and a failed conversion raises here too.
bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }
bool operator<(const Variant& a, const Variant& b) { return NullAwareCompare(a, b) == vrLessThan; }
bool operator>(const Variant& a, const Variant& b) { return NullAwareCompare(a, b) == vrGreaterThan; }

bool operator<=(const Variant& a, const Variant& b) {
  // vrNotEqual, as for a NaN, makes both <= and >= false.
  TVariantRelationship r = NullAwareCompare(a, b);
  return r == vrLessThan || r == vrEqual;
}

bool operator>=(const Variant& a, const Variant& b) {
  TVariantRelationship r = NullAwareCompare(a, b);
  return r == vrGreaterThan || r == vrEqual;
}

bool VarSameValue(const Variant& a, const Variant& b) {
  // Unlike ==, Empty and Null match only themselves here: VarSameValue(Empty, 0) is false, while
  // Empty == 0 is true.
  if (a.IsEmpty()) return b.IsEmpty();
  if (a.IsNull()) return b.IsNull();
  if (b.IsEmpty() || b.IsNull()) return false;
  return a == b;
}

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
  // Empty and Null are checked before arrays, so Null against an array gives vrNotEqual instead of
  // raising; Null has no order here, unlike with <.
  if (a.IsEmpty()) return b.IsEmpty() ? vrEqual : vrNotEqual;
  if (a.IsNull()) return b.IsNull() ? vrEqual : vrNotEqual;
  if (b.IsEmpty() || b.IsNull()) return vrNotEqual;
  RefuseArrays(a, b);
  return CompareValues(a, b);
}

Variant operator+(const Variant& a, const Variant& b) { return BinaryOp(a, b, TVarOp::Add); }
Variant operator-(const Variant& a, const Variant& b) { return BinaryOp(a, b, TVarOp::Subtract); }
Variant operator*(const Variant& a, const Variant& b) { return BinaryOp(a, b, TVarOp::Multiply); }
Variant operator/(const Variant& a, const Variant& b) { return BinaryOp(a, b, TVarOp::Divide); }

Variant operator-(const Variant& a) {
  // Null stays Null and Empty gives Integer 0. Boolean True negates its -1 to Integer 1. A
  // Currency raw value of INT64_MIN has no negation and raises. Singles, Doubles and Dates keep
  // their type, and text is read as a Double first.
  switch (VarClassOf(a)) {
    case TVarClass::Null: return a;
    case TVarClass::Empty: return Variant(0);
    case TVarClass::Array: VarInvalidOpError();
    case TVarClass::Ordinal: return NegatedOrdinal(a);
    case TVarClass::Boolean: return Variant(static_cast<int>(-IntegralOf(a)));
    case TVarClass::Currency: {
      Int64 raw = TVarAccess::Int(a);
      if (raw == INT64_MIN) VarOverflow();
      return Variant::FromRaw(varCurrency, -raw);
    }
    case TVarClass::Float:
    case TVarClass::Date: return Variant::FromRawDouble(TVarAccess::Stored(a), -TVarAccess::Dbl(a));
    case TVarClass::Text: return Variant(-DoubleOf(a));
  }
  VarInvalidOpError();
}

// Each compound form builds the full binary result and assigns it, so the type can change: an
// Integer 2147483647 += 1 becomes Int64.
Variant& Variant::operator+=(const Variant& v) { return *this = *this + v; }
Variant& Variant::operator-=(const Variant& v) { return *this = *this - v; }
Variant& Variant::operator*=(const Variant& v) { return *this = *this * v; }
Variant& Variant::operator/=(const Variant& v) { return *this = *this / v; }
