// Unbound data controllers shaped like the main window's satellite, transponder and channel
// views (items and value types from the views' column tables), for tests, benchmarks and fuzzing.
#pragma once

#include <array>
#include <memory>

#include "app/ImageViews.h"
#include "core/qvData.h"

class TImageViewsFixture {
  class TColumn : public TObject {
    QJ_INLINE_CLASS(TColumn, TObject)
  };
  // The columns come before the controllers so that they exist when the controllers take them.
  std::array<TColumn, SatColumn::Count> SatItems;
  std::array<TColumn, TpColumn::Count> TpItems;
  std::array<TColumn, ChanColumn::Count> ChanItems;

 public:
  TImageViewsFixture()
      : Satellites(Make(kSatColumns, SatItems)), Transponders(Make(kTPColumns, TpItems)),
        Channels(Make(kChanColumns, ChanItems)) {}
  ~TImageViewsFixture() {
    Free(Satellites);
    Free(Transponders);
    Free(Channels);
  }
  TImageViewsFixture(const TImageViewsFixture&) = delete;
  TImageViewsFixture& operator=(const TImageViewsFixture&) = delete;

  TImageViews Views() const { return {Satellites, Transponders, Channels}; }
  void Load(const TDBImage& image) {
    LoadSatelliteView(image, *Satellites);
    LoadTransponderView(image, *Transponders);
    LoadChannelView(image, *Channels);
  }

  TqvDataController* Satellites;
  TqvDataController* Transponders;
  TqvDataController* Channels;

 private:
  template <size_t N>
  static TqvDataController* Make(std::span<const TViewColumn> columns, std::array<TColumn, N>& items) {
    TqvDataController* dc = New<TqvDataController>(nullptr);
    for (TColumn& item : items) dc->AddItem(&item);
    SetColumnValueTypes(*dc, columns);
    return dc;
  }
};
