// Variant storage, type tests, arrays and the error helpers.
#include "platform/rtl/Variants.h"

#include "platform/rtl/VariantsPrivate.h"

namespace {

const TResourceString SVarTypeCouldNotConvert = {65201, "Could not convert variant of type (%s) into type (%s)"};
const TResourceString SVarTypeConvertOverflow = {65202, "Overflow while converting variant of type (%s) into type (%s)"};
const TResourceString SVarInvalidOp = {65203, "Invalid variant operation"};
const TResourceString SVarBadType = {65204, "Invalid variant type"};
const TResourceString SVarArrayBounds = {65205, "Variant or safe array index out of bounds"};
const TResourceString SVarArrayCreate = {65206, "Error creating variant or safe array"};
const TResourceString SVarNotArray = {65207, "Variant is not an array"};

constexpr Int64 KInt64Max = 0x7FFFFFFFFFFFFFFFLL;
// Larger arrays are refused up front instead of exhausting memory element by element.
constexpr Int64 KMaxArrayElements = Int64(1) << 26;

[[noreturn]] void VarArrayBoundsError() { throw EVariantArrayError(&SVarArrayBounds); }
[[noreturn]] void VarArrayCreateError() { throw EVariantArrayError(&SVarArrayCreate); }

// Accepts Variant, Boolean, both texts, the codes from Smallint through Date, and every ordinal
// type. Empty, Null and any code carrying the array flag are refused.
bool IsArrayElementType(TVarType type) {
  return type == varVariant || type == varBoolean || type == varString || type == varOleStr ||
         (type >= varSmallint && type <= varDate) || IsOrdinalType(type);
}

// Codes without a named constant are matched by number. Any code not listed gives nullptr, and
// VarTypeAsText then writes it in hex.
const char* BaseTypeName(TVarType type) {
  switch (type) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "Smallint";
    case varInteger: return "Integer";
    case varSingle: return "Single";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varOleStr: return "OleStr";
    case 0x0009: return "Dispatch";
    case 0x000A: return "Error";
    case varBoolean: return "Boolean";
    case varVariant: return "Variant";
    case 0x000D: return "Unknown";
    case 0x000E: return "Decimal";
    case varShortInt: return "ShortInt";
    case varByte: return "Byte";
    case varWord: return "Word";
    case varLongWord: return "LongWord";
    case varInt64: return "Int64";
    case varString: return "String";
    default: return nullptr;
  }
}

const TVarArrayData& ArrayOf(const Variant& v) {
  // Raises the not-an-array error before the shared data is touched; every array accessor checks
  // the tag through here.
  if (!v.IsArray()) throw EVariantArrayError(&SVarNotArray);
  return TVarAccess::Array(v);
}

void CheckDimension(Integer dim) {
  if (dim != 1) VarArrayBoundsError();
}

std::size_t ElementSlot(const TVarArrayData& data, Integer index) {
  // Bounds are inclusive, and the offset is taken in Int64 so extreme bounds cannot overflow: with
  // LowBound -2, index 1 maps to slot 3.
  if (index < data.LowBound || index > data.HighBound()) VarArrayBoundsError();
  return static_cast<std::size_t>(static_cast<Int64>(index) - data.LowBound);
}

// The value a new element of a typed array starts with.
Variant ZeroOfType(TVarType type) {
  // Variant elements start Empty. Typed elements take Empty converted to their type, which gives
  // that type's zero.
  if (type == varVariant) return Variant();
  return VarAsType(Variant(), type);
}

// Number of elements between the bounds, or -1 when they are unusable.
Int64 ElementCount(Integer lowBound, Integer highBound) {
  // Computed in Int64, so highBound - lowBound + 1 cannot overflow Integer. Bounds 0 and -1 give 0
  // elements, an empty array. A high bound two or more below the low one, or a count above 2^26
  // (67108864), gives -1.
  Int64 count = static_cast<Int64>(highBound) - lowBound + 1;
  return count < 0 || count > KMaxArrayElements ? -1 : count;
}

}  // namespace

QJ_IMPLEMENT_CLASS(EVariantOverflowError)
QJ_IMPLEMENT_CLASS(EVariantInvalidOpError)
QJ_IMPLEMENT_CLASS(EVariantBadVarTypeError)

// ---------------------------------------------------------------------------------------------
// Errors

void VarCastError(TVarType from, TVarType to) {
  // Both type codes go into the message by name, such as String into Boolean.
  throw EVariantTypeCastError(&SVarTypeCouldNotConvert, {VarTypeAsText(from), VarTypeAsText(to)});
}

void VarOverflowError(TVarType from, TVarType to) {
  throw EVariantOverflowError(&SVarTypeConvertOverflow, {VarTypeAsText(from), VarTypeAsText(to)});
}

void VarInvalidOpError() { throw EVariantInvalidOpError(&SVarInvalidOp); }
void VarBadTypeError() { throw EVariantBadVarTypeError(&SVarBadType); }

