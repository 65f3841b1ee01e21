/*
 * Converts between field-typed Variants and the values the engine stores, and wraps prepared
 * statements. Reading maps a value's storage class and the field type through ValueOfType and its
 * FromInteger, FromFloat and FromText helpers. TSQLiteRowReader picks a reader per column once, so
 * the usual integer, Boolean and text columns skip the general path. Binding chooses a storage
 * class by field type, or by the value's own type for ftUnknown. Text crosses into the engine as
 * UTF-8 and comes back in the code page. Error checking, identifier quoting, code-page name checks
 * and declared-type parsing complete the shared helpers.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/data/DBConsts.h"
#include "platform/data/DBSQLiteInternal.h"
#include "platform/rtl/DateTime.h"

namespace {

Variant NaturalInteger(Int64 AValue) {
  // Values that fit an Integer become one; for example, 3000000000 stays Int64.
  if (AValue >= std::numeric_limits<Integer>::min() && AValue <= std::numeric_limits<Integer>::max())
    return Variant(static_cast<Integer>(AValue));
  return Variant(AValue);
}

// An integer column value of an integer field type, narrowed when it fits.
Variant IntegerOfType(Int64 AValue, TFieldType AType) {
  // A value out of the narrow range, such as 40000 for ftSmallint, falls through to
  // NaturalInteger.
  if (AType == ftSmallint && AValue >= -32768 && AValue <= 32767) return Variant(static_cast<short>(AValue));
  if (AType == ftWord && AValue >= 0 && AValue <= 65535) return Variant(static_cast<unsigned short>(AValue));
  if (AType == ftLargeint) return Variant(AValue);
  return NaturalInteger(AValue);
}

bool IsIntegerType(TFieldType AType) {
  return AType == ftSmallint || AType == ftInteger || AType == ftWord || AType == ftAutoInc || AType == ftLargeint;
}

bool IsFloatType(TFieldType AType) { return AType == ftFloat || AType == ftCurrency || AType == ftFMTBcd; }

bool IsDateType(TFieldType AType) {
  return AType == ftDate || AType == ftTime || AType == ftDateTime || AType == ftTimeStamp;
}

bool IsBlobType(TFieldType AType) {
  return AType == ftBlob || AType == ftGraphic || AType == ftBytes || AType == ftVarBytes || AType == ftTypedBinary;
}

// FromRaw takes ten-thousandths, as the multiplication by 10000 below shows. This bound keeps that
// product inside Int64; larger ftBCD values fall through to NaturalInteger.
constexpr Int64 MaxCurrencyUnits = std::numeric_limits<Int64>::max() / 10000;

Variant FromInteger(Int64 AValue, TFieldType AType) {
  // ftInteger and ftAutoInc are checked before the general integer test, so the common columns
  // return at once.
  if (AType == ftInteger || AType == ftAutoInc) return NaturalInteger(AValue);  // the usual key and number columns
  if (AType == ftBoolean) return Variant(AValue != 0);
  if (IsIntegerType(AType)) return IntegerOfType(AValue, AType);
  if (IsFloatType(AType)) return Variant(static_cast<double>(AValue));
  if (AType == ftBCD && AValue > -MaxCurrencyUnits && AValue < MaxCurrencyUnits)
    return Variant(Currency::FromRaw(AValue * 10000));
  if (IsDateType(AType)) return Variant::FromDateTime(static_cast<double>(AValue));
  if (IsTextFieldType(AType)) return Variant(IntToStr(AValue));
  return NaturalInteger(AValue);
}

Variant FromFloat(double AValue, TFieldType AType) {
  if (AType == ftBoolean) return Variant(AValue != 0);
  // Only whole values are converted, and 9.2e18 stays below the Int64 limit so the cast is
  // defined. For example, 3.5 in an ftInteger column stays the double 3.5.
  if (IsIntegerType(AType) && AValue == std::trunc(AValue) && std::fabs(AValue) < 9.2e18)
    return IntegerOfType(static_cast<Int64>(AValue), AType);
  // The 9.2e14 bound is the Int64 limit divided by 10000, the raw currency range.
  if (AType == ftBCD && std::fabs(AValue) < 9.2e14) return Variant(Currency::FromDouble(AValue));
  if (IsDateType(AType)) return Variant::FromDateTime(AValue);
  // The US format writes a '.' decimal point whatever the local settings are.
  if (IsTextFieldType(AType)) return Variant(FloatToStr(AValue, TFormatSettings::EnglishUS()));
  return Variant(AValue);
}

Variant FromText(String AText, TFieldType AType) {
  if (IsDateType(AType)) {
    TDateTime value = 0;
    if (TryISOToDateTime(AText, value)) return Variant::FromDateTime(value);
  } else if (IsIntegerType(AType)) {
    Int64 value = 0;
    if (TryStrToInt64(AText, value)) return IntegerOfType(value, AType);
  } else if (IsFloatType(AType) || AType == ftBCD) {
    double value = 0;
    if (TryStrToFloat(AText, value, TFormatSettings::EnglishUS()))
      return AType == ftBCD ? Variant(Currency::FromDouble(value)) : Variant(value);
  } else if (AType == ftBoolean) {
    bool value = false;
    if (TryStrToBool(AText, value)) return Variant(value);
  }
  // Text that does not parse for its type stays text. For example, "12abc" in an ftInteger column
  // is kept as a string.
  return Variant(std::move(AText));
}

// A stored value as a value of a field of type AType.
Variant ValueOfType(sqlite3_value* AValue, TFieldType AType) {
  switch (sqlite3_value_type(AValue)) {
    case SQLITE_NULL:
      return Variant::Null();
    case SQLITE_INTEGER:
      return FromInteger(sqlite3_value_int64(AValue), AType);
    case SQLITE_FLOAT:
      return FromFloat(sqlite3_value_double(AValue), AType);
    case SQLITE_TEXT: {
      const char* text = reinterpret_cast<const char*>(sqlite3_value_text(AValue));
      // The length comes from the byte count, so embedded zero bytes are kept.
      std::string utf8(text ? text : "", static_cast<size_t>(sqlite3_value_bytes(AValue)));
      if (AType == ftWideString) return Variant(Utf8ToWide(utf8));
      // Blob fields keep the UTF-8 bytes unconverted; text fields are converted to the code page.
      if (IsBlobType(AType)) return Variant(String(std::move(utf8)));
      if (IsTextFieldType(AType)) return Variant(Utf8ToAnsi(std::move(utf8)));
      return FromText(Utf8ToAnsi(std::move(utf8)), AType);
    }
    // The remaining storage class is a blob, returned as a byte string.
    default: {
      const char* bytes = static_cast<const char*>(sqlite3_value_blob(AValue));
      return Variant(String(bytes ? bytes : "", static_cast<size_t>(sqlite3_value_bytes(AValue))));
    }
  }
}

// The row reader's ways to read a column, each setting the row's value in its place: the usual
// integer, Boolean and text columns holding what they declare take the short way, every other
// value the general one.
void ReadAnyValue(sqlite3_value* AValue, TFieldType AType, Variant& ATarget) { ATarget = ValueOfType(AValue, AType); }

void ReadIntegerValue(sqlite3_value* AValue, TFieldType AType, Variant& ATarget) {
  if (sqlite3_value_type(AValue) != SQLITE_INTEGER) return ReadAnyValue(AValue, AType, ATarget);
  Int64 value = sqlite3_value_int64(AValue);
  // The value becomes an Integer when it fits and an Int64 otherwise, as NaturalInteger does.
  if (value >= std::numeric_limits<Integer>::min() && value <= std::numeric_limits<Integer>::max())
    ATarget.SetInteger(static_cast<Integer>(value));
  else
    ATarget.SetInt64(value);
}

void ReadLargeintValue(sqlite3_value* AValue, TFieldType AType, Variant& ATarget) {
  if (sqlite3_value_type(AValue) != SQLITE_INTEGER) return ReadAnyValue(AValue, AType, ATarget);
  ATarget.SetInt64(sqlite3_value_int64(AValue));
}

void ReadBooleanValue(sqlite3_value* AValue, TFieldType AType, Variant& ATarget) {
  if (sqlite3_value_type(AValue) != SQLITE_INTEGER) return ReadAnyValue(AValue, AType, ATarget);
  ATarget.SetBoolean(sqlite3_value_int64(AValue) != 0);
}

// Plain ASCII reads the same in the code page: taken as it is, without a converted copy.
void ReadTextValue(sqlite3_value* AValue, TFieldType AType, Variant& ATarget) {
  if (sqlite3_value_type(AValue) != SQLITE_TEXT) return ReadAnyValue(AValue, AType, ATarget);
  const char* text = reinterpret_cast<const char*>(sqlite3_value_text(AValue));
  if (!text) text = "";
  size_t length = static_cast<size_t>(sqlite3_value_bytes(AValue));
  // Text with any non-ASCII byte goes through a code-page conversion instead.
  if (IsPlainAscii(text, length))
    ATarget.SetText(text, length);
  else
    ATarget = Utf8ToAnsi(std::string(text, length));
}

// A date value as ISO text: the date alone at midnight, else date and time.
String DateVariantToISO(const Variant& AValue) {
  TDateTime value = VarToDateTime(AValue);
  // A whole value, such as 2.0, is written as a date alone; 2.5 is written with its time.
  return DateTimeToISO(value, Frac(value) == 0 ? ftDate : ftDateTime);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void CheckSQLite(sqlite3* ADb, int AResult) {
  // ROW and DONE are step results, not errors. Without a connection, the message comes from the
  // result code.
  if (AResult == SQLITE_OK || AResult == SQLITE_ROW || AResult == SQLITE_DONE) return;
  const char* message = ADb ? sqlite3_errmsg(ADb) : sqlite3_errstr(AResult);
  throw EDatabaseError(Utf8ToAnsi(message));
}

void ExecSQLite(sqlite3* ADb, const String& ASQL) {
  char* error = nullptr;
  int result = sqlite3_exec(ADb, AnsiToUtf8(ASQL).c_str(), nullptr, nullptr, &error);
  if (result == SQLITE_OK) return;
  // The engine's message is copied before sqlite3_free releases it.
  String message = Utf8ToAnsi(error ? error : sqlite3_errstr(result));
  sqlite3_free(error);
  throw EDatabaseError(message);
}

// Backquotes: the engine takes an unknown name in double quotes for a text, never one in these.
String QuoteIdentifier(const String& AName) { return "`" + StringReplace(AName, "`", "``") + "`"; }

String CodePageName(const std::string& AUtf8) {
  String name = Utf8ToAnsi(AUtf8);
  // A name is accepted only if it converts back to the same UTF-8; otherwise reading it back would
  // name something else.
  if (AnsiToUtf8(name) != AUtf8) throw EDatabaseError(&SNameOutsideCodePage, {name});
  return name;
}

TFieldType FieldTypeFromDecl(const String& ADecl, Integer& ASize, Integer& APrecision) {
  // For example, "decimal(10, 2)" becomes "DECIMAL" with a precision of 10 and a size of 2.
  String decl = UpperCase(Trim(ADecl));
  ASize = APrecision = 0;
  Integer first = 0, second = 0;
  bool hasFirst = false, hasSecond = false;
  size_t open = decl.find('(');
  if (open != String::npos) {
    size_t close = decl.find(')', open);
    String inside = decl.substr(open + 1, close == String::npos ? String::npos : close - open - 1);
    size_t comma = inside.find(',');
    // With no comma, substr(0, npos) takes everything inside the parentheses as the first number.
    hasFirst = TryStrToInt(Trim(inside.substr(0, comma)), first);
    hasSecond = comma != String::npos && TryStrToInt(Trim(inside.substr(comma + 1)), second);
    decl = Trim(decl.substr(0, open));
  }
  auto has = [&](const char* AWord) { return decl.find(AWord) != String::npos; };
  // An empty declaration, as for an expression column, is read as ftBlob.
  if (decl.empty()) return ftBlob;
  // The order of these tests matters, because words contain one another. BIGINT and SMALLINT must
  // be tested before INT, DATETIME and TIMESTAMP before DATE and TIME, and NCHAR before CHAR.
  if (has("BIGINT") || has("INT64") || has("LARGEINT")) return ftLargeint;
  if (has("SMALLINT") || has("INT2") || has("TINYINT")) return ftSmallint;
  if (decl == "WORD") return ftWord;
  if (has("BOOL") || decl == "BIT") return ftBoolean;
  if (has("INT")) return ftInteger;
  if (has("DATETIME")) return ftDateTime;
  if (has("TIMESTAMP")) return ftTimeStamp;
  if (has("DATE")) return ftDate;
  if (has("TIME")) return ftTime;
  if (has("CURRENCY") || has("MONEY")) return ftCurrency;
  if (has("DECIMAL") || has("NUMERIC")) {
    if (!hasFirst) return ftFloat;
    APrecision = first;
    ASize = hasSecond ? second : 0;
    // For example, DECIMAL(10,2) is ftBCD, while NUMERIC(20,4) or DECIMAL(10,6) is ftFMTBcd.
    return ASize <= 4 && APrecision <= 18 ? ftBCD : ftFMTBcd;
  }
  if (has("REAL") || has("FLOA") || has("DOUB")) return ftFloat;
  if (has("MEMO") || has("CLOB") || has("LONGTEXT")) return ftMemo;
  // A size is kept only for the text types that follow. For example, VARCHAR(40) is ftString with
  // size 40; binary and unknown types reset it to 0.
  if (hasFirst) ASize = first;
  if (has("NCHAR") || has("NVARCHAR") || has("NTEXT")) return ftWideString;
  if (decl == "CHAR" || decl == "CHARACTER") return ftFixedChar;
  if (has("CHAR") || has("TEXT") || has("STRING")) return ftString;
  ASize = 0;
  if (has("GRAPHIC") || has("IMAGE")) return ftGraphic;
  if (has("BLOB") || has("BINARY")) return ftBlob;
  // A declaration recognised by none of these tests is read as ftFloat.
  return ftFloat;
}

// ---------------------------------------------------------------------------------------------
// TSQLiteStatement

TSQLiteStatement::TSQLiteStatement(sqlite3* ADb, const String& ASQL, String* ATail) : FDb(ADb) {
  std::string text = AnsiToUtf8(ASQL);
  const char* tail = nullptr;
  // The length passed includes the terminating zero. The tail points into `text`, so it is copied
  // before `text` goes out of scope.
  CheckSQLite(FDb, sqlite3_prepare_v2(FDb, text.c_str(), static_cast<int>(text.size() + 1), &FHandle, &tail));
  if (ATail) *ATail = Utf8ToAnsi(tail ? std::string(tail) : std::string());
}

TSQLiteStatement::~TSQLiteStatement() { sqlite3_finalize(FHandle); }

// The tests run in order: Null or Empty first, then wide and code-page text, blobs, and dates by
// field type. Next come date variants for ftUnknown, Booleans, and integers, with doubles last.
// SQLITE_TRANSIENT makes the engine copy the bytes, so temporary strings may be destroyed after
// the call.
void TSQLiteStatement::Bind(int AIndex, const Variant& AValue, TFieldType AType) {
  int result;
  auto bindText = [&](const std::string& AText) {
    return sqlite3_bind_text(FHandle, AIndex, AText.data(), static_cast<int>(AText.size()), SQLITE_TRANSIENT);
  };
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) {
    result = sqlite3_bind_null(FHandle, AIndex);
  } else if (AType == ftWideString || (AType == ftUnknown && VarType(AValue) == varOleStr)) {
    result = bindText(WideToUtf8(VarToWideStr(AValue)));
  } else if (IsTextFieldType(AType) || (AType == ftUnknown && VarType(AValue) == varString)) {
    result = bindText(AnsiToUtf8(VarToStr(AValue)));
  } else if (IsBlobType(AType)) {
    String bytes = VarToStr(AValue);
    result = sqlite3_bind_blob(FHandle, AIndex, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  } else if (IsDateType(AType)) {
    result = bindText(DateTimeToISO(VarToDateTime(AValue), AType));
  } else if (AType == ftUnknown && VarType(AValue) == varDate) {
    result = bindText(DateVariantToISO(AValue));
  } else if (AType == ftBoolean || VarType(AValue) == varBoolean) {
    result = sqlite3_bind_int64(FHandle, AIndex, AValue.AsBoolean() ? 1 : 0);
  } else if (IsIntegerType(AType) || (AType == ftUnknown && VarIsOrdinal(AValue))) {
    result = sqlite3_bind_int64(FHandle, AIndex, AValue.AsInt64());
  } else {
    result = sqlite3_bind_double(FHandle, AIndex, AValue.AsDouble());
  }
  CheckSQLite(FDb, result);
}

bool TSQLiteStatement::Step() {
  int result = sqlite3_step(FHandle);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  CheckSQLite(FDb, result);
  return false;
}

void TSQLiteStatement::Reset() {
  sqlite3_reset(FHandle);
  // Clearing the bindings makes every parameter start as NULL on the next use.
  sqlite3_clear_bindings(FHandle);
}

int TSQLiteStatement::ColumnCount() const { return sqlite3_column_count(FHandle); }

String TSQLiteStatement::ColumnName(int AColumn) const {
  const char* name = sqlite3_column_name(FHandle, AColumn);
  return CodePageName(name ? name : "");
}

std::string TSQLiteStatement::ColumnUtf8(int AColumn) const {
  const char* text = reinterpret_cast<const char*>(sqlite3_column_text(FHandle, AColumn));
  // The length comes from the byte count rather than the terminator, so embedded zero bytes are
  // kept.
  return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(FHandle, AColumn)));
}

String TSQLiteStatement::ColumnDeclType(int AColumn) const {
  const char* decl = sqlite3_column_decltype(FHandle, AColumn);
  return decl ? Utf8ToAnsi(decl) : String();
}

Int64 TSQLiteStatement::ColumnInt64(int AColumn) const { return sqlite3_column_int64(FHandle, AColumn); }

// The column's value object is read directly: each column call of the engine would look the
// column up again. The connection has no per-call lock, so the value needs no protection.
Variant TSQLiteStatement::ColumnValue(int AColumn, TFieldType AType) const {
  return ValueOfType(sqlite3_column_value(FHandle, AColumn), AType);
}

int TSQLiteStatement::ParameterCount() const { return sqlite3_bind_parameter_count(FHandle); }

String TSQLiteStatement::ParameterName(int AIndex) const {
  const char* name = sqlite3_bind_parameter_name(FHandle, AIndex);
  return name ? Utf8ToAnsi(name) : String();
}

// ---------------------------------------------------------------------------------------------
// TSQLiteRowReader

TSQLiteRowReader::TSQLiteRowReader(const std::vector<TFieldType>& ATypes, const std::vector<bool>& AWanted, int AFirst)
    : FWidth(ATypes.size()), FFirst(AFirst) {
  for (size_t place = 0; place < ATypes.size(); ++place) {
    // Only wanted places get a reader. Reader i reads statement column AFirst + i, so the wanted
    // columns must follow one another in the statement.
    if (!AWanted[place]) continue;
    TFieldType type = ATypes[place];
    TRead read = ReadAnyValue;
    if (type == ftInteger || type == ftAutoInc)
      read = ReadIntegerValue;
    else if (type == ftLargeint)
      read = ReadLargeintValue;
    else if (type == ftBoolean)
      read = ReadBooleanValue;
    else if (IsTextFieldType(type) && type != ftWideString)
      read = ReadTextValue;
    FColumns.push_back({read, type, place});
  }
}

// The values are set over the row's old ones: a row read before keeps its room, and its texts
// theirs; a new row starts as Nulls, which the columns not read keep.
void TSQLiteRowReader::Read(const TSQLiteStatement& AStatement, std::vector<Variant>& ARow) const {
  // A row of another width is rebuilt as Nulls; a row of the right width keeps its values where
  // they are not overwritten.
  if (ARow.size() != FWidth) ARow.assign(FWidth, Variant::Null());
  sqlite3_stmt* handle = AStatement.Handle();
  // Held in locals: the calls through the readers would make the members be read again each time.
  Variant* values = ARow.data();
  const TColumn* columns = FColumns.data();
  int count = static_cast<int>(FColumns.size()), first = FFirst;
  for (int i = 0; i < count; ++i)
    columns[i].Read(sqlite3_column_value(handle, first + i), columns[i].Type, values[columns[i].Place]);
}

// The parameters are bound to consecutive indexes from AFirst, in the order of the condition text.
void TSQLCondition::BindTo(TSQLiteStatement& AStatement, int AFirst) const {
  for (size_t i = 0; i < Params.size(); ++i)
    AStatement.Bind(AFirst + static_cast<int>(i), Params[i].Value, Params[i].DataType);
}
