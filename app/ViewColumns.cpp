/*
 * Gives each listed column of a data controller the value type its table row names, all inside one
 * update bracket.
 */
#include "app/ViewColumns.h"

#include "core/qvCustomData.h"
#include "core/qvDataStorage.h"
#include "platform/rtl/Scopes.h"

namespace {

TqvValueTypeClass ValueTypeClassOf(TColumnValue AValue) {
  switch (AValue) {
    case TColumnValue::Integer: return TqvIntegerValueType::Class();
    case TColumnValue::LargeInt: return TqvLargeIntValueType::Class();
    case TColumnValue::Text: break;
  }
  // Text gets the string type.
  return TqvStringValueType::Class();
}

}  // namespace

void SetColumnValueTypes(TqvCustomDataController& AData, std::span<const TViewColumn> AColumns) {
  TUpdateScope bracket(AData);
  for (const TViewColumn& column : AColumns) AData.ChangeValueTypeClass(column.Index, ValueTypeClassOf(column.Value));
}