// ---------------------------------------------------------------------------------------------
// Storage

Variant::Variant(unsigned long v) noexcept : FType(varInt64), FInt(0) {
  // Values up to the Int64 maximum stay exact Int64; larger ones, such as 2^63, become a Double.
  if (v > static_cast<unsigned long>(KInt64Max)) {
    FType = varDouble;
    FDouble = static_cast<double>(v);
  } else {
    FInt = static_cast<Int64>(v);
  }
}

Variant::Variant(unsigned long long v) noexcept : Variant(static_cast<unsigned long>(v)) {}

Variant& Variant::AssignFrom(const Variant& other) {
  if (this != &other) {
    // The copy is made before Clear, so a copy that throws leaves this value as it was.
    Variant copy(other);
    Clear();
    MoveFrom(copy);
  }
  return *this;
}

void Variant::ReleasePayload() noexcept {
  // Union members need explicit destructor calls. Resetting to Empty afterwards keeps a later
  // Release or destructor from destroying the same payload twice.
  switch (FType) {
    case varString: FStr.~String(); break;
    case varOleStr: FWStr.~WideString(); break;
    case varArray: FArray.~shared_ptr(); break;
    default: break;
  }
  FType = varEmpty;
  FInt = 0;
}

void Variant::Clear() {
  if (HoldsPayload()) ReleasePayload();
  FType = varEmpty;
  FInt = 0;
}

void Variant::CopyFrom(const Variant& other) {
  switch (other.FType) {
    // Runs only on a Variant holding no payload, so the members are built by placement new. An
    // array copy shares its data until MutableArray separates it on the first write. Scalars copy
    // through FInt, whose storage also holds the double of Single, Double and Date.
    case varString: new (&FStr) String(other.FStr); break;
    case varOleStr: new (&FWStr) WideString(other.FWStr); break;
    case varArray: new (&FArray) std::shared_ptr<TVarArrayData>(other.FArray); break;
    default: FInt = other.FInt; break;
  }
  FType = other.FType;
}

void Variant::MoveFrom(Variant& other) noexcept {
  switch (other.FType) {
    case varString: new (&FStr) String(std::move(other.FStr)); break;
    case varOleStr: new (&FWStr) WideString(std::move(other.FWStr)); break;
    case varArray: new (&FArray) std::shared_ptr<TVarArrayData>(std::move(other.FArray)); break;
    default: FInt = other.FInt; break;
  }
  FType = other.FType;
  // Destroys what the move left in other and leaves it Empty.
  other.Clear();
}

Variant Variant::Null() {
  Variant v;
  v.FType = varNull;
  return v;
}

Variant Variant::FromDateTime(TDateTime d) { return FromRawDouble(varDate, d); }

Variant Variant::FromRaw(TVarType type, Int64 raw) {
  Variant v;
  v.FType = type;
  // Booleans are normalized to 0/1, so a raw -1 stores True as 1, and False stays below True.
  v.FInt = type == varBoolean ? (raw != 0 ? 1 : 0) : raw;
  return v;
}

Variant Variant::FromRawDouble(TVarType type, double raw) {
  Variant v;
  v.FType = type;
  v.FDouble = raw;
  return v;
}

// Joins the array flag to the element type: an array of Variants reports 0x2000 | 0x000C = 0x200C,
// written as "Array Variant".
TVarType Variant::ArrayVarType() const { return static_cast<TVarType>(varArray | FArray->ElemType); }

// ---------------------------------------------------------------------------------------------
// Arrays (shared until the first write)

Variant Variant::CreateArray(Integer lowBound, Integer highBound, TVarType elemType) {
  // The element type and count are checked before anything is allocated, so a failure raises
  // without a half-built value.
  if (!IsArrayElementType(elemType)) VarBadTypeError();
  Int64 count = ElementCount(lowBound, highBound);
  if (count < 0) VarArrayCreateError();
  auto data = std::make_shared<TVarArrayData>();
  data->LowBound = lowBound;
  data->ElemType = elemType;
  data->Items.assign(static_cast<std::size_t>(count), ZeroOfType(elemType));
  Variant v;
  // v starts Empty and holds no payload, so the shared pointer is placed into the union before the
  // tag is set to varArray.
  new (&v.FArray) std::shared_ptr<TVarArrayData>(std::move(data));
  v.FType = varArray;
  return v;
}

TVarArrayData& Variant::MutableArray() {
  // Checks the tag first. Data shared with another copy is duplicated here, so a write never shows
  // through that copy: after b = a, b.SetElement leaves a unchanged.
  ArrayOf(*this);
  if (FArray.use_count() > 1) FArray = std::make_shared<TVarArrayData>(*FArray);
  return *FArray;
}

