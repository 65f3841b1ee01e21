// A stored layout of a table view walked through the stored-layout interfaces, as a layout
// storage does: kept in memory, and restored child by child onto another view.
#pragma once

#include <utility>
#include <vector>

#include "grid/qvGridCustomTableView.h"
#include "platform/rtl/StringList.h"

// The view's properties and, per child (its stored name and class), the child's properties.
struct TStoredChild {
  String Name, ClassName;
  std::vector<std::pair<String, Variant>> Properties;
};

struct TStoredLayout {
  std::vector<std::pair<String, Variant>> Properties;
  std::vector<TStoredChild> Children;
};

inline std::vector<std::pair<String, Variant>> ReadProperties(IqvStoredLayoutObject* AObject) {
  std::vector<std::pair<String, Variant>> values;
  TStringList names;
  AObject->GetProperties(&names);
  for (Integer i = 0; i < names.GetCount(); ++i) {
    Variant value;
    AObject->GetPropertyValue(names.Get(i), value);
    values.emplace_back(names.Get(i), value);
  }
  return values;
}

inline TStoredLayout StoreLayout(TqvCustomGridTableView* AView) {
  TStoredLayout layout;
  layout.Properties = ReadProperties(AView);
  TStringList children;
  AView->GetStoredChildren(&children);
  for (Integer i = 0; i < children.GetCount(); ++i)
    if (auto* child = dynamic_cast<IqvStoredLayoutObject*>(children.GetObject(i))) {
      const String name = children.Get(i).empty() ? child->GetObjectName() : children.Get(i);
      layout.Children.push_back({name, children.GetObject(i)->ClassName(), ReadProperties(child)});
    }
  return layout;
}

// A value the object cannot take is skipped.
inline void WriteProperties(IqvStoredLayoutObject* AObject, const std::vector<std::pair<String, Variant>>& AProperties) {
  for (const auto& [name, value] : AProperties) {
    try {
      AObject->SetPropertyValue(name, value);
    } catch (const Exception&) {
    }
  }
}

// A child or property that cannot be taken is skipped; the rest is restored. The children come
// first: the filter names its items.
inline void RestoreLayout(TqvCustomGridTableView* AView, const TStoredLayout& ALayout) {
  for (const TStoredChild& child : ALayout.Children) {
    TObject* object = child.ClassName == AView->GetItemClass()->ClassName() ? AView->FindItemByName(child.Name) : nullptr;
    if (!object) object = AView->CreateStoredObject(child.Name, child.ClassName);
    if (auto* stored = dynamic_cast<IqvStoredLayoutObject*>(object)) WriteProperties(stored, child.Properties);
  }
  WriteProperties(AView, ALayout.Properties);
}