Integer Variant::ArrayLowBound() const { return ArrayOf(*this).LowBound; }
Integer Variant::ArrayHighBound() const { return ArrayOf(*this).HighBound(); }

Variant Variant::GetElement(Integer index) const {
  const TVarArrayData& data = ArrayOf(*this);
  // Returns a copy of the element, not a reference into the shared data.
  return data.Items[ElementSlot(data, index)];
}

void Variant::SetElement(Integer index, const Variant& value) {
  const TVarArrayData& shared = ArrayOf(*this);
  // The index is checked and the value converted while the data is still shared. A bad index or a
  // failed conversion raises before any copy-on-write duplicate is made, and the array stays
  // unchanged.
  std::size_t slot = ElementSlot(shared, index);
  Variant stored = shared.ElemType == varVariant ? value : VarAsType(value, shared.ElemType);
  MutableArray().Items[slot] = std::move(stored);
}

void Variant::RedimArray(Integer highBound) {
  const TVarArrayData& shared = ArrayOf(*this);
  // The low bound stays. Growing fills the new slots with the element type's zero, and shrinking
  // drops the highest ones.
  Int64 count = ElementCount(shared.LowBound, highBound);
  if (count < 0) VarArrayCreateError();
  Variant zero = ZeroOfType(shared.ElemType);
  MutableArray().Items.resize(static_cast<std::size_t>(count), zero);
}

Variant VarArrayOf(std::initializer_list<Variant> values) {
  return VarArrayOf(std::vector<Variant>(values));
}

Variant VarArrayOf(const std::vector<Variant>& values) {
  // Bounds run from 0 to size - 1, so an empty list gives an array of zero elements. Each
  // SetElement finds the data unshared and stores without copying.
  Variant result = Variant::CreateArray(0, static_cast<Integer>(values.size()) - 1, varVariant);
  for (std::size_t i = 0; i < values.size(); ++i)
    result.SetElement(static_cast<Integer>(i), values[i]);
  return result;
}

Variant VarArrayCreate(Integer lowBound, Integer highBound, TVarType elemType) {
  return Variant::CreateArray(lowBound, highBound, elemType);
}

Integer VarArrayDimCount(const Variant& v) { return v.IsArray() ? 1 : 0; }

Integer VarArrayLowBound(const Variant& v, Integer dim) {
  // The not-an-array error comes before the dimension check. Only dimension 1 exists.
  const TVarArrayData& data = ArrayOf(v);
  CheckDimension(dim);
  return data.LowBound;
}

Integer VarArrayHighBound(const Variant& v, Integer dim) {
  const TVarArrayData& data = ArrayOf(v);
  CheckDimension(dim);
  return data.HighBound();
}

Variant VarArrayGet(const Variant& v, Integer index) { return v.GetElement(index); }
void VarArrayPut(Variant& v, const Variant& value, Integer index) { v.SetElement(index, value); }
void VarArrayRedim(Variant& v, Integer highBound) { v.RedimArray(highBound); }

// ---------------------------------------------------------------------------------------------
// Type tests

TVarClass VarClassOf(const Variant& v) {
  // Ordinal codes are tested first. Any code not in the switch, varArray included, is classed as
  // Array, which the operators refuse.
  TVarType type = TVarAccess::Stored(v);
  if (IsOrdinalType(type)) return TVarClass::Ordinal;
  switch (type) {
    case varEmpty: return TVarClass::Empty;
    case varNull: return TVarClass::Null;
    case varBoolean: return TVarClass::Boolean;
    case varSingle:
    case varDouble: return TVarClass::Float;
    case varCurrency: return TVarClass::Currency;
    case varDate: return TVarClass::Date;
    case varString:
    case varOleStr: return TVarClass::Text;
    default: return TVarClass::Array;
  }
}

Variant Null() { return Variant::Null(); }
Variant Unassigned() { return Variant(); }

bool VarIsOrdinal(const Variant& v) {
  TVarClass c = VarClassOf(v);
  return c == TVarClass::Ordinal || c == TVarClass::Boolean;
}

bool VarIsFloat(const Variant& v) {
  TVarClass c = VarClassOf(v);
  // Currency counts as float here, though it is stored as a scaled integer.
  return c == TVarClass::Float || c == TVarClass::Currency;
}

bool VarIsNumeric(const Variant& v) { return VarIsOrdinal(v) || VarIsFloat(v); }
bool VarIsStr(const Variant& v) { return VarClassOf(v) == TVarClass::Text; }

String VarTypeAsText(TVarType type) {
  // The array flag adds a prefix, and the masked rest names the base type: varArray | varInteger
  // gives "Array Integer". A base without a name is written as $ and four hex digits, such as
  // "$0015".
  String prefix = (type & varArray) ? "Array " : "";
  TVarType base = type & varTypeMask;
  const char* name = BaseTypeName(base);
  return prefix + (name ? String(name) : "$" + IntToHex(base, 4));
}
